#include "shell/registry_startup.h"

#include "lang/language_table.h"
#include "lang/locale_language.h"
#include "platform/registry/sqlite_registry_store.h"
#include "platform/session/message_boxes.h"
#include "platform/system/system_facts.h"
#include "stores/default_registry.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

namespace zl::shell {

namespace {

// A new registry file stands for a fresh installation, whose installer asks for the language: take the
// user's own. Without a locale nothing is stored, and the language resolves as for any unset code.
void storeUserLanguage(platform::SqliteRegistryStore& store)
{
    const auto code = lang::languageCodeOfLocale(platform::system_facts::messagesLocale());
    if (code && stores::RegistryAccess(store).SetDwordValue(stores::SoftwareKey, lang::LanguageValueName, *code) !=
                    platform::RegistryStatus::Ok)
        qWarning("The language of the locale could not be stored in the new registry.");
}

} // namespace

void prepareRegistry(platform::SqliteRegistryStore& store, platform::MessageBoxes& messages)
{
    if (!store.isAvailable()) {
        messages.warn(stores::ProgramTitle, store.problem());
    } else if (store.createdNew()) {
        stores::createDefaultKeys(store);
        storeUserLanguage(store);
    }
}

} // namespace zl::shell
