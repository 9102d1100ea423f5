#include "platform/profile_file.h"

#include "platform/text_codec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringTokenizer>

#include <algorithm>
#include <optional>

namespace zl::platform {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QStringView name;
    QStringView value;
};

// "[name]" heads a section (text after the "]" is ignored); "name=value" is an entry, split at the first
// "="; comments (";") and every other line carry nothing.
ParsedLine parseLine(QStringView line)
{
    line = trimBlanks(line);
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        return close < 0 ? ParsedLine{} : ParsedLine{LineKind::Section, trimBlanks(line.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = line.indexOf(u'=');
    if (line.startsWith(u';') || equals < 0) {
        return {};
    }
    return {LineKind::Entry, trimBlanks(line.first(equals)), trimBlanks(line.sliced(equals + 1))};
}

// Where an entry stands in a file, by line number. Only the first section of that name counts.
struct Location {
    std::optional<qsizetype> sectionLine;
    std::optional<qsizetype> lastEntryLine;
    std::optional<qsizetype> keyLine;
    QString value;
};

Location locate(const QString& text, QStringView section, QStringView key)
{
    Location at;
    qsizetype index = 0;
    for (const QStringView line : qTokenize(text, u'\n')) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section) {
            if (at.sectionLine) {
                break;
            }
            if (sameName(parsed.name, section)) {
                at.sectionLine = index;
            }
        } else if (parsed.kind == LineKind::Entry && at.sectionLine) {
            at.lastEntryLine = index;
            if (sameName(parsed.name, key)) {
                at.keyLine = index;
                at.value = parsed.value.toString();
                break;
            }
        }
        ++index;
    }
    return at;
}

QStringView unquoted(QStringView value)
{
    const bool quoted =
        value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\'');
    return quoted ? value.sliced(1, value.size() - 2) : value;
}

QStringView cut(QStringView text, int maxChars)
{
    if (text.size() <= maxChars) {
        return text;
    }
    qsizetype length = std::max(maxChars, 0);
    if (length > 0 && text.at(length - 1).isHighSurrogate()) {
        --length; // never split a character in two
    }
    return text.first(length);
}

// A missing file reads as empty; a file that exists but cannot be read gives nothing.
std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return QByteArray();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Byte offsets of one line: its first byte, the end of its text (before "\n" or "\r\n"), and the start of
// the next line. Both encodings keep ASCII bytes as they are, so line numbers and "=" match the decoded text.
struct ByteLine {
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

ByteLine byteLine(const QByteArray& bytes, qsizetype index)
{
    qsizetype begin = 0;
    for (qsizetype i = 0; i < index; ++i) {
        begin = bytes.indexOf('\n', begin) + 1;
    }
    const qsizetype newline = bytes.indexOf('\n', begin);
    if (newline < 0) {
        return {begin, bytes.size(), bytes.size()};
    }
    const qsizetype end = newline > begin && bytes.at(newline - 1) == '\r' ? newline - 1 : newline;
    return {begin, end, newline + 1};
}

// New lines follow the file's first line end; a file without one gets "\n".
QByteArray lineEndOf(const QByteArray& bytes)
{
    const qsizetype newline = bytes.indexOf('\n');
    return newline > 0 && bytes.at(newline - 1) == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QByteArray insertLineAfter(const QByteArray& bytes, const ByteLine& line, const QByteArray& text,
                           const QByteArray& lineEnd)
{
    QByteArray result = bytes;
    return line.next > line.end ? result.insert(line.next, text + lineEnd) : result.insert(line.end, lineEnd + text);
}

// The existing line keeps everything up to its value (the key's spelling and the blanks around "="),
// and its line end.
QByteArray replaceValue(const QByteArray& bytes, const ByteLine& line, const QByteArray& value)
{
    qsizetype valueStart = bytes.indexOf('=', line.begin) + 1;
    while (valueStart < line.end && (bytes.at(valueStart) == ' ' || bytes.at(valueStart) == '\t')) {
        ++valueStart;
    }
    QByteArray result = bytes;
    return result.replace(valueStart, line.end - valueStart, value);
}

QByteArray withEntry(const QByteArray& bytes, TextEncoding encoding, const QString& section, const QString& key,
                     const QString& value)
{
    const Location at = locate(decodeText(bytes, encoding), section, key);
    const QByteArray lineEnd = lineEndOf(bytes);
    if (at.keyLine) {
        return replaceValue(bytes, byteLine(bytes, *at.keyLine), encodeText(value, encoding));
    }
    const QByteArray entry = encodeText(key + u'=' + value, encoding);
    if (at.sectionLine) {
        return insertLineAfter(bytes, byteLine(bytes, at.lastEntryLine.value_or(*at.sectionLine)), entry, lineEnd);
    }
    QByteArray result = bytes;
    if (!result.isEmpty() && !result.endsWith('\n')) {
        result += lineEnd;
    }
    return result + encodeText(u'[' + section + u']', encoding) + lineEnd + entry + lineEnd;
}

bool canEncode(const QString& text, TextEncoding encoding)
{
    return decodeText(encodeText(text, encoding), encoding) == text;
}

// Names and values that would not read back as the same entry, would break the file's lines, or that no
// encoding can hold (a lone surrogate).
bool isWritable(const QString& section, const QString& key, const QString& value)
{
    const auto hasLineBreak = [](const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); };
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) && !section.contains(u']') &&
           !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u';') && !key.startsWith(u'[') &&
           canEncode(section + key + value, TextEncoding::Utf8);
}

// Like the platform's read-only attribute, a file without its owner's write permission is never written,
// even by a user whom the file system would let through.
bool isMarkedReadOnly(const QString& path)
{
    return QFile::exists(path) && !QFile::permissions(path).testFlag(QFileDevice::WriteOwner);
}

bool saveAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString readProfileString(const QString& section, const QString& key, const QString& path, int maxChars)
{
    const QByteArray bytes = readBytes(path).value_or(QByteArray());
    const Location at = locate(decodeText(bytes, detectEncoding(bytes)), trimBlanks(section), trimBlanks(key));
    return cut(unquoted(at.value), maxChars).toString();
}

bool writeProfileString(const QString& section, const QString& key, const QString& value, const QString& path)
{
    const QString sectionName = trimBlanks(section).toString();
    const QString keyName = trimBlanks(key).toString();
    if (!isWritable(sectionName, keyName, value) || isMarkedReadOnly(path)) {
        return false;
    }
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        return false;
    }
    // A legacy file that cannot hold the new text is refused rather than converted: every other byte of the
    // file stays as it was, and no character is lost.
    const TextEncoding encoding = detectEncoding(*bytes);
    if (!canEncode(sectionName + keyName + value, encoding)) {
        return false;
    }
    return saveAtomically(path, withEntry(*bytes, encoding, sectionName, keyName, value));
}

} // namespace zl::platform
