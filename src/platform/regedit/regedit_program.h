#pragma once

#include "platform/regedit/regedit_command_line.h"
#include "platform/registry/registry_store.h"

#include <QString>
#include <QTextStream>

namespace zl::platform::regedit {

// Exit statuses.
inline constexpr int Succeeded = 0;
inline constexpr int Failed = 1;
inline constexpr int BadArguments = 2;

// The path of a file named on the command line: a name without a folder lies in the Windows
// directory; backslashes separate folders, and names match existing files regardless of case.
QString commandFilePath(const QString& name, const QString& windowsDirectory);

// Carries out an import, export or print on the registry. Messages on success go to out unless the
// command is silent; failures always go to err.
int runCommand(const RegeditCommand& command, RegistryStore& store, const QString& windowsDirectory, QTextStream& out,
               QTextStream& err);

} // namespace zl::platform::regedit
