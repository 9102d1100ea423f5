/*
 * Checks that fileStamp tells every way a file may be saved apart from the stamp taken before it,
 * and when a stamp counts as settled. The file is aged before the cases, since test::ageFile is
 * what turns a just-written file settled. Each case is then compared with a stamp taken right
 * before it.
 */
#include "platform/files/file_stamp.h"
#include "support/files.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

TEST(FileStamp, EachWayOfSavingAFileChangesItsStamp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("English.lng");
    const QString other = dir.filePath("saved.tmp");
    struct Case {
        const char* name;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"written in place, longer", [&] { return test::writeFile(path, "[Language]\nBot1=Status, longer\n"); }},
        {"written in place, as long, then dated back",
         [&] { return test::writeFile(path, "[Language]\nBot1=Statut\n") && test::ageFile(path); }},
        {"replaced by another file of the same size",
         [&] {
             // The replacement has the same size as the file it replaces and is aged too, so the
             // stamp must change for more than a new size or a newer time.
             return test::writeFile(other, "[Language]\nBot1=Status\n") && test::ageFile(other) &&
                    QFile::remove(path) && QFile::rename(other, path);
         }},
        {"dated anew",
         [&] {
             QFile file(path);
             return file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
         }},
        {"removed", [&] { return QFile::remove(path); }},
    };
    ASSERT_TRUE(test::writeFile(path, "[Language]\nBot1=Status\n") && test::ageFile(path));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileStamp before = fileStamp(path);
        // A stamp of an unchanged file must repeat exactly.
        EXPECT_EQ(fileStamp(path), before) << "asked twice";
        ASSERT_TRUE(c.save());
        EXPECT_NE(fileStamp(path), before);
    }
    // The last case removed the file, and the stamp tells so.
    EXPECT_FALSE(fileStamp(path).exists);
}

TEST(FileStamp, OnlyAFileWrittenJustNowIsUnsettled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("English.lng");
    ASSERT_TRUE(test::writeFile(path, "[Language]\n"));
    EXPECT_FALSE(fileStamp(path).isSettled());
    ASSERT_TRUE(test::ageFile(path));
    EXPECT_TRUE(fileStamp(path).isSettled());
    // A file dated well ahead of the clock gets a time of now when it is saved next.
    QFile file(path);
    // An hour ahead of the clock, the time is not taken as a fresh write, so the file still counts
    // as settled.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    EXPECT_TRUE(fileStamp(path).isSettled());
    // A missing file counts as settled too.
    EXPECT_TRUE(fileStamp(dir.filePath("missing.lng")).isSettled());
}

} // namespace
} // namespace zl::platform
