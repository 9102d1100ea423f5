/*
 * Builds the About box text from two language-file entries placed around the company name.
 */
#include "shell/about_text.h"

#include "lang/language.h"

namespace zl::shell {

QString AboutText(const lang::Language& language)
{
    return language.LanguageText("Reg2") + "\r\n" + CompanyName + "\r\n\r\n" + language.LanguageText("Reg3");
}

} // namespace zl::shell
