#pragma once

#include <QString>

namespace zl::platform {

// Where the program keeps its files, below the user's data folder. Folders are created when missing.

// The program's own folder below the user's data folder: <data>/zephlane.
QString programDataFolder(const QString& userDataFolder);

// The registry file: the one ZEPHLANE_REGISTRY names, else registry.db in <data>/zephlane.
QString registryFile(const QString& userDataFolder);

// The traffic history's file, usage.db beside the registry file; its folder is not created here.
QString usageFile(const QString& userDataFolder);

// The Windows directory: the value of "WinDir" as it stands when it is set and not empty, else
// <data>/zephlane/windows. An empty value must not send files to the root of the file system.
QString windowsDirectory(const QString& userDataFolder);

} // namespace zl::platform
