/*
 * Seeds a registry file for the end-to-end tests. It opens the SQLite store at FILE, creates
 * KEY-PATH, stores NUMBER as a DWORD named VALUE-NAME, and reads it back. The exit code is 2 for a
 * wrong argument count, 1 for a store that cannot be used or any step that fails, and 0 only when
 * the value reads back equal.
 */
#include "platform/registry/sqlite_registry_store.h"
#include "stores/registry_access.h"

#include <QCoreApplication>
#include <QTextStream>

// registry_seed FILE KEY-PATH VALUE-NAME NUMBER: creates the key and stores the number.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Five arguments: the program's own name and the four of the usage line.
    if (args.size() != 5) {
        QTextStream(stderr) << "usage: registry_seed FILE KEY-PATH VALUE-NAME NUMBER\n";
        return 2;
    }
    zl::platform::SqliteRegistryStore store(args[1]);
    if (!store.isAvailable()) {
        QTextStream(stderr) << store.problem() << '\n';
        return 1;
    }
    const zl::stores::RegistryAccess registry(store);
    if (registry.CreateKey(args[2]) != zl::platform::RegistryStatus::Ok ||
        registry.SetDwordValue(args[2], args[3], args[4].toInt()) != zl::platform::RegistryStatus::Ok)
        return 1;
    // Reading back catches a store that accepts the write but keeps something else; a value that
    // cannot be read gives no answer, which value_or turns into a failure.
    return registry.GetDwordValue(args[2], args[3]).equals(args[4].toInt()).value_or(false) ? 0 : 1;
}
