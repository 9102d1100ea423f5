#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zl::optimizer {

// An import file that replaces a branch in one import: the backup's content with a deletion of the whole
// branch ("[-<key path>]") put in front of its first key. Nothing when the backup is no registry file (no
// "REGEDIT4" or "Windows Registry Editor Version 5.00" first line), so that nothing is deleted for it. The
// backup's encoding (8-bit, or UTF-16LE with its byte-order mark) and line ends are kept.
// A registry file's text: UTF-16LE after its byte-order mark, otherwise each byte as the character of the same
// number, so that any 8-bit encoding reads through unchanged.
QString registryFileText(const QByteArray& bytes);

std::optional<QByteArray> branchReplacement(const QByteArray& backup, const QString& keyPath);

} // namespace zl::optimizer
