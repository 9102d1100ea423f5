/*
 * Turns an installation log's text into file paths, line by line, and refuses the whole log at the
 * first line that is not a plain absolute path. readInstallLog reads the file in binary mode, so a
 * CR stays in the text for parseInstallLog to strip, and then parses it.
 */
#include "platform/uninstall/install_log.h"

#include <fstream>
#include <sstream>

namespace zl::platform::uninstall {

namespace {

// An absolute path that names exactly what it says: "/a/b", never "/a/../b", "/a/./b", "/a//b" or "/a/b/".
bool isPlainAbsolute(std::string_view entry)
{
    // A single "/" and any entry with a trailing slash fail here, before the parts are looked at.
    if (entry.size() < 2 || entry.front() != '/' || entry.back() == '/') {
        return false;
    }
    std::string_view rest = entry.substr(1);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Empty parts come from doubled slashes: in "/a//b" the rest after "a/" begins with a
        // slash, so its first part is empty.
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return true;
}

} // namespace

InstallLog parseInstallLog(std::string_view text)
{
    InstallLog log;
    // Empty lines are counted too, so the number in an error matches the line in the file.
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view entry = text.substr(0, newline);
        // A log written on or for another system may end its lines with CR LF.
        if (entry.ends_with('\r')) {
            entry.remove_suffix(1);
        }
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (entry.empty()) {
            continue;
        }
        if (!isPlainAbsolute(entry)) {
            // The error result carries no files, so a caller gets all of the log or none of it.
            return {{}, "line " + std::to_string(lineNumber) + " is not a plain absolute path: " + std::string(entry)};
        }
        log.files.emplace_back(entry);
    }
    return log;
}

InstallLog readInstallLog(const std::filesystem::path& log)
{
    std::ifstream file(log, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        return {{}, "cannot read " + log.string()};
    }
    return parseInstallLog(text.view());
}

} // namespace zl::platform::uninstall
