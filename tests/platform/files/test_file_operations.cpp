/*
 * Tests the file helpers that take Windows-style paths, in a temporary folder holding win.ini, a
 * dot-named file and a folder named like a file. Names match in any case, only visible regular
 * files count, and a failed copy leaves the target as it was.
 */
#include "platform/files/file_operations.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::platform {
namespace {

class FileOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(test::writeFile(m_dir.filePath("win.ini"), "[windows]\r\n"));
        ASSERT_TRUE(test::writeFile(m_dir.filePath(".hidden"), "x"));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("KRVLOG.002")));
    }
    // Joins with a backslash, the way the program's own paths are written.
    QString named(const char* name) const { return m_dir.path() + "\\" + name; }

    QTemporaryDir m_dir;
};

TEST_F(FileOperations, AFileExistsRegardlessOfCaseUnlessItIsAFolderOrHidden)
{
    EXPECT_TRUE(FileExists(named("win.ini")));
    EXPECT_TRUE(FileExists(named("WIN.INI")));
    EXPECT_FALSE(FileExists(named("KRVLOG.002")));
    EXPECT_FALSE(FileExists(named(".hidden")));
    EXPECT_FALSE(FileExists(named("KRVLOG.000")));
}

TEST_F(FileOperations, CopiesOverTheFileThatExistsInAnotherCaseOrMakesIt)
{
    ASSERT_TRUE(test::writeFile(m_dir.filePath("KRVLOG.008"), "[old]\r\n"));
    // WIN.INI finds the existing win.ini, so the copy lands there instead of making a second file
    // that differs only in case.
    EXPECT_TRUE(CopyFileOver(named("KRVLOG.008"), named("WIN.INI")));
    EXPECT_EQ(test::readFile(m_dir.filePath("win.ini")), "[old]\r\n");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("WIN.INI")));

    // A target that doesn't exist is made under the name given.
    EXPECT_TRUE(CopyFileOver(named("win.ini"), named("KRVLOG.009")));
    EXPECT_EQ(test::readFile(m_dir.filePath("KRVLOG.009")), "[old]\r\n");
}

TEST_F(FileOperations, AFailedCopyLeavesTheTargetAsItWas)
{
    EXPECT_FALSE(CopyFileOver(named("missing"), named("win.ini")));
    EXPECT_FALSE(CopyFileOver(named("KRVLOG.002"), named("win.ini")));
    // The folder named in the target doesn't exist, so the copy fails.
    EXPECT_FALSE(CopyFileOver(named("win.ini"), named("no folder\\x")));
    EXPECT_EQ(test::readFile(m_dir.filePath("win.ini")), "[windows]\r\n");
    // The failed copies leave no stray file behind, hidden or not.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({".hidden", "win.ini"}));
}

TEST_F(FileOperations, WholeFilesAreReadWrittenAndRemoved)
{
    EXPECT_EQ(ReadWholeFile(named("WIN.INI")), QByteArray("[windows]\r\n"));
    EXPECT_FALSE(ReadWholeFile(named("missing")));
    EXPECT_FALSE(ReadWholeFile(named("KRVLOG.002")));
    EXPECT_TRUE(WriteWholeFile(named("new.restore"), "abc"));
    EXPECT_EQ(test::readFile(m_dir.filePath("new.restore")), "abc");
    EXPECT_TRUE(RemoveFile(named("NEW.RESTORE")));
    // Removing a file that isn't there counts as done.
    EXPECT_TRUE(RemoveFile(named("missing")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("new.restore")));
}

} // namespace
} // namespace zl::platform
