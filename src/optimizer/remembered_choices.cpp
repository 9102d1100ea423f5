/*
 * Reads and writes the page choices as DWORD values under the program's software key: "OPT" and
 * "OPT2" for the two groups, and "OPT3" to "OPT11" for the check boxes through CheckBoxes. Reading
 * changes only the states whose values hold an expected number. Writing goes through
 * RegistryWrites, so each failed write is named.
 */
#include "optimizer/remembered_choices.h"

#include "optimizer/registry_writes.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

#include <array>

namespace zl::optimizer {

namespace {

constexpr const char* ConnectionValue = "OPT";
constexpr const char* PortValue = "OPT2";

// The value names do not follow PageCheck order: "OPT4" is ConnectionLimits, the fifth box, while
// "OPT5" is NetworkImport, the second.
constexpr std::array<RememberedCheckBox, PageCheckCount> CheckBoxes{{
    {"OPT3", PageCheck::SerialPorts},
    {"OPT4", PageCheck::ConnectionLimits},
    {"OPT5", PageCheck::NetworkImport},
    {"OPT6", PageCheck::RememberChoices},
    {"OPT7", PageCheck::SerialInterrupts},
    {"OPT8", PageCheck::Graphics},
    {"OPT9", PageCheck::PriorityAndMemory},
    {"OPT10", PageCheck::DmaBuffer},
    {"OPT11", PageCheck::DesktopResponse},
}};

// The option a remembered number selects, tried 1, 2, 3 in turn; nothing for any other result.
template <typename Profile>
std::optional<Profile> rememberedOption(const stores::RegistryAccess& registry, const char* name)
{
    // Read once, then compared with each number; a read that fails gives no answer from equals(),
    // which value_or(false) treats as no match.
    const stores::DwordRead stored = registry.GetDwordValue(stores::SoftwareKey, name);
    for (const int number : {1, 2, 3}) {
        if (stored.equals(number).value_or(false))
            return static_cast<Profile>(number);
    }
    return std::nullopt;
}

} // namespace

std::span<const RememberedCheckBox> rememberedCheckBoxes()
{
    return CheckBoxes;
}

void applyRememberedChoices(const stores::RegistryAccess& registry, PageChoices& choices)
{
    if (const auto connection = rememberedOption<ConnectionProfile>(registry, ConnectionValue))
        choices.connection = *connection;
    if (const auto port = rememberedOption<PortProfile>(registry, PortValue))
        choices.port = *port;
    for (const RememberedCheckBox& box : CheckBoxes) {
        const stores::DwordRead stored = registry.GetDwordValue(stores::SoftwareKey, box.valueName);
        // A stored 2, or a value that cannot be read, matches neither test and leaves the box
        // unchanged.
        if (stored.equals(1).value_or(false))
            choices.setChecked(box.check, true);
        else if (stored.equals(0).value_or(false))
            choices.setChecked(box.check, false);
    }
}

void rememberChoices(const stores::RegistryAccess& registry, const PageChoices& choices, RegistryWrites& writes)
{
    // Each write is reported under SoftwareKey. The inner lambda captures name and number by
    // reference, which is sound because change() calls it before remember returns.
    const auto remember = [&](const char* name, std::int32_t number) {
        writes.change(stores::SoftwareKey, [&] { return registry.SetDwordValue(stores::SoftwareKey, name, number); });
    };
    if (choices.connection != ConnectionProfile::None)
        remember(ConnectionValue, static_cast<std::int32_t>(choices.connection));
    if (choices.port != PortProfile::None)
        remember(PortValue, static_cast<std::int32_t>(choices.port));
    // The check boxes are always written, as 1 or 0, even when a group has no option and its value
    // was skipped.
    for (const RememberedCheckBox& box : CheckBoxes)
        remember(box.valueName, choices.checked(box.check) ? 1 : 0);
}

} // namespace zl::optimizer
