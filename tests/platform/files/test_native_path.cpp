/*
 * Tests nativePath, which finds the on-disk spelling of a path given in any case, with backslashes
 * or doubled or trailing separators. Parts that don't exist keep the case they were given in.
 */
#include "platform/files/native_path.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

class NativePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Sub")));
        // Four names that differ only in case test which entry is chosen.
        for (const char* name :
             {"win.ini", "Sub/Data.txt", "pROFILE.ini", "Profile.ini", "PROFILE.INI", "proFile.ini"}) {
            ASSERT_TRUE(test::writeFile(m_dir.filePath(QString::fromLatin1(name)), QByteArray()));
        }
    }

    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(NativePath, ResolvesNamesRegardlessOfCase)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    // A name that matches exactly keeps its spelling, so \Profile.ini gives Profile.ini. Otherwise
    // the lowest in code points wins: uppercase P and R sort before lowercase, so PROFILE.INI
    // beats pROFILE.ini, Profile.ini and proFile.ini for \profile.ini.
    const Case cases[] = {
        {"\\win.ini", "/win.ini"},
        {"\\WIN.INI", "/win.ini"},
        {"\\sub\\DATA.TXT", "/Sub/Data.txt"},
        {"\\\\Win.Ini", "/win.ini"},
        {"/sub//data.txt/", "/Sub/Data.txt"},
        {"\\Profile.ini", "/Profile.ini"},
        // Entries that differ only in case: the first in code-point order wins, whatever the listing order.
        {"\\profile.ini", "/PROFILE.INI"},
        {"\\New.ini", "/New.ini"},
        {"\\SUB\\New.ini", "/Sub/New.ini"},
        {"\\Missing\\WIN.INI", "/Missing/WIN.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(nativePath(root() + QString::fromLatin1(c.given)).toStdString(),
                  (root() + QString::fromLatin1(c.expected)).toStdString());
    }
}

TEST_F(NativePath, AcceptsAFullyBackslashedPath)
{
    // The temporary root is backslashed as well, so every separator arrives as a backslash.
    QString windowsStyle = root() + QStringLiteral("/SUB/data.TXT");
    windowsStyle.replace(u'/', u'\\');
    EXPECT_EQ(nativePath(windowsStyle), root() + QStringLiteral("/Sub/Data.txt"));
}

} // namespace
} // namespace zl::platform
