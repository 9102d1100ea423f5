/*
 * Holds the tuning as constant tables of rows, grouped by the page choice that turns each group
 * on. Small constexpr builders fill TuningRow's fields in the layout TuningOperation documents,
 * leaving the fields an operation does not read empty. Catalogue pairs each row array with a
 * condition over PageChoices, and TuningCatalogue hands the whole list out in its order.
 * portBufferText supplies the text that port buffer rows leave empty.
 */
#include "optimizer/tuning_catalogue.h"

#include "platform/registry/registry_store.h"

#include <array>

namespace zl::optimizer {

namespace {

using Op = TuningOperation;

constexpr TuningRow dword(const char* path, const char* name, std::int32_t number)
{
    return {Op::SetDword, path, nullptr, name, nullptr, number};
}
constexpr TuningRow text(const char* path, const char* name, const char* value)
{
    return {Op::SetString, path, nullptr, name, value, 0};
}
constexpr TuningRow createKey(const char* path)
{
    return {Op::CreateKey, path, nullptr, nullptr, nullptr, 0};
}
// number holds the RegistryRoot cast to int32, and place holds the sub-key without its root,
// unlike the full paths given to dword and text.
constexpr TuningRow deleteValue(platform::RegistryRoot root, const char* subKey, const char* name)
{
    return {Op::DeleteValue, subKey, nullptr, name, nullptr, static_cast<std::int32_t>(root)};
}
// Only this builder and portBuffer set section, as the two operations on profile files.
constexpr TuningRow profile(const char* file, const char* section, const char* key, const char* value)
{
    return {Op::WriteProfile, file, section, key, value, 0};
}
// text stays null; the buffer text comes from portBufferText, chosen by the port profile.
constexpr TuningRow portBuffer(const char* key)
{
    return {Op::WritePortBuffer, "\\system.ini", "386Enh", key, nullptr, 0};
}
// Only number is set; it picks configuration file 1 to 5.
constexpr TuningRow importConfigFile(int n)
{
    return {Op::ImportConfigFile, nullptr, nullptr, nullptr, nullptr, n};
}
constexpr TuningRow inform(const char* languageKey)
{
    return {Op::Inform, nullptr, nullptr, languageKey, nullptr, 0};
}

constexpr const char* WinIni = "\\win.ini";
constexpr const char* SystemIni = "\\system.ini";
constexpr auto CurrentUser = platform::RegistryRoot::CurrentUser;

// Connection profiles.
constexpr std::array CableImport{importConfigFile(3)};
// connectionIs tests equality against the one connection value, so at most one of the three
// imports runs.
constexpr std::array AdslImport{importConfigFile(2)};
constexpr std::array DialUpImport{importConfigFile(1)};

// Per-server connection limits.
constexpr const char* InternetSettings =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// The key of InternetSettings without its root, because deleteValue takes the root separately.
constexpr const char* InternetSettingsSubKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr std::array ConnectionLimitsSet{
    dword(InternetSettings, "MaxConnectionsPerServer", 4),
    dword(InternetSettings, "MaxConnectionsPer1_0Server", 8),
    inform("Msg2"),
};
// Its condition is the negation of ConnectionLimitsSet's, so for any choices exactly one of the
// two groups runs.
constexpr std::array ConnectionLimitsRemoved{
    deleteValue(CurrentUser, InternetSettingsSubKey, "MaxConnectionsPerServer"),
    deleteValue(CurrentUser, InternetSettingsSubKey, "MaxConnectionsPer1_0Server"),
};

constexpr std::array NetworkImport{importConfigFile(4)};
// Runs under the same NetworkImport check as NetworkImport, but later in Catalogue, with other
// groups in between.
constexpr std::array DesktopImport{importConfigFile(5)};

// DirectX: debug output off and acceleration on, in the Windows profile and in the registry.
constexpr const char* DirectDraw = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw";
constexpr std::array DirectX{
    profile(WinIni, "Direct3D", "debug", "0"),
    profile(WinIni, "DirectDraw", "debug", "0"),
    profile(WinIni, "DirectDraw", "nohwblt", "0"),
    profile(WinIni, "DirectDraw", "nohwtrans", "0"),
    profile(WinIni, "DirectDraw", "nohwfill", "0"),
    profile(WinIni, "DirectPlay", "BreakOnAssert", "0"),
    profile(WinIni, "DirectPlay", "debug", "0"),
    profile(WinIni, "Debug", "DMBAND", "0"),
    profile(WinIni, "Debug", "DMCOMPOS", "0"),
    profile(WinIni, "Debug", "DMIME", "0"),
    profile(WinIni, "Debug", "DMLOADER", "0"),
    profile(WinIni, "Debug", "DMUSIC", "0"),
    profile(WinIni, "Debug", "DMSTYLE", "0"),
    profile(WinIni, "Debug", "DMSYNTH", "0"),
    profile(WinIni, "Debug", "DINPUT", "0x00"),
    dword(DirectDraw, "ForceNoSysLock", 0),
    dword(DirectDraw, "DisableNoSysLock", 0),
    dword(DirectDraw, "DisableMMX", 0),
    dword(DirectDraw, "DisableWiderSurfaces", 0),
    dword(DirectDraw, "EnablePrintScreen", 1),
    dword(DirectDraw, "DisableInactivate", 0),
    dword(DirectDraw, "ShowFrameRate", 0),
    dword(DirectDraw, "ModeXOnly", 0),
    dword(DirectDraw, "EmulationOnly", 0),
    dword(DirectDraw, "DisableAGPSupport", 0),
    dword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D", "DisableDP2", 0),
    dword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D\\Drivers", "SoftwareOnly", 0),
};

// Processor and interrupt priority, memory management, file system.
constexpr const char* Bios = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\BIOS";
constexpr const char* PriorityControl = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\control\\PriorityControl";
constexpr const char* MemoryManagement =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
// A createKey row comes before the first value under Bios and before the first under
// PriorityControl; the Memory Management and FileSystem keys have no such row.
constexpr std::array PriorityAndMemory{
    createKey(Bios),
    dword(Bios, "CPUPriority", 1),
    createKey(PriorityControl),
    dword(PriorityControl, "IRQ8Priority", 1),
    dword(MemoryManagement, "PagedPoolSize", 0),
    dword(MemoryManagement, "NonPagedPoolSize", 0),
    dword(MemoryManagement, "PagedPoolQuota", 0),
    dword(MemoryManagement, "NonPagedPoolQuota", 0),
    dword(MemoryManagement, "IoPageLockLimit", 18000),
    dword(MemoryManagement, "LargeSystemCache", 1),
    dword(MemoryManagement, "SecondLevelDataCache", 200),
    dword(MemoryManagement, "DisablePagingExecutive", 0),
    dword(MemoryManagement, "ClearPageFileAtShutdown", 1),
    dword("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\FileSystem", "ContigFileAllocSize", 200),
};

constexpr std::array DmaBuffer{profile(SystemIni, "386Enh", "DMABufferSize", "64")};

// Menu delay and desktop responsiveness.
constexpr const char* Desktop = "HKEY_CURRENT_USER\\Control Panel\\desktop";
// SmoothScroll is written as a number and the other values as text; "desktop" and "Desktop" differ
// only in case.
constexpr std::array DesktopResponse{
    text(Desktop, "MenuShowDelay", "1"),
    text("HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics", "MinAnimate", "0"),
    text(Desktop, "AutoEndTasks", "1"),
    text(Desktop, "DragFullWindows", "0"),
    dword("HKEY_CURRENT_USER\\Control Panel\\Desktop", "SmoothScroll", 0),
    text("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer", "AlwaysUnloadDLL", "1"),
};

// Serial ports COM2 to COM6; COM1 is never touched.
constexpr const char* PortSettings = "921600,n,8,1,p";
// One COMBoostTime row, then five rows for each port from COM2 to COM6 in a fixed order: buffer,
// empty protocol, auto-assign, FIFO, and the port's line in win.ini, 26 rows in all.
constexpr std::array SerialPorts{
    profile(SystemIni, "386Enh", "COMBoostTime", "1"),
    portBuffer("COM2Buffer"),
    profile(SystemIni, "386Enh", "COM2Protocol", ""),
    profile(SystemIni, "386Enh", "COM2AutoAssign", "0"),
    profile(SystemIni, "386Enh", "COM2Fifo", "0"),
    profile(WinIni, "Ports", "COM2:", PortSettings),
    portBuffer("COM3Buffer"),
    profile(SystemIni, "386Enh", "COM3Protocol", ""),
    profile(SystemIni, "386Enh", "COM3AutoAssign", "0"),
    profile(SystemIni, "386Enh", "COM3Fifo", "0"),
    profile(WinIni, "Ports", "COM3:", PortSettings),
    portBuffer("COM4Buffer"),
    profile(SystemIni, "386Enh", "COM4Protocol", ""),
    profile(SystemIni, "386Enh", "COM4AutoAssign", "0"),
    profile(SystemIni, "386Enh", "COM4Fifo", "0"),
    profile(WinIni, "Ports", "COM4:", PortSettings),
    portBuffer("COM5Buffer"),
    profile(SystemIni, "386Enh", "COM5Protocol", ""),
    profile(SystemIni, "386Enh", "COM5AutoAssign", "0"),
    profile(SystemIni, "386Enh", "COM5Fifo", "0"),
    profile(WinIni, "Ports", "COM5:", PortSettings),
    portBuffer("COM6Buffer"),
    profile(SystemIni, "386Enh", "COM6Protocol", ""),
    profile(SystemIni, "386Enh", "COM6AutoAssign", "0"),
    profile(SystemIni, "386Enh", "COM6Fifo", "0"),
    profile(WinIni, "Ports", "COM6:", PortSettings),
};
// Its condition needs the SerialPorts check too, so these rows run only in a pass that also runs
// SerialPorts, which comes earlier in Catalogue.
constexpr std::array SerialInterrupts{
    profile(SystemIni, "386Enh", "IRQ9", "4096"),
    profile(SystemIni, "386Enh", "IRQ10", "4096"),
    profile(SystemIni, "386Enh", "IRQ11", "4096"),
    profile(SystemIni, "386Enh", "IRQ12", "4096"),
};

// Each template instance is a plain function without captures, so it fits the applies function
// pointer of TuningGroup.
template <ConnectionProfile Profile> bool connectionIs(const PageChoices& choices)
{
    return choices.connection == Profile;
}
template <PageCheck Check> bool checked(const PageChoices& choices)
{
    return choices.checked(Check);
}
template <PageCheck Check> bool clear(const PageChoices& choices)
{
    return !choices.checked(Check);
}
bool serialPortsWithInterrupts(const PageChoices& choices)
{
    return choices.checked(PageCheck::SerialPorts) && choices.checked(PageCheck::SerialInterrupts);
}

// Each group's condition is tested on its own, so several groups can run. Example: Cable with
// ConnectionLimits and SerialPorts checked and every other check clear runs CableImport,
// ConnectionLimitsSet and SerialPorts, in that order.
const TuningGroup Catalogue[] = {
    {connectionIs<ConnectionProfile::DialUp>, DialUpImport},
    {connectionIs<ConnectionProfile::Adsl>, AdslImport},
    {connectionIs<ConnectionProfile::Cable>, CableImport},
    {checked<PageCheck::ConnectionLimits>, ConnectionLimitsSet},
    {clear<PageCheck::ConnectionLimits>, ConnectionLimitsRemoved},
    {checked<PageCheck::NetworkImport>, NetworkImport},
    {checked<PageCheck::Graphics>, DirectX},
    {checked<PageCheck::PriorityAndMemory>, PriorityAndMemory},
    {checked<PageCheck::DmaBuffer>, DmaBuffer},
    {checked<PageCheck::DesktopResponse>, DesktopResponse},
    {checked<PageCheck::NetworkImport>, DesktopImport},
    {checked<PageCheck::SerialPorts>, SerialPorts},
    {serialPortsWithInterrupts, SerialInterrupts},
};

} // namespace

std::span<const TuningGroup> TuningCatalogue()
{
    return Catalogue;
}

// Only InternalModem and NoModem give "0"; every other PortProfile value gives "1024".
const char* portBufferText(PortProfile port)
{
    return port == PortProfile::InternalModem || port == PortProfile::NoModem ? "0" : "1024";
}

} // namespace zl::optimizer
