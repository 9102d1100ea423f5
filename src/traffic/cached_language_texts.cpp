/*
 * Answers language-text lookups from a hash that is emptied when the language reports another
 * file, so each key reaches the language once per file.
 */
#include "traffic/cached_language_texts.h"

#include "lang/language.h"

namespace zl::traffic {

QString CachedLanguageTexts::operator()(const QString& key)
{
    if (m_file != m_language->LanguageFile()) {
        m_file = m_language->LanguageFile();
        m_texts.clear();
    }
    auto found = m_texts.constFind(key);
    if (found == m_texts.cend())
        found = m_texts.insert(key, m_language->LanguageText(key));
    return *found;
}

} // namespace zl::traffic
