#pragma once

namespace zl::platform {
class MessageBoxes;
class SqliteRegistryStore;
} // namespace zl::platform
namespace zl::stores {
class General2;
}

namespace zl::shell {

// Readies the settings store at start: a file that cannot be used is reported once (the program then
// runs on with empty reads), and a new file gets the keys the program's values are written into.
void prepareRegistry(const platform::SqliteRegistryStore& store, const stores::General2& registry,
                     platform::MessageBoxes& messages);

} // namespace zl::shell
