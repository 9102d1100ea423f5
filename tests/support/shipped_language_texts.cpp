/*
 * Builds a lookup that reads each key from the [lang::LanguageSection] section of a language file
 * in the program folder, calling ReadProfileText anew for every key.
 */
#include "support/shipped_language_texts.h"

#include "lang/language_table.h"
#include "stores/profile_text.h"

namespace zl::test {

std::function<QString(const QString& key)> shippedLanguageTexts(const char* file)
{
    // The file name is appended as given, so it carries its own leading separator, as in
    // "\\English.lng".
    const QString path = QString(ZEPHLANE_PROGRAM_DIR) + QString::fromUtf8(file);
    return
        [path](const QString& key) { return stores::ProfileText::ReadProfileText(lang::LanguageSection, key, path); };
}

} // namespace zl::test
