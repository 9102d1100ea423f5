/*
 * Journals each profile write and then performs it through ProfileText, so the file really changes
 * and the real result is returned.
 */
#include "support/recording_profile_writer.h"

#include "stores/profile_text.h"

namespace zl::test {

RecordingProfileWriter::RecordingProfileWriter(QString windowsDir, QStringList& journal)
    : m_windowsDir(std::move(windowsDir)), m_journal(journal)
{
}

bool RecordingProfileWriter::WriteProfileText(const QString& section, const QString& key, const QString& value,
                                              const QString& file)
{
    // Only a leading Windows directory is cut, by a plain prefix match: "<dir>\win.ini" becomes
    // "\win.ini", and any other path is journalled whole.
    const QString name = file.startsWith(m_windowsDir) ? file.mid(m_windowsDir.size()) : file;
    m_journal.append(QStringLiteral("profile %1 [%2] %3=%4").arg(name, section, key, value));
    return stores::ProfileText::WriteProfileText(section, key, value, file);
}

} // namespace zl::test
