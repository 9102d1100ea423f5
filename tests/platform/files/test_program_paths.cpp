/*
 * Tests how registryFile and windowsDirectory choose a path from the data folder passed in and
 * from an environment variable. Each case sets the variable through ScopedVariable for one fresh
 * temporary folder. An unset or empty variable means a default under that folder's zephlane
 * subfolder, and checking whether the subfolder exists shows that it is created only when the
 * default is chosen.
 */
#include "platform/files/program_paths.h"
#include "support/scoped_variable.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace zl::platform;

using zl::test::ScopedVariable;

TEST(ProgramPaths, RegistryFileIsChosenByTheEnvironmentOrLivesInTheDataFolder)
{
    // std::nullopt and an empty QByteArray are separate rows, so "unset" and "set but empty" are
    // both shown to fall back to the default.
    const struct {
        std::optional<QByteArray> variable;
        const char* expected; // relative to the data folder unless absolute
    } cases[] = {
        {std::nullopt, "zephlane/registry.db"},
        {QByteArray(), "zephlane/registry.db"},
        {QByteArray("/srv/other.db"), "/srv/other.db"},
    };
    for (const auto& c : cases) {
        QTemporaryDir data;
        const ScopedVariable registry("ZEPHLANE_REGISTRY", c.variable);
        // An absolute expectation is compared as it stands, and a relative one is resolved inside
        // this case's temporary folder: the first row expects <tmp>/zephlane/registry.db.
        const QString expected = c.expected[0] == '/' ? QString(c.expected) : data.filePath(c.expected);
        EXPECT_EQ(registryFile(data.path()), expected);
        // The zephlane folder exists exactly when the default was used, so an explicit path must
        // leave no folder behind.
        EXPECT_EQ(QFileInfo(data.filePath("zephlane")).isDir(), !c.variable || c.variable->isEmpty());
    }
}

TEST(ProgramPaths, WindowsDirectoryIsWinDirAsItStandsOrACreatedDefaultWhenUnsetOrEmpty)
{
    const struct {
        std::optional<QByteArray> variable;
        std::optional<QString> expected; // nothing: the default folder
    } cases[] = {
        {QByteArray("/opt/windows"), QString("/opt/windows")},
        {QByteArray(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        QTemporaryDir data;
        const ScopedVariable winDir("WinDir", c.variable);
        const QString folder = windowsDirectory(data.path());
        if (c.expected) {
            EXPECT_EQ(folder, *c.expected);
            // A WinDir given as it stands must not create the default folder as a side effect.
            EXPECT_FALSE(QFileInfo::exists(data.filePath("zephlane")));
        } else {
            EXPECT_EQ(folder, data.filePath("zephlane/windows"));
            EXPECT_TRUE(QFileInfo(folder).isDir());
        }
    }
}
