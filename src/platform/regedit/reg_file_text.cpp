/*
 * Writes registry text data as UTF-8 and reads it in its detected encoding; the checks test
 * whether data or text survives a round trip unchanged.
 */
#include "platform/regedit/reg_file_text.h"

namespace zl::platform::regedit {

QString storedText(const QByteArray& data)
{
    return decodeText(data, detectEncoding(data));
}

QByteArray storedData(const QString& text)
{
    return text.toUtf8();
}

bool isStoredText(const QByteArray& data)
{
    // Data that re-encodes as different UTF-8 is not stored text.
    return storedData(storedText(data)) == data;
}

bool fitsWindows1252(const QString& text)
{
    return decodeText(encodeText(text, TextEncoding::Windows1252), TextEncoding::Windows1252) == text;
}

} // namespace zl::platform::regedit
