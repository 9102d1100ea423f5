#pragma once

#include "lang/spacing.h"
#include "platform/files/file_stamp.h"
#include "platform/files/profile_file.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace zl::stores {
class RegistryAccess;
}

namespace zl::lang {

// The current language file and the texts read from it. The texts are read once when a file is chosen and
// kept; a file edited while the program runs is read again at the next text asked for. For the window's
// thread alone.
class Language {
public:
    // Reads the texts of the language file at a native path; a test counts the reads through it.
    using TextsReader = std::function<platform::ProfileSection(const QString& path)>;

    Language(const stores::RegistryAccess& registry, QString programFolder, TextsReader reader = readTexts);

    // Chooses the file from the stored code; a code that cannot be read selects the Brazilian
    // Portuguese file, as the first comparison is taken when it fails.
    void ResolveLanguage();

    // The text of a key in the current file; empty when the key or the file is missing. A missing file
    // is named on standard error, once per file.
    QString LanguageText(const QString& key) const;

    // The current file name with its leading backslash, for example "\English.lng". Choosing a file, even
    // the current one, reads its texts afresh.
    const QString& LanguageFile() const { return m_languageFile; }
    void setLanguageFile(const QString& file);

    // How the current language spaces a mark or a unit that the program puts after a text.
    const Spacing& spacing() const;

    // The folder of the program file, which holds the language files.
    const QString& programFolder() const { return m_programFolder; }

    // The section "Language" of the file, as the profile reader reads each of its entries.
    static platform::ProfileSection readTexts(const QString& path);

private:
    struct ReadTexts {
        QString path;
        platform::FileStamp stamp;
        platform::ProfileSection texts;
    };

    const platform::ProfileSection& texts() const;
    bool isUnchanged(const ReadTexts& read) const;
    QString filePath() const;
    // file: a native path.
    void reportMissingFile(const QString& file) const;

    const stores::RegistryAccess& m_registry;
    QString m_programFolder;
    QString m_languageFile;
    TextsReader m_reader;
    mutable std::optional<ReadTexts> m_read;
    mutable QSet<QString> m_reportedMissing;
};

} // namespace zl::lang
