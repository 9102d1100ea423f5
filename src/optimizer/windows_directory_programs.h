#pragma once

#include <QString>

namespace zl::optimizer {

// The optimizer starts the registry editor and the uninstaller from the Windows directory, where the
// system keeps them. Ours live in the program folder: this puts a link to each into the Windows
// directory, named as the command lines name them, or mends a link that points elsewhere. A file of that
// name that is no link is left alone, and so is a program missing from the program folder.
void linkWindowsDirectoryPrograms(const QString& windowsDir, const QString& programFolder);

} // namespace zl::optimizer
