#include "optimizer/backup_set.h"
#include "optimizer/branch_replacement.h"
#include "optimizer/command_lines.h"
#include "optimizer/windows_directory_programs.h"
#include "platform/processes/command_line.h"
#include "support/files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::optimizer {
namespace {

QByteArray utf16(const QString& text)
{
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(BranchReplacement, PutsTheBranchDeletionBeforeTheBackupsKeysInItsOwnEncoding)
{
    const QString key = "HKEY_LOCAL_MACHINE\\System\\Tcpip";
    const struct {
        const char* name;
        QByteArray backup;
        std::optional<QByteArray> replacement;
    } cases[] = {
        {"REGEDIT4 with CR LF", "REGEDIT4\r\n\r\n[K]\r\n\"a\"=\"\xe9\"\r\n",
         QByteArray("REGEDIT4\r\n\r\n[-" + key.toLatin1() + "]\r\n\r\n[K]\r\n\"a\"=\"\xe9\"\r\n")},
        {"LF only", "REGEDIT4\n\n[K]\n", QByteArray("REGEDIT4\n\n[-" + key.toLatin1() + "]\n\n[K]\n")},
        {"header alone", "REGEDIT4", QByteArray("REGEDIT4\r\n\r\n[-" + key.toLatin1() + "]\r\n")},
        {"UTF-8 mark", "\xef\xbb\xbfREGEDIT4\r\n[K]\r\n",
         QByteArray("\xef\xbb\xbfREGEDIT4\r\n\r\n[-" + key.toLatin1() + "]\r\n[K]\r\n")},
        {"version 5.00 in UTF-16",
         utf16("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"a\"=\"\u00e9\u4e2d\"\r\n"),
         utf16("Windows Registry Editor Version 5.00\r\n\r\n[-" + key + "]\r\n\r\n[K]\r\n\"a\"=\"\u00e9\u4e2d\"\r\n")},
        {"empty file", "", std::nullopt},
        {"no registry file", "[boot]\r\nshell=Explorer.exe\r\n", std::nullopt},
        {"another header", "REGEDIT5\r\n[K]\r\n", std::nullopt},
        {"UTF-16 without a header", utf16("[K]\r\n"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(branchReplacement(c.backup, key), c.replacement);
    }
}

TEST(CommandLines, AreBuiltExactlyAsTheEditorAndTheUninstallerTakeThem)
{
    EXPECT_EQ(configImportCommand("C:\\WINDOWS", 4), "C:\\WINDOWS\\regedit.exe /I/S CONFCFG.004");
    EXPECT_EQ(importCommand("C:\\WINDOWS", "C:\\WINDOWS\\KRVLOG.000"),
              "C:\\WINDOWS\\REGEDIT.EXE /S /I C:\\WINDOWS\\KRVLOG.000");
    EXPECT_EQ(uninstallerCommand("C:\\WINDOWS", "C:\\Apps\\Tool"),
              "C:\\WINDOWS\\zephlane-uninstall -n \"C:\\Apps\\Tool\\install.log\"");
}

TEST(CommandLines, KeepPathsWithBlanksAndQuotesAsOneArgument)
{
    const BackupRow& templates = BackupSet().back();
    const struct {
        const char* windowsDir;
        const char* programFolder;
    } cases[] = {
        {"/home/ann/My Files/windows", "/opt/zephlane"},
        {"/home/ann/My  Files\twice/windows", "/opt/my apps/zephlane"},
        {"/home/ann/say \"hi\"\\/windows", "/opt/ends in backslash\\"},
        {"/home/ann/tab\there", "/opt/\"quoted\""},
    };
    for (const auto& c : cases) {
        const QString windowsDir = QString::fromUtf8(c.windowsDir);
        const QString folder = QString::fromUtf8(c.programFolder);
        SCOPED_TRACE(windowsDir.toStdString());
        EXPECT_EQ(platform::splitCommandLine(exportCommand(windowsDir, templates)),
                  QStringList({windowsDir + "\\REGEDIT.EXE", "/S", "/E", windowsDir + templates.file,
                               "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS", "Templates"}));
        EXPECT_EQ(platform::splitCommandLine(importCommand(windowsDir, windowsDir + "\\KRVLOG.000")),
                  QStringList({windowsDir + "\\REGEDIT.EXE", "/S", "/I", windowsDir + "\\KRVLOG.000"}));
        EXPECT_EQ(platform::splitCommandLine(configImportCommand(windowsDir, 2)),
                  QStringList({windowsDir + "\\regedit.exe", "/I/S", "CONFCFG.002"}));
        EXPECT_EQ(platform::splitCommandLine(uninstallerCommand(windowsDir, folder)),
                  QStringList({windowsDir + "\\zephlane-uninstall", "-n", folder + "\\install.log"}));
    }
}

class WindowsDirectoryPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("program")));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("windows")));
        ASSERT_TRUE(test::writeFile(program("zephlane-regedit"), "#!/bin/sh\n"));
        ASSERT_TRUE(test::writeFile(program("zephlane-uninstall"), "#!/bin/sh\n"));
    }
    QString program(const char* name) const { return m_dir.filePath(QString("program/") + name); }
    QString windows(const char* name) const { return m_dir.filePath(QString("windows/") + name); }
    void link() { linkWindowsDirectoryPrograms(m_dir.filePath("windows"), m_dir.filePath("program")); }

    QTemporaryDir m_dir;
};

TEST_F(WindowsDirectoryPrograms, LinksTheEditorAndTheUninstallerAndMendsStaleLinks)
{
    ASSERT_TRUE(QFile::link("/nowhere/zephlane-regedit", windows("REGEDIT.EXE")));
    link();
    EXPECT_EQ(QFileInfo(windows("REGEDIT.EXE")).symLinkTarget(), program("zephlane-regedit"));
    EXPECT_EQ(QFileInfo(windows("zephlane-uninstall")).symLinkTarget(), program("zephlane-uninstall"));
    EXPECT_EQ(QDir(m_dir.filePath("windows")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"REGEDIT.EXE", "zephlane-uninstall"}));
    link();
    EXPECT_EQ(QDir(m_dir.filePath("windows")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
              2);
}

TEST_F(WindowsDirectoryPrograms, LeavesFilesOfItsOwnAndMissingProgramsAlone)
{
    ASSERT_TRUE(test::writeFile(windows("regedit.exe"), "the user's own"));
    QFile::remove(program("zephlane-uninstall"));
    link();
    EXPECT_EQ(test::readFile(windows("regedit.exe")), "the user's own");
    EXPECT_FALSE(QFileInfo(windows("zephlane-uninstall")).isSymLink());
}

} // namespace
} // namespace zl::optimizer
