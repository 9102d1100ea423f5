/*
 * Small file helpers for tests; each reports failure only as false or an empty array, without a
 * reason.
 */
#include "support/files.h"

#include <QDateTime>
#include <QFile>

namespace zl::test {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool ageFile(const QString& path)
{
    QFile file(path);
    // The file must open for writing before its modification time can be set.
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16LE(QStringView text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // Each UTF-16 unit is written low byte first: 'A' (0x0041) gives 41 00, and a surrogate
        // pair passes as two separate units.
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace zl::test
