#include "shell/program_options.h"

#include "stores/program_names.h"

#include <QSet>

namespace zl::shell {

namespace {

// Qt takes these out of the command line itself; a Qt program on Linux is expected to accept them.
const QSet<QString>& qtSwitchesWithValue()
{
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
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(u'=', 0, 0);
}

bool takesNextArgument(const QString& argument)
{
    return !argument.contains(u'=') && qtSwitchesWithValue().contains(qtSwitchName(argument));
}

bool isQtSwitch(const QString& argument)
{
    const QString name = qtSwitchName(argument);
    return qtSwitchesWithValue().contains(name) || (qtSwitchesAlone().contains(name) && !argument.contains(u'='));
}

} // namespace

ProgramOptions readProgramOptions(const QStringList& arguments)
{
    ProgramOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {ProgramOptions::Request::Help, {}};
        if (argument == QLatin1String("--version"))
            return {ProgramOptions::Request::Version, {}};
        if (!argument.startsWith(u'-') || argument == QLatin1String("--hide"))
            continue;
        if (isQtSwitch(argument)) {
            if (takesNextArgument(argument))
                ++i;
            continue;
        }
        if (options.request == ProgramOptions::Request::Run)
            options = {ProgramOptions::Request::UnknownOption, argument};
    }
    return options;
}

QString usageText()
{
    return QStringLiteral("Usage: zephlane [/HIDE | --hide]\n"
                          "       zephlane --help | --version\n"
                          "\n"
                          "Tunes the network connection and shows its traffic.\n"
                          "\n"
                          "  /HIDE, --hide  start hidden in the notification area (alone on the command line)\n"
                          "  -h, --help     print this help and exit\n"
                          "  --version      print the name and version and exit\n"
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
