/*
 * Drives whole applies through the fixture's optimizer and checks the journal, the Windows folder
 * and the login entry they leave behind. The expected namespace spells out each tuning block as
 * the journal lines it must produce. A table test concatenates these blocks for each page choice
 * and compares the entire journal in order. Further tests cover declining the first question or
 * the restart, backups made only once, missing or invalid configuration files, an unwritable
 * profile file, a failing restart and the login entry. Each test sets m_messages.answers to the
 * replies the message boxes give, in the order the questions are asked.
 */
#include "optimizer_fixture.h"

#include "optimizer/backup_set.h"

#include "platform/session/autostart_entry.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zl::optimizer {
namespace {

using test::readFile;

// The lines one part of the tuning adds to the journal, as it must do them, in order. W stands for the
// Windows directory and P for the program folder.
namespace expected {

// A configuration file's import: the value each of the fixture's files sets.
QStringList import(int n)
{
    // Each import yields two lines: the key is created, then the value is set to n. For example,
    // import(3) ends with "Conf = dword:3" from the fixture's CONFCFG.003.
    return {"create HKEY_LOCAL_MACHINE\\Software",
            QStringLiteral("set HKEY_LOCAL_MACHINE\\Software|Conf = dword:%1").arg(n)};
}

const QString InternetSettings = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Written when the matching page check is on: the two connection limits are raised to 4 and 8, and
// the user is told with Msg2.
const QStringList LimitsSet{
    "set " + InternetSettings + "|MaxConnectionsPerServer = dword:4",
    "set " + InternetSettings + "|MaxConnectionsPer1_0Server = dword:8",
    "inform Zephlane: Limits raised.",
};
// With that check off, the limits are removed instead; each value deletion is journaled after a
// create of the key it lives in.
const QStringList LimitsRemoved{
    "create " + InternetSettings,
    "delete value " + InternetSettings + "|MaxConnectionsPerServer",
    "create " + InternetSettings,
    "delete value " + InternetSettings + "|MaxConnectionsPer1_0Server",
};

const QString DirectDraw = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw";
// Profile debug switches in win.ini set to 0, then DirectDraw and Direct3D registry values, in
// this exact order.
const QStringList DirectX{
    "profile \\win.ini [Direct3D] debug=0",
    "profile \\win.ini [DirectDraw] debug=0",
    "profile \\win.ini [DirectDraw] nohwblt=0",
    "profile \\win.ini [DirectDraw] nohwtrans=0",
    "profile \\win.ini [DirectDraw] nohwfill=0",
    "profile \\win.ini [DirectPlay] BreakOnAssert=0",
    "profile \\win.ini [DirectPlay] debug=0",
    "profile \\win.ini [Debug] DMBAND=0",
    "profile \\win.ini [Debug] DMCOMPOS=0",
    "profile \\win.ini [Debug] DMIME=0",
    "profile \\win.ini [Debug] DMLOADER=0",
    "profile \\win.ini [Debug] DMUSIC=0",
    "profile \\win.ini [Debug] DMSTYLE=0",
    "profile \\win.ini [Debug] DMSYNTH=0",
    "profile \\win.ini [Debug] DINPUT=0x00",
    "set " + DirectDraw + "|ForceNoSysLock = dword:0",
    "set " + DirectDraw + "|DisableNoSysLock = dword:0",
    "set " + DirectDraw + "|DisableMMX = dword:0",
    "set " + DirectDraw + "|DisableWiderSurfaces = dword:0",
    "set " + DirectDraw + "|EnablePrintScreen = dword:1",
    "set " + DirectDraw + "|DisableInactivate = dword:0",
    "set " + DirectDraw + "|ShowFrameRate = dword:0",
    "set " + DirectDraw + "|ModeXOnly = dword:0",
    "set " + DirectDraw + "|EmulationOnly = dword:0",
    "set " + DirectDraw + "|DisableAGPSupport = dword:0",
    "set HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D|DisableDP2 = dword:0",
    "set HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D\\Drivers|SoftwareOnly = dword:0",
};

const QString Memory = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
// Priority and memory block, written only when checks[6] is on (remembered as OPT9); each priority
// key is created before its value is set.
const QStringList PriorityAndMemory{
    "create HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\BIOS",
    "set HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\BIOS|CPUPriority = dword:1",
    "create HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\control\\PriorityControl",
    "set HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\control\\PriorityControl|IRQ8Priority = dword:1",
    "set " + Memory + "|PagedPoolSize = dword:0",
    "set " + Memory + "|NonPagedPoolSize = dword:0",
    "set " + Memory + "|PagedPoolQuota = dword:0",
    "set " + Memory + "|NonPagedPoolQuota = dword:0",
    "set " + Memory + "|IoPageLockLimit = dword:18000",
    "set " + Memory + "|LargeSystemCache = dword:1",
    "set " + Memory + "|SecondLevelDataCache = dword:200",
    "set " + Memory + "|DisablePagingExecutive = dword:0",
    "set " + Memory + "|ClearPageFileAtShutdown = dword:1",
    "set HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\FileSystem|ContigFileAllocSize = dword:200",
};

// A single system.ini line, part of the all-checked case only.
const QStringList DmaBuffer{"profile \\system.ini [386Enh] DMABufferSize=64"};

// Most values are written as strings (sz); only SmoothScroll is a dword. The differing spellings
// of "desktop" are kept exactly as the optimizer writes them.
const QStringList Desktop{
    "set HKEY_CURRENT_USER\\Control Panel\\desktop|MenuShowDelay = sz:1",
    "set HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics|MinAnimate = sz:0",
    "set HKEY_CURRENT_USER\\Control Panel\\desktop|AutoEndTasks = sz:1",
    "set HKEY_CURRENT_USER\\Control Panel\\desktop|DragFullWindows = sz:0",
    "set HKEY_CURRENT_USER\\Control Panel\\Desktop|SmoothScroll = dword:0",
    "set HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer|AlwaysUnloadDLL = sz:1",
};

// COMBoostTime once, then five lines for each of COM2 to COM6, giving 26 lines; COM1 is not
// touched. Only the buffer varies: "1024" with an external modem or no port choice, "0" for the
// internal modem or no modem in the table below.
QStringList serialPorts(const QString& buffer)
{
    QStringList lines{"profile \\system.ini [386Enh] COMBoostTime=1"};
    for (int port = 2; port <= 6; ++port) {
        const QString com = QStringLiteral("COM%1").arg(port);
        lines << "profile \\system.ini [386Enh] " + com + "Buffer=" + buffer
              << "profile \\system.ini [386Enh] " + com + "Protocol="
              << "profile \\system.ini [386Enh] " + com + "AutoAssign=0"
              << "profile \\system.ini [386Enh] " + com + "Fifo=0"
              << "profile \\win.ini [Ports] " + com + ":=921600,n,8,1,p";
    }
    return lines;
}

// Written only together with the serial ports: the interrupt check alone only sets OPT7, as the
// fourth table case shows.
const QStringList Interrupts{
    "profile \\system.ini [386Enh] IRQ9=4096",
    "profile \\system.ini [386Enh] IRQ10=4096",
    "profile \\system.ini [386Enh] IRQ11=4096",
    "profile \\system.ini [386Enh] IRQ12=4096",
};

// P is the program folder after journal() replaces it. In every case this entry follows the tuning
// and precedes the remembered OPT values.
const QStringList StartupEntry{
    "set HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run|LaneBoost = sz:\"P\\Zeplex.exe\" /HIDE",
};

// "OPT" to "OPT11" with these numbers, in order.
QStringList remembered(const std::array<int, 11>& numbers)
{
    // numbers[i] is written to names[i]; a negative number leaves that value out entirely, as for
    // OPT and OPT2 when no connection or port is chosen.
    const char* names[] = {"OPT", "OPT2", "OPT3", "OPT4", "OPT5", "OPT6", "OPT7", "OPT8", "OPT9", "OPT10", "OPT11"};
    QStringList lines;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] >= 0)
            lines << QStringLiteral("set HKEY_LOCAL_MACHINE\\Software|%1 = dword:%2").arg(names[i]).arg(numbers[i]);
    }
    return lines;
}

const QStringList RestartQuestion{"ask Mensagem: Restart?"};

} // namespace expected

// The check boxes by PageCheck, in the order they stand on the page.
PageChoices page(ConnectionProfile connection, PortProfile port, std::array<bool, PageCheckCount> checks)
{
    // checks[i] is remembered as OPT(i+3); for example, checks[2] is OPT6 and checks[0], the
    // serial ports, is OPT3.
    return PageChoices{connection, port, checks};
}

class ApplyOptimization : public test::OptimizerFixture {
protected:
    // The journal with the folders written as W and P.
    QStringList journal() const
    {
        // Replacing the absolute temporary folders makes the expected lines independent of where
        // QTemporaryDir put them; the two folders are siblings under m_dir, so neither replacement
        // touches the other.
        QStringList lines = m_journal;
        for (QString& line : lines)
            line.replace(m_windowsDir, "W").replace(m_programFolder, "P");
        return lines;
    }
};

TEST_F(ApplyOptimization, WritesTheCatalogueThePageSelectsInItsOrder)
{
    using C = ConnectionProfile;
    using P = PortProfile;
    // X and _ let each check array read like a row of the page.
    constexpr bool X = true;
    constexpr bool _ = false;
    const struct {
        const char* name;
        PageChoices choices;
        QStringList tuning; // between the backups and the start-up entry
        // One entry per OPT value; -1 means that value must not be written.
        std::array<int, 11> remembered;
    } cases[] = {
        {"all clear, cable, external modem",
         page(C::Cable, P::ExternalModem, {_, _, _, _, _, _, _, _, _}),
         expected::import(3) + expected::LimitsRemoved,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"all checked, dial-up, internal modem",
         page(C::DialUp, P::InternalModem, {X, X, X, X, X, X, X, X, X}),
         expected::import(1) + expected::LimitsSet + expected::import(4) + expected::DirectX +
             expected::PriorityAndMemory + expected::DmaBuffer + expected::Desktop + expected::import(5) +
             expected::serialPorts("0") + expected::Interrupts,
         {3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"the initial page: ADSL, no modem",
         page(C::Adsl, P::NoModem, {X, X, X, X, X, _, _, _, _}),
         expected::import(2) + expected::LimitsSet + expected::import(4) + expected::import(5) +
             expected::serialPorts("0") + expected::Interrupts,
         {2, 3, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"interrupt priority without the serial ports: no interrupts, yet remembered",
         page(C::Cable, P::ExternalModem, {_, _, _, X, _, _, _, _, _}),
         expected::import(3) + expected::LimitsRemoved,
         {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"keeping the choices changes only OPT6",
         page(C::Cable, P::ExternalModem, {_, _, X, _, _, _, _, _, _}),
         expected::import(3) + expected::LimitsRemoved,
         {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"serial ports with external modem buffers",
         page(C::Cable, P::ExternalModem, {X, _, _, _, _, _, _, _, _}),
         expected::import(3) + expected::LimitsRemoved + expected::serialPorts("1024"),
         {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"serial ports, internal modem",
         page(C::Cable, P::InternalModem, {X, _, _, _, _, _, _, _, _}),
         expected::import(3) + expected::LimitsRemoved + expected::serialPorts("0"),
         {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no option selected: no import, no OPT or OPT2, buffers of 1024",
         page(C::None, P::None, {X, _, _, _, _, _, X, _, _}),
         expected::LimitsRemoved + expected::PriorityAndMemory + expected::serialPorts("1024"),
         {-1, -1, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    // All cases share one fixture, so the journal is cleared and the replies reset before each
    // apply.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_journal.clear();
        // The first reply accepts the question to optimize, the second accepts the restart.
        m_messages.answers = {true, true};
        test::applyToEnd(m_optimizer, c.choices);

        // The backups only read the registry; the kernel takes what the registry holds at the end.
        const QStringList all = QStringList{"ask Mensagem: Optimize?"} + c.tuning + expected::StartupEntry +
                                expected::remembered(c.remembered) + expected::RestartQuestion +
                                QStringList{"restart 2"};
        // The whole journal is compared, so any extra, missing or reordered write fails the case.
        EXPECT_EQ(journal(), all);

        // Each case starts from the same state: no backups.
        for (const char* backup : {"KRVLOG.008", "KRVLOG.009"})
            QFile::remove(windowsFile(backup));
    }
}

TEST_F(ApplyOptimization, NoChangesNothing)
{
    // The file list is taken before the apply, so any file the apply creates in the Windows folder
    // shows up as a difference.
    const QStringList before = QDir(m_windowsDir).entryList(QDir::Files);
    m_messages.answers = {false};
    // Answering no to the first question must leave only that question in the journal, the folder
    // and win.ini as they were, and no login entry.
    test::applyToEnd(m_optimizer, PageChoices{});

    EXPECT_EQ(journal(), QStringList{"ask Mensagem: Optimize?"});
    EXPECT_EQ(QDir(m_windowsDir).entryList(QDir::Files), before);
    EXPECT_EQ(readFile(windowsFile("win.ini")), WinIni);
    EXPECT_FALSE(QFileInfo::exists(platform::autostartEntryPath("zephlane.desktop")));
}

TEST_F(ApplyOptimization, NoToTheRestartKeepsEverythingWrittenAndDoesNotRestart)
{
    // Yes to optimize and no to the restart: the tuning and startup entry stay, the last line is
    // the restart question, and no restart line follows.
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    const QStringList lines = journal();
    EXPECT_EQ(lines.back(), "ask Mensagem: Restart?");
    EXPECT_FALSE(lines.contains("restart 2"));
    EXPECT_TRUE(lines.contains(expected::StartupEntry.front()));
}

TEST_F(ApplyOptimization, BackupsSaveTheBranchesAndProfilesBeforeAnyChangeAndAreNeverMadeAgain)
{
    // Every exported branch gets a subkey "Saved" holding Was=1, a marker that its export file
    // must contain.
    const auto valueIn = [](const BackupRow& row) { return QString::fromLatin1(row.branch) + "\\Saved"; };
    for (const BackupRow& row : BackupSet()) {
        // Rows that are not registry exports are skipped here; the profile copies are checked by
        // their content below.
        if (row.isExport()) {
            ASSERT_EQ(m_registryAccess.CreateKey(valueIn(row)), platform::RegistryStatus::Ok);
            ASSERT_EQ(m_registryAccess.SetDwordValue(valueIn(row), "Was", 1), platform::RegistryStatus::Ok);
        }
    }
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    // The profile copies hold the files from before the tuning, while system.ini itself has been
    // changed.
    EXPECT_EQ(readFile(windowsFile("KRVLOG.008")), WinIni);
    EXPECT_EQ(readFile(windowsFile("KRVLOG.009")), SystemIni);
    EXPECT_NE(readFile(windowsFile("system.ini")), SystemIni);
    EXPECT_EQ(readFile(windowsFile("CONFCFG.003")), readFile(m_programFolder + "/CONFCFG.003"));
    for (const BackupRow& row : BackupSet()) {
        if (row.isExport()) {
            // row.file begins with a backslash, which mid(1) drops to form the file name in the
            // Windows folder.
            const QByteArray saved = readFile(windowsFile(QString(row.file).mid(1)));
            // The registry spells the keys as they were first made ("System" for the Tcpip row's "SYSTEM").
            EXPECT_TRUE(saved.toLower().contains("\r\n[" + valueIn(row).toLower().toLatin1() +
                                                 "]\r\n\"was\"=dword:00000001\r\n"))
                << row.file;
            // Changing the marker to 2 reveals whether a later apply writes an export again.
            ASSERT_EQ(m_registryAccess.SetDwordValue(valueIn(row), "Was", 2), platform::RegistryStatus::Ok);
        }
    }

    // A lost backup is made again from the state of the moment; the others keep the state before the first apply.
    ASSERT_TRUE(QFile::remove(windowsFile("KRVLOG.007")));
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    for (const BackupRow& row : BackupSet()) {
        if (row.isExport()) {
            // Only the removed KRVLOG.007 is exported again and so holds 2; every other export
            // keeps the 1 from the first apply.
            const QByteArray number = QString(row.file) == "\\KRVLOG.007" ? "2" : "1";
            EXPECT_TRUE(readFile(windowsFile(QString(row.file).mid(1))).contains("\"Was\"=dword:0000000" + number))
                << row.file;
        }
    }
    // The profile copies are not remade either: they still hold the original files, not the tuned
    // ones.
    EXPECT_EQ(readFile(windowsFile("KRVLOG.008")), WinIni);
    EXPECT_EQ(readFile(windowsFile("KRVLOG.009")), SystemIni);
}

TEST_F(ApplyOptimization, AConfigurationFileThatIsMissingOrNoRegistryFileIsNamedAndTheRestRuns)
{
    // CONFCFG.003 is removed and CONFCFG.004 holds text that is no registry file; the remaining
    // file, CONFCFG.005, must still be imported.
    QFile::remove(m_programFolder + "/CONFCFG.003");
    ASSERT_TRUE(test::writeFile(m_programFolder + "/CONFCFG.004", "not a registry file\r\n"));
    m_messages.answers = {true, true};
    test::applyToEnd(m_optimizer, PageChoices{});

    const QStringList lines = journal();
    // The filter catches every Conf write; a single line with dword:5 shows that files 3 and 4
    // wrote nothing and file 5 still ran.
    EXPECT_EQ(lines.filter("|Conf = "), QStringList{"set HKEY_LOCAL_MACHINE\\Software|Conf = dword:5"});
    EXPECT_TRUE(lines.contains(expected::StartupEntry.front()));
    EXPECT_EQ(lines.back(), "restart 2");
    // No copy of the missing file appears in the Windows folder. In the warning below, CONFCFG.003
    // is named twice (missing, then editor failed), while CONFCFG.004 only fails in the editor.
    EXPECT_FALSE(QFileInfo::exists(windowsFile("CONFCFG.003")));
    // What could not be done is told once, before the restart question.
    EXPECT_EQ(lines.filter("warn ").join('|'),
              "warn Zephlane: Not done:\n\nCONFCFG.003: missing\nCONFCFG.003: editor failed\n"
              "CONFCFG.004: editor failed");
    EXPECT_EQ(lines.indexOf("ask Mensagem: Restart?"), lines.indexOf(lines.filter("warn ").front()) + 1);
}

TEST_F(ApplyOptimization, AProfileFileThatCannotBeWrittenIsNamedOnceAndTheRestRuns)
{
    // Read-only permissions make every write to system.ini fail for a user other than root.
    ASSERT_TRUE(QFile::setPermissions(windowsFile("system.ini"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    PageChoices choices;
    // Every check is on, so both profile files would normally be written.
    choices.checks.fill(true);
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, choices);

    const QStringList lines = journal();
    // All the failed system.ini writes collapse into one "not written" line, while win.ini is
    // still tuned.
    EXPECT_EQ(lines.filter("warn ").join('|'), "warn Zephlane: Not done:\n\nsystem.ini: not written");
    EXPECT_EQ(readFile(windowsFile("system.ini")), SystemIni);
    EXPECT_NE(readFile(windowsFile("win.ini")), WinIni);
    EXPECT_TRUE(lines.contains(expected::StartupEntry.front()));
}

TEST_F(ApplyOptimization, ARestartThatFailsEndsTheApplySilently)
{
    // A second optimizer shares the fixture's recorders, but its restart callback reports failure.
    optimizer::Optimizer failing({m_registryAccess, m_profiles, m_processes, m_kernel, m_messages, m_language,
                                  [](std::int32_t) { return false; }},
                                 {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"});
    m_messages.answers = {true, true};
    test::applyToEnd(failing, PageChoices{});
    // Msg1, Msg2 and Msg3, and nothing about the restart.
    ASSERT_EQ(m_messages.shown.size(), 3);
    // The last box shown is the restart question itself; no message follows the failed restart.
    EXPECT_EQ(m_messages.shown.back().text, "Restart?");
}

TEST_F(ApplyOptimization, RegistersTheProgramToStartHiddenAtLogin)
{
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    // The fixture's m_configHome points XDG_CONFIG_HOME at m_dir/config, so the entry lands in its
    // autostart folder.
    const QString entry = QString::fromUtf8(readFile(m_dir.filePath("config/autostart/zephlane.desktop")));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
    // Exec runs the program path given as the optimizer's third folder argument, with /HIDE.
    EXPECT_TRUE(entry.contains("\nExec=" + m_programFolder + "/zephlane /HIDE\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
}

} // namespace
} // namespace zl::optimizer
