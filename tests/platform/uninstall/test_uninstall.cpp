/*
 * Tests the uninstaller. parseInstallLog turns log text into absolute paths, or gives an error
 * naming the first bad line. readInstallLog reports a log it cannot read. removeInstalledFiles
 * deletes the listed entries and counts what it removed, what was already missing and what failed.
 * installationFolder derives the prefix from the log's place. The fixture builds real trees in a
 * temporary folder, and tree() compares what remains.
 */
#include "platform/uninstall/install_log.h"
#include "platform/uninstall/uninstaller.h"
#include "support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zl::platform::uninstall {
namespace {

namespace fs = std::filesystem;

TEST(InstallLog, TakesOnlyPlainAbsolutePaths)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<fs::path> files;
        const char* error;
    };
    // On any bad line the whole log is refused and no files come back, even when earlier lines
    // were valid. The error quotes the raw line, including a leading blank. Spaces inside a name
    // are kept, a carriage return before a line feed is dropped, and a lone one stays in the name.
    const Case cases[] = {
        {"empty", "", {}, ""},
        {"entries", "/p/lib/zephlane/zephlane\n/p/bin/zephlane\n", {"/p/lib/zephlane/zephlane", "/p/bin/zephlane"}, ""},
        {"no line end at the end", "/p/a", {"/p/a"}, ""},
        {"empty lines are passed over", "\n/p/a\n\n/p/b a\n", {"/p/a", "/p/b a"}, ""},
        {"relative entry",
         "/p/a\nlib/zephlane/zephlane\n",
         {},
         "line 2 is not a plain absolute path: lib/zephlane/zephlane"},
        {"parent part",
         "/p/lib/../../etc/passwd\n",
         {},
         "line 1 is not a plain absolute path: /p/lib/../../etc/passwd"},
        {"current part", "/p/./a\n", {}, "line 1 is not a plain absolute path: /p/./a"},
        {"doubled slash", "/p//a\n", {}, "line 1 is not a plain absolute path: /p//a"},
        {"trailing slash", "/p/a/\n", {}, "line 1 is not a plain absolute path: /p/a/"},
        {"root", "/\n", {}, "line 1 is not a plain absolute path: /"},
        {"blank before the path", " /p/a\n", {}, "line 1 is not a plain absolute path:  /p/a"},
        {"carriage return and line feed", "/p/a\r\n/p/b\r\n\r\n/p/c", {"/p/a", "/p/b", "/p/c"}, ""},
        {"carriage return alone stays in the name", "/p/a\r/p/b\n", {"/p/a\r/p/b"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Success and failure share one result: the error is empty on success, and files is empty
        // whenever the error is set.
        const InstallLog log = parseInstallLog(c.text);
        EXPECT_EQ(log.files, c.files);
        EXPECT_EQ(log.error, c.error);
    }
}

TEST(InstallLog, ReportsALogThatCannotBeRead)
{
    EXPECT_EQ(readInstallLog("/nonexistent-folder/install.log").error, "cannot read /nonexistent-folder/install.log");
}

// An installed tree in a temporary prefix: the program folder <prefix>/lib/zephlane with the log, files
// elsewhere under the prefix, and things the installation did not put there.
class Uninstaller : public ::testing::Test {
protected:
    // Every helper builds paths under this folder, so a folder that could not be created stops the
    // test first.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // at("") is the temporary root itself, which tree() uses both to walk and to relativise.
    fs::path at(const std::string& relative) const { return fs::path(m_dir.path().toStdString()) / relative; }

    // Parent folders are created first, so any depth can be asked for, and the file gets one byte
    // of content.
    fs::path file(const std::string& relative) const
    {
        const fs::path path = at(relative);
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(test::writeFile(QString::fromStdString(path.string()), "x"));
        return path;
    }

    // The target is stored as given: a relative one such as ../lib/zephlane/zephlane resolves from
    // the link's own folder. It need not exist.
    fs::path link(const std::string& relative, const fs::path& target) const
    {
        const fs::path path = at(relative);
        fs::create_directories(path.parent_path());
        fs::create_symlink(target, path);
        return path;
    }

    // The log sits in the program folder, <prefix>/lib/zephlane, which is where installationFolder
    // looks for a prefix.
    fs::path log() const { return at("prefix/lib/zephlane/install.log"); }

    // Everything below the temporary folder, as paths relative to it.
    std::vector<std::string> tree() const
    {
        std::vector<std::string> paths;
        // The directory iterator does not follow links to folders by default, so a link is listed
        // once and its target's contents are not.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(at(""))) {
            paths.push_back(fs::relative(entry.path(), at("")).string());
        }
        // Sorting makes the comparison independent of the order the filesystem gives.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(Uninstaller, RemovesTheListedFilesAndNothingElse)
{
    // Eight entries: two links, one entry never created, and the log itself, which is listed like
    // any other file.
    const std::vector<fs::path> files = {
        file("prefix/lib/zephlane/zephlane"),
        file("prefix/lib/zephlane/English.lng"),
        file("prefix/lib/zephlane/data/deep/picture.svg"),
        file("prefix/share/applications/zephlane.desktop"),
        link("prefix/bin/zephlane", "../lib/zephlane/zephlane"),
        link("prefix/lib/zephlane/outside", at("outside/target.txt")),
        at("prefix/lib/zephlane/already-gone.lng"),
        file("prefix/lib/zephlane/install.log"),
    };
    // Neither of these files is listed, so both must survive.
    file("prefix/lib/zephlane/foreign.txt");
    file("outside/target.txt");
    // This folder was empty before removal, so it stays; only folders the removal emptied go.
    fs::create_directories(at("prefix/lib/zephlane/empty-before"));

    const UninstallReport report = removeInstalledFiles(files, log());

    EXPECT_TRUE(report.failures.empty());
    // Seven is the eight entries minus already-gone.
    EXPECT_EQ(report.removedFiles, 7u);
    EXPECT_EQ(report.removedFolders, 2u); // data/deep and data, which the removal emptied
    // Folders outside the program folder stay even when empty: they may have been there before.
    const std::vector<std::string> expected = {
        "outside",
        "outside/target.txt",
        "prefix",
        "prefix/bin",
        "prefix/lib",
        "prefix/lib/zephlane",
        "prefix/lib/zephlane/empty-before",
        "prefix/lib/zephlane/foreign.txt",
        "prefix/share",
        "prefix/share/applications",
    };
    // outside/target.txt remains although a listed link pointed at it: the link goes, not its
    // target.
    EXPECT_EQ(tree(), expected);
}

TEST_F(Uninstaller, RemovesTheProgramFolderWhenItBecomesEmpty)
{
    // Once the listed log goes, the program folder is empty and is removed, while prefix/lib
    // outside it stays.
    const std::vector<fs::path> files = {file("prefix/lib/zephlane/zephlane"), file("prefix/lib/zephlane/install.log")};
    const UninstallReport report = removeInstalledFiles(files, log());
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(tree(), (std::vector<std::string>{"prefix", "prefix/lib"}));
}

TEST_F(Uninstaller, KeepsTheLogWhenAFileCannotBeRemoved)
{
    fs::create_directories(at("prefix/lib/zephlane/folder"));
    // The listed folder cannot be removed as a file. The other file still goes, but the log is
    // kept, so the program folder is not empty and stays.
    const std::vector<fs::path> files = {at("prefix/lib/zephlane/folder"), file("prefix/lib/zephlane/zephlane"),
                                         file("prefix/lib/zephlane/install.log")};
    const UninstallReport report = removeInstalledFiles(files, log());
    EXPECT_EQ(report.failures,
              std::vector<std::string>{at("prefix/lib/zephlane/folder").string() + ": is a folder, not a file"});
    EXPECT_EQ(tree(), (std::vector<std::string>{"prefix", "prefix/lib", "prefix/lib/zephlane",
                                                "prefix/lib/zephlane/folder", "prefix/lib/zephlane/install.log"}));
}

TEST(InstallationFolder, IsThePrefixOfAProgramFolderElseTheLogsFolder)
{
    // A log in lib/zephlane gives the folder two levels up, and spaces are kept.
    EXPECT_EQ(installationFolder("/opt/my apps/lib/zephlane/install.log"), "/opt/my apps");
    // The path is normalised first, so the .. part still finds lib/zephlane and gives /usr.
    EXPECT_EQ(installationFolder("/usr/lib/zephlane/../zephlane/install.log"), "/usr");
    // Any other folder holding the log is itself the result.
    EXPECT_EQ(installationFolder("/opt/zephlane/install.log"), "/opt/zephlane");
    EXPECT_EQ(installationFolder("/opt/lib/other/install.log"), "/opt/lib/other");
    // With lib/zephlane directly under the root, the prefix is / itself.
    EXPECT_EQ(installationFolder("/lib/zephlane/install.log"), "/");
}

// What a log can ask for that is not the installation's to remove: the uninstaller leaves everything outside.
TEST_F(Uninstaller, NeverRemovesAnythingOutsideTheInstallation)
{
    // Both outside files are checked after every case, and outside is never wiped between cases.
    file("outside/target.txt");
    file("outside/folder/inner.txt");
    const struct {
        const char* name;
        std::function<std::vector<fs::path>()> make;
        std::size_t removed;
        std::size_t failures;
    } cases[] = {
        {"an entry outside the prefix refuses the log",
         [&] {
             // One entry outside the prefix refuses the whole log: the valid program file is not
             // removed either, and there is one failure.
             return std::vector<fs::path>{file("prefix/lib/zephlane/zephlane"), at("outside/target.txt")};
         },
         0, 1},
        {"a folder on the way that is a link is not followed",
         [&] {
             // data is a link to outside/folder, so inner.txt reached through it fails. The
             // program file and the data link itself are removed, giving two.
             return std::vector<fs::path>{file("prefix/lib/zephlane/zephlane"),
                                          at("prefix/lib/zephlane/data/inner.txt"),
                                          link("prefix/lib/zephlane/data", at("outside/folder"))};
         },
         2, 1},
        {"a folder swapped for a link is not followed",
         [&] {
             // The folder is replaced by a link after the file was listed, so the listed path now
             // runs through the link and is not followed.
             const std::vector<fs::path> files{file("prefix/lib/zephlane/zephlane"),
                                               file("prefix/share/swapped/inner.txt")};
             fs::remove_all(at("prefix/share/swapped"));
             link("prefix/share/swapped", at("outside/folder"));
             return files;
         },
         1, 1},
        {"a file swapped for a link goes as a link",
         [&] {
             // English.lng is a link to an outside file; it is removed as a link and counts as
             // removed, and its target stays.
             return std::vector<fs::path>{file("prefix/lib/zephlane/zephlane"),
                                          link("prefix/lib/zephlane/English.lng", at("outside/target.txt"))};
         },
         2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UninstallReport report = removeInstalledFiles(c.make(), log());
        EXPECT_EQ(report.removedFiles, c.removed);
        EXPECT_EQ(report.failures.size(), c.failures);
        EXPECT_TRUE(fs::exists(at("outside/target.txt")));
        EXPECT_TRUE(fs::exists(at("outside/folder/inner.txt")));
        // The program file stays only in the case that refuses the log, which is the one case
        // where nothing is removed.
        EXPECT_EQ(fs::is_regular_file(at("prefix/lib/zephlane/zephlane")), c.removed == 0);
        // The prefix is wiped after each case, so the next case's make() starts from an empty
        // prefix.
        fs::remove_all(at("prefix"));
    }
}

TEST_F(Uninstaller, CountsListedFilesThatWereNotThereAsNotRemoved)
{
    // One missing entry sits in an existing folder and one in a folder that does not exist. Both
    // count as missing, not as failures, and the two real files are removed.
    const std::vector<fs::path> files = {at("prefix/lib/zephlane/gone"), file("prefix/lib/zephlane/zephlane"),
                                         at("prefix/lib/missing/gone"), file("prefix/lib/zephlane/install.log")};
    const UninstallReport report = removeInstalledFiles(files, log());
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(report.removedFiles, 2u);
    EXPECT_EQ(report.missingFiles, 2u);
}

} // namespace
} // namespace zl::platform::uninstall
