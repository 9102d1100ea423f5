#include "platform/regedit/reg_file_reader.h"

#include "platform/regedit/reg_file_text.h"

#include <QStringDecoder>

namespace zl::platform::regedit {

namespace {

enum class Format { Regedit4, Version5 };

struct DecodedFile {
    QString text;
    // The encoding of a file of single bytes, which the text values in hexadecimal form of the older format
    // share; nothing for a UTF-16 file.
    std::optional<TextEncoding> byteEncoding;
    // A UTF-8 file with its byte-order mark was written as UTF-8 on purpose, down to its hexadecimal data.
    bool marked = false;
};

DecodedFile decodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xff\xfe"))
        return {QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2)), std::nullopt};
    if (bytes.startsWith("\xfe\xff"))
        return {QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2)), std::nullopt};
    // The UTF-8 decoder drops a byte-order mark of its own.
    const bool marked = bytes.startsWith("\xef\xbb\xbf");
    const TextEncoding encoding = marked ? TextEncoding::Utf8 : detectEncoding(bytes);
    return {decodeText(bytes, encoding), encoding, marked};
}

QList<QStringView> splitLines(const QString& text)
{
    QList<QStringView> lines;
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\r' && all[i] != u'\n')
            continue;
        lines.append(all.mid(start, i - start));
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < all.size())
        lines.append(all.mid(start));
    return lines;
}

QStringView trimmedStart(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return text.mid(i);
}

QStringView trimmedEnd(QStringView text)
{
    qsizetype size = text.size();
    while (size > 0 && (text[size - 1] == u' ' || text[size - 1] == u'\t'))
        --size;
    return text.left(size);
}

struct Failure {
    QString message;
};

// A quoted text with \\ and \" as its only escapes; reading starts at the opening quote and moves
// the position past the closing one.
QString quotedText(QStringView line, qsizetype& position)
{
    QString text;
    for (qsizetype i = position + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            position = i + 1;
            return text;
        }
        if (c == u'\\') {
            if (i + 1 >= line.size() || (line[i + 1] != u'\\' && line[i + 1] != u'"'))
                throw Failure{QStringLiteral("a backslash in a quoted text must be followed by \\ or \"")};
            ++i;
        }
        text += line[i];
    }
    throw Failure{QStringLiteral("a quoted text has no closing quotation mark")};
}

std::optional<std::uint32_t> hexNumber(QStringView digits, qsizetype maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint32_t number = 0;
    for (const QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (c.unicode() > 0x7f || digit < 0)
            return std::nullopt;
        number = number * 16 + std::uint32_t(digit);
    }
    return number;
}

QByteArray littleEndian(std::uint32_t number)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((number >> shift) & 0xff));
    return bytes;
}

// Text values in hexadecimal form are UTF-16 in the newer format and, in the older, in the file's own
// encoding: the code page, or UTF-8 in a file that is UTF-8. A file that is ASCII apart from its hexadecimal
// data reads as UTF-8, yet the platform's editor wrote that data in the code page.
QByteArray textData(const QByteArray& bytes, std::uint32_t type, Format format, const DecodedFile& file)
{
    QString text;
    if (format == Format::Version5) {
        QStringDecoder utf16(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = utf16(bytes);
        if (bytes.size() % 2 != 0 || utf16.hasError())
            return bytes; // kept as it stands rather than changed
    } else if (file.byteEncoding) {
        const auto exact = decodeExactly(bytes, *file.byteEncoding);
        // In a file marked as UTF-8, bytes that are no text are kept as they stand, as an export writes them.
        if (!exact && file.marked)
            return type == RegSz && bytes.endsWith('\0') ? bytes.chopped(1) : bytes;
        text = exact ? *exact : decodeText(bytes, TextEncoding::Windows1252);
    } else {
        text = storedText(bytes);
    }
    // The registry here keeps strings without the terminating zero the platform adds.
    if (type == RegSz && text.endsWith(u'\0'))
        text.chop(1);
    return storedData(text);
}

// The registry keeps names as whole characters without zeros, so a name that holds U+0000 or half of a
// UTF-16 character could not be read back as it was written.
void checkName(QStringView name)
{
    if (name.contains(QChar(u'\0')))
        throw Failure{QStringLiteral("a name cannot hold the character U+0000")};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        if (pair)
            ++i;
        else if (name[i].isSurrogate())
            throw Failure{QStringLiteral("a name cannot hold half of a character (a lone UTF-16 surrogate)")};
    }
}

class Parser {
public:
    explicit Parser(const DecodedFile& file) : m_file(file), m_lines(splitLines(file.text)) {}

    RegFileContent run()
    {
        RegFileContent content;
        try {
            readHeader();
            for (m_index = 1; m_index < m_lines.size(); ++m_index)
                readLine(trimmedStart(m_lines[m_index]));
            content.steps = m_steps;
        } catch (const Failure& failure) {
            content.error = RegFileError{int(m_index) + 1, failure.message};
        }
        return content;
    }

private:
    void readHeader()
    {
        const QStringView first = m_lines.isEmpty() ? QStringView() : trimmedEnd(m_lines[0]);
        if (first == Regedit4Header)
            m_format = Format::Regedit4;
        else if (first == Version5Header)
            m_format = Format::Version5;
        else
            throw Failure{
                QStringLiteral("a registry file begins with \"%1\" or \"%2\"").arg(Regedit4Header, Version5Header)};
    }

    void readLine(QStringView line)
    {
        if (line.isEmpty() || line.startsWith(u';'))
            return;
        if (line.startsWith(u'['))
            readKeyLine(trimmedEnd(line));
        else if (line.startsWith(u'"') || line.startsWith(u'@'))
            readValueLine(line);
        else
            throw Failure{QStringLiteral("this is neither a key line \"[...]\" nor a value line \"\"name\"=...\"")};
    }

    void readKeyLine(QStringView line)
    {
        if (!line.endsWith(u']'))
            throw Failure{QStringLiteral("a key line ends with \"]\"")};
        QStringView path = line.mid(1, line.size() - 2);
        const bool remove = path.startsWith(u'-');
        if (remove)
            path = path.mid(1);
        // The platform's editor writes the key as it was typed, so a key asked for with a backslash at its end
        // comes with one.
        if (path.endsWith(u'\\') && !path.endsWith(QLatin1StringView("\\\\")))
            path.chop(1);
        checkName(path);
        const auto key = parseKeyName(path);
        if (!key)
            throw Failure{QStringLiteral("\"%1\" is not a key: it begins with a root name such as HKEY_LOCAL_MACHINE "
                                         "and has no empty names between backslashes")
                              .arg(path)};
        if (remove && key->subKey.isEmpty())
            throw Failure{QStringLiteral("a root key cannot be deleted")};
        m_steps.append(
            {remove ? RegFileStep::Kind::DeleteKey : RegFileStep::Kind::CreateKey, *key, {}, {}, lineNumber()});
        m_key = remove ? std::nullopt : key;
    }

    void readValueLine(QStringView line)
    {
        qsizetype position = 1;
        QString name;
        if (line.startsWith(u'"')) {
            position = 0;
            name = quotedText(line, position);
            checkName(name);
        }
        QStringView rest = trimmedStart(line.mid(position));
        if (!rest.startsWith(u'='))
            throw Failure{QStringLiteral("a value name is followed by \"=\"")};
        if (!m_key)
            throw Failure{QStringLiteral("a value line must follow the line of its key")};
        rest = trimmedEnd(trimmedStart(rest.mid(1)));
        RegFileStep step{RegFileStep::Kind::SetValue, *m_key, name, {}, lineNumber()};
        if (rest == u"-")
            step.kind = RegFileStep::Kind::DeleteValue;
        else
            step.value = valueData(rest);
        m_steps.append(step);
    }

    RegistryValue valueData(QStringView data)
    {
        if (data.startsWith(u'"')) {
            qsizetype position = 0;
            const QString text = quotedText(data, position);
            if (position != data.size())
                throw Failure{QStringLiteral("nothing may follow the closing quotation mark")};
            return {RegSz, storedData(text)};
        }
        if (data.startsWith(QLatin1StringView("dword:"), Qt::CaseInsensitive)) {
            const auto number = hexNumber(data.mid(6), 8);
            if (!number)
                throw Failure{QStringLiteral("\"dword:\" is followed by one to eight hexadecimal digits")};
            return {RegDword, littleEndian(*number)};
        }
        if (data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive))
            return hexValue(data);
        throw Failure{QStringLiteral("a value is a quoted text, \"dword:\", \"hex:\", \"hex(n):\" or \"-\"")};
    }

    RegistryValue hexValue(QStringView data)
    {
        std::uint32_t type = RegBinary;
        const qsizetype colon = data.indexOf(u':');
        const QStringView kind = colon < 0 ? QStringView() : data.left(colon).mid(3);
        if (!kind.isEmpty()) {
            const auto number = kind.size() >= 3 && kind.startsWith(u'(') && kind.endsWith(u')')
                                    ? hexNumber(kind.mid(1, kind.size() - 2), 8)
                                    : std::nullopt;
            if (!number)
                throw Failure{QStringLiteral("a value type is written \"hex(n):\" with n in hexadecimal")};
            type = *number;
        } else if (colon != 3) {
            throw Failure{QStringLiteral("\"hex\" is followed by \":\" or by \"(n):\"")};
        }
        const QByteArray bytes = hexBytes(data.mid(colon + 1));
        return {type, (type == RegSz || type == RegExpandSz || type == RegMultiSz)
                          ? textData(bytes, type, m_format, m_file)
                          : bytes};
    }

    // Bytes separated by commas; a line ending in a backslash goes on in the next line. A failure
    // names the line it is found in.
    QByteArray hexBytes(QStringView first)
    {
        QByteArray bytes;
        QStringView line = first;
        while (true) {
            line = trimmedEnd(trimmedStart(line));
            const bool continued = line.endsWith(u'\\');
            if (continued)
                line = trimmedEnd(line.chopped(1));
            const QList<QStringView> items = line.isEmpty() ? QList<QStringView>() : line.split(u',');
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QStringView digits = trimmedEnd(trimmedStart(items[i]));
                // "xx,\" ends a continued line with a comma.
                if (digits.isEmpty() && continued && i == items.size() - 1)
                    break;
                if (digits.isEmpty())
                    throw Failure{QStringLiteral("a byte is missing before or after a comma")};
                const auto byte = hexNumber(digits, 2);
                if (!byte)
                    throw Failure{QStringLiteral("\"%1\" is not a byte in hexadecimal (00 to ff)").arg(digits)};
                bytes.append(static_cast<char>(*byte));
            }
            if (!continued)
                return bytes;
            if (m_index + 1 >= m_lines.size())
                throw Failure{QStringLiteral("the file ends where the value was to go on")};
            ++m_index;
            line = m_lines[m_index];
        }
    }

    int lineNumber() const { return int(m_index) + 1; }

    const DecodedFile& m_file;
    QList<QStringView> m_lines;
    qsizetype m_index = 0;
    Format m_format = Format::Regedit4;
    std::optional<KeyName> m_key;
    QList<RegFileStep> m_steps;
};

} // namespace

RegFileContent parseRegFile(const QByteArray& bytes)
{
    const DecodedFile file = decodeFile(bytes);
    return Parser(file).run();
}

} // namespace zl::platform::regedit
