#pragma once

#include <QString>

namespace zl::platform {

// Whether the copy of the program in this folder was installed by its Debian package: the package alone puts
// its marker file there, and takes it away again with the rest of the program.
bool installedFromPackage(const QString& programFolder);

} // namespace zl::platform
