#include "platform/files/profile_file.h"

#include "platform/files/file_operations.h"

#include "platform/files/text_codec.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace zl::platform {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front().unicode())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isBlank(text.back().unicode())) {
        text.chop(1);
    }
    return text;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name with its case folded so that two names are equal exactly when sameName() takes them as one: each
// code unit on its own, the low half of a surrogate pair as the low half of its folded character.
QString foldedName(QStringView name)
{
    QString folded(name.size(), Qt::Uninitialized);
    char16_t previous = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        const bool pairEnd = QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous);
        const char32_t character = pairEnd ? QChar::surrogateToUcs4(previous, unit) : unit;
        const char32_t foldedCharacter = QChar::toCaseFolded(character);
        folded[i] = QChar::requiresSurrogates(foldedCharacter) ? QChar(QChar::lowSurrogate(foldedCharacter))
                                                               : QChar(static_cast<char16_t>(foldedCharacter));
        previous = unit;
    }
    return folded;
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

// Offsets of one line: its start, the end of its text (before its line break), and the start of the next line.
struct LineSpan {
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

// Splits where the platform does: "\r\n", "\n" and a lone "\r" each end a line. unitAt(offset) gives the code
// unit at an offset; units lie step apart. Used on decoded text and on the file's bytes alike, so that line
// numbers agree: decoding keeps every line break as one character.
template <typename UnitAt> QList<LineSpan> splitLines(qsizetype begin, qsizetype size, qsizetype step, UnitAt unitAt)
{
    QList<LineSpan> lines;
    qsizetype lineBegin = begin;
    qsizetype at = begin;
    while (at < size) {
        const char16_t unit = unitAt(at);
        at += step;
        if (unit != u'\n' && unit != u'\r') {
            continue;
        }
        const qsizetype breakBegin = at - step;
        if (unit == u'\r' && at < size && unitAt(at) == u'\n') {
            at += step;
        }
        lines.append({lineBegin, breakBegin, at});
        lineBegin = at;
    }
    if (lineBegin < size) {
        lines.append({lineBegin, size, size});
    }
    return lines;
}

QList<LineSpan> textLines(QStringView text)
{
    return splitLines(0, text.size(), 1, [text](qsizetype at) { return text.at(at).unicode(); });
}

// The code units of a file in its encoding, read from its bytes.
class ByteUnits {
public:
    ByteUnits(const QByteArray& bytes, TextEncoding encoding)
        : m_bytes(bytes), m_step(codeUnitSize(encoding)), m_begin(byteOrderMarkSize(bytes, encoding))
    {
    }

    qsizetype step() const { return m_step; }

    // A lone byte at the end of a UTF-16 file is no line break, blank or "=".
    char16_t at(qsizetype offset) const
    {
        if (offset + m_step > m_bytes.size()) {
            return u'\xfffd';
        }
        const auto byte = [this](qsizetype i) { return static_cast<char16_t>(static_cast<uchar>(m_bytes.at(i))); };
        return m_step == 1 ? byte(offset) : static_cast<char16_t>(byte(offset) | byte(offset + 1) << 8);
    }

    QList<LineSpan> lines() const
    {
        return splitLines(m_begin, m_bytes.size(), m_step, [this](qsizetype offset) { return at(offset); });
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_step;
    qsizetype m_begin;
};

// Hands each entry line of the first section of that name to onEntry(line number, entry) until it gives false;
// gives the section's line number, none without such a section.
template <typename OnEntry>
std::optional<qsizetype> walkSection(QStringView text, const QList<LineSpan>& lines, QStringView section,
                                     OnEntry onEntry)
{
    std::optional<qsizetype> sectionLine;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const LineSpan& line = lines.at(index);
        const ParsedLine parsed = parseLine(text.sliced(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Section) {
            if (sectionLine) {
                break;
            }
            if (sameName(parsed.name, section)) {
                sectionLine = index;
            }
        } else if (parsed.kind == LineKind::Entry && sectionLine && !onEntry(index, parsed)) {
            break;
        }
    }
    return sectionLine;
}

// Where an entry stands in a file, by line number.
struct Location {
    std::optional<qsizetype> sectionLine;
    std::optional<qsizetype> lastEntryLine;
    std::optional<qsizetype> keyLine;
    QString value;
};

Location locate(QStringView text, const QList<LineSpan>& lines, QStringView section, QStringView key)
{
    Location at;
    at.sectionLine = walkSection(text, lines, section, [&at, key](qsizetype index, const ParsedLine& entry) {
        at.lastEntryLine = index;
        if (!sameName(entry.name, key)) {
            return true;
        }
        at.keyLine = index;
        at.value = entry.value.toString();
        return false;
    });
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

// The file's text; a file that cannot be read reads as empty.
QString readText(const QString& path)
{
    const QByteArray bytes = readBytes(path).value_or(QByteArray());
    return decodeText(bytes, detectEncoding(bytes));
}

// New lines follow the file's first line break; a file without one gets "\n".
QString lineBreakOf(QStringView text, const QList<LineSpan>& lines)
{
    for (const LineSpan& line : lines) {
        if (line.next > line.end) {
            return text.sliced(line.end, line.next - line.end).toString();
        }
    }
    return QStringLiteral("\n");
}

QByteArray insertLineAfter(const QByteArray& bytes, const LineSpan& line, const QByteArray& text,
                           const QByteArray& lineBreak)
{
    QByteArray result = bytes;
    return line.next > line.end ? result.insert(line.next, text + lineBreak)
                                : result.insert(line.end, lineBreak + text);
}

// The existing line keeps everything up to its value (the key's spelling and the blanks around "="),
// and its line break.
QByteArray replaceValue(const QByteArray& bytes, const ByteUnits& units, const LineSpan& line, const QByteArray& value)
{
    qsizetype valueStart = line.begin;
    while (units.at(valueStart) != u'=') {
        valueStart += units.step();
    }
    valueStart += units.step();
    while (valueStart < line.end && isBlank(units.at(valueStart))) {
        valueStart += units.step();
    }
    QByteArray result = bytes;
    return result.replace(valueStart, line.end - valueStart, value);
}

// Pieces are placed by the lines of the bytes and encoded in the file's own encoding, so every other byte
// stays as it was.
QByteArray withEntry(const QByteArray& bytes, TextEncoding encoding, const QString& section, const QString& key,
                     const QString& value)
{
    const QString text = decodeText(bytes, encoding);
    const QList<LineSpan> lines = textLines(text);
    const ByteUnits units(bytes, encoding);
    const QList<LineSpan> byteLines = units.lines();
    const Location at = locate(text, lines, section, key);
    const QString lineBreak = lineBreakOf(text, lines);
    const auto encoded = [encoding](const QString& piece) { return encodeText(piece, encoding); };
    if (at.keyLine) {
        return replaceValue(bytes, units, byteLines.at(*at.keyLine), encoded(value));
    }
    const QByteArray entry = encoded(key + u'=' + value);
    if (at.sectionLine) {
        return insertLineAfter(bytes, byteLines.at(at.lastEntryLine.value_or(*at.sectionLine)), entry,
                               encoded(lineBreak));
    }
    QByteArray result = bytes;
    if (!byteLines.isEmpty() && byteLines.back().next == byteLines.back().end) {
        result += encoded(lineBreak);
    }
    return result + encoded(u'[' + section + u']' + lineBreak + key + u'=' + value + lineBreak);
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

} // namespace

QString readProfileString(const QString& section, const QString& key, const QString& path, int maxChars)
{
    const QString text = readText(path);
    const Location at = locate(text, textLines(text), trimBlanks(section), trimBlanks(key));
    return cut(unquoted(at.value), maxChars).toString();
}

QString ProfileSection::value(QStringView key) const
{
    return m_values.value(foldedName(trimBlanks(key)));
}

ProfileSection readProfileSection(const QString& section, const QString& path, int maxChars)
{
    const QString text = readText(path);
    ProfileSection read;
    walkSection(text, textLines(text), trimBlanks(section), [&read, maxChars](qsizetype, const ParsedLine& entry) {
        // The first entry of a name is the one a single read finds.
        const QString name = foldedName(entry.name);
        if (!read.m_values.contains(name)) {
            read.m_values.insert(name, cut(unquoted(entry.value), maxChars).toString());
        }
        return true;
    });
    return read;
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
    // file stays as it was, and no character is lost. So is a UTF-16 file cut in the middle of a character,
    // where new text would land out of step.
    const TextEncoding encoding = detectEncoding(*bytes);
    if (!canEncode(sectionName + keyName + value, encoding) || bytes->size() % codeUnitSize(encoding) != 0) {
        return false;
    }
    // A file without a byte-order mark is told apart only by its bytes: when the new ones would make a
    // Windows-1252 file valid UTF-8, every other entry outside ASCII would read differently from then on.
    const QByteArray written = withEntry(*bytes, encoding, sectionName, keyName, value);
    if (decodeText(written, detectEncoding(written)) != decodeText(written, encoding)) {
        return false;
    }
    return WriteWholeFile(path, written);
}

} // namespace zl::platform
