#pragma once

#include "platform/regedit/reg_file.h"
#include "platform/registry/registry_store.h"

#include <QByteArray>
#include <optional>

namespace zl::platform::regedit {

// Deletes a key with everything below it; a missing key is no error.
RegistryStatus deleteBranch(RegistryStore& store, const KeyName& key);

// Imports a registry file as one transaction: either every change it asks for is made, or, when the
// file is malformed or the registry refuses a change, none. Gives why it failed, naming the line.
std::optional<RegFileError> importRegFile(RegistryStore& store, const QByteArray& bytes);

// Puts a branch back from its export: deletes the branch with everything below it and imports the file, both in
// one transaction, so that the branch is either wholly as the file has it or as it was. A file that cannot be
// read deletes nothing.
std::optional<RegFileError> replaceBranch(RegistryStore& store, const KeyName& branch, const QByteArray& bytes);

} // namespace zl::platform::regedit
