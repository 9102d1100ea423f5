// ProfileText: single entries of profile (INI) files, read and written one at a time.

#pragma once

#include <QString>

namespace zl::stores {

// Single entries of profile (INI) files. The file is named as the rest of the program names paths,
// for example WindowsDir + "\win.ini"; names inside a folder resolve regardless of case. Nothing is
// cached: every read asks the file anew.
class ProfileText {
public:
    // The longest value a read gives; longer values are cut.
    static constexpr int MaxValueChars = 2999;

    static QString ReadProfileText(const QString& section, const QString& key, const QString& file);
    // False when the entry could not be written; the file is then as it was.
    static bool WriteProfileText(const QString& section, const QString& key, const QString& value, const QString& file);
};

} // namespace zl::stores
