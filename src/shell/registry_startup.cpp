#include "shell/registry_startup.h"

#include "platform/message_boxes.h"
#include "platform/sqlite_registry_store.h"
#include "stores/default_registry.h"
#include "stores/program_names.h"

namespace zl::shell {

void prepareRegistry(platform::SqliteRegistryStore& store, platform::MessageBoxes& messages)
{
    if (!store.isAvailable())
        messages.warn(stores::ProgramTitle, store.problem());
    else if (store.createdNew())
        stores::createDefaultKeys(store);
}

} // namespace zl::shell
