/*
 * Turns the words after the program name into a RegeditCommand or an error text, and supplies the
 * usage text. Help and print are recognised only as the first word. Otherwise, leading switch
 * words set silent and the action, and the remaining words become either files to import, or one
 * file and a key to export. Words that look like switches are accepted as files only when
 * fileExists says they exist. A failure reaches the caller as an empty command together with its
 * error text.
 */
#include "platform/regedit/regedit_command_line.h"

#include <QRegularExpression>

namespace zl::platform::regedit {

namespace {

// Only runs of a slash or dash each followed by exactly one ASCII letter match: "/S", "-e", "/I/S"
// and "-s-e" do, while "/tmp/x.reg" and "--print" do not, so an absolute path never counts as a
// switch.
bool isSwitchWord(const QString& word)
{
    static const QRegularExpression switches(QStringLiteral("^([/-][A-Za-z])+$"));
    return switches.match(word).hasMatch();
}

// A word that starts like a switch: a dash, or a slash with no folder after it ("/Q", "/silent").
bool looksLikeSwitch(const QString& word)
{
    // For "/Q", mid(1) is "Q", which holds no separator, so it looks like a switch; "/home/a.reg"
    // holds a further slash and does not. A word starting with a dash always looks like one.
    return word.startsWith(u'-') ||
           (word.startsWith(u'/') && !word.mid(1).contains(u'/') && !word.mid(1).contains(u'\\'));
}

// Every parse failure has this shape: no command, and the reason beside it.
ParsedCommandLine failed(const QString& error)
{
    return {std::nullopt, error};
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists)
{
    // An empty argument list is reported as an import with nothing named, not answered with help.
    if (arguments.isEmpty())
        return failed(QStringLiteral("no file to import was named"));
    const QString first = arguments.front();
    // RegeditCommand{} defaults to Action::Help, so this returns help with no error.
    if (first == QLatin1StringView("--help") || first == QLatin1StringView("-h") || first == QLatin1StringView("/?"))
        return {RegeditCommand{}, {}};
    if (first == QLatin1StringView("--print")) {
        if (arguments.size() < 2)
            return failed(QStringLiteral("--print needs the key to print"));
        // The words after --print are joined with single blanks: {"--print",
        // "HKEY_CURRENT_USER\\FS", "Templates"} gives the key "HKEY_CURRENT_USER\\FS Templates".
        return {RegeditCommand{RegeditCommand::Action::Print, false, {}, arguments.mid(1).join(u' ')}, {}};
    }

    RegeditCommand command{RegeditCommand::Action::Import, false, {}, {}};
    qsizetype index = 0;
    // index stops at the first word that is not made only of switches. Switch words after that
    // point are never read as switches.
    for (; index < arguments.size() && isSwitchWord(arguments[index]); ++index) {
        const QString letters = arguments[index].toUpper().remove(u'/').remove(u'-');
        for (const QChar letter : letters) {
            if (letter == u'S')
                command.silent = true;
            else if (letter == u'E')
                command.action = RegeditCommand::Action::Export;
            else if (letter != u'I')
                return failed(QStringLiteral("unknown switch /%1").arg(letter));
        }
    }
    const QStringList rest = arguments.mid(index);
    if (rest.isEmpty())
        return failed(command.action == RegeditCommand::Action::Export ? QStringLiteral("/E needs the file to write")
                                                                       : QStringLiteral("no file to import was named"));
    // A misspelt switch must never be read as a file: an import would change the registry instead of exporting.
    const QStringList files = command.action == RegeditCommand::Action::Export ? rest.first(1) : rest;
    for (const QString& file : files) {
        // For an export, only the file word is checked, and with looksLikeSwitch: "/out/x.reg"
        // passes untested, while "/X" must exist. For an import, any leading slash or dash needs
        // the file to exist, so "/etc/x.reg" is accepted only if fileExists confirms it.
        const bool switchLike = command.action == RegeditCommand::Action::Export
                                    ? looksLikeSwitch(file)
                                    : file.startsWith(u'-') || file.startsWith(u'/');
        if (switchLike && !fileExists(file))
            return failed(QStringLiteral("\"%1\" is neither a switch nor a file that exists").arg(file));
    }
    // rest[0] is the file and the remaining words become the key. An empty key means the whole
    // registry.
    if (command.action == RegeditCommand::Action::Export) {
        command.files = {rest.front()};
        command.key = rest.mid(1).join(u' ');
    } else {
        command.files = rest;
    }
    return {command, {}};
}

// arg replaces every %1 with the program name, so all usage lines show the same name.
QString helpText(const QString& programName)
{
    return QStringLiteral(
               "Usage:\n"
               "  %1 [/S] [/I] FILE...     import registry files\n"
               "  %1 [/S] /E FILE [KEY]    export KEY and everything below it (all keys without KEY)\n"
               "  Switches may be written with a dash too, in any case: -s -e -i.\n"
               "  %1 --print KEY           show a key's values and the names of its sub-keys\n"
               "  %1 --help                show this text\n"
               "\n"
               "Registry files are text files beginning with \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\"\n"
               "(UTF-16 with a byte-order mark, UTF-8 or Windows-1252). Exports are written in the \"REGEDIT4\"\n"
               "format. Each import is one transaction: a file with an error changes nothing, and the error is\n"
               "shown with its line number. /S (silent) leaves out the message on success. Keys are written\n"
               "with their root name in full, for example HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft.\n"
               "\n"
               "A FILE named without a folder lies in the Windows directory ($WinDir, or\n"
               "~/.local/share/zephlane/windows when WinDir is unset or empty); write ./FILE for the current\n"
               "folder. Backslashes in paths are taken as folder separators.\n"
               "\n"
               "The registry is the file named by $ZEPHLANE_REGISTRY, or ~/.local/share/zephlane/registry.db.\n"
               "\n"
               "Exit status: 0 on success, 1 when an import or export failed (a missing key makes no file),\n"
               "2 for arguments that make no command.\n")
        .arg(programName);
}

} // namespace zl::platform::regedit
