#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zl::platform::regedit {

struct RegeditCommand {
    enum class Action { Help, Import, Export, Print };

    Action action = Action::Help;
    bool silent = false;
    QStringList files; // the files to import, or the one file to export into
    QString key;       // the branch to export (empty: the whole registry) or the key to print
};

struct ParsedCommandLine {
    std::optional<RegeditCommand> command;
    QString error; // why the arguments make no command
};

// Reads the arguments after the program name. Switches come first: "/S" (silent), "/E" (export),
// "/I" (import), with a slash or a dash, in any case, alone or run together ("/I/S", "-e"). A word counts
// as switches only when it is made of slashes or dashes each followed by one letter, so absolute paths are
// never taken for switches. A file to import that starts with a slash or a dash, and a file to export into
// that starts like a switch ("-x", "/X"), must exist (fileExists), so that a mistyped switch is never
// taken for a file.
// "/E file branch": the branch is every word after the file, joined by single blanks, because the
// command line it comes from was split at blanks: "FS Templates" stays one name, while runs of blanks
// and blanks at the ends are lost, as they are for the platform's editor. Without "/E" every word is a
// file to import. "--help" and "--print KEY" are for people.
ParsedCommandLine parseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists);

QString helpText(const QString& programName);

} // namespace zl::platform::regedit
