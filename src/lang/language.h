#pragma once

#include "lang/spacing.h"

#include <QSet>
#include <QString>

namespace zl::stores {
class RegistryAccess;
}

namespace zl::lang {

// The current language file and the texts read from it. Texts are read from the file each time they
// are shown, so a text always comes from the current file.
class Language {
public:
    Language(const stores::RegistryAccess& registry, QString programFolder);

    // Chooses the file from the stored code; a code that cannot be read selects the Brazilian
    // Portuguese file, as the first comparison is taken when it fails.
    void ResolveLanguage();

    // The text of a key in the current file; empty when the key or the file is missing. A missing file
    // is named on standard error, once per file.
    QString LanguageText(const QString& key) const;

    // The current file name with its leading backslash, for example "\English.lng".
    const QString& LanguageFile() const { return m_languageFile; }
    void setLanguageFile(const QString& file) { m_languageFile = file; }

    // How the current language spaces a mark or a unit that the program puts after a text.
    const Spacing& spacing() const;

    // The folder of the program file, which holds the language files.
    const QString& programFolder() const { return m_programFolder; }

private:
    void reportMissingFile(const QString& file) const;

    const stores::RegistryAccess& m_registry;
    QString m_programFolder;
    QString m_languageFile;
    mutable QSet<QString> m_reportedMissing;
};

} // namespace zl::lang
