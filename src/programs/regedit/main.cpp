/*
 * Command-line registry editor that turns the arguments into one command. Help and bad arguments
 * are answered without touching the store. Any other command opens the user's SQLite registry
 * file, gives a newly created file the default keys, and runs the command against it. Exit codes
 * are the regedit program's named results.
 */
#include "platform/files/program_paths.h"
#include "platform/regedit/regedit_command_line.h"
#include "platform/regedit/regedit_program.h"
#include "platform/registry/sqlite_registry_store.h"
#include "platform/system/system_facts.h"
#include "stores/default_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace zl;
using namespace zl::platform::regedit;

int main(int argc, char* argv[])
{
    // Starts at index 1, so the program name is not parsed as an argument.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QString dataFolder = platform::system_facts::userDataFolder();
    // The callback lets the parser check whether a named command file exists, resolved against the
    // windows directory under the user data folder.
    const ParsedCommandLine parsed = parseCommandLine(arguments, [&dataFolder](const QString& file) {
        return QFileInfo(commandFilePath(file, platform::windowsDirectory(dataFolder))).isFile();
    });
    // Messages and help show only the file name of argv[0], not its folder.
    const QString programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (!parsed.command) {
        err << programName << ": " << parsed.error << ".\n\n" << helpText(programName);
        return BadArguments;
    }
    if (parsed.command->action == RegeditCommand::Action::Help) {
        out << helpText(programName);
        return Succeeded;
    }

    // Reached only with a valid command other than help, so those cases return before any registry
    // file is opened.
    platform::SqliteRegistryStore store(platform::registryFile(dataFolder));
    if (!store.isAvailable()) {
        err << store.problem() << '\n';
        return Failed;
    }
    // The first program to open a new registry gives it the keys a new user starts with.
    if (store.createdNew())
        stores::createDefaultKeys(store);
    return runCommand(*parsed.command, store, platform::windowsDirectory(dataFolder), out, err);
}
