#pragma once

namespace zl::stores {

// The key that holds the program's own values ("Language", "NoPopup", the optimization choices).
inline constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// The program's title, as message boxes show it.
inline constexpr const char* ProgramTitle = "Zephlane";

} // namespace zl::stores
