#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zl::platform {

enum class TextEncoding { Utf8, Windows1252, Utf16LE };

// A byte-order mark decides first: FF FE is UTF-16 (little-endian), EF BB BF is UTF-8 even when bytes after it
// are not. A file without a mark is UTF-8 when it is valid UTF-8, else Windows-1252, so that legacy files keep
// working.
TextEncoding detectEncoding(const QByteArray& bytes);
// The length of the byte-order mark that the bytes start with in that encoding, or 0.
qsizetype byteOrderMarkSize(const QByteArray& bytes, TextEncoding encoding);
// The size of one code unit: a line break or an ASCII character takes exactly one.
int codeUnitSize(TextEncoding encoding);
// Decoding drops a leading byte-order mark; bytes the encoding cannot hold become U+FFFD.
QString decodeText(const QByteArray& bytes, TextEncoding encoding);
// Decodes bytes that are all valid in the encoding, keeping a leading byte-order mark as the character U+FEFF,
// so that encoding the text again gives the same bytes; gives nothing for bytes the encoding does not allow.
std::optional<QString> decodeExactly(const QByteArray& bytes, TextEncoding encoding);
// Encodes without a byte-order mark.
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace zl::platform
