/*
 * Detects, decodes and encodes the three text encodings of profile files through Qt's
 * QStringDecoder and QStringEncoder, chosen by codec name. Detection checks the byte-order marks
 * first and then falls back on whether the bytes decode as UTF-8 without error.
 */
#include "platform/files/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zl::platform {

namespace {

// Windows-1252 comes from ICU; it maps all 256 bytes, so a legacy file decodes and encodes back unchanged.
const char* codecName(TextEncoding encoding)
{
    // Windows1252, and any value outside the enum, falls through to the final return.
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Windows1252:
        break;
    }
    return "windows-1252";
}

const QByteArray utf8Mark = QByteArrayLiteral("\xef\xbb\xbf");
const QByteArray utf16LEMark = QByteArrayLiteral("\xff\xfe");

} // namespace

TextEncoding detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(utf16LEMark)) {
        return TextEncoding::Utf16LE;
    }
    if (bytes.startsWith(utf8Mark)) {
        return TextEncoding::Utf8;
    }
    // Stateless, so that a sequence cut short at the end counts as invalid too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8(bytes);
    // Empty input gives no error and counts as UTF-8.
    return utf8.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

// The mark's length is given only when it matches the encoding, so a file read as Windows-1252
// keeps any leading bytes as text. ByteUnits starts splitting lines after this length.
qsizetype byteOrderMarkSize(const QByteArray& bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return bytes.startsWith(utf8Mark) ? utf8Mark.size() : 0;
    case TextEncoding::Utf16LE:
        return bytes.startsWith(utf16LEMark) ? utf16LEMark.size() : 0;
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

int codeUnitSize(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE ? 2 : 1;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    // With default flags the decoder drops a leading byte-order mark and replaces invalid
    // sequences rather than failing.
    QStringDecoder decoder(codecName(encoding));
    return decoder(bytes);
}

std::optional<QString> decodeExactly(const QByteArray& bytes, TextEncoding encoding)
{
    // ConvertInitialBom keeps a leading mark as U+FEFF instead of dropping it, and Stateless makes
    // a truncated final sequence an error, so text is given only when every byte decodes.
    QStringDecoder decoder(codecName(encoding),
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    // By default the encoder writes no byte-order mark, so pieces inserted into the middle of a
    // file carry none.
    QStringEncoder encoder(codecName(encoding));
    return encoder(text);
}

} // namespace zl::platform
