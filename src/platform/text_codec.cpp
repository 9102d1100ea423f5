#include "platform/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zl::platform {

namespace {

// Windows-1252 comes from ICU; it maps all 256 bytes, so a legacy file decodes and encodes back unchanged.
constexpr const char* windows1252Name = "windows-1252";

} // namespace

TextEncoding detectEncoding(const QByteArray& bytes)
{
    // Stateless, so that a sequence cut short at the end counts as invalid too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8(bytes);
    return utf8.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    // The UTF-8 decoder drops a leading byte order mark.
    QStringDecoder decoder =
        encoding == TextEncoding::Utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(windows1252Name);
    return decoder(bytes);
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    QStringEncoder encoder =
        encoding == TextEncoding::Utf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder(windows1252Name);
    return encoder(text);
}

} // namespace zl::platform
