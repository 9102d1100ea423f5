#include "lang/language.h"
#include "platform/sqlite_registry_store.h"
#include "platform/system_facts.h"
#include "platform/widget_message_boxes.h"
#include "shell/form2_main_window.h"
#include "shell/hide_switch.h"
#include "shell/registry_startup.h"
#include "stores/general2_registry.h"

#include <QApplication>

using namespace zl;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zephlane");
    QApplication::setDesktopFileName("zephlane");

    namespace facts = platform::system_facts;
    platform::WidgetMessageBoxes messages;
    platform::SqliteRegistryStore store(facts::registryFile());
    const stores::General2 registry(store, messages);
    shell::prepareRegistry(store, registry, messages);

    lang::Language language(registry, facts::programFolder());
    shell::Form2 window(registry, language,
                        {shell::argumentText(QApplication::arguments()), facts::windowsDirectory(), facts::systemName(),
                         facts::totalPhysicalMemory()});
    messages.setOwner(&window);
    window.load();
    return QApplication::exec();
}
