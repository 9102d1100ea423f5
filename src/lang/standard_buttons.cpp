/*
 * Gives message boxes their Yes, No, OK and Cancel captions from the current language, and no
 * captions before a language file is chosen.
 */
#include "lang/standard_buttons.h"

#include "lang/language.h"

namespace zl::lang {

platform::StandardButtonTexts standardButtonTexts(const Language& language)
{
    if (language.LanguageFile().isEmpty())
        return {}; // before the language is resolved
    return {language.LanguageText("Box1"), language.LanguageText("Box2"), language.LanguageText("Box3"),
            language.LanguageText("Box4")};
}

} // namespace zl::lang
