// zephlane-uninstall: removes what the installation of Zephlane put on the computer, as its log lists it.

#include "platform/uninstall/install_log.h"
#include "platform/uninstall/uninstaller.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

using namespace zl::platform::uninstall;

namespace {

// A failed removal gives 1; a bad command line or an unreadable log gives 2.
constexpr int failed = 1;
constexpr int usageError = 2;

void printUsage(std::ostream& out)
{
    out << "Usage: zephlane-uninstall [-n] LOG\n"
           "Removes the files that the installation of Zephlane lists in LOG (install.log in the program\n"
           "folder), then the folders below the program folder that became empty. Nothing else is touched.\n"
           "\n"
           "  -n      remove without asking first\n"
           "  --help  show this text\n";
}

// Only the exact answers "y", "Y" or "yes" count as consent; an empty line, any other text or end
// of input gives false.
bool confirmed(std::size_t count)
{
    std::cout << "Remove the " << count << " files that the installation of Zephlane put on this computer? [y/N] "
              << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

} // namespace

int main(int argc, char* argv[])
{
    bool ask = true;
    std::string logPath;
    // Arguments are checked in order, so "-x --help" stops with code 2 before --help is seen,
    // while "--help -x" prints help and gives 0.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(std::cout);
            return 0;
        }
        if (argument == "-n") {
            ask = false;
        } else if (logPath.empty() && !argument.empty() && argument.front() != '-') {
            logPath = argument;
        } else {
            printUsage(std::cerr);
            return usageError;
        }
    }
    if (logPath.empty()) {
        printUsage(std::cerr);
        return usageError;
    }

    // The restore names the log as the program writes paths, "<program folder>\install.log": a backslash
    // separates folders there.
    std::replace(logPath.begin(), logPath.end(), '\\', '/');
    // An error from reading the log ends the run before anything is asked or removed.
    const InstallLog log = readInstallLog(logPath);
    if (!log.error.empty()) {
        std::cerr << "zephlane-uninstall: " << logPath << ": " << log.error << "; nothing was removed.\n";
        return usageError;
    }
    // The count asked about is the log's own list; the translators' copy added below is not in it.
    if (ask && !confirmed(log.files.size())) {
        std::cout << "Nothing was removed.\n";
        return 0;
    }
    std::vector<std::filesystem::path> files = log.files;
    // The translators' copy of the English language file, which the program makes in its own folder.
    std::error_code error;
    // The copy is looked for beside the log: for /opt/z/install.log it is /opt/z/English.txt. A
    // relative log path is made absolute from the current folder.
    const std::filesystem::path translatorsCopy =
        std::filesystem::absolute(logPath, error).lexically_normal().parent_path() / "English.txt";
    // symlink_status keeps a symbolic link named English.txt from counting as a regular file, and
    // a path the log already lists is not added twice.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(translatorsCopy, error)) &&
        std::find(files.begin(), files.end(), translatorsCopy) == files.end()) {
        files.push_back(translatorsCopy);
    }
    const UninstallReport report = removeInstalledFiles(files, logPath);
    for (const std::string& message : report.failures) {
        std::cerr << "zephlane-uninstall: cannot remove " << message << '\n';
    }
    // When every listed file was already gone and nothing failed, a short note replaces the
    // summary and the exit is 0.
    if (report.removedFiles == 0 && report.failures.empty() && report.missingFiles > 0) {
        std::cout << "No file the log lists was there (" << report.missingFiles << " listed); nothing was removed.\n";
        return 0;
    }
    std::cout << "Removed " << report.removedFiles << " files and " << report.removedFolders << " folders.";
    if (report.missingFiles > 0) {
        std::cout << ' ' << report.missingFiles << " listed files were already gone.";
    }
    std::cout << '\n';
    // Failures with nothing removed get one more line on standard error; the return below then
    // gives 1.
    if (!report.failures.empty() && report.removedFiles == 0) {
        std::cerr << "zephlane-uninstall: nothing was removed.\n";
    }
    // Files that were already gone do not count as failures.
    return report.failures.empty() ? 0 : failed;
}
