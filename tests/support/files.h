#pragma once

#include <QByteArray>
#include <QString>

namespace zl::test {

// Writes the bytes as the whole file; false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);
// The whole file, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace zl::test
