#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zl::platform {

// Files named as the program names them ("<folder>\KRVLOG.000": backslashes, names in any case).

// True when a file, not a folder, is found at the path. Hidden files count as absent.
bool FileExists(const QString& path);

// Copies the file over the target, replacing it at once and whole: a copy that fails leaves the target as
// it was. Fails when the source is missing or the target cannot be written; why then says which and why. A new
// target gets the given mode (0666 less the umask without one); one that exists keeps its own.
bool CopyFileOver(const QString& source, const QString& target, QString* why = nullptr, int newFileMode = -1);

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

// Writes the bytes as the whole file, replacing it at once and whole, each step checked (writeFileDurably);
// false when it could not be written, and then the file is as it was and why says what the system answered.
// A new file gets the given mode (0666 less the umask without one); one that exists keeps its own.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* why = nullptr, int newFileMode = -1);

// The mode of files that hold what the registry holds, as private as the registry itself.
inline constexpr int PrivateFileMode = 0600;

// Removes the file; true when none is left.
bool RemoveFile(const QString& path);

} // namespace zl::platform
