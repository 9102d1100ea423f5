/*
 * Runs the built editor program as a child process and checks its exit code, its output and what
 * it leaves in the registry and in the Windows directory afterwards. Each test gets its own
 * temporary folder: the fixture's environment points ZEPHLANE_REGISTRY, WinDir and XDG_DATA_HOME
 * into it, so no test sees another's registry. run starts the program with that environment, waits
 * for it and collects its results. runCommandLine first splits a whole command line the way the
 * optimizer's process start does and drops the program word. branch opens the same registry file
 * directly, after the child has exited, to read back what the program wrote. The exit codes
 * checked are 0 for success, 1 when the registry or a key or file fails the operation, and 2 for
 * refused arguments.
 */
#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_reader.h"
#include "platform/registry/sqlite_registry_store.h"
#include "registry_contents.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::platform::regedit {
namespace {

using test::readFile;
using test::registryContents;
using test::writeFile;

// What one run left behind: the exit code and standard output and error, each decoded as UTF-8.
// The -1 default only shows in a Finished built without run.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program, run as the optimizer runs it, on a registry file and a Windows directory of its own.
class RegeditProgram : public ::testing::Test {
protected:
    // The directory must exist before any run, because bare file names are resolved in it and
    // exports are written into it; a failed mkpath stops the test.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(windows())); }

    QString windows() const { return m_dir.filePath("windows"); }
    // The file the program is sent to through ZEPHLANE_REGISTRY; branch and the tests open it here
    // as well.
    QString registryPath() const { return m_dir.filePath("registry.db"); }
    // A path as the optimizer builds it: the Windows directory, then a literal with a backslash.
    QString inWindows(const QString& literal) const { return windows() + literal; }

    // A timeout or an abnormal exit is recorded as a test failure, but the function still returns
    // whatever exit code and output Qt reports, so the caller's own checks may fail as well.
    Finished run(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(REGEDIT_PROGRAM, arguments);
        // Allows each run up to 30 seconds.
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Both channels are read only after the process has finished, so each holds everything the
        // program wrote.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Every run without an explicit environment uses the fixture's temporary places.
    Finished run(const QStringList& arguments) { return run(arguments, environment()); }

    // A command line split by blanks with quotes grouping, as the optimizer's process start splits it.
    Finished runCommandLine(const QString& commandLine) { return run(QProcess::splitCommand(commandLine).mid(1)); }

    // Starts from the system environment so that variables such as PATH are kept, then overrides
    // three. XDG_DATA_HOME points at "data" in the temporary folder, so the default places the
    // program falls back on stay there too (see the empty WinDir test).
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZEPHLANE_REGISTRY", registryPath());
        environment.insert("WinDir", windows());
        environment.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        return environment;
    }

    // Opens a fresh store on each call, closed again on return, so it sees what the child
    // committed. The result of parseKeyName is dereferenced unchecked, so path must be a valid key
    // name. The key itself comes first in sections, then the keys below it: for Tcpip in a new
    // registry that is Tcpip, then Tcpip\Parameters.
    QList<KeySection> branch(const QString& path)
    {
        SqliteRegistryStore store(registryPath());
        QList<KeySection> sections;
        readBranch(store, *parseKeyName(path), sections);
        return sections;
    }

    // Removed with the fixture, and with it the registry, the Windows directory and every exported
    // file.
    QTemporaryDir m_dir;
};

const QString Tcpip = QStringLiteral(R"(HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip)");
// The sub-key that the configuration files and the restore test write into.
const QString Parameters = Tcpip + QStringLiteral(R"(\Parameters)");

// The backups of the optimizer on a registry that the editor itself creates: it stands for a system of
// the NT family, so only the Tcpip branch is there; the other exports make no file and fail.
TEST_F(RegeditProgram, BackupExportsWriteTheBranchesThatExistAndNoFileForTheOthers)
{
    // Each literal starts with a backslash, as the optimizer appends it to the Windows directory;
    // exists says whether the branch is in a registry the editor has just created.
    const struct {
        const char* literal;
        bool exists;
    } cases[] = {
        {R"(\KRVLOG.000  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem )", false},
        {R"(\KRVLOG.001  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\VxD\MSTCP )", false},
        {R"(\KRVLOG.002  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Net )", false},
        {R"(\KRVLOG.003  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\NetTrans )", false},
        {R"(\KRVLOG.005  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\VxD\NWLink )", false},
        {R"(\KRVLOG.006  HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\VxD\NETBEUI )", false},
        {R"(\KRVLOG.007  HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip )", true},
        {R"(\KRVLOG.010  HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\FS Templates )", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        // The two words of interest become windows() + "\KRVLOG.000" and the key name; the two
        // blanks before the key and the trailing blank are eaten by the split.
        const Finished finished = runCommandLine(inWindows(R"(\REGEDIT.EXE /S /E )") + inWindows(c.literal));
        // mid(1, 10) cuts "KRVLOG.000" out of "\KRVLOG.000  HKEY_...", so the program must turn
        // the backslash into a folder separator and place the file inside the Windows directory.
        const QString file = windows() + '/' + QString(c.literal).mid(1, 10);
        // A branch that is not there ends the run with 1; with /S the program still prints nothing
        // on standard output.
        EXPECT_EQ(finished.exitCode, c.exists ? 0 : 1) << finished.err.toStdString();
        EXPECT_TRUE(finished.out.isEmpty());
        // A failed export leaves no file behind, not even an empty one.
        EXPECT_EQ(QFile::exists(file), c.exists);
        if (!c.exists) {
            EXPECT_TRUE(finished.err.contains("does not exist")) << finished.err.toStdString();
        }
    }
    // The export format: a REGEDIT4 header, CRLF line ends, and a blank line after each key
    // section. In a new registry Tcpip and Parameters hold no values, so each section is only its
    // key line.
    EXPECT_EQ(readFile(windows() + "/KRVLOG.007"),
              "REGEDIT4\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\r\n\r\n");
}

TEST_F(RegeditProgram, ABranchWithABlankInItsNameIsFoundAndExported)
{
    // Creates FS Templates and its Desktop sub-key with a default value, so the branch exists
    // before it is exported.
    ASSERT_TRUE(writeFile(windows() + "/fs.reg",
                          "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS "
                          "Templates\\Desktop]\r\n@=\"Desktop computer\"\r\n"));
    ASSERT_EQ(run({"/S", windows() + "/fs.reg"}).exitCode, 0);

    // The split turns "...\FS Templates" into two words, "...\FS" and "Templates"; the program
    // joins the words after the file with one blank to get the key name back.
    const Finished finished = runCommandLine(
        inWindows(R"(\REGEDIT.EXE /S /E )") +
        inWindows(R"(\KRVLOG.010  HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\FS Templates )"));
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    // The default value is written as "@=", and the parent key comes before its sub-key.
    EXPECT_EQ(readFile(windows() + "/KRVLOG.010"),
              "REGEDIT4\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates\\Desktop]\r\n"
              "@=\"Desktop computer\"\r\n\r\n");
}

// The shipped configuration files, copied into the Windows directory and imported by their bare names.
TEST_F(RegeditProgram, ConfigurationFilesImportCleanlyByTheirBareNames)
{
    // n runs from 1 to 5, giving CONFCFG.001 to CONFCFG.005; ZEPHLANE_PROGRAM_DIR is where the
    // shipped files are read from.
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("CONFCFG.00%1").arg(n);
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = readFile(QStringLiteral(ZEPHLANE_PROGRAM_DIR "/") + name);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(writeFile(windows() + '/' + name, file));
        // A comment line of a .reg file begins with "; " after a line break.
        EXPECT_TRUE(file.contains("\r\n; ")) << "explained in comments";

        // The name has no folder, so the program looks for it in WinDir.
        const Finished finished = runCommandLine(inWindows(R"(\regedit.exe /I/S )") + name);
        EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
        // A silent import that succeeds writes nothing to either channel.
        EXPECT_TRUE(finished.out.isEmpty() && finished.err.isEmpty());

        // Every value of the file now stands in the TCP/IP parameters.
        const RegFileContent content = parseRegFile(file);
        // The test's own parse of the same bytes lists what the import should have set.
        ASSERT_FALSE(content.error);
        const QList<KeySection> now = branch(Parameters);
        ASSERT_FALSE(now.isEmpty());
        int values = 0;
        // Every step must be aimed at Parameters, and every SetValue pair must be among the values
        // of now.front(), which is Parameters itself. The registry carries over from earlier
        // files, but the file just imported sets the latest value for each of its names, so the
        // pair is still found.
        for (const RegFileStep& step : content.steps) {
            EXPECT_EQ(step.key.path(), Parameters);
            if (step.kind != RegFileStep::Kind::SetValue)
                continue;
            ++values;
            EXPECT_TRUE(now.front().values.contains(NamedValue{step.name, step.value})) << step.name.toStdString();
        }
        // At least three values per file, so that an empty or comment-only file cannot pass.
        EXPECT_GE(values, 3);
    }
}

// The restore deletes a branch and imports its backup: the branch is as it was at the export.
TEST_F(RegeditProgram, ABackupImportedAgainBringsTheBranchBack)
{
    ASSERT_TRUE(writeFile(windows() + "/before.reg", "REGEDIT4\r\n\r\n[" + Parameters.toUtf8() +
                                                         "]\r\n\"DefaultTTL\"=dword:00000080\r\n"
                                                         "\"Domain\"=\"home.example\"\r\n"));
    // Puts two known values into Parameters so the snapshot below is not just the new-registry
    // branch.
    ASSERT_EQ(run({"/S", "/I", windows() + "/before.reg"}).exitCode, 0);
    const QList<KeySection> before = branch(Tcpip);
    // The backup, exported exactly as the optimizer runs it.
    ASSERT_EQ(runCommandLine(inWindows(R"(\REGEDIT.EXE /S /E )") +
                             inWindows(R"(\KRVLOG.007  HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip )"))
                  .exitCode,
              0);
    ASSERT_TRUE(writeFile(windows() + "/CONFCFG.003", readFile(ZEPHLANE_PROGRAM_DIR "/CONFCFG.003")));
    ASSERT_EQ(runCommandLine(inWindows(R"(\regedit.exe /I/S CONFCFG.003)")).exitCode, 0);
    // The configuration import must have changed the branch; otherwise restoring the snapshot
    // would prove nothing.
    ASSERT_NE(branch(Tcpip), before);

    {
        // The store lives only in this block, so it is closed before the child process opens the
        // file.
        SqliteRegistryStore store(registryPath());
        ASSERT_EQ(deleteBranch(store, *parseKeyName(Tcpip)), RegistryStatus::Ok);
    }
    const Finished finished = runCommandLine(inWindows(R"(\REGEDIT.EXE /S /I )") + inWindows(R"(\KRVLOG.007)"));
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    // Deleting the branch and importing KRVLOG.007 brings back both keys and both values.
    EXPECT_EQ(branch(Tcpip), before);
}

TEST_F(RegeditProgram, AMalformedFileChangesNothingAndNamesItsLine)
{
    ASSERT_EQ(run({"--print", "HKEY_LOCAL_MACHINE"}).exitCode, 0); // creates the registry
    // The lambda closes its store as soon as the snapshot is taken.
    const QList<KeySection> before = [&] {
        SqliteRegistryStore store(registryPath());
        return registryContents(store);
    }();
    ASSERT_TRUE(writeFile(windows() + "/bad.reg", "REGEDIT4\r\n\r\n[" + Parameters.toUtf8() +
                                                      "]\r\n\"DefaultTTL\"=dword:00000080\r\n"
                                                      "\"MTU\"=dword:5dc\r\n\"Bad\"=hex:0g\r\n"));
    // A bare name, so the message shows it with the Windows directory in front.
    const Finished finished = run({"/S", "/I", "bad.reg"});
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_TRUE(finished.out.isEmpty());
    EXPECT_TRUE(finished.err.contains(windows() + "/bad.reg, line 6: \"0g\" is not a byte"))
        << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains("Nothing was imported")) << finished.err.toStdString();
    SqliteRegistryStore store(registryPath());
    EXPECT_EQ(registryContents(store), before);
}

TEST_F(RegeditProgram, PeopleGetHelpTheValuesOfAKeyAndClearRefusals)
{
    // Help goes to standard output with exit code 0 and creates no registry file.
    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage:"));
    EXPECT_FALSE(QFile::exists(registryPath())) << "help touches no registry";

    // Refused arguments end with 2, the reason and the usage on standard error.
    const Finished wrong = run({"/X", "file.reg"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("unknown switch /X") && wrong.err.contains("Usage:")) << wrong.err.toStdString();

    ASSERT_TRUE(writeFile(windows() + "/values.reg",
                          "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"MenuShowDelay\"=\"1\"\r\n"
                          "\"SmoothScroll\"=dword:00000000\r\n"));
    // Without /S a successful import says so on standard output, naming the full path.
    const Finished imported = run({"values.reg"});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_EQ(imported.out, "Imported " + windows() + "/values.reg into the registry.\n");

    // The key is matched whatever its case, and printed with its stored spelling and plain LF line
    // ends, not the CRLF of a .reg file. WindowMetrics is not created by this test, so it comes
    // with the registry the program sets up.
    const Finished print = run({"--print", R"(HKEY_CURRENT_USER\control panel\desktop)"});
    EXPECT_EQ(print.exitCode, 0) << print.err.toStdString();
    EXPECT_EQ(print.out, "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                         "\"MenuShowDelay\"=\"1\"\n"
                         "\"SmoothScroll\"=dword:00000000\n"
                         "; sub-keys: WindowMetrics\n");

    // A key that is not there ends the print with 1.
    const Finished missing = run({"--print", R"(HKEY_CURRENT_USER\Nowhere)"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("does not exist"));
}

TEST_F(RegeditProgram, ADashSwitchExportsAndAMistypedSwitchIsNeverImported)
{
    // A file that would change the registry, were it imported.
    const QByteArray change = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Changed]\r\n\"By\"=\"import\"\r\n";
    // out.reg and -x.reg would both create HKEY_CURRENT_USER\Changed if they were imported.
    ASSERT_TRUE(writeFile(windows() + "/out.reg", change));
    ASSERT_TRUE(writeFile(windows() + "/-x.reg", change));
    // Dash form of /E; it writes over the existing out.reg, so the file no longer holds the
    // Changed key.
    const Finished exported = run({"-e", "out.reg", R"(HKEY_CURRENT_USER\Control Panel)"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(readFile(windows() + "/out.reg").contains("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"));
    // A new export is as private as the registry it comes from.
    ASSERT_EQ(run({"/S", "/E", "new.reg", "HKEY_CURRENT_USER"}).exitCode, 0);
    // In Qt's flags 0x0700, 0x0070 and 0x0007 are the user, group and other bits, so the mask
    // keeps exactly those, and only user read and write may remain.
    EXPECT_EQ(QFile::permissions(windows() + "/new.reg") & 0x0777, QFile::ReadUser | QFile::WriteUser);

    // A malformed switch, an unknown long option, a dash word naming no file, and an absolute path
    // naming no file: each is refused with 2 before any file is read.
    for (const QStringList& arguments : {QStringList{"-E-", "out.reg"}, QStringList{"--import", "out.reg"},
                                         QStringList{"/S", "/I", "-y.reg"}, QStringList{"/E", "/out.reg"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Finished refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.contains("is neither a switch nor a file") && refused.err.contains("Usage:"))
            << refused.err.toStdString();
    }
    // None of the four refused runs imported out.reg.
    SqliteRegistryStore store(registryPath());
    EXPECT_EQ(store.openKey(RegistryRoot::CurrentUser, "Changed"), RegistryStatus::KeyNotFound);
    // A file that exists is imported, whatever its name begins with.
    EXPECT_EQ(run({"/S", "-x.reg"}).exitCode, 0);
    EXPECT_EQ(store.openKey(RegistryRoot::CurrentUser, "Changed"), RegistryStatus::Ok);
}

TEST_F(RegeditProgram, AnUnusableRegistryFileIsReportedAndLeftAlone)
{
    // Bytes that do not make a database the store can use.
    const QByteArray garbage = "not a registry\n" + QByteArray(4096, '\x17');
    ASSERT_TRUE(writeFile(registryPath(), garbage));
    ASSERT_TRUE(writeFile(windows() + "/CONFCFG.003", readFile(ZEPHLANE_PROGRAM_DIR "/CONFCFG.003")));
    // An import and an export both fail with 1 and name the registry file.
    for (const QStringList& arguments :
         {QStringList{"/I/S", "CONFCFG.003"}, QStringList{"/S", "/E", "out.reg", Tcpip}}) {
        const Finished finished = run(arguments);
        EXPECT_EQ(finished.exitCode, 1);
        EXPECT_TRUE(finished.err.contains(registryPath())) << finished.err.toStdString();
    }
    // The program changed no byte of the unusable file, and the failed export created no file.
    EXPECT_EQ(readFile(registryPath()), garbage);
    EXPECT_FALSE(QFile::exists(windows() + "/out.reg"));
}

// An empty "WinDir" counts as unset: bare names are looked for in the default folder, never in the
// root of the file system; without ZEPHLANE_REGISTRY the registry is the default file.
TEST_F(RegeditProgram, EmptyWinDirAndNoRegistryVariableUseTheDefaultPlaces)
{
    // A copy, so the fixture's own environment stays as it was for other runs.
    QProcessEnvironment environment = this->environment();
    environment.insert("WinDir", "");
    environment.remove("ZEPHLANE_REGISTRY");
    // With XDG_DATA_HOME at m_dir/data, the default Windows directory is data/zephlane/windows and
    // the default registry is data/zephlane/registry.db.
    const QString defaultWindows = m_dir.filePath("data/zephlane/windows");
    ASSERT_TRUE(QDir().mkpath(defaultWindows));
    ASSERT_TRUE(writeFile(defaultWindows + "/CONFCFG.003", readFile(ZEPHLANE_PROGRAM_DIR "/CONFCFG.003")));

    const Finished finished = run({"/I/S", "CONFCFG.003"}, environment);
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    const QString registry = m_dir.filePath("data/zephlane/registry.db");
    ASSERT_TRUE(QFile::exists(registry));
    RegistryValue value;
    // maxBytes is 4, so besides being present the value must fit in four bytes; a longer one would
    // give MoreData.
    EXPECT_EQ(SqliteRegistryStore(registry).queryValue(RegistryRoot::LocalMachine,
                                                       R"(SYSTEM\CurrentControlSet\Services\Tcpip\Parameters)",
                                                       "TcpWindowSize", 4, value),
              RegistryStatus::Ok);
}

} // namespace
} // namespace zl::platform::regedit
