/*
 * Tests ProfileText reads and writes against a win.ini kept in a temporary directory, addressed
 * with backslash paths and with names in a case that differs from the file on disk. SetUp writes
 * the file with CRLF line ends, a Direct3D section, and a Long section whose value has 3500
 * characters. A read is expected to give back only the first MaxValueChars of that value, so the
 * test relies on MaxValueChars being no more than 3500. The helpers read the file back as bytes
 * and list the directory, so each test can check both the content and that no second file
 * appeared.
 */
#include "stores/profile_text.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zl::stores {
namespace {

// The program names files as WindowsDir + "\WIN.INI"; on disk the file is "win.ini".
class ProfileTextFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary directory can fail to be created; the ASSERT in SetUp stops the test before
        // any file work.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            test::writeFile(m_dir.filePath(QStringLiteral("win.ini")),
                            "[Direct3D]\r\nMMX Fastpath=0\r\n[Long]\r\nValue=" + QByteArray(3500, 'v') + "\r\n"));
    }

    // The path Qt gives uses forward slashes, so adding "\\WIN.INI" produces a path with mixed
    // separators.
    QString windowsDir() const { return m_dir.path(); }

    QByteArray winIni() const { return test::readFile(m_dir.filePath(QStringLiteral("win.ini"))); }

    // Only files are listed, so a second, differently cased copy of win.ini would show up as an
    // extra entry.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files); }

private:
    QTemporaryDir m_dir;
};

TEST_F(ProfileTextFile, ReadsThroughABackslashPathRegardlessOfCase)
{
    // Builds the same path with every separator turned into a backslash, so the loop covers both
    // the mixed and the all-backslash form.
    QString allBackslashes = windowsDir() + QStringLiteral("/WIN.INI");
    allBackslashes.replace(u'/', u'\\');
    for (const QString& file : {windowsDir() + QStringLiteral("\\WIN.INI"), allBackslashes}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(ProfileText::ReadProfileText(QStringLiteral("Direct3D"), QStringLiteral("MMX Fastpath"), file),
                  QStringLiteral("0"));
        EXPECT_EQ(ProfileText::ReadProfileText(QStringLiteral("Long"), QStringLiteral("Value"), file),
                  QString(ProfileText::MaxValueChars, u'v'));
        // A missing key gives an empty string, and so does a file that does not exist.
        EXPECT_EQ(ProfileText::ReadProfileText(QStringLiteral("Direct3D"), QStringLiteral("Missing"), file), QString());
    }
    EXPECT_EQ(ProfileText::ReadProfileText(QStringLiteral("boot"), QStringLiteral("shell"),
                                           windowsDir() + QStringLiteral("\\SYSTEM.INI")),
              QString());
}

TEST_F(ProfileTextFile, WritesTheFileThatExistsInAnotherCase)
{
    // The section and key are given in a different case; the expected bytes keep the file's own
    // spelling, change only the value, and leave the Long section after it.
    ProfileText::WriteProfileText(QStringLiteral("DIRECT3D"), QStringLiteral("mmx fastpath"), QStringLiteral("1"),
                                  windowsDir() + QStringLiteral("\\WIN.INI"));
    EXPECT_TRUE(winIni().startsWith("[Direct3D]\r\nMMX Fastpath=1\r\n[Long]\r\n"));
    // The write went into the existing win.ini and created no WIN.INI beside it.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("win.ini")});
}

TEST_F(ProfileTextFile, CreatesAMissingFileWithTheNameAsGiven)
{
    const QString file = windowsDir() + QStringLiteral("\\system.ini");
    ProfileText::WriteProfileText(QStringLiteral("386Enh"), QStringLiteral("MaxBPs"), QStringLiteral("768"), file);
    // The new file is found again through names in a different case, and the listing shows it
    // under the lowercase name exactly as given.
    EXPECT_EQ(ProfileText::ReadProfileText(QStringLiteral("386enh"), QStringLiteral("maxbps"), file),
              QStringLiteral("768"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("system.ini"), QStringLiteral("win.ini")}));
}

TEST_F(ProfileTextFile, AFailedWriteChangesNothing)
{
    const QByteArray before = winIni();
    // A value with a line break, and then a file in a directory that does not exist, must both
    // leave win.ini byte for byte as it was.
    ProfileText::WriteProfileText(QStringLiteral("Direct3D"), QStringLiteral("MMX Fastpath"), QStringLiteral("a\nb"),
                                  windowsDir() + QStringLiteral("\\WIN.INI"));
    ProfileText::WriteProfileText(QStringLiteral("Direct3D"), QStringLiteral("MMX Fastpath"), QStringLiteral("1"),
                                  windowsDir() + QStringLiteral("\\Missing\\WIN.INI"));
    EXPECT_EQ(winIni(), before);
    // AllEntries also lists directories, so a Missing directory created by the second write would
    // make this check fail.
    EXPECT_EQ(QDir(windowsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("win.ini")});
}

} // namespace
} // namespace zl::stores
