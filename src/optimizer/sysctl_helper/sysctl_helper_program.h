#pragma once

#include <ostream>
#include <span>
#include <string>

namespace zl::optimizer {

// How the kernel settings helper ends. Every refusal changes nothing.
enum SysctlHelperStatus {
    SysctlDone = 0,
    SysctlBadArguments = 2,    // no action, or an argument that is no "name=value", or a name twice
    SysctlUnknownSetting = 3,  // a setting the helper never changes
    SysctlBadValue = 4,        // a value that is no set of numbers, or outside its range
    SysctlWriteFailed = 5,     // the kernel refused a value: the values written before it were put back
    SysctlFileFailed = 6,      // the lasting settings file could not be written or removed
    SysctlOriginalsFailed = 7, // apply: the kernel's original values could not be kept
};

// The helper's work, as root: "apply name=value..." keeps the kernel's current values of every setting of
// the rules as its originals (when none are kept yet, or the lasting settings file does not exist), writes the
// values into the running kernel and makes them the whole content of the lasting settings file;
// "restore name=value..." writes the originals kept back into the running kernel, the given values for the
// settings they lack (all of them when none are kept, or their file is damaged), and removes that file. The
// originals stay kept after a restore. Only settings of the rules, with values inside them. A setting
// this kernel lacks or holds read-only here is passed over, and said so on err.
int runSysctlHelper(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace zl::optimizer
