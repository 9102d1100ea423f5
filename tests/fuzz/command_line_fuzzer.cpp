// Command lines: the splitter the processes are started with, the quoting that must survive it, and the
// registry editor's reading of the words it gets.

#include "platform/processes/command_line.h"
#include "platform/regedit/regedit_command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace zl::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList words = splitCommandLine(line);

    // Each word, quoted for a command line, comes back from the splitter as it was.
    QStringList quoted;
    for (const QString& word : words)
        quoted << commandLineArgument(word);
    if (splitCommandLine(quoted.join(u' ')) != words) {
        std::fprintf(stderr, "quoting changed the words of: %s\n", line.toUtf8().constData());
        std::abort();
    }

    // A word that starts like a switch and names no file is never a file to import.
    const auto parsed = regedit::parseCommandLine(words, [](const QString&) { return false; });
    if (parsed.command && parsed.command->action == regedit::RegeditCommand::Action::Import) {
        for (const QString& file : parsed.command->files)
            if (file.startsWith(u'-') || file.startsWith(u'/'))
                std::abort();
    }
    return 0;
}
