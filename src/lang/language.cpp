#include "lang/language.h"

#include "lang/language_table.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "stores/profile_text.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

#include <cstdio>

namespace zl::lang {

Language::Language(const stores::RegistryAccess& registry, QString programFolder)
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
            m_registry.GetDwordValue(stores::SoftwareKey, LanguageValueName).equals(entry.code);
        if (!matches || *matches) {
            m_languageFile = QString::fromUtf8(entry.file);
            return;
        }
    }
    m_languageFile = QString::fromUtf8(EnglishFile);
}

QString Language::LanguageText(const QString& key) const
{
    const QString file = m_programFolder + m_languageFile;
    QString text = stores::ProfileText::ReadProfileText(LanguageSection, key, file);
    if (text.isEmpty())
        reportMissingFile(file);
    return text;
}

const Spacing& Language::spacing() const
{
    return languageOfFile(m_languageFile).spacing;
}

// The captions stay blank without a word in the window, so say once where the file was looked for.
void Language::reportMissingFile(const QString& file) const
{
    if (m_reportedMissing.contains(file) || platform::FileExists(file))
        return;
    m_reportedMissing.insert(file);
    const QByteArray line =
        "Zephlane: no language file " + platform::nativePath(file).toLocal8Bit() + ": its texts are left empty\n";
    std::fputs(line.constData(), stderr);
}

} // namespace zl::lang
