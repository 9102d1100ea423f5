/*
 * Converts between a KeyName and a key path of a root name and sub-key joined by backslashes,
 * refusing paths whose root or names cannot be read.
 */
#include "platform/regedit/reg_file.h"

namespace zl::platform::regedit {

QString KeyName::path() const
{
    const QString rootName = registryRootName(root);
    // A root alone is just its name, with no trailing backslash.
    return subKey.isEmpty() ? rootName : rootName + u'\\' + subKey;
}

std::optional<KeyName> parseKeyName(QStringView path)
{
    const qsizetype separator = path.indexOf(u'\\');
    const auto root = registryRootFromName(separator < 0 ? path : path.left(separator), Qt::CaseInsensitive);
    if (!root)
        return std::nullopt;
    if (separator < 0)
        return KeyName{*root, {}};
    const QStringView subKey = path.mid(separator + 1);
    // Split keeps empty parts, so a doubled, leading or trailing backslash yields an empty name
    // and refuses the path.
    for (const QStringView name : subKey.split(u'\\')) {
        if (name.isEmpty())
            return std::nullopt;
    }
    return KeyName{*root, subKey.toString()};
}

} // namespace zl::platform::regedit
