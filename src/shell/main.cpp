/*
 * Starts the program. It takes the raw argument text, creates the Qt application, and opens and
 * prepares the settings store in the user's data folder. It then builds the language, the URL
 * opener, the browser window watcher and the pop-up blocker, and hands them with the start-up
 * facts to the main window. Every object is a local of main(), so each one outlives the event
 * loop.
 */
#include "desktop/api_stuff.h"
#include "lang/language.h"
#include "platform/desktop_url_opener.h"
#include "platform/program_paths.h"
#include "platform/devtools_browser_windows.h"
#include "platform/sqlite_registry_store.h"
#include "platform/system_facts.h"
#include "platform/widget_message_boxes.h"
#include "popup/popup_blocker.h"
#include "shell/form2_main_window.h"
#include "shell/hide_switch.h"
#include "shell/registry_startup.h"
#include "stores/general2_registry.h"
#include "stores/program_names.h"

#include <QApplication>

using namespace zl;

int main(int argc, char* argv[])
{
    // Read before Qt takes its own switches out: the argument text is everything after the program.
    QStringList arguments;
    // argv[0] is included here, and argumentText() drops it.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString argumentText = shell::argumentText(arguments);

    QApplication app(argc, argv);
    QApplication::setApplicationName(stores::ProgramTitle);
    QApplication::setDesktopFileName("zephlane");

    namespace facts = platform::system_facts;
    platform::WidgetMessageBoxes messages;
    const QString dataFolder = facts::userDataFolder();
    platform::SqliteRegistryStore store(platform::registryFile(dataFolder));
    const stores::General2 registry(store, messages);
    // The store is prepared before the language and the window are built from it.
    shell::prepareRegistry(store, messages);

    lang::Language language(registry, facts::programFolder());
    platform::DesktopUrlOpener opener;
    desktop::APIStuff apiStuff(opener);
    platform::DevToolsBrowserWindows browserWindows(platform::browserDebugPort());
    popup::PopupBlocker popupBlocker(browserWindows);
    shell::Form2 window(
        registry, language, messages, apiStuff,
        {argumentText, platform::windowsDirectory(dataFolder), facts::systemName(), facts::totalPhysicalMemory()});
    // The message boxes get an owner only once the window exists, after the window's constructor
    // has run.
    messages.setOwner(&window);
    window.setPopupBlocker(&popupBlocker);
    // The window shows or hides itself in load() before the event loop starts.
    window.load();
    return QApplication::exec();
}
