#pragma once

#include <QByteArray>
#include <QString>

namespace zl::platform {

enum class TextEncoding { Utf8, Windows1252 };

// Text files are UTF-8; a file that is not valid UTF-8 is taken as Windows-1252 so that legacy
// files keep working.
TextEncoding detectEncoding(const QByteArray& bytes);
QString decodeText(const QByteArray& bytes, TextEncoding encoding);
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace zl::platform
