#pragma once

namespace zl::platform {
class MessageBoxes;
class SqliteRegistryStore;
} // namespace zl::platform

namespace zl::shell {

// Readies the settings store at start: a file that cannot be used is reported once (the program then
// runs on with empty reads), and a new file gets the keys the program's values are written into and
// the language of the user's locale.
void prepareRegistry(platform::SqliteRegistryStore& store, platform::MessageBoxes& messages);

} // namespace zl::shell
