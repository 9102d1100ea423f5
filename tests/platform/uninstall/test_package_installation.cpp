/*
 * Checks that installedFromPackage reports a packaged copy for a folder holding a regular file
 * with the marker's name. A folder of that name or another file does not count, and neither does
 * the build's program folder.
 */
#include "platform/uninstall/package_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zl::platform;

// Only the marker file the package ships makes a copy a packaged one; the build's own program folder is none.
TEST(PackageInstallation, OnlyThePackagesMarkerFileMakesAPackagedCopy)
{
    // Only the marker's file name is used, so the copy must sit directly in the tested folder.
    const QString marker = QFileInfo(PACKAGE_MARKER_FILE).fileName();
    const struct {
        const char* what;
        std::function<bool(const QString& folder)> prepare;
        bool packaged;
    } cases[] = {
        {"an empty folder", [](const QString&) { return true; }, false},
        {"the package's marker",
         [&](const QString& folder) { return QFile::copy(PACKAGE_MARKER_FILE, folder + "/" + marker); }, true},
        {"a folder of the marker's name", [&](const QString& folder) { return QDir(folder).mkdir(marker); }, false},
        {"another file",
         [](const QString& folder) { return QFile::copy(PACKAGE_MARKER_FILE, folder + "/install.log"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh temporary folder, so files from an earlier case cannot decide a
        // later one.
        QTemporaryDir folder;
        ASSERT_TRUE(c.prepare(folder.path()));
        EXPECT_EQ(installedFromPackage(folder.path()), c.packaged);
    }
    EXPECT_FALSE(installedFromPackage(ZEPHLANE_PROGRAM_DIR));
}
