#include "optimizer/sysctl_helper/sysctl_helper_program.h"

#include "optimizer/kernel_setting_rules.h"
#include "platform/sysctl/sysctl_files.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace zl::optimizer {

namespace {

constexpr const char* Name = "zephlane-sysctl";

struct Change {
    std::string name;
    std::string value;
};

void usage(std::ostream& out)
{
    out << "Usage: " << Name << " apply|restore NAME=VALUE...\n"
        << "Writes kernel network settings of Zephlane's connection profiles.\n"
        << "apply first keeps the kernel's current values of every setting below in " << platform::KernelOriginalsFile
        << "\n  (only when that file does not exist yet, or " << platform::LastingSettingsFile
        << " does not exist),\n  then writes the values and keeps them in " << platform::LastingSettingsFile
        << ".\nrestore writes back the kept values, and the given ones for settings they lack (the given ones alone\n"
        << "  when none are kept or their file is damaged), then removes " << platform::LastingSettingsFile
        << ".\nSettings and the values they may take:\n";
    for (const KernelSettingRule& rule : KernelSettingRules())
        out << "  " << rule.name << ": " << allowedValues(rule) << '\n';
}

constexpr std::string_view OriginalsHeader =
    "# The kernel's values before Zephlane's connection profile; Zephlane's restore writes them back.\n";
// The last line of the originals file, so that a file cut short shows.
constexpr std::string_view OriginalsEnd = "# end\n";

// The value text of a setting by its rule, or nothing when it breaks the rule.
std::optional<std::string> checkedValue(std::string_view name, std::string_view value)
{
    const KernelSettingRule* rule = findKernelSettingRule(name);
    std::vector<std::int64_t> numbers;
    if (!rule || checkKernelValue(*rule, value, numbers) != ValueCheck::Ok)
        return std::nullopt;
    return kernelValueText(numbers);
}

// The current value of every setting of the rules that this kernel has within them, as the originals file
// holds them.
std::string currentValues()
{
    std::string content(OriginalsHeader);
    for (const KernelSettingRule& rule : KernelSettingRules()) {
        const auto current = platform::readKernelSetting(rule.name);
        if (const auto value = current ? checkedValue(rule.name, *current) : std::nullopt)
            content += settingLine(rule.name, *value);
    }
    return content + std::string(OriginalsEnd);
}

// The settings of an originals file when it is whole: it ends with its end line, and every other line is
// blank, a comment, or a setting of the rules, once, with a value within them. Nothing for a damaged file.
std::optional<std::vector<Change>> parseOriginals(std::string_view content)
{
    if (!content.ends_with(OriginalsEnd))
        return std::nullopt;
    content.remove_suffix(OriginalsEnd.size());
    std::vector<Change> originals;
    std::set<std::string> named;
    while (!content.empty()) {
        const auto newline = content.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = content.substr(0, newline);
        content.remove_prefix(newline + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto setting = parseSettingLine(line);
        const auto value = setting ? checkedValue(setting->first, setting->second) : std::nullopt;
        if (!value || !named.insert(setting->first).second)
            return std::nullopt;
        originals.push_back({setting->first, *value});
    }
    return originals;
}

// Keeps the kernel's values as its originals before our first change: when none are kept yet, or when our
// lasting settings file does not exist, so that the machine is not tuned by us. While it exists, the
// originals kept stay as they are.
int keepOriginals(std::ostream& err)
{
    if (platform::kernelOriginalsExist() && platform::lastingSettingsExist())
        return SysctlDone;
    std::string why;
    if (platform::writeKernelOriginals(currentValues(), why))
        return SysctlDone;
    err << Name << ": could not keep the kernel's original values: " << why << "; nothing changed\n";
    return SysctlOriginalsFailed;
}

// What a restore writes: the originals kept, and the given values for the settings they lack; the given
// values alone when no originals are kept or their file is damaged.
std::vector<Change> restoredValues(const std::vector<Change>& given, std::ostream& err)
{
    const auto content = platform::readKernelOriginals();
    if (!content) {
        if (platform::kernelOriginalsExist())
            err << Name << ": cannot read " << platform::KernelOriginalsFile << "; the given values are written\n";
        return given;
    }
    auto originals = parseOriginals(*content);
    if (!originals) {
        err << Name << ": " << platform::KernelOriginalsFile
            << " is damaged and is not written back; the given values are written\n";
        return given;
    }
    for (const Change& change : given) {
        if (std::ranges::none_of(*originals, [&](const Change& kept) { return kept.name == change.name; }))
            originals->push_back(change);
    }
    return *originals;
}

// Puts back the values read before the changes, last first.
void putBack(const std::vector<Change>& before, std::ostream& err)
{
    for (auto change = before.rbegin(); change != before.rend(); ++change) {
        std::string why;
        if (!platform::writeKernelSetting(change->name, change->value, why))
            err << Name << ": could not put back " << change->name << ": " << why << '\n';
    }
}

// Writes every change the kernel lets this process make, or none of them; before gets what they replaced.
int writeLive(const std::vector<Change>& changes, std::vector<Change>& before, std::ostream& err)
{
    for (const Change& change : changes) {
        const auto current = platform::readKernelSetting(change.name);
        if (!current) {
            err << Name << ": " << change.name << " is not in this kernel; passed over\n";
            continue;
        }
        if (!platform::kernelSettingWritable(change.name)) {
            err << Name << ": " << change.name << " is read-only here; left as it is\n";
            continue;
        }
        std::string why;
        if (!platform::writeKernelSetting(change.name, change.value, why)) {
            err << Name << ": could not write " << change.name << " = " << change.value << ": " << why
                << "; nothing changed\n";
            putBack(before, err);
            return SysctlWriteFailed;
        }
        before.push_back({change.name, *current});
    }
    return SysctlDone;
}

} // namespace

int runSysctlHelper(std::span<const std::string> arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty() && (arguments.front() == "--help" || arguments.front() == "-h")) {
        usage(out);
        return SysctlDone;
    }
    const bool apply = !arguments.empty() && arguments.front() == "apply";
    if (!apply && (arguments.empty() || arguments.front() != "restore")) {
        err << Name << ": the first argument must be apply or restore\n";
        usage(err);
        return SysctlBadArguments;
    }
    std::vector<Change> changes;
    std::set<std::string> named;
    for (const std::string& argument : arguments.subspan(1)) {
        const auto equals = argument.find('=');
        if (equals == std::string::npos || !named.insert(argument.substr(0, equals)).second) {
            err << Name << ": refused \"" << argument << "\": each setting once, as NAME=VALUE\n";
            return SysctlBadArguments;
        }
        const std::string name = argument.substr(0, equals);
        const KernelSettingRule* rule = findKernelSettingRule(name);
        if (!rule) {
            err << Name << ": refused \"" << name << "\": not a setting this helper changes\n";
            return SysctlUnknownSetting;
        }
        std::vector<std::int64_t> numbers;
        if (checkKernelValue(*rule, argument.substr(equals + 1), numbers) != ValueCheck::Ok) {
            err << Name << ": refused " << name << " = \"" << argument.substr(equals + 1) << "\": it takes "
                << allowedValues(*rule) << '\n';
            return SysctlBadValue;
        }
        changes.push_back({name, kernelValueText(numbers)});
    }

    if (apply) {
        if (const int kept = keepOriginals(err); kept != SysctlDone)
            return kept;
    } else {
        changes = restoredValues(changes, err);
    }

    std::vector<Change> before;
    if (const int written = writeLive(changes, before, err); written != SysctlDone)
        return written;
    std::string why;
    if (apply) {
        std::string content =
            "# Kernel settings of Zephlane's connection profile; Zephlane's restore removes this file.\n";
        for (const Change& change : changes)
            content += settingLine(change.name, change.value);
        if (!platform::writeLastingSettings(content, why)) {
            err << Name << ": " << why << "; nothing changed\n";
            putBack(before, err);
            return SysctlFileFailed;
        }
    } else if (!platform::removeLastingSettings(why)) {
        err << Name << ": " << why << "; nothing changed\n";
        putBack(before, err);
        return SysctlFileFailed;
    }
    return SysctlDone;
}

} // namespace zl::optimizer
