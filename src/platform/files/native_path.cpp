#include "platform/files/native_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStringTokenizer>

#include <algorithm>

namespace zl::platform {

namespace {

// The entry of a folder whose name equals the given one apart from case; the first in code-point order
// when there are several, so the choice does not depend on the order the file system lists them.
QString entryIgnoringCase(const QString& folder, const QString& name)
{
    QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end());
    const auto match = std::find_if(entries.cbegin(), entries.cend(), [&name](const QString& entry) {
        return entry.compare(name, Qt::CaseInsensitive) == 0;
    });
    return match == entries.cend() ? QString() : *match;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString nativePath(const QString& path)
{
    QString unixPath = path;
    unixPath.replace(u'\\', u'/');
    QString result = unixPath.startsWith(u'/') ? QStringLiteral("/") : QString();
    // Once a name is missing altogether, nothing below it can exist, so the rest is taken as given.
    bool parentExists = true;
    for (const QStringView part : qTokenize(unixPath, u'/', Qt::SkipEmptyParts)) {
        QString name = part.toString();
        if (parentExists && !QFileInfo::exists(joined(result, name))) {
            const QString existing = entryIgnoringCase(result, name);
            parentExists = !existing.isEmpty();
            name = parentExists ? existing : name;
        }
        result = joined(result, name);
    }
    return result;
}

} // namespace zl::platform
