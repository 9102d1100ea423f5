#include "optimizer/backup_set.h"
#include "platform/session/autostart_entry.h"
#include "stores/profile_text.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/recording_kernel_settings.h"
#include "user_program_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zl::optimizer {
namespace {

using platform::RegistryRoot;
using platform::RegistryStatus;
using test::readFile;

constexpr auto Hklm = RegistryRoot::LocalMachine;

// The branches the backups cover, each given a value and the Tcpip branch a sub-key of its own.
const char* const Branches[] = {
    "System\\CurrentControlSet\\Services\\Class\\Modem", "System\\CurrentControlSet\\Services\\VxD\\MSTCP",
    "System\\CurrentControlSet\\Services\\Class\\Net",   "System\\CurrentControlSet\\Services\\Class\\NetTrans",
    "System\\CurrentControlSet\\Services\\VxD\\NWLink",  "System\\CurrentControlSet\\Services\\VxD\\NETBEUI",
    "SYSTEM\\CurrentControlSet\\Services\\Tcpip",        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates",
};

// Every key and value of a branch, one line each, in the store's order.
QStringList contentsOf(platform::RegistryStore& store, const QString& key)
{
    QStringList lines{"[" + key.toLower() + "]"};
    QList<platform::NamedValue> values;
    if (store.values(Hklm, key, values) != RegistryStatus::Ok)
        return {"missing " + key};
    for (const platform::NamedValue& value : values)
        lines << QStringLiteral("%1=%2:%3").arg(value.name).arg(value.value.type).arg(value.value.data.toHex());
    QStringList children;
    store.subKeys(Hklm, key, children);
    for (const QString& child : children)
        lines += contentsOf(store, key + "\\" + child);
    return lines;
}

// The program as it runs for a user, with a kernel whose settings change nothing.
class OptimizerEndToEnd : public test::UserProgramFixture {
protected:
    explicit OptimizerEndToEnd(const QString& windowsFolder = QStringLiteral("windows"))
        : UserProgramFixture(std::make_unique<test::RecordingKernelSettings>(m_kernelJournal), windowsFolder)
    {
    }

    void SetUp() override
    {
        UserProgramFixture::SetUp();
        ASSERT_TRUE(test::writeFile(m_windowsDir + "/win.ini", "[windows]\r\nload=\r\n"));
        ASSERT_TRUE(test::writeFile(m_windowsDir + "/system.ini", "[386Enh]\r\nCOM1Buffer=0\r\n"));
        // A value of the user's own.
        ASSERT_EQ(m_registry.store().setValue(Hklm, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters",
                                              "DefaultTTL", {platform::RegDword, QByteArray("\x80\0\0\0", 4)}),
                  RegistryStatus::Ok);
    }

    // Gives every branch of the backups a value, as a system that has them all.
    void createAllBranches()
    {
        platform::RegistryStore& store = m_registry.store();
        for (const char* branch : Branches) {
            ASSERT_EQ(store.createKey(Hklm, branch), RegistryStatus::Ok);
            ASSERT_EQ(store.setValue(Hklm, branch, "Before", {platform::RegSz, "as installed"}), RegistryStatus::Ok);
        }
    }

    QStringList branchContents()
    {
        QStringList lines;
        for (const char* branch : Branches)
            lines += contentsOf(m_registry.store(), branch);
        return lines;
    }

    QStringList backups() const { return QDir(m_windowsDir).entryList({"KRVLOG.*"}, QDir::Files, QDir::Name); }

    QStringList m_kernelJournal;
};

TEST_F(OptimizerEndToEnd, ApplyBacksUpAndTunesASecondApplyKeepsTheBackupsRestoreBringsTheStateBack)
{
    createAllBranches();
    const QStringList before = branchContents();
    const QByteArray winIni = readFile(m_windowsDir + "/win.ini");
    const QByteArray systemIni = readFile(m_windowsDir + "/system.ini");
    PageChoices everything;
    everything.checks.fill(true);

    m_messages.answers = {true, true};
    test::applyToEnd(m_optimizer, everything);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(backups(), QStringList({"KRVLOG.000", "KRVLOG.001", "KRVLOG.002", "KRVLOG.003", "KRVLOG.005",
                                      "KRVLOG.006", "KRVLOG.007", "KRVLOG.008", "KRVLOG.009", "KRVLOG.010"}));
    // The exports hold the state from before the apply, although the imports change the same branch.
    const QByteArray tcpip = readFile(m_windowsDir + "/KRVLOG.007");
    EXPECT_TRUE(tcpip.startsWith("REGEDIT4")) << tcpip.toStdString();
    EXPECT_TRUE(tcpip.contains("\"DefaultTTL\"=dword:00000080")) << tcpip.toStdString();
    EXPECT_FALSE(tcpip.contains("TcpWindowSize")) << tcpip.toStdString();
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.008"), winIni);
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.009"), systemIni);

    // The catalogue, the configuration imports and the start-up entry landed.
    const QString parameters = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
    EXPECT_EQ(m_registryAccess.GetDwordValue(parameters, "TcpWindowSize"), stores::DwordRead::number(64240));
    EXPECT_EQ(m_registryAccess.GetDwordValue(parameters, "MaxUserPort"), stores::DwordRead::number(65534));
    EXPECT_EQ(m_registryAccess.GetDwordValue(
                  "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
                  "IoPageLockLimit"),
              stores::DwordRead::number(18000));
    EXPECT_EQ(m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software", "OPT11"), stores::DwordRead::number(1));
    EXPECT_EQ(stores::ProfileText::ReadProfileText("Ports", "COM6:", m_windowsDir + "\\WIN.INI"), "921600,n,8,1,p");
    platform::RegistryValue startup;
    ASSERT_EQ(m_registry.store().queryValue(Hklm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "LaneBoost",
                                            1024, startup),
              RegistryStatus::Ok);
    EXPECT_EQ(startup.data, "\"" + ProgramFolder.toUtf8() + "\\Zeplex.exe\" /HIDE");
    const QString autostart = platform::autostartEntryPath("zephlane.desktop");
    EXPECT_TRUE(readFile(autostart).contains("\nExec=" + (ProgramFolder + "/zephlane /HIDE").toUtf8() + "\n"));

    // A second apply makes no backup again.
    const QByteArray backupBefore = readFile(m_windowsDir + "/KRVLOG.007");
    const QDateTime exportedAt = QFileInfo(m_windowsDir + "/KRVLOG.007").lastModified();
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, everything);
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.007"), backupBefore);
    EXPECT_EQ(QFileInfo(m_windowsDir + "/KRVLOG.007").lastModified(), exportedAt);
    EXPECT_EQ(readFile(m_windowsDir + "/KRVLOG.008"), winIni);
    EXPECT_EQ(m_restarts, 1);

    // The restore brings back the branches and the profile files, and the start with the system goes.
    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_EQ(branchContents(), before);
    EXPECT_EQ(readFile(m_windowsDir + "/win.ini"), winIni);
    EXPECT_EQ(readFile(m_windowsDir + "/system.ini"), systemIni);
    EXPECT_FALSE(QFileInfo::exists(autostart));
    EXPECT_EQ(m_registry.store().queryValue(Hklm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "LaneBoost",
                                            1024, startup),
              RegistryStatus::ValueNotFound);
    EXPECT_EQ(backups().size(), 10);
}

TEST_F(OptimizerEndToEnd, OnANewRegistryOnlyTheBranchesThatExistAreBackedUpAndRestored)
{
    const QStringList before = branchContents();
    PageChoices cable;
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, cable);
    // No file is written for a branch that does not exist, so its export is tried again next time.
    EXPECT_EQ(backups(), QStringList({"KRVLOG.007", "KRVLOG.008", "KRVLOG.009"}));
    createAllBranches();
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, cable);
    EXPECT_EQ(backups().size(), 10);

    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    // The branches exported by the second apply come back as they were then; Tcpip as before the first.
    const QStringList after = branchContents();
    EXPECT_EQ(after.filter("tcpip", Qt::CaseInsensitive), before.filter("tcpip", Qt::CaseInsensitive));
    EXPECT_TRUE(after.contains("Before=1:617320696e7374616c6c6564"));
}

// The backups are the very files the registry editor program writes for the same branches, in each encoding it
// chooses for what a branch holds: the user, and the restore, take them as the editor's.
TEST_F(OptimizerEndToEnd, BackupsAreByteForByteWhatTheEditorProgramExports)
{
    createAllBranches();
    const struct {
        const char* encoding;
        platform::RegistryValue value;
        QByteArray shows; // what the file holds for the value, in that encoding
    } cases[] = {
        {"Windows-1252", {platform::RegSz, "caf\xc3\xa9"}, "\"Text\"=\"caf\xe9\""},
        {"UTF-8", {platform::RegSz, "\xe4\xb8\xad"}, "\"Text\"=\"\xe4\xb8\xad\""},
        {"UTF-8 with its mark, for bytes that are no text", {platform::RegSz, "\xff\xfe"}, "\xef\xbb\xbfREGEDIT4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        ASSERT_EQ(m_registry.store().setValue(Hklm, Branches[6], "Text", c.value), RegistryStatus::Ok);
        for (const QString& backup : backups())
            ASSERT_TRUE(QFile::remove(m_windowsDir + "/" + backup));
        m_messages.answers = {true, false};
        test::applyToEnd(m_optimizer, PageChoices{});
        ASSERT_EQ(backups().size(), 10);
        EXPECT_TRUE(readFile(m_windowsDir + "/KRVLOG.007").contains(c.shows));

        // The editor exports each branch again now, so the rows' files are compared with the state they saved.
        m_messages.answers = {true};
        ASSERT_TRUE(test::restoreToEnd(m_optimizer, {}));
        for (const BackupRow& row : BackupSet()) {
            if (!row.isExport())
                continue;
            SCOPED_TRACE(row.file);
            const QString file = m_dir.filePath("editor.reg");
            QProcess editor;
            editor.start(ProgramFolder + "/zephlane-regedit", {"/S", "/E", file, QString::fromLatin1(row.branch)});
            ASSERT_TRUE(editor.waitForFinished(30000));
            ASSERT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
            EXPECT_EQ(readFile(m_windowsDir + "/" + QString(row.file).mid(1)), readFile(file));
        }
    }
}

// A Windows directory in a home folder whose name has blanks, as "My Files".
class OptimizerWithBlanksInPaths : public OptimizerEndToEnd {
protected:
    OptimizerWithBlanksInPaths() : OptimizerEndToEnd(QStringLiteral("My Files/win  dir")) {}
};

TEST_F(OptimizerWithBlanksInPaths, BacksUpPrivatelyAndRestoresTheState)
{
    createAllBranches();
    const QStringList before = branchContents();
    const QByteArray systemIni = readFile(m_windowsDir + "/system.ini");
    // A program where the first part of the Windows directory's path ends: it must never run.
    const QString decoy = m_dir.filePath("My");
    ASSERT_TRUE(test::writeFile(decoy, "#!/bin/sh\ntouch \"$0.ran\"\n"));
    ASSERT_TRUE(QFile::setPermissions(decoy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    ASSERT_EQ(backups().size(), 10);
    for (const QString& backup : backups()) {
        SCOPED_TRACE(backup.toStdString());
        // The user's, group's and others' bits: only the user reads and writes.
        EXPECT_EQ(QFile::permissions(m_windowsDir + "/" + backup) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }
    EXPECT_TRUE(readFile(m_windowsDir + "/KRVLOG.007").contains("\"DefaultTTL\"=dword:00000080"));
    // The configuration file of the cable profile was imported.
    EXPECT_EQ(m_registryAccess.GetDwordValue(
                  "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", "TcpWindowSize"),
              stores::DwordRead::number(64240));

    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_EQ(branchContents(), before);
    EXPECT_EQ(readFile(m_windowsDir + "/system.ini"), systemIni);
    EXPECT_FALSE(QFileInfo::exists(decoy + ".ran"));
}

} // namespace
} // namespace zl::optimizer
