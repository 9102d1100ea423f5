/*
 * Holds the rules for the kernel settings the tuning may change, and the text forms around them. A
 * value is read number by number and checked against its rule, written back with single blanks,
 * described for messages, and put into or read from a sysctl configuration line. Everything works
 * on std::string_view and std::string.
 */
#include "optimizer/kernel_setting_rules.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zl::optimizer {

namespace {

// Socket buffers: from the kernel's own smallest default to 256 MiB, which covers the defaults of big machines
// so that a restore can put them back.
constexpr std::int64_t BufferLow = 1024;
constexpr std::int64_t BufferHigh = 256 * 1024 * 1024;

constexpr std::array<KernelSettingRule, 12> Rules{{
    {"net.ipv4.tcp_rmem", 3, BufferLow, BufferHigh, true},
    {"net.core.rmem_max", 1, BufferLow, BufferHigh, false},
    {"net.ipv4.tcp_window_scaling", 1, 0, 1, false},
    {"net.ipv4.tcp_timestamps", 1, 0, 2, false},
    {"net.ipv4.tcp_sack", 1, 0, 1, false},
    {"net.ipv4.ip_default_ttl", 1, 1, 255, false},
    {"net.ipv4.ip_no_pmtu_disc", 1, 0, 3, false},
    {"net.ipv4.tcp_mtu_probing", 1, 0, 2, false},
    {"net.ipv4.tcp_reordering", 1, 1, 300, false},
    {"net.ipv4.tcp_syn_retries", 1, 1, 127, false},
    {"net.ipv4.tcp_keepalive_time", 1, 1, 32767, false},
    {"net.ipv4.tcp_keepalive_intvl", 1, 1, 32767, false},
}};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // A text of only blanks and line ends gives an empty view.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::span<const KernelSettingRule> KernelSettingRules()
{
    return Rules;
}

const KernelSettingRule* findKernelSettingRule(std::string_view name)
{
    // Matches the whole name, case included, by a linear search over the twelve rules.
    const auto found = std::find_if(Rules.begin(), Rules.end(), [&](const auto& rule) { return rule.name == name; });
    return found == Rules.end() ? nullptr : &*found;
}

ValueCheck checkKernelValue(const KernelSettingRule& rule, std::string_view value, std::vector<std::int64_t>& numbers)
{
    std::vector<std::int64_t> read;
    std::size_t at = 0;
    while (at < value.size()) {
        if (isBlank(value[at])) {
            ++at;
            continue;
        }
        std::int64_t number = 0;
        // from_chars takes a minus sign but no plus or other character. "1\n" stops at the line
        // end, which is no blank, and is Malformed; "-1" reads and is then OutOfRange.
        const auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), number);
        if (error != std::errc() || (end != value.data() + value.size() && !isBlank(*end)))
            return ValueCheck::Malformed;
        read.push_back(number);
        at = static_cast<std::size_t>(end - value.data());
    }
    // A count that does not match the rule, including an empty value, is Malformed rather than
    // OutOfRange.
    if (static_cast<int>(read.size()) != rule.fields)
        return ValueCheck::Malformed;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Equal neighbours pass the ascending test: "4096 4096 8192" is Ok for tcp_rmem.
        if (read[i] < rule.low || read[i] > rule.high || (rule.ascending && i > 0 && read[i] < read[i - 1]))
            return ValueCheck::OutOfRange;
    }
    // numbers is changed only on Ok.
    numbers = std::move(read);
    return ValueCheck::Ok;
}

std::string kernelValueText(const std::vector<std::int64_t>& numbers)
{
    std::string text;
    for (const std::int64_t number : numbers) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(number);
    }
    return text;
}

std::string allowedValues(const KernelSettingRule& rule)
{
    const std::string range = std::to_string(rule.low) + " to " + std::to_string(rule.high);
    // tcp_sack gives just "0 to 1".
    if (rule.fields == 1)
        return range;
    return std::to_string(rule.fields) + " numbers from " + range + (rule.ascending ? ", not decreasing" : "");
}

std::string settingLine(std::string_view name, std::string_view value)
{
    return std::string(name) + " = " + std::string(value) + "\n";
}

std::optional<std::pair<std::string, std::string>> parseSettingLine(std::string_view line)
{
    line = trimmed(line);
    // Splits at the first '=': " net.ipv4.tcp_sack = 1\r" gives ("net.ipv4.tcp_sack", "1"), and "x
    // =" gives x with an empty value.
    const auto equals = line.find('=');
    if (line.empty() || line.front() == '#' || line.front() == ';' || equals == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1)))};
}

} // namespace zl::optimizer
