/*
 * Checks two pieces of install support. The first is uninstallerCommand, whose command line must
 * split back through platform::splitCommandLine into the uninstaller, "-n" and the install log,
 * whatever blanks, tabs, quotes or trailing backslashes the directories hold. The second is
 * linkWindowsDirectoryPrograms, which links the program folder's editor as REGEDIT.EXE and its
 * uninstaller into the windows directory. The linking tests each get a fresh temporary directory
 * holding stub scripts for both programs.
 */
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

TEST(CommandLines, StartTheUninstallerExactlyAsItTakesItsLog)
{
    // The directories are joined to the names with backslashes, and only the log path is quoted:
    // the uninstaller's own path stands bare.
    EXPECT_EQ(uninstallerCommand("C:\\WINDOWS", "C:\\Apps\\Tool"),
              "C:\\WINDOWS\\zephlane-uninstall -n \"C:\\Apps\\Tool\\install.log\"");
}

TEST(CommandLines, KeepPathsWithBlanksAndQuotesAsOneArgument)
{
    const struct {
        const char* windowsDir;
        const char* programFolder;
    } cases[] = {
        {"/home/ann/My Files/windows", "/opt/zephlane"},
        {"/home/ann/My  Files\twice/windows", "/opt/my apps/zephlane"},
        {"/home/ann/say \"hi\"\\/windows", "/opt/ends in backslash\\"},
        {"/home/ann/tab\there", "/opt/\"quoted\""},
    };
    // Each case makes a round trip: however uninstallerCommand quotes, splitting must give exactly
    // three arguments with both directories unchanged.
    for (const auto& c : cases) {
        const QString windowsDir = QString::fromUtf8(c.windowsDir);
        const QString folder = QString::fromUtf8(c.programFolder);
        SCOPED_TRACE(windowsDir.toStdString());
        EXPECT_EQ(platform::splitCommandLine(uninstallerCommand(windowsDir, folder)),
                  QStringList({windowsDir + "\\zephlane-uninstall", "-n", folder + "\\install.log"}));
    }
}

class WindowsDirectoryPrograms : public ::testing::Test {
protected:
    // Both stubs exist so that link() has targets; one test deletes a stub to show that a missing
    // program gets no link.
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
    // A dangling link already sits at REGEDIT.EXE; link() must point it at the program folder's
    // editor rather than leave or skip it.
    ASSERT_TRUE(QFile::link("/nowhere/zephlane-regedit", windows("REGEDIT.EXE")));
    link();
    EXPECT_EQ(QFileInfo(windows("REGEDIT.EXE")).symLinkTarget(), program("zephlane-regedit"));
    EXPECT_EQ(QFileInfo(windows("zephlane-uninstall")).symLinkTarget(), program("zephlane-uninstall"));
    EXPECT_EQ(QDir(m_dir.filePath("windows")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"REGEDIT.EXE", "zephlane-uninstall"}));
    // A second call changes nothing: the directory still holds just the two links.
    link();
    EXPECT_EQ(QDir(m_dir.filePath("windows")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
              2);
}

TEST_F(WindowsDirectoryPrograms, LeavesFilesOfItsOwnAndMissingProgramsAlone)
{
    // A regular file named regedit.exe in lowercase is not a link, and it must keep its content
    // after link() runs.
    ASSERT_TRUE(test::writeFile(windows("regedit.exe"), "the user's own"));
    QFile::remove(program("zephlane-uninstall"));
    link();
    EXPECT_EQ(test::readFile(windows("regedit.exe")), "the user's own");
    EXPECT_FALSE(QFileInfo(windows("zephlane-uninstall")).isSymLink());
}

} // namespace
} // namespace zl::optimizer
