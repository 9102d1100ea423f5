#include "optimizer/command_lines.h"

#include "optimizer/backup_set.h"

namespace zl::optimizer {

QString exportCommand(const QString& windowsDir, const BackupRow& row)
{
    return windowsDir + "\\REGEDIT.EXE /S /E " + windowsDir + row.file + "  " + row.branch + " ";
}

QString importCommand(const QString& windowsDir, const QString& file)
{
    return windowsDir + "\\REGEDIT.EXE /S /I " + file;
}

QString configFileLiteral(int n)
{
    return QStringLiteral("\\CONFCFG.%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString configImportCommand(const QString& windowsDir, int n)
{
    return windowsDir + "\\regedit.exe /I/S " + configFileLiteral(n).mid(1);
}

QString uninstallerCommand(const QString& windowsDir, const QString& programFolder)
{
    return windowsDir + "\\" + UninstallerFile + " -n \"" + programFolder + "\\" + InstallLogFile + "\"";
}

} // namespace zl::optimizer
