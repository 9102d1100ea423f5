/*
 * Answers questions about the running system from sysconf, the os-release files, the Qt
 * application object and the environment; each call reads afresh and keeps nothing between calls.
 * systemName tries two os-release files in turn and hands each text to prettyNameFromOsRelease,
 * which can also be given any text directly.
 */
#include "platform/system/system_facts.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace zl::platform::system_facts {

std::optional<std::uint64_t> totalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    // Page count times page size, both widened to 64 bits first: for example 4,000,000 pages of
    // 4096 bytes give 16,384,000,000 bytes.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

QString prettyNameFromOsRelease(const QByteArray& osRelease)
{
    static const QByteArray prefix = "PRETTY_NAME=";
    for (const QByteArray& rawLine : osRelease.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size());
        // Strips one matching pair of quotes, double or single: "Debian" loses its quotes, while a
        // lone or mismatched quote is kept as part of the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The first PRETTY_NAME line wins; later ones are not looked at.
        return QString::fromUtf8(value);
    }
    return {};
}

QString systemName()
{
    // os-release names the system; /usr/lib holds the vendor's copy when /etc has none.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString name = prettyNameFromOsRelease(file.readAll());
        // An unreadable file, or one without PRETTY_NAME, falls through to the next path.
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFile()
{
    return QCoreApplication::applicationFilePath();
}

QString messagesLocale()
{
    // LC_ALL overrides the other two and LANG comes last; a variable that is set but empty counts
    // as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace zl::platform::system_facts
