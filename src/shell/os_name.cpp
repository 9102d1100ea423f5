// the system's name as the home page shows it.

#include "shell/os_name.h"

namespace zl::shell {

QString GetOsName(const std::optional<OsVersionRecord>& record)
{
    if (!record)
        return {};
    switch (record->platformId) {
    case 0:
        return QStringLiteral("Win32s");
    case 2:
        return QStringLiteral("Windows NT"); // 2000 and XP report themselves as NT too
    case 1:
        if (record->minorVersion == 0)
            return QStringLiteral("Windows 95");
        if (record->minorVersion == 10)
            return QStringLiteral("Windows 98");
        return QStringLiteral("Windows ME");
    default:
        return {};
    }
}

} // namespace zl::shell
