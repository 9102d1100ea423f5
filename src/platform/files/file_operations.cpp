/*
 * Qt-facing file helpers that pass every path through nativePath and send every write through
 * writeFileDurably, so copies and whole-file writes replace their target at once. Reads go through
 * QFile and give an empty optional on any failure.
 */
#include "platform/files/file_operations.h"

#include "platform/files/durable_write.h"
#include "platform/files/native_path.h"

#include <QFile>
#include <QFileInfo>

namespace zl::platform {

bool FileExists(const QString& path)
{
    const QFileInfo info(nativePath(path));
    // On Unix, QFileInfo counts a name starting with a dot as hidden.
    return info.isFile() && !info.isHidden();
}

bool CopyFileOver(const QString& source, const QString& target, QString* why, int newFileMode)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(source);
    if (!bytes) {
        if (why)
            *why = nativePath(source) + ": " + QFile(nativePath(source)).errorString();
        return false;
    }
    return WriteWholeFile(target, *bytes, why, newFileMode);
}

} // namespace zl::platform

namespace zl::platform {

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(nativePath(path));
    // Checking isFile first keeps a folder or a missing path from being opened.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* why, int newFileMode)
{
    std::string failure;
    // encodeName gives the name as the bytes the system expects.
    if (writeFileDurably(QFile::encodeName(nativePath(path)).toStdString(),
                         std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), failure,
                         newFileMode))
        return true;
    if (why)
        *why = QString::fromLocal8Bit(failure);
    return false;
}

bool RemoveFile(const QString& path)
{
    const QString native = nativePath(path);
    // When removal fails it still succeeds if nothing is left, and isSymLink catches a dangling
    // link, which exists() reports as absent.
    if (QFile::remove(native))
        return true;
    const QFileInfo info(native);
    return !info.exists() && !info.isSymLink();
}

} // namespace zl::platform
