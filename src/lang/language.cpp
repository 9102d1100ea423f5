#include "lang/language.h"

#include "lang/language_table.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "stores/profile_text.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

#include <cstdio>

namespace zl::lang {

Language::Language(const stores::RegistryAccess& registry, QString programFolder, TextsReader reader)
    : m_registry(registry), m_programFolder(std::move(programFolder)), m_reader(std::move(reader))
{
}

void Language::ResolveLanguage()
{
    m_read.reset();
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

void Language::setLanguageFile(const QString& file)
{
    m_languageFile = file;
    m_read.reset();
}

QString Language::LanguageText(const QString& key) const
{
    return texts().value(key);
}

platform::ProfileSection Language::readTexts(const QString& path)
{
    return platform::readProfileSection(LanguageSection, path, stores::ProfileText::MaxValueChars);
}

// Asking the file system whether the file changed costs one status call per text, where reading it costs
// opening, decoding and parsing it whole. A watcher would have to follow an editor that replaces the file and
// would tell only once the event loop ran; the status is asked right when the text is.
const platform::ProfileSection& Language::texts() const
{
    if (m_read && isUnchanged(*m_read))
        return m_read->texts;
    const QString path = filePath();
    // Stamped before it is read, so that a change made while it is read shows at the next text.
    const platform::FileStamp stamp = platform::fileStamp(path);
    reportMissingFile(path);
    m_read = ReadTexts{path, stamp, m_reader(path)};
    return m_read->texts;
}

bool Language::isUnchanged(const ReadTexts& read) const
{
    // A missing file may yet be saved under another case of its name.
    const QString path = read.stamp.exists ? read.path : filePath();
    return path == read.path && read.stamp.isSettled() && platform::fileStamp(path) == read.stamp;
}

// The file's name resolves regardless of case.
QString Language::filePath() const
{
    return platform::nativePath(m_programFolder + m_languageFile);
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
    const QByteArray line = "Zephlane: no language file " + file.toLocal8Bit() + ": its texts are left empty\n";
    std::fputs(line.constData(), stderr);
}

} // namespace zl::lang
