#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zl::test {

// Writes the bytes as the whole file; false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);
// Dates the file's last write an hour back, as for a file saved long ago; false when that cannot be done.
bool ageFile(const QString& path);
// The whole file, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);
// The text as UTF-16 little-endian bytes, low byte first, without a byte-order mark unless the text holds one.
QByteArray utf16LE(QStringView text);

} // namespace zl::test
