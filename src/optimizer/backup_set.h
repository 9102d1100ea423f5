#pragma once

#include <span>

namespace zl::optimizer {

// One backup in the Windows directory: a registry branch exported as the registry editor exports it, or a copy of a
// profile file. The same rows, in the same order, make the backups and restore them.
struct BackupRow {
    const char* file;         // "\KRVLOG.000"
    const char* branch;       // registry export: the branch exported and replaced on restore; nullptr for a copy
    const char* copiedFile;   // copy: the profile file copied ("\win.ini")
    const char* restoredFile; // copy: the file the copy goes back over ("\WIN.INI")

    bool isExport() const { return branch != nullptr; }
};

std::span<const BackupRow> BackupSet();

} // namespace zl::optimizer
