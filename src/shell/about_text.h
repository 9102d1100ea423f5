#pragma once

#include <QString>

namespace zl::lang {
class Language;
}

namespace zl::shell {

// The maker's name, the same in every language.
inline constexpr const char* CompanyName = "QUILLMARSH";

// The About box's text, read anew from the current language file: "Reg2", the company name, an empty line and
// "Reg3", joined by CR LF, with nothing after the last line. A missing key leaves its line empty.
QString AboutText(const lang::Language& language);

} // namespace zl::shell
