#pragma once

#include "optimizer/backup_set.h"
#include "platform/regedit/reg_file.h"

#include <QByteArray>

namespace zl::optimizer {

// Whether a backup holds what its row saves, whole. A registry export must be a registry file (REGEDIT4 or
// version 5, in any of the editor's encodings) that holds its branch and ends with a whole line; a copy of a
// profile file must hold text. An empty, cut or garbled backup is not whole: it is made again before any
// change, and a restore names it rather than put it back.
bool backupIsWhole(const BackupRow& row, const QByteArray& content);

// The branch an export row saves, as a key.
platform::regedit::KeyName branchKey(const BackupRow& row);

} // namespace zl::optimizer
