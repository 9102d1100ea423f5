#pragma once

#include <QString>
#include <QStringList>

namespace zl::platform {

// Programs the desktop session starts at login: desktop entries in the autostart folder of the user's
// configuration folder ($XDG_CONFIG_HOME/autostart, normally ~/.config/autostart).

// The path of the entry with the given file name ("zephlane.desktop").
QString autostartEntryPath(const QString& fileName);

// Writes the entry, replacing any earlier one at once and whole; its command runs the program with the
// arguments. False when it could not be written.
bool writeAutostartEntry(const QString& fileName, const QString& name, const QString& program,
                         const QStringList& arguments);

// Removes the entry; true when none is left.
bool removeAutostartEntry(const QString& fileName);

// One argument of a desktop entry's command, quoted where its rules ask for it.
QString desktopCommandArgument(const QString& argument);

} // namespace zl::platform
