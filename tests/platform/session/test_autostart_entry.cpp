/*
 * Tests the autostart entry helpers: quoting one argument for an Exec line, finding the entry's
 * path from XDG_CONFIG_HOME or else HOME's .config, and writing and removing the entry file. Each
 * path test points those variables at a temporary folder through ScopedVariable, so the path
 * functions see only that folder.
 */
#include "platform/session/autostart_entry.h"
#include "support/files.h"
#include "support/scoped_variable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::platform {
namespace {

TEST(AutostartEntry, CommandArgumentsAreQuotedWhereTheRulesAskForIt)
{
    // An argument gets double quotes only when it has a space, quote, dollar, backquote or
    // backslash, or is empty, and each of the last four gets a backslash in front; a percent sign
    // is doubled whether quoted or not.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/zephlane/zephlane", "/usr/lib/zephlane/zephlane"},
        {"/HIDE", "/HIDE"},
        {"/opt/my apps/zephlane", "\"/opt/my apps/zephlane\""},
        {"/opt/a\"b$c`d\\e/z", "\"/opt/a\\\"b\\$c\\`d\\\\e/z\""},
        {"/opt/100%/z", "/opt/100%%/z"},
        {"", "\"\""},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(desktopCommandArgument(argument), quoted) << argument;
}

TEST(AutostartEntry, IsWrittenIntoTheConfigurationFolderAndRemoved)
{
    QTemporaryDir dir;
    const test::ScopedVariable config("XDG_CONFIG_HOME", dir.filePath("conf").toUtf8());
    const QString path = dir.filePath("conf/autostart/zephlane.desktop");
    EXPECT_EQ(autostartEntryPath("zephlane.desktop"), path);

    ASSERT_TRUE(writeAutostartEntry("zephlane.desktop", "Zephlane", "/opt/my apps/zephlane", {"/HIDE"}));
    EXPECT_EQ(test::readFile(path), "[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Name=Zephlane\n"
                                    "TryExec=/opt/my apps/zephlane\n"
                                    "Exec=\"/opt/my apps/zephlane\" /HIDE\n"
                                    "Terminal=false\n");
    // In a string value the backslashes that quoting added are escaped once more.
    ASSERT_TRUE(writeAutostartEntry("zephlane.desktop", "Zephlane", "/opt/a\\b", {"/HIDE"}));
    // Worked through: the path /opt/a\b gets one backslash from quoting, giving /opt/a\\b, and
    // string escaping doubles both, leaving four backslashes in the file.
    EXPECT_TRUE(test::readFile(path).contains("\nExec=\"/opt/a\\\\\\\\b\" /HIDE\n"));

    EXPECT_TRUE(removeAutostartEntry("zephlane.desktop"));
    EXPECT_FALSE(QFile::exists(path));
    // Removing an entry that no longer exists still reports success.
    EXPECT_TRUE(removeAutostartEntry("zephlane.desktop"));
}

TEST(AutostartEntry, WithoutXdgConfigHomeItLivesInDotConfig)
{
    QTemporaryDir dir;
    // With XDG_CONFIG_HOME unset, the path comes from HOME.
    const test::ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    const test::ScopedVariable home("HOME", dir.path().toUtf8());
    EXPECT_EQ(autostartEntryPath("zephlane.desktop"), dir.filePath(".config/autostart/zephlane.desktop"));
}

} // namespace
} // namespace zl::platform
