#include "optimizer/command_lines.h"

#include "platform/processes/command_line.h"

namespace zl::optimizer {

// A path with blanks is quoted, so that it stays one argument; any other comes out as it is.
using platform::commandLineArgument;

QString configFileLiteral(int n)
{
    return QStringLiteral("\\CONFCFG.%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString uninstallerCommand(const QString& windowsDir, const QString& programFolder)
{
    return commandLineArgument(windowsDir + "\\" + UninstallerFile) + " -n " +
           platform::quotedCommandLineArgument(programFolder + "\\" + InstallLogFile);
}

} // namespace zl::optimizer
