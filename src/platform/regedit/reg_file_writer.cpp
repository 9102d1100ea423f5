#include "platform/regedit/reg_file_writer.h"

#include "platform/regedit/reg_file_text.h"

#include <algorithm>

namespace zl::platform::regedit {

namespace {

constexpr QLatin1StringView LineEnd("\r\n");
// The platform's editor breaks hexadecimal data once a line has reached this many characters.
constexpr qsizetype HexLineLimit = 77;

bool isTextKind(std::uint32_t type)
{
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1StringView("\\\\")).replace(u'"', QLatin1StringView("\\\""));
    return u'"' + escaped + u'"';
}

// A string that a quoted form cannot carry: line breaks would end the line, a zero would end the text.
bool needsHexForm(const QString& text)
{
    return text.contains(u'\0') || text.contains(u'\r') || text.contains(u'\n');
}

QString hexPrefix(std::uint32_t type)
{
    return type == RegBinary ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(type, 0, 16);
}

// Bytes as "xx,xx,...", broken after the limit with a backslash and continued two blanks in.
QString hexData(const QByteArray& bytes, qsizetype lineLength)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text += QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i == bytes.size() - 1)
            break;
        text += u',';
        lineLength += 3;
        if (lineLength >= HexLineLimit) {
            text += u'\\' + LineEnd + QLatin1StringView("  ");
            lineLength = 2;
        }
    }
    return text;
}

} // namespace

QString formatValue(const NamedValue& named, TextEncoding encoding)
{
    const QString lead = (named.name.isEmpty() ? QStringLiteral("@") : quoted(named.name)) + u'=';
    const RegistryValue& value = named.value;
    QByteArray bytes = value.data;
    if (value.type == RegDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 0; i < 4; ++i)
            number |= std::uint32_t(static_cast<unsigned char>(value.data[i])) << (8 * i);
        return lead + QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0')) + LineEnd;
    }
    if (isTextKind(value.type) && !isStoredText(value.data)) {
        // Data that is no text is written byte for byte, in a file marked as UTF-8 (where such bytes are no text
        // either), with the terminating zero of a string the importer takes off again.
        if (value.type == RegSz)
            bytes += '\0';
    } else if (isTextKind(value.type)) {
        QString text = storedText(value.data);
        if (value.type == RegSz && !needsHexForm(text))
            return lead + quoted(text) + LineEnd;
        // The platform keeps a string's terminating zero; the registry here does not.
        if (value.type == RegSz)
            text += u'\0';
        bytes = encodeText(text, encoding);
    }
    const QString prefix = lead + hexPrefix(value.type);
    return prefix + hexData(bytes, prefix.size()) + LineEnd;
}

namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Every text of the keys that the file carries as characters, and whether some value is data that is no text.
struct ExportTexts {
    QStringList texts;
    bool hasBytes = false;
};

ExportTexts exportTexts(const QList<KeySection>& sections)
{
    ExportTexts found;
    for (const KeySection& section : sections) {
        found.texts << section.path;
        for (const NamedValue& value : section.values) {
            found.texts << value.name;
            if (!isTextKind(value.value.type))
                continue;
            if (isStoredText(value.value.data))
                found.texts << storedText(value.value.data);
            else
                found.hasBytes = true;
        }
    }
    return found;
}

// Windows-1252 where it holds every text and reads back the same: a file that is also valid UTF-8 would be
// read as UTF-8, so unless all of it is ASCII it is written in UTF-8 instead.
TextEncoding exportEncoding(const ExportTexts& found, const QString& text)
{
    if (!std::all_of(found.texts.cbegin(), found.texts.cend(), fitsWindows1252))
        return TextEncoding::Utf8;
    if (std::all_of(found.texts.cbegin(), found.texts.cend(), isAscii))
        return TextEncoding::Windows1252;
    return detectEncoding(encodeText(text, TextEncoding::Windows1252)) == TextEncoding::Windows1252
               ? TextEncoding::Windows1252
               : TextEncoding::Utf8;
}

RegistryStatus readKey(RegistryStore& store, const KeyName& key, QList<KeySection>& out)
{
    KeySection section{key.path(), {}};
    QStringList children;
    if (const auto status = store.values(key.root, key.subKey, section.values); status != RegistryStatus::Ok)
        return status;
    if (const auto status = store.subKeys(key.root, key.subKey, children); status != RegistryStatus::Ok)
        return status;
    out.append(section);
    for (const QString& child : children) {
        const KeyName below{key.root, key.subKey.isEmpty() ? child : key.subKey + u'\\' + child};
        if (const auto status = readKey(store, below, out); status != RegistryStatus::Ok)
            return status;
    }
    return RegistryStatus::Ok;
}

} // namespace

RegistryStatus storedSpelling(RegistryStore& store, const KeyName& key, KeyName& out)
{
    return store.transaction(TransactionMode::Read, [&] {
        KeyName stored{key.root, {}};
        for (const QString& name : key.subKey.split(u'\\', Qt::SkipEmptyParts)) {
            QStringList children;
            if (const auto status = store.subKeys(stored.root, stored.subKey, children); status != RegistryStatus::Ok)
                return status;
            const auto match = std::find_if(children.cbegin(), children.cend(), [&name](const QString& child) {
                return child.toCaseFolded() == name.toCaseFolded();
            });
            if (match == children.cend())
                return RegistryStatus::KeyNotFound;
            stored.subKey = stored.subKey.isEmpty() ? *match : stored.subKey + u'\\' + *match;
        }
        out = stored;
        return RegistryStatus::Ok;
    });
}

RegistryStatus readBranch(RegistryStore& store, const KeyName& key, QList<KeySection>& out)
{
    QList<KeySection> sections;
    const auto status = store.transaction(TransactionMode::Read, [&] {
        KeyName stored;
        const auto found = storedSpelling(store, key, stored);
        return found == RegistryStatus::Ok ? readKey(store, stored, sections) : found;
    });
    if (status == RegistryStatus::Ok)
        out = sections;
    return status;
}

namespace {

QString fileText(const QList<KeySection>& sections, TextEncoding encoding)
{
    QString text = Regedit4Header + LineEnd + LineEnd;
    for (const KeySection& section : sections) {
        text += u'[' + section.path + u']' + LineEnd;
        for (const NamedValue& value : section.values)
            text += formatValue(value, encoding);
        text += LineEnd;
    }
    return text;
}

} // namespace

QByteArray formatRegedit4(const QList<KeySection>& sections)
{
    // Text values in hexadecimal form are in the file's encoding, so the choice is made on the file's text
    // without them and the file written again when it falls on UTF-8.
    const ExportTexts found = exportTexts(sections);
    // Data that is no text needs a file that is UTF-8 beyond doubt, with its byte-order mark: only there are such
    // bytes told apart from text in the code page.
    if (found.hasBytes)
        return QByteArrayLiteral("\xef\xbb\xbf") +
               encodeText(fileText(sections, TextEncoding::Utf8), TextEncoding::Utf8);
    const QString text = fileText(sections, TextEncoding::Windows1252);
    const TextEncoding encoding = exportEncoding(found, text);
    return encodeText(encoding == TextEncoding::Windows1252 ? text : fileText(sections, encoding), encoding);
}

RegistryStatus exportBranch(RegistryStore& store, const KeyName& key, QByteArray& file)
{
    QList<KeySection> sections;
    const auto status = readBranch(store, key, sections);
    if (status == RegistryStatus::Ok)
        file = formatRegedit4(sections);
    return status;
}

} // namespace zl::platform::regedit
