#include "optimizer/command_lines.h"

#include "optimizer/backup_set.h"
#include "platform/processes/command_line.h"

namespace zl::optimizer {

// A path with blanks is quoted, so that it stays one argument; any other comes out as it is.
using platform::commandLineArgument;

QString exportCommand(const QString& windowsDir, const BackupRow& row)
{
    return commandLineArgument(windowsDir + "\\REGEDIT.EXE") + " /S /E " + commandLineArgument(windowsDir + row.file) +
           "  " + row.branch + " ";
}

QString importCommand(const QString& windowsDir, const QString& file)
{
    return commandLineArgument(windowsDir + "\\REGEDIT.EXE") + " /S /I " + commandLineArgument(file);
}

QString configFileLiteral(int n)
{
    return QStringLiteral("\\CONFCFG.%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString configImportCommand(const QString& windowsDir, int n)
{
    return commandLineArgument(windowsDir + "\\regedit.exe") + " /I/S " + configFileLiteral(n).mid(1);
}

QString uninstallerCommand(const QString& windowsDir, const QString& programFolder)
{
    return commandLineArgument(windowsDir + "\\" + UninstallerFile) + " -n " +
           platform::quotedCommandLineArgument(programFolder + "\\" + InstallLogFile);
}

} // namespace zl::optimizer
