/*
 * Small file helpers that run each path through nativePath and report success as a bool or an
 * optional. Writes go through QSaveFile, so the target is replaced only when commit succeeds, and
 * a failed write leaves the old file as it was.
 */
#include "platform/file_operations.h"

#include "platform/native_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zl::platform {

bool FileExists(const QString& path)
{
    const QFileInfo info(nativePath(path));
    // A hidden file counts as absent.
    return info.isFile() && !info.isHidden();
}

bool CopyFileOver(const QString& source, const QString& target)
{
    QFile from(nativePath(source));
    // Only regular files are copied; directories and missing sources fail.
    if (!QFileInfo(from).isFile() || !from.open(QIODevice::ReadOnly))
        return false;
    QSaveFile to(nativePath(target));
    if (!to.open(QIODevice::WriteOnly))
        return false;
    while (!from.atEnd()) {
        // Copies in 64 KiB blocks, so a large file is never held whole in memory.
        const QByteArray block = from.read(64 * 1024);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            return false;
        if (to.write(block) != block.size())
            return false;
    }
    // On every earlier return the uncommitted QSaveFile discards its temporary file, and the
    // target stays untouched.
    return to.commit();
}

} // namespace zl::platform

namespace zl::platform {

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(nativePath(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(nativePath(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool RemoveFile(const QString& path)
{
    const QString native = nativePath(path);
    if (QFile::remove(native))
        return true;
    const QFileInfo info(native);
    // Success means nothing is left at the path. A dangling link makes exists() false, so the
    // symlink check keeps a remaining link from counting as removed.
    return !info.exists() && !info.isSymLink();
}

} // namespace zl::platform
