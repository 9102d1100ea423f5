#include "optimizer_fixture.h"

#include "platform/session/autostart_entry.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>

namespace zl::optimizer {
namespace {

using test::readFile;
using test::writeFile;

const QString RunKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RestoreAndUninstall : public test::OptimizerFixture {
protected:
    bool restore()
    {
        return test::restoreToEnd(m_optimizer, [this] { m_journal.append("tray removed"); });
    }

    QStringList journal() const
    {
        QStringList lines = m_journal;
        for (QString& line : lines)
            line.replace(m_windowsDir, "W").replace(m_programFolder, "P");
        return lines;
    }

    // The changes that put a branch back from a backup of backupOf(): the keys it had go, the backup's come.
    static QStringList replacementOf(const QString& branch, const QStringList& keysThere = {})
    {
        QStringList lines;
        for (const QString& key : keysThere)
            lines << "delete key " + key;
        return lines << "create " + branch;
    }

    static QByteArray backupOf(const QString& branch) { return "REGEDIT4\r\n\r\n[" + branch.toLatin1() + "]\r\n"; }
};

const QString Tcpip = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip";

const QStringList StartupRemoved{"ask Mensagem: Restore and remove?", "create " + RunKey,
                                 "delete value " + RunKey + "|LaneBoost"};
const QStringList Uninstall{"tray removed", "start 2 W\\zephlane-uninstall -n \"P\\install.log\""};

TEST_F(RestoreAndUninstall, NoChangesNothingAndTheProgramGoesOn)
{
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.008"), "[old]\r\n"));
    m_messages.answers = {false};
    EXPECT_FALSE(restore());
    EXPECT_EQ(journal(), QStringList{"ask Mensagem: Restore and remove?"});
    EXPECT_EQ(readFile(windowsFile("win.ini")), WinIni);
}

TEST_F(RestoreAndUninstall, WithoutBackupsRemovesTheStartupEntryAndStartsTheUninstaller)
{
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    for (const QString& backup : QDir(m_windowsDir).entryList({"KRVLOG.*"}))
        QFile::remove(windowsFile(backup));
    ASSERT_TRUE(QFileInfo::exists(platform::autostartEntryPath("zephlane.desktop")));
    m_journal.clear();

    m_messages.answers = {true};
    EXPECT_TRUE(restore());
    EXPECT_EQ(journal(), StartupRemoved + Uninstall);
    EXPECT_FALSE(QFileInfo::exists(platform::autostartEntryPath("zephlane.desktop")));
    EXPECT_EQ(m_registryAccess.GetDwordValue(RunKey, "LaneBoost"), stores::DwordRead::failure());
}

TEST_F(RestoreAndUninstall, ReplacesEachBackedUpBranchInOneImportAndCopiesTheProfilesBack)
{
    const std::pair<const char*, const char*> branches[] = {
        {"KRVLOG.000", "System\\CurrentControlSet\\Services\\Class\\Modem"},
        {"KRVLOG.001", "System\\CurrentControlSet\\Services\\VxD\\MSTCP"},
        {"KRVLOG.002", "System\\CurrentControlSet\\Services\\Class\\Net"},
        {"KRVLOG.003", "System\\CurrentControlSet\\Services\\Class\\NetTrans"},
        {"KRVLOG.005", "System\\CurrentControlSet\\Services\\VxD\\NWLink"},
        {"KRVLOG.006", "System\\CurrentControlSet\\Services\\VxD\\NETBEUI"},
        {"KRVLOG.007", "SYSTEM\\CurrentControlSet\\Services\\Tcpip"},
        {"KRVLOG.010", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates"},
    };
    // Each branch has a key and a value the backup does not hold.
    for (const auto& [backup, branch] : branches) {
        const QString path = QString("HKEY_LOCAL_MACHINE\\") + branch;
        ASSERT_TRUE(writeFile(windowsFile(backup), backupOf(path) + "\"Saved\"=\"yes\"\r\n"));
        ASSERT_EQ(m_registryAccess.CreateKey(path + "\\Added"), platform::RegistryStatus::Ok);
        ASSERT_EQ(m_registryAccess.SetStringValue(path, "Changed", "1"), platform::RegistryStatus::Ok);
    }
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.008"), "[old win]\r\n"));
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.009"), "[old system]\r\n"));

    m_journal.clear();
    m_messages.answers = {true};
    EXPECT_TRUE(restore());

    QStringList expected = StartupRemoved;
    for (const auto& [backup, branch] : branches) {
        const QString path = QString("HKEY_LOCAL_MACHINE\\") + branch;
        expected += replacementOf(path, {path + "\\Added", path}) + QStringList{"set " + path + "|Saved = sz:yes"};
    }
    EXPECT_EQ(journal(), expected + Uninstall);
    for (const auto& [backup, branch] : branches) {
        const QString path = QString("HKEY_LOCAL_MACHINE\\") + branch;
        EXPECT_EQ(m_registry.store().openKey(platform::RegistryRoot::LocalMachine, QString(branch) + "\\Added"),
                  platform::RegistryStatus::KeyNotFound);
        EXPECT_TRUE(m_registryAccess.GetDwordValue(path, "Changed").isFailure());
        EXPECT_EQ(m_registryAccess.GetDwordValue(path, "Saved"), stores::DwordRead::number(0x736579)) << backup;
    }
    // The profile files go back under the names they have; the backups stay, and nothing is left beside them.
    EXPECT_EQ(readFile(windowsFile("win.ini")), "[old win]\r\n");
    EXPECT_EQ(readFile(windowsFile("system.ini")), "[old system]\r\n");
    EXPECT_EQ(QDir(m_windowsDir).entryList({"*.restore", "WIN.INI", "SYSTEM.INI"}, QDir::Files, QDir::Name),
              QStringList({"system.ini", "win.ini"}));
    EXPECT_EQ(QDir(m_windowsDir).entryList({"KRVLOG.*"}).size(), 10);
}

// A damaged backup is named, and the program stays so that the restore can run again; the others go back.
TEST_F(RestoreAndUninstall, OnlyTheBackupsThatAreThereAndAreRegistryFilesAreImported)
{
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.007"),
                          backupOf("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip")));
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.000"), "not a registry file\r\n"));
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.001"), QByteArray()));
    QDir().mkpath(windowsFile("KRVLOG.002"));
    m_messages.answers = {true};
    EXPECT_FALSE(restore());
    EXPECT_EQ(journal(), StartupRemoved + replacementOf(Tcpip) +
                             QStringList{"warn Zephlane: Not put back:\n\nKRVLOG.000: damaged\nKRVLOG.001: damaged"});
    EXPECT_EQ(readFile(windowsFile("KRVLOG.000")), "not a registry file\r\n");
    EXPECT_EQ(readFile(windowsFile("win.ini")), WinIni);
}

// French sets the colon between an item and its reason off with a no-break space, as its own texts do.
TEST_F(RestoreAndUninstall, FailureListSpacesTheColonAsTheLanguageSpacesIt)
{
    ASSERT_TRUE(writeFile(m_programFolder + "/French.lng",
                          "[Language]\r\nMsg5=Non rétablis\u00a0:\r\nFail1=sauvegarde endommagée\r\n"));
    m_language.setLanguageFile("\\French.lng");
    ASSERT_TRUE(writeFile(windowsFile("KRVLOG.000"), "not a registry file\r\n"));
    m_messages.answers = {true};
    EXPECT_FALSE(restore());
    EXPECT_EQ(journal().back(),
              QString::fromUtf8("warn Zephlane: Non rétablis\u00a0:\n\nKRVLOG.000\u00a0: sauvegarde endommagée"));
}

// A copy the package manager installed is left to it: the restore runs in full, and the user is told how the
// program is removed instead of the uninstaller being started; one that could not put everything back says so.
TEST_F(RestoreAndUninstall, APackagedCopyPutsTheSettingsBackAndLeavesTheRemovalToThePackageManager)
{
    using Installation = Optimizer::Installation;
    const QByteArray tcpip = backupOf(Tcpip);
    const QStringList toldToUsePackageManager{"tray removed", "inform Zephlane: Remove it with the package manager."};
    const struct {
        Installation installation;
        QByteArray backup;
        bool ends;
        QStringList after; // what follows the startup entry's removal
    } cases[] = {
        {Installation::InstallLog, tcpip, true, replacementOf(Tcpip) + Uninstall},
        {Installation::Package, tcpip, true, replacementOf(Tcpip) + toldToUsePackageManager},
        {Installation::Package, "damaged", false, {"warn Zephlane: Not put back:\n\nKRVLOG.007: damaged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backup.toStdString() + (c.installation == Installation::Package ? " packaged" : ""));
        Optimizer optimizer({m_registryAccess, m_profiles, m_processes, m_kernel, m_messages, m_language, {}},
                            {m_windowsDir, m_programFolder, m_programFolder + "/zephlane", c.installation});
        ASSERT_TRUE(writeFile(windowsFile("KRVLOG.008"), "[old win]\r\n"));
        ASSERT_TRUE(writeFile(windowsFile("KRVLOG.007"), c.backup));
        ASSERT_NE(m_registry.store().deleteKey(platform::RegistryRoot::LocalMachine, Tcpip.mid(19)),
                  platform::RegistryStatus::HasSubKeys);
        m_journal.clear();
        m_messages.answers = {true};
        EXPECT_EQ(test::restoreToEnd(optimizer, [this] { m_journal.append("tray removed"); }), c.ends);
        // A packaged copy's question does not promise the removal its button leaves to the package manager.
        QStringList startupRemoved = StartupRemoved;
        if (c.installation == Installation::Package)
            startupRemoved.front() = "ask Mensagem: Restore and stop starting?";
        EXPECT_EQ(journal(), startupRemoved + c.after);
        // The profile files go back in every case: only the damaged branch is left as it is.
        EXPECT_EQ(readFile(windowsFile("win.ini")), "[old win]\r\n");
        ASSERT_TRUE(writeFile(windowsFile("win.ini"), WinIni));
    }
}

// Every byte value once, in an order of their own: what a backup overwritten by something else looks like.
QByteArray garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char((i * 167 + 13) % 256));
    return bytes;
}

TEST_F(RestoreAndUninstall, ADamagedBackupOfEachKindIsNamedPutBackNowhereAndTheProgramStays)
{
    const QByteArray tcpip = backupOf("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip") +
                             "\"DefaultTTL\"=dword:00000080\r\n";
    const QByteArray kernel = "# Kernel settings before Zephlane's first apply\nnet.ipv4.ip_default_ttl = 64\n";
    struct Case {
        const char* backup;
        QByteArray content;
        QStringList restored = {}; // what is put back all the same
    };
    const Case cases[] = {
        {"KRVLOG.007", QByteArray()},
        {"KRVLOG.007", tcpip.first(tcpip.size() - 7)},
        {"KRVLOG.007", garbage()},
        {"KRVLOG.008", QByteArray()},
        {"KRVLOG.008", garbage()},
        {"KRVLOG.009", QByteArray()},
        {"KRVLOG.010", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"},
        // The machine's own originals go back whatever this user's copy holds.
        {"KRVSYSCTL.000", QByteArray(), {"kernel restore"}},
        {"KRVSYSCTL.000", kernel.first(kernel.size() - 4), {"kernel restore"}},
        {"KRVSYSCTL.000", garbage(), {"kernel restore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.backup) + ": " + c.content.left(40).toHex().toStdString());
        ASSERT_TRUE(writeFile(windowsFile(c.backup), c.content));
        m_journal.clear();
        m_messages.answers = {true};
        EXPECT_FALSE(restore());
        EXPECT_EQ(journal(), StartupRemoved + c.restored +
                                 QStringList{"warn Zephlane: Not put back:\n\n" + QString(c.backup) + ": damaged"});
        EXPECT_EQ(readFile(windowsFile("win.ini")), WinIni);
        EXPECT_EQ(readFile(windowsFile("system.ini")), SystemIni);
        EXPECT_EQ(readFile(windowsFile(c.backup)), c.content);
        ASSERT_TRUE(QFile::remove(windowsFile(c.backup)));
    }
}

} // namespace
} // namespace zl::optimizer
