#pragma once

#include <array>
#include <cstddef>

namespace zl::optimizer {

// The connection profile group; the number is the one remembered as "OPT".
enum class ConnectionProfile { None = 0, Cable = 1, Adsl = 2, DialUp = 3 };

// The serial-port profile group; the number is the one remembered as "OPT2".
enum class PortProfile { None = 0, ExternalModem = 1, InternalModem = 2, NoModem = 3 };

// The page's check boxes, in the order they stand on the page.
enum class PageCheck {
    SerialPorts,       // the COM2 to COM6 entries of the legacy INI files
    NetworkImport,     // the extra network and desktop settings files
    RememberChoices,   // stored like the others and nothing more: every apply remembers the choices
    SerialInterrupts,  // the interrupt priority, written with the serial ports only
    ConnectionLimits,  // more connections per web server; clear removes them again
    Graphics,          // acceleration on, debugging off
    PriorityAndMemory, // processor priority, memory and file system
    DmaBuffer,         // the 64 KB DMA buffer of the legacy INI files
    DesktopResponse,   // faster menus and desktop
};
constexpr std::size_t PageCheckCount = 9;

// What the optimization page offers the tuning: the selected option of each group and the check boxes,
// by PageCheck. A new page starts with these states, until remembered values say otherwise.
struct PageChoices {
    ConnectionProfile connection = ConnectionProfile::Cable;
    PortProfile port = PortProfile::ExternalModem;
    std::array<bool, PageCheckCount> checks{true, true, true, true, true, false, false, false, false};

    bool checked(PageCheck check) const { return checks[static_cast<std::size_t>(check)]; }
    void setChecked(PageCheck check, bool on) { checks[static_cast<std::size_t>(check)] = on; }

    friend bool operator==(const PageChoices&, const PageChoices&) = default;
};

} // namespace zl::optimizer
