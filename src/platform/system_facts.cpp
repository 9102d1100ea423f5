/*
 * Answers system questions and builds the program's per-user paths. dataFolder, registryFile and
 * windowsDirectory create folders on the way as a side effect. osReleaseValue reads an os-release
 * file line by line for any key. registryFile and windowsDirectory let an environment variable
 * replace the path built here.
 */
#include "platform/system_facts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace zl::platform::system_facts {

namespace {

QString ensuredFolder(const QString& path)
{
    // Creates every missing folder on the path; a folder that already exists is left as it is, and
    // the path is returned either way.
    QDir().mkpath(path);
    return path;
}

QString osReleaseValue(const QString& file, const QByteArray& key)
{
    QFile release(file);
    if (!release.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QByteArray prefix = key + '=';
    while (!release.atEnd()) {
        // Text mode turns CR LF into LF, and trimmed drops the line end and surrounding blanks
        // before the key is matched.
        const QByteArray line = release.readLine().trimmed();
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size());
        // One matching pair of double or single quotes is removed; a lone or mismatched quote
        // stays in the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}

} // namespace

std::optional<std::uint64_t> totalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

QString systemName()
{
    // os-release names the system; /usr/lib holds the vendor's copy when /etc has none.
    for (const QString& file : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        const QString name = osReleaseValue(file, "PRETTY_NAME");
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString dataFolder()
{
    // Built and ensured on every call, so a folder removed between calls is made again.
    return ensuredFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zephlane");
}

QString registryFile()
{
    const QString chosen = qEnvironmentVariable("ZEPHLANE_REGISTRY");
    // An empty ZEPHLANE_REGISTRY counts as unset, unlike WinDir below.
    return chosen.isEmpty() ? dataFolder() + "/registry.db" : chosen;
}

QString windowsDirectory()
{
    // WinDir set but empty still wins and gives an empty path, and then no folder is created.
    if (qEnvironmentVariableIsSet("WinDir"))
        return qEnvironmentVariable("WinDir");
    return ensuredFolder(dataFolder() + "/windows");
}

} // namespace zl::platform::system_facts
