/*
 * Checks where registryFile and windowsDirectory put their paths. An environment variable chooses
 * the path when it is set and not empty. Otherwise a zephlane folder under the given data folder
 * is used, and it is created on the spot.
 */
#include "shell/program_paths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace zl::shell;

namespace {

// Sets or removes an environment variable for one test and puts it back afterwards.
class ScopedVariable {
public:
    // The prior value is read before set() runs. A variable that was unset is kept as nullopt and
    // is unset again on destruction, not left as an empty string.
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_saved); }

private:
    // An empty QByteArray is put as an empty variable, which is not the same as unsetting it; the
    // cases below use both forms.
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace

TEST(ProgramPaths, RegistryFileIsChosenByTheEnvironmentOrLivesInTheDataFolder)
{
    const struct {
        std::optional<QByteArray> variable;
        const char* expected; // relative to the data folder unless absolute
    } cases[] = {
        {std::nullopt, "zephlane/registry.db"},
        {QByteArray(), "zephlane/registry.db"},
        {QByteArray("/srv/other.db"), "/srv/other.db"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh data folder, so a zephlane folder made by one case cannot satisfy
        // the isDir check of the next.
        QTemporaryDir data;
        const ScopedVariable registry("ZEPHLANE_REGISTRY", c.variable);
        const QString expected = c.expected[0] == '/' ? QString(c.expected) : data.filePath(c.expected);
        EXPECT_EQ(registryFile(data.path()), expected);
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
        // A set WinDir is used as it stands, and no default folder is created beside it.
        if (c.expected) {
            EXPECT_EQ(folder, *c.expected);
            EXPECT_FALSE(QFileInfo::exists(data.filePath("zephlane")));
        } else {
            EXPECT_EQ(folder, data.filePath("zephlane/windows"));
            EXPECT_TRUE(QFileInfo(folder).isDir());
        }
    }
}
