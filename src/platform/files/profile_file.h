#pragma once

#include <QHash>
#include <QString>

namespace zl::platform {

// Entries of profile (INI) files on disk: "[section]" header lines and "key=value" lines. Section and
// key names match regardless of case; blanks around names and values are trimmed; one pair of quotes
// around a value is removed on read. Lines end at "\r\n", "\n" or a lone "\r". A byte-order mark makes a file
// UTF-16 or UTF-8; a file without one is UTF-8, or Windows-1252 when it is not valid UTF-8.
// A missing file, section or key reads as an empty text.
QString readProfileString(const QString& section, const QString& key, const QString& path, int maxChars);

// The entries of one section of a file, read at once: for every key the text readProfileString would give.
class ProfileSection {
public:
    // Empty for a key the section lacks.
    QString value(QStringView key) const;

private:
    friend ProfileSection readProfileSection(const QString& section, const QString& path, int maxChars);
    // By the key's name with its case folded as the names are compared.
    QHash<QString, QString> m_values;
};

ProfileSection readProfileSection(const QString& section, const QString& path, int maxChars);

// Changes only the entry's own line (or appends the key to its section, or the section to the file), keeps
// every other byte, the file's encoding and its line breaks, and replaces the file atomically. Creates a
// missing file. Gives false when the file could not be read or written, is marked read-only, or the entry
// cannot be written as given (a line break in it, a key that would read as something else, text that a
// Windows-1252 file cannot hold, a UTF-16 file cut in the middle of a character, a change that would make a
// Windows-1252 file read as UTF-8 and so change how its other entries read); the file is then left as it was.
bool writeProfileString(const QString& section, const QString& key, const QString& value, const QString& path);

} // namespace zl::platform
