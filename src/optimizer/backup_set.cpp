#include "optimizer/backup_set.h"

#include <array>

namespace zl::optimizer {

namespace {

constexpr BackupRow exported(const char* file, const char* branch, const char* restoreSubKey)
{
    return {file, branch, restoreSubKey, nullptr, nullptr};
}

constexpr BackupRow copied(const char* file, const char* copiedFile, const char* restoredFile)
{
    return {file, nullptr, nullptr, copiedFile, restoredFile};
}

// There is no backup 004.
constexpr std::array<BackupRow, 10> Rows{{
    exported("\\KRVLOG.000", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Modem",
             "System\\CurrentControlSet\\Services\\Class\\Modem"),
    exported("\\KRVLOG.001", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\MSTCP",
             "System\\CurrentControlSet\\Services\\VxD\\MSTCP"),
    exported("\\KRVLOG.002", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Net",
             "System\\CurrentControlSet\\Services\\Class\\Net"),
    exported("\\KRVLOG.003", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\NetTrans",
             "System\\CurrentControlSet\\Services\\Class\\NetTrans"),
    exported("\\KRVLOG.005", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\NWLink",
             "System\\CurrentControlSet\\Services\\VxD\\NWLink"),
    exported("\\KRVLOG.006", "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\NETBEUI",
             "System\\CurrentControlSet\\Services\\VxD\\NETBEUI"),
    exported("\\KRVLOG.007", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip",
             "System\\CurrentControlSet\\Services\\Tcpip"),
    copied("\\KRVLOG.008", "\\win.ini", "\\WIN.INI"),
    copied("\\KRVLOG.009", "\\system.ini", "\\SYSTEM.INI"),
    exported("\\KRVLOG.010", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates",
             "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates"),
}};

} // namespace

std::span<const BackupRow> BackupSet()
{
    return Rows;
}

} // namespace zl::optimizer
