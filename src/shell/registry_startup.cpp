#include "shell/registry_startup.h"

#include "platform/message_boxes.h"
#include "platform/sqlite_registry_store.h"
#include "stores/default_registry.h"
#include "stores/program_names.h"

namespace zl::shell {

void prepareRegistry(const platform::SqliteRegistryStore& store, const stores::General2& registry,
                     platform::MessageBoxes& messages)
{
    if (!store.isAvailable())
        messages.warn(stores::ProgramTitle, store.problem());
    else if (store.createdNew())
        stores::createDefaultKeys(registry);
}

} // namespace zl::shell
