#include "platform/regedit/regedit_command_line.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace zl::platform::regedit {
namespace {

using Action = RegeditCommand::Action;

// The words the program gets from a command line split at blanks, quotes grouping, as the optimizer
// starts it; the first word (the program) is left out.
QStringList wordsAfterProgram(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine).mid(1);
}

// The files that exist, for the check that keeps a mistyped switch from being read as a file.
const QStringList ExistingFiles = {"/home/user/a.reg", "/tmp/a.reg", "-dash.reg", R"(/w\KRVLOG.000)"};

bool exists(const QString& file)
{
    return ExistingFiles.contains(file);
}

TEST(RegeditCommandLine, TheOptimizersCommandsGiveTheirFileAndBranch)
{
    const struct {
        QString commandLine;
        Action action;
        bool silent;
        QStringList files;
        QString key;
    } cases[] = {
        // Two blanks before the branch and one after it, as the backups are exported.
        {R"(/w\REGEDIT.EXE /S /E /w\KRVLOG.007  HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip )",
         Action::Export,
         true,
         {R"(/w\KRVLOG.007)"},
         R"(HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip)"},
        // A branch with a blank in its last name.
        {R"(/w\REGEDIT.EXE /S /E /w\KRVLOG.010  HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\FS Templates )",
         Action::Export,
         true,
         {R"(/w\KRVLOG.010)"},
         R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\FS Templates)"},
        // Runs of blanks inside a name are lost unless the name is quoted.
        {R"(regedit /E out.reg HKEY_CURRENT_USER\A   B)",
         Action::Export,
         false,
         {"out.reg"},
         R"(HKEY_CURRENT_USER\A B)"},
        {R"(regedit /E out.reg "HKEY_CURRENT_USER\A   B")",
         Action::Export,
         false,
         {"out.reg"},
         R"(HKEY_CURRENT_USER\A   B)"},
        {"regedit /e all.reg", Action::Export, false, {"all.reg"}, ""},
        {"regedit /E/S out.reg HKEY_USERS", Action::Export, true, {"out.reg"}, "HKEY_USERS"},
        // A dash where the usage shows a slash, as the platform's editor takes it.
        {"regedit -E out.reg HKEY_USERS", Action::Export, false, {"out.reg"}, "HKEY_USERS"},
        {"regedit -s -e out.reg", Action::Export, true, {"out.reg"}, ""},
        {"regedit -E/s /w/new.reg HKEY_USERS", Action::Export, true, {"/w/new.reg"}, "HKEY_USERS"},
        {"regedit -i-S a.reg", Action::Import, true, {"a.reg"}, ""},
        // Words that start like a switch but name files that exist.
        {"regedit -dash.reg", Action::Import, false, {"-dash.reg"}, ""},
        {"regedit /E -dash.reg", Action::Export, false, {"-dash.reg"}, ""},
        // Restore imports and configuration imports.
        {R"(/w\REGEDIT.EXE /S /I /w\KRVLOG.000)", Action::Import, true, {R"(/w\KRVLOG.000)"}, ""},
        {R"(/w\regedit.exe /I/S CONFCFG.001)", Action::Import, true, {"CONFCFG.001"}, ""},
        {"regedit /s a.reg b.reg", Action::Import, true, {"a.reg", "b.reg"}, ""},
        {"regedit a.reg", Action::Import, false, {"a.reg"}, ""},
        // An absolute path is never taken for switches.
        {"regedit /home/user/a.reg", Action::Import, false, {"/home/user/a.reg"}, ""},
        {"regedit /S /tmp/a.reg", Action::Import, true, {"/tmp/a.reg"}, ""},
        // For people.
        {"regedit --print HKEY_CURRENT_USER\\Control Panel\\Desktop",
         Action::Print,
         false,
         {},
         "HKEY_CURRENT_USER\\Control Panel\\Desktop"},
        {"regedit --help", Action::Help, false, {}, ""},
        {"regedit /?", Action::Help, false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        const ParsedCommandLine parsed = parseCommandLine(wordsAfterProgram(c.commandLine), exists);
        ASSERT_TRUE(parsed.command) << parsed.error.toStdString();
        EXPECT_EQ(parsed.command->action, c.action);
        EXPECT_EQ(parsed.command->silent, c.silent);
        EXPECT_EQ(parsed.command->files, c.files);
        EXPECT_EQ(parsed.command->key, c.key);
    }
}

TEST(RegeditCommandLine, ArgumentsThatMakeNoCommandAreRefusedWithAReason)
{
    const struct {
        QString commandLine;
        const char* says;
    } cases[] = {
        {"regedit", "no file"},
        {"regedit /S", "no file"},
        {"regedit /S /E", "/E needs the file"},
        {"regedit /X a.reg", "unknown switch /X"},
        {"regedit /I/Q a.reg", "unknown switch /Q"},
        {"regedit --print", "--print needs the key"},
        {"regedit -X a.reg", "unknown switch /X"},
        // Never taken for files to import or to export into.
        {"regedit -E- out.reg HKEY_USERS", "\"-E-\" is neither a switch nor a file"},
        {"regedit --export out.reg", "\"--export\" is neither a switch nor a file"},
        {"regedit a.reg -x", "\"-x\" is neither a switch nor a file"},
        {"regedit /S /home/user/missing.reg", "\"/home/user/missing.reg\" is neither a switch nor a file"},
        {"regedit /E /out.reg", "\"/out.reg\" is neither a switch nor a file"},
        {"regedit /E -out.reg", "\"-out.reg\" is neither a switch nor a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        const ParsedCommandLine parsed = parseCommandLine(wordsAfterProgram(c.commandLine), exists);
        EXPECT_FALSE(parsed.command);
        EXPECT_TRUE(parsed.error.contains(QLatin1StringView(c.says))) << parsed.error.toStdString();
    }
}

} // namespace
} // namespace zl::platform::regedit
