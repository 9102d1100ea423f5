#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Plain C++ without Qt: the privileged helper is built from this too.
namespace zl::optimizer {

// A kernel setting the tuning may change, and what its value may be. The privileged helper changes these
// and no other, and refuses any value outside them.
struct KernelSettingRule {
    std::string_view name; // as sysctl names it: "net.ipv4.tcp_rmem"
    int fields;            // how many numbers the value holds
    std::int64_t low;      // every number lies in [low, high]
    std::int64_t high;
    bool ascending; // the numbers never decrease (minimum, default, maximum)
};

std::span<const KernelSettingRule> KernelSettingRules();

// The rule of a setting, or nullptr when the tuning never changes it.
const KernelSettingRule* findKernelSettingRule(std::string_view name);

enum class ValueCheck { Ok, Malformed, OutOfRange };

// Reads a value text (decimal numbers separated by blanks or tabs, as the kernel shows them) by the rule;
// the numbers land in numbers when it is Ok.
ValueCheck checkKernelValue(const KernelSettingRule& rule, std::string_view value, std::vector<std::int64_t>& numbers);

// The numbers as the kernel takes them, separated by one blank.
std::string kernelValueText(const std::vector<std::int64_t>& numbers);

// What a value may be, for messages: "0 to 1", "3 numbers from 1024 to 268435456, not decreasing".
std::string allowedValues(const KernelSettingRule& rule);

// One line of a sysctl configuration file, "name = value", and the way back; nothing for a line that
// holds no setting (blank, comment, no "=").
std::string settingLine(std::string_view name, std::string_view value);
std::optional<std::pair<std::string, std::string>> parseSettingLine(std::string_view line);

} // namespace zl::optimizer
