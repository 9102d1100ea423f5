#pragma once

#include "optimizer/page_choices.h"

#include <span>

namespace zl::stores {
class RegistryAccess;
}

namespace zl::optimizer {

class RegistryWrites;

// A check box remembered as a number: 1 checked, 0 clear.
struct RememberedCheckBox {
    const char* valueName;
    PageCheck check;
};

// "OPT3" to "OPT11" with their check boxes, in the order they are read and written.
std::span<const RememberedCheckBox> rememberedCheckBoxes();

// Gives the choices their remembered states: a value that holds one of the listed numbers sets its control;
// any other number, and a value that cannot be read, leave the control as it is.
void applyRememberedChoices(const stores::RegistryAccess& registry, PageChoices& choices);

// Remembers the choices: "OPT" and "OPT2" for the groups (nothing when no option is selected), then the
// check boxes; each write that fails is named through writes.
void rememberChoices(const stores::RegistryAccess& registry, const PageChoices& choices, RegistryWrites& writes);

} // namespace zl::optimizer
