#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace zl::platform {

// Facts about the running system that the program shows or builds paths from.
namespace system_facts {

// Total physical memory in bytes, or nothing when the system does not tell.
std::optional<std::uint64_t> totalPhysicalMemory();

// The running system's name for people, from os-release (PRETTY_NAME), or empty.
QString systemName();
// PRETTY_NAME from the text of an os-release file, without its quotes; empty when it has none.
QString prettyNameFromOsRelease(const QByteArray& osRelease);

// The folder that holds the running program file.
QString programFolder();
// The running program file itself, links resolved.
QString programFile();

// The locale that chooses the language of messages: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, or empty when none is.
QString messagesLocale();

// The user's data folder ($XDG_DATA_HOME, normally ~/.local/share).
QString userDataFolder();

} // namespace system_facts
} // namespace zl::platform
