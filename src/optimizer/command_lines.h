#pragma once

#include <QString>

namespace zl::optimizer {

// The uninstaller's command line and the names of the files the optimizer reaches in the program folder and the
// Windows directory. A path that holds a blank is put in double quotes, as the command-line splitter reads it
// back, so that it stays one argument.

// The configuration file's name with its leading backslash: "\CONFCFG.00n".
QString configFileLiteral(int n);

// Starts the uninstaller with the installation's log: <WindowsDir>\<uninstaller> -n "<folder>\<log>".
QString uninstallerCommand(const QString& windowsDir, const QString& programFolder);

// The uninstaller's file name, in the program folder and (as a link) in the Windows directory, and the
// file name of the installation's log in the program folder.
inline constexpr const char* UninstallerFile = "zephlane-uninstall";
inline constexpr const char* InstallLogFile = "install.log";

// The registry editor's file name in the program folder; the Windows directory holds it as "regedit.exe".
inline constexpr const char* RegistryEditorFile = "zephlane-regedit";
inline constexpr const char* RegistryEditorName = "regedit.exe";

// The privileged helper that writes kernel settings, in the program folder.
inline constexpr const char* KernelSettingsHelperFile = "zephlane-sysctl";

} // namespace zl::optimizer
