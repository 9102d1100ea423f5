#pragma once

#include "traffic/usage_report.h"

#include <QString>
#include <QStringList>

namespace zl::shell {

// What the command line asks for, decided before any window, tray, lock or store exists.
struct ProgramOptions {
    enum class Request { Run, Help, Version, UnknownOption, History };
    Request request = Request::Run;
    QString unknownOption; // the first option neither this program nor Qt knows
    traffic::HistoryRequest history; // what "--history" and its companions ask for
};

// Reads the arguments after the program's path. "--help" (or "-h") and "--version" win over anything else
// given; Qt's own switches (with their values) are left to Qt; any other argument starting with "-" is an
// unknown option. Arguments that are no options ("/HIDE" among them) run the program. "--history[=hours|days|months]"
// prints the traffic history, with "--interface=NAME" and one of "--csv" or "--json" beside it; those three
// without "--history", a second format or any other view are unknown options.
ProgramOptions readProgramOptions(const QStringList& arguments);

// The short usage that "--help" prints.
QString usageText();

// "Zephlane <version>", as "--version" prints it.
QString versionText(const QString& version);

// The message for an unknown option, two lines ending in a line end.
QString unknownOptionText(const QString& option);

} // namespace zl::shell
