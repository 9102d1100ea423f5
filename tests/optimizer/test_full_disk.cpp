#include "platform/files/file_operations.h"
#include "platform/session/autostart_entry.h"
#include "stores/profile_text.h"
#include "support/files.h"
#include "support/full_folder.h"
#include "support/qt_printers.h"
#include "support/read_only_folder.h"
#include "support/recording_kernel_settings.h"
#include "user_program_fixture.h"

#include <QDir>
#include <QProcess>
#include <functional>
#include <unistd.h>

namespace zl::optimizer {
namespace {

using test::readFile;
using test::writeFile;

const QByteArray Before = "[old]\r\nkey=value\r\n";

// The files in a folder but the one that fills it.
QStringList filesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    files.removeAll(".fill");
    return files;
}

// Mounts a full folder over the path, made first.
::testing::AssertionResult mounted(std::unique_ptr<test::FullFolder>& full, const QString& path)
{
    if (!QDir().mkpath(path))
        return ::testing::AssertionFailure() << "cannot make " << path.toStdString();
    full = std::make_unique<test::FullFolder>(path);
    if (!full->isMounted())
        return ::testing::AssertionFailure() << full->why().toStdString();
    return ::testing::AssertionSuccess();
}

// Every kind of write the program makes, onto a file system with no room left: each fails, and the file that
// was there is as it was, with no half-written file beside it.
class FullDiskWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a file system of its own needs root";
        ASSERT_TRUE(mounted(m_full, m_folder));
    }

    QTemporaryDir m_dir;
    const QString m_folder = m_dir.filePath("full");
    std::unique_ptr<test::FullFolder> m_full;
};

TEST_F(FullDiskWrites, EachWriteFailsAndLeavesTheFileAsItWas)
{
    const QString source = m_dir.filePath("source.ini");
    ASSERT_TRUE(writeFile(source, QByteArray(20000, 'n')));
    const QString registryFile = m_dir.filePath("registry.db");
    struct Case {
        const char* what;
        QString file; // in the full folder
        std::function<bool(const QString& file)> write;
    };
    const Case cases[] = {
        {"a whole file", "KRVSYSCTL.000",
         [](const QString& file) { return platform::WriteWholeFile(file, QByteArray(20000, 'k')); }},
        {"a backup copy", "KRVLOG.008", [&](const QString& file) { return platform::CopyFileOver(source, file); }},
        {"a profile entry", "win.ini",
         [](const QString& file) {
             return stores::ProfileText::WriteProfileText("Ports", "COM2:", QString(3000, u'9'), file);
         }},
        {"the autostart entry", "autostart/zephlane.desktop",
         [&](const QString&) {
             const test::ScopedVariable config("XDG_CONFIG_HOME", m_folder.toUtf8());
             return platform::writeAutostartEntry("zephlane.desktop", "Zephlane", QString(3000, u'z'), {"/HIDE"});
         }},
        {"the editor's export", "KRVLOG.007",
         [&](const QString& file) {
             QProcess editor;
             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
             environment.insert("ZEPHLANE_REGISTRY", registryFile);
             editor.setProcessEnvironment(environment);
             editor.start(QStringLiteral(ZEPHLANE_PROGRAM_DIR "/zephlane-regedit"),
                          {"/S", "/E", file, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip"});
             return editor.waitForFinished(30000) && editor.exitStatus() == QProcess::NormalExit &&
                    editor.exitCode() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = m_folder + "/" + c.file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(writeFile(file, Before));
        const QStringList files = filesIn(QFileInfo(file).absolutePath());
        ASSERT_TRUE(m_full->fill());
        EXPECT_FALSE(c.write(file));
        EXPECT_EQ(readFile(file), Before);
        EXPECT_EQ(filesIn(QFileInfo(file).absolutePath()), files);
        // With room again the same write goes through.
        m_full->makeRoom();
        EXPECT_TRUE(c.write(file));
        EXPECT_NE(readFile(file), Before);
    }
}

// The optimizer as a user runs it, with its Windows directory on a file system that has no room left.
class FullDiskOptimizer : public test::UserProgramFixture {
protected:
    FullDiskOptimizer() : UserProgramFixture(std::make_unique<test::RecordingKernelSettings>(m_kernelJournal)) {}

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a file system of its own needs root";
        ASSERT_TRUE(mounted(m_full, m_windowsDir));
        UserProgramFixture::SetUp();
        ASSERT_TRUE(writeFile(m_windowsDir + "/win.ini", WinIni));
        ASSERT_TRUE(writeFile(m_windowsDir + "/system.ini", SystemIni));
        m_everything.checks.fill(true);
    }

    QString tcpWindowSize() const
    {
        return m_registryAccess.GetDwordValue(Parameters, "TcpWindowSize").asNumber()
                   ? QString::number(*m_registryAccess.GetDwordValue(Parameters, "TcpWindowSize").asNumber())
                   : QString("none");
    }

    // The warnings shown.
    QStringList warnings() const
    {
        QStringList headings;
        for (const auto& shown : m_messages.shown) {
            if (shown.kind == test::RecordingMessageBoxes::Kind::Warning)
                headings.append(shown.text);
        }
        return headings;
    }

    // One warning, under the heading of the key, naming these backups of the Windows directory and no other.
    void expectOneWarningNaming(const char* headingKey, const QStringList& backups) const
    {
        ASSERT_EQ(warnings().size(), 1);
        const QString warning = warnings().front();
        EXPECT_TRUE(warning.startsWith(m_language.LanguageText(headingKey))) << warning.toStdString();
        for (const QString& backup : AllBackups)
            EXPECT_EQ(warning.contains("\n" + backup + ": "), backups.contains(backup)) << warning.toStdString();
    }
    // A restore puts the branches back within the registry: only the profile files need room in the folder.
    static inline const QStringList AllBackups{"KRVLOG.007", "KRVLOG.008", "KRVLOG.009"};
    static inline const QStringList ProfileCopies{"KRVLOG.008", "KRVLOG.009"};

    static constexpr const char* WinIni = "[windows]\r\nload=\r\n";
    static constexpr const char* SystemIni = "[386Enh]\r\nCOM1Buffer=0\r\n";
    static inline const QString Parameters =
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";

    QStringList m_kernelJournal;
    std::unique_ptr<test::FullFolder> m_full;
    PageChoices m_everything;
};

TEST_F(FullDiskOptimizer, AnApplyThatCannotSaveTheSettingsChangesNothingAndSaysSo)
{
    ASSERT_TRUE(m_full->fill());
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, m_everything);

    expectOneWarningNaming("Msg7", AllBackups);
    EXPECT_EQ(readFile(m_windowsDir + "/win.ini"), WinIni);
    EXPECT_EQ(readFile(m_windowsDir + "/system.ini"), SystemIni);
    EXPECT_EQ(tcpWindowSize(), "none");
    EXPECT_TRUE(m_kernelJournal.isEmpty());
    EXPECT_EQ(m_restarts, 0);
    // Nothing counts as made: with room the next apply saves everything.
    m_full->makeRoom();
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, m_everything);
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.008"), WinIni);
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.009"), SystemIni);
    EXPECT_EQ(tcpWindowSize(), "64240");
}

TEST_F(FullDiskOptimizer, ARestoreThatCannotPutEverythingBackKeepsTheProgramAndRunsAgainOnceThereIsRoom)
{
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, m_everything);
    ASSERT_EQ(tcpWindowSize(), "64240");
    const QByteArray tunedWinIni = readFile(m_windowsDir + "/win.ini");
    ASSERT_NE(tunedWinIni, WinIni);

    ASSERT_TRUE(m_full->fill());
    m_messages.shown.clear();
    m_messages.answers = {true};
    EXPECT_FALSE(test::restoreToEnd(m_optimizer, {}));
    expectOneWarningNaming("Msg5", ProfileCopies);
    // Nothing is lost on the way: what could not go back is as the apply left it; the branches went back.
    EXPECT_EQ(readFile(m_windowsDir + "/win.ini"), tunedWinIni);
    EXPECT_EQ(tcpWindowSize(), "none");

    m_full->makeRoom();
    m_messages.shown.clear();
    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_TRUE(warnings().isEmpty());
    // The copies go back over the files under the names they have.
    EXPECT_EQ(readFile(m_windowsDir + "/win.ini"), WinIni);
    EXPECT_EQ(readFile(m_windowsDir + "/system.ini"), SystemIni);
    EXPECT_EQ(tcpWindowSize(), "none");
}

// The same with a Windows directory that cannot be written at all.
TEST_F(FullDiskOptimizer, AWindowsDirectoryThatCannotBeWrittenStopsTheApplyAndKeepsTheProgramOnRestore)
{
    {
        const test::ReadOnlyFolder readOnly(m_windowsDir);
        ASSERT_TRUE(readOnly.isReadOnly()) << readOnly.why().toStdString();
        m_messages.answers = {true, false};
        test::applyToEnd(m_optimizer, m_everything);
        expectOneWarningNaming("Msg7", AllBackups);
        EXPECT_EQ(tcpWindowSize(), "none");
    }
    m_messages.shown.clear();
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, m_everything);
    ASSERT_EQ(tcpWindowSize(), "64240");
    {
        const test::ReadOnlyFolder readOnly(m_windowsDir);
        m_messages.shown.clear();
        m_messages.answers = {true};
        EXPECT_FALSE(test::restoreToEnd(m_optimizer, {}));
        expectOneWarningNaming("Msg5", ProfileCopies);
        EXPECT_EQ(tcpWindowSize(), "none");
    }
    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_EQ(readFile(m_windowsDir + "/win.ini"), WinIni);
    EXPECT_EQ(tcpWindowSize(), "none");
}

} // namespace
} // namespace zl::optimizer
