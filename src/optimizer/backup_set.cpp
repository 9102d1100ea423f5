/*
 * Lists the backup set: eight registry branches exported and two profile files copied, each to its
 * own file in the Windows directory, handed out in a fixed order through BackupSet.
 */
#include "optimizer/backup_set.h"

#include <array>

namespace zl::optimizer {

namespace {

constexpr BackupRow exported(const char* file, const char* branch)
{
    // An export row leaves both copy fields null, so isExport holds.
    return {file, branch, nullptr, nullptr};
}

constexpr BackupRow copied(const char* file, const char* copiedFile, const char* restoredFile)
{
    // A copy row has no branch, so isExport is false.
    return {file, nullptr, copiedFile, restoredFile};
}

// There is no backup 004.
constexpr std::array<BackupRow, 10> Rows{{
    exported("\\KRVLOG.000", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Modem"),
    exported("\\KRVLOG.001", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\MSTCP"),
    exported("\\KRVLOG.002", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Net"),
    exported("\\KRVLOG.003", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\NetTrans"),
    exported("\\KRVLOG.005", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\NWLink"),
    exported("\\KRVLOG.006", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\NETBEUI"),
    exported("\\KRVLOG.007", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip"),
    copied("\\KRVLOG.008", "\\win.ini", "\\WIN.INI"),
    copied("\\KRVLOG.009", "\\system.ini", "\\SYSTEM.INI"),
    exported("\\KRVLOG.010", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates"),
}};

} // namespace

std::span<const BackupRow> BackupSet()
{
    // The span views a static array, so it stays valid for the program's whole run.
    return Rows;
}

} // namespace zl::optimizer
