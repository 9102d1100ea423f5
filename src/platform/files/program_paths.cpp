/*
 * Builds the program's file locations under a given user data folder and lets the
 * ZEPHLANE_REGISTRY and WinDir environment variables override them. Folders are made with mkpath,
 * whose result is not checked.
 */
#include "platform/files/program_paths.h"

#include <QDir>
#include <QFileInfo>

namespace zl::platform {

namespace {

QString createdFolder(const QString& userDataFolder, const QString& name)
{
    // name is either empty or begins with a slash, so "/windows" gives <data>/zephlane/windows.
    const QString folder = userDataFolder + "/zephlane" + name;
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString programDataFolder(const QString& userDataFolder)
{
    return createdFolder(userDataFolder, {});
}

QString registryFile(const QString& userDataFolder)
{
    const QString chosen = qEnvironmentVariable("ZEPHLANE_REGISTRY");
    return chosen.isEmpty() ? programDataFolder(userDataFolder) + "/registry.db" : chosen;
}

QString usageFile(const QString& userDataFolder)
{
    const QString chosen = qEnvironmentVariable("ZEPHLANE_REGISTRY");
    // With an override the folder comes from the registry path, so /tmp/r/reg.db gives
    // /tmp/r/usage.db.
    const QString folder = chosen.isEmpty() ? userDataFolder + "/zephlane" : QFileInfo(chosen).absolutePath();
    return folder + "/usage.db";
}

QString windowsDirectory(const QString& userDataFolder)
{
    const QString chosen = qEnvironmentVariable("WinDir");
    return chosen.isEmpty() ? createdFolder(userDataFolder, "/windows") : chosen;
}

} // namespace zl::platform
