/*
 * Chooses where the program keeps its files: a non-empty environment variable wins, otherwise a
 * folder under the given user data folder is created on demand and used.
 */
#include "shell/program_paths.h"

#include <QDir>

namespace zl::shell {

namespace {

QString createdFolder(const QString& userDataFolder, const QString& name)
{
    // The name either begins with "/" or is empty; an empty name yields the base folder itself.
    const QString folder = userDataFolder + "/zephlane" + name;
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString registryFile(const QString& userDataFolder)
{
    const QString chosen = qEnvironmentVariable("ZEPHLANE_REGISTRY");
    return chosen.isEmpty() ? createdFolder(userDataFolder, {}) + "/registry.db" : chosen;
}

QString windowsDirectory(const QString& userDataFolder)
{
    const QString winDir = qEnvironmentVariable("WinDir");
    if (!winDir.isEmpty())
        return winDir;
    return createdFolder(userDataFolder, "/windows");
}

} // namespace zl::shell
