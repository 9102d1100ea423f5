/*
 * Turns the command line into one ProgramOptions request and supplies the texts printed for help,
 * version and an unknown option. readProgramOptions walks the arguments once. Qt's own switches
 * are recognised through the two switch sets and qtSwitchName, and are skipped together with any
 * value they take. Every other argument starting with "-" goes to HistoryOptions, and whatever it
 * refuses becomes the unknown option. After the walk, companions given without "--history" are
 * reported under the first of them.
 */
#include "shell/program_options.h"

#include "stores/program_names.h"

#include <QSet>

namespace zl::shell {

namespace {

// Qt takes these out of the command line itself; a Qt program on Linux is expected to accept them.
const QSet<QString>& qtSwitchesWithValue()
{
    // Being static, the set is built only once. A switch in this set takes the next argument as
    // its value unless it is written with "=".
    static const QSet<QString> switches{
        "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
        "qwindowicon", "geometry",           "title",         "icon",   "display",         "session",
        "style",       "stylesheet"};
    return switches;
}

const QSet<QString>& qtSwitchesAlone()
{
    static const QSet<QString> switches{"reverse", "testability", "nograb", "dograb", "widgetcount", "sync"};
    return switches;
}

// Qt reads "--name" as "-name" and accepts "-name=value" for some of its switches.
QString qtSwitchName(const QString& argument)
{
    // Both "--style=fusion" and "-style" give "style". A lone "-" gives an empty name, which is in
    // neither set.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(u'=', 0, 0);
}

bool takesNextArgument(const QString& argument)
{
    // "-style fusion" skips "fusion", while "-style=fusion" already carries its value, so nothing
    // more is skipped.
    return !argument.contains(u'=') && qtSwitchesWithValue().contains(qtSwitchName(argument));
}

bool isQtSwitch(const QString& argument)
{
    const QString name = qtSwitchName(argument);
    // A switch that stands alone but is written with "=", such as "-reverse=1", is not taken as
    // Qt's and ends up as an unknown option.
    return qtSwitchesWithValue().contains(name) || (qtSwitchesAlone().contains(name) && !argument.contains(u'='));
}

// What the history's options ask for, read into the request; false for an argument that is none of them or
// that contradicts one before it.
struct HistoryOptions {
    bool asked = false;
    bool companions = false; // --interface, --csv or --json given
    bool formatGiven = false;
    traffic::HistoryRequest request;

    bool read(const QString& argument)
    {
        static const QString Interface = QStringLiteral("--interface=");
        if (argument == QLatin1String("--history"))
            return ask(traffic::HistoryView::BillingDays);
        if (argument == QLatin1String("--history=hours"))
            return ask(traffic::HistoryView::Hours);
        if (argument == QLatin1String("--history=days"))
            return ask(traffic::HistoryView::Days);
        if (argument == QLatin1String("--history=months"))
            return ask(traffic::HistoryView::Months);
        if (argument == QLatin1String("--csv"))
            return format(traffic::HistoryFormat::Csv);
        if (argument == QLatin1String("--json"))
            return format(traffic::HistoryFormat::Json);
        // "--interface=" with nothing after it, or a second interface, falls through to false and
        // is reported as unknown.
        if (argument.startsWith(Interface) && argument.size() > Interface.size() && request.interface.isEmpty()) {
            request.interface = argument.mid(Interface.size());
            companions = true;
            return true;
        }
        return false;
    }

private:
    bool ask(traffic::HistoryView view)
    {
        // A second "--history" of any view, even the same one, is refused.
        if (asked)
            return false;
        asked = true;
        request.view = view;
        return true;
    }
    bool format(traffic::HistoryFormat chosen)
    {
        if (formatGiven)
            return false;
        // A format counts as a companion as well, so "--csv" without "--history" ends up unknown.
        formatGiven = companions = true;
        request.format = chosen;
        return true;
    }
};

} // namespace

ProgramOptions readProgramOptions(const QStringList& arguments)
{
    ProgramOptions options;
    HistoryOptions history;
    QString firstCompanion;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // These return at once, whatever came before, so "-x --help" prints the help.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {ProgramOptions::Request::Help, {}, {}};
        if (argument == QLatin1String("--version"))
            return {ProgramOptions::Request::Version, {}, {}};
        // Arguments without a dash, such as "/HIDE", and "--hide" itself leave the request at Run.
        if (!argument.startsWith(u'-') || argument == QLatin1String("--hide"))
            continue;
        if (isQtSwitch(argument)) {
            // When the value would be the last argument, the loop simply ends.
            if (takesNextArgument(argument))
                ++i;
            continue;
        }
        // The state is read before read() changes it, so only the argument that first sets
        // companions is kept: for "--json --interface=eth0" that is "--json".
        const bool companion = history.companions;
        if (history.read(argument)) {
            if (!companion && history.companions)
                firstCompanion = argument;
            continue;
        }
        // Only the first unknown option is kept. Later arguments are still scanned so that a later
        // "--help" or "--version" wins.
        if (options.request == ProgramOptions::Request::Run)
            options = {ProgramOptions::Request::UnknownOption, argument, {}};
    }
    // An earlier unknown option takes precedence over this case, because the request is then no
    // longer Run.
    if (options.request == ProgramOptions::Request::Run && history.companions && !history.asked)
        return {ProgramOptions::Request::UnknownOption, firstCompanion, {}};
    if (options.request == ProgramOptions::Request::Run && history.asked)
        return {ProgramOptions::Request::History, {}, history.request};
    return options;
}

QString usageText()
{
    return QStringLiteral("Usage: zephlane [/HIDE | --hide]\n"
                          "       zephlane --history[=hours|days|months] [--interface=NAME] [--csv | --json]\n"
                          "       zephlane --help | --version\n"
                          "\n"
                          "Tunes the network connection and shows its traffic.\n"
                          "\n"
                          "  /HIDE, --hide     start hidden in the notification area (alone on the command line)\n"
                          "  --history         print the traffic kept by day for the current and the last\n"
                          "                    billing period; =hours for the last 48 hours, =days for the\n"
                          "                    last month by day, =months for every month\n"
                          "  --interface=NAME  the history of that interface instead of the counted ones\n"
                          "  --csv, --json     the history for scripts: start, interface, received_bytes and\n"
                          "                    sent_bytes, whole bytes, start in local time with its offset\n"
                          "  -h, --help        print this help and exit\n"
                          "  --version         print the name and version and exit\n"
                          "\n"
                          "Qt's own switches (such as -platform or -style) are accepted as well.\n");
}

QString versionText(const QString& version)
{
    return QStringLiteral("%1 %2\n").arg(stores::ProgramTitle, version);
}

QString unknownOptionText(const QString& option)
{
    return QStringLiteral("zephlane: unknown option '%1'\nTry 'zephlane --help' for more information.\n").arg(option);
}

} // namespace zl::shell
