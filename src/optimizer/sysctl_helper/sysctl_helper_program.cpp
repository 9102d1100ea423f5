#include "optimizer/sysctl_helper/sysctl_helper_program.h"

#include "optimizer/kernel_setting_rules.h"
#include "platform/sysctl_files.h"

#include <set>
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
        << "Writes kernel network settings of Zephlane's connection profiles. apply also keeps them in "
        << platform::LastingSettingsFile << ";\nrestore removes that file. Settings and the values they may take:\n";
    for (const KernelSettingRule& rule : KernelSettingRules())
        out << "  " << rule.name << ": " << allowedValues(rule) << '\n';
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
