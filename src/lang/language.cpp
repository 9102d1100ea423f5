#include "lang/language.h"

#include "lang/language_table.h"
#include "stores/general1_profile.h"
#include "stores/general2_registry.h"
#include "stores/program_names.h"

namespace zl::lang {

namespace {
constexpr const char* LanguageValue = "Language";
} // namespace

Language::Language(const stores::General2& registry, QString programFolder)
    : m_registry(registry), m_programFolder(std::move(programFolder))
{
}

void Language::ResolveLanguage()
{
    // The stored code is read anew before each test, and the first test whose comparison fails
    // (the failure result is no number) is taken as true.
    for (const LanguageEntry& entry : languageTable()) {
        if (entry.code == 1)
            continue;
        const std::optional<bool> matches =
            m_registry.GetDwordValue(stores::SoftwareKey, LanguageValue).equals(entry.code);
        if (!matches || *matches) {
            m_languageFile = QString::fromUtf8(entry.file);
            return;
        }
    }
    m_languageFile = QString::fromUtf8(EnglishFile);
}

QString Language::LanguageText(const QString& key) const
{
    return stores::General1::ReadProfileText(LanguageSection, key, m_programFolder + m_languageFile);
}

} // namespace zl::lang
