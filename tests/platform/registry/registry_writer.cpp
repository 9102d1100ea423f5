#include "platform/registry/sqlite_registry_store.h"

#include <QString>
#include <cstdio>

using namespace zl::platform;

// registry_writer FILE NAME ROUNDS WRITES: ROUNDS times opens the registry file as a process of its own
// would, and writes WRITES numbers under HKEY_LOCAL_MACHINE\Writers\NAME, each write its own
// transaction. Exits 0 only when every open and every write succeeded.
int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: registry_writer FILE NAME ROUNDS WRITES\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString key = QStringLiteral("Writers\\") + QString::fromLocal8Bit(argv[2]);
    const int rounds = std::atoi(argv[3]);
    const int writes = std::atoi(argv[4]);
    int refused = 0;
    int number = 0;
    for (int round = 0; round < rounds; ++round) {
        SqliteRegistryStore store(path);
        if (!store.isAvailable()) {
            std::fprintf(stderr, "open refused: %s\n", qPrintable(store.problem()));
            ++refused;
            continue;
        }
        if (store.createKey(RegistryRoot::LocalMachine, key) != RegistryStatus::Ok)
            ++refused;
        for (int i = 0; i < writes; ++i, ++number) {
            const QByteArray data(reinterpret_cast<const char*>(&number), 4);
            if (store.setValue(RegistryRoot::LocalMachine, key, QString::number(number), {RegDword, data}) !=
                RegistryStatus::Ok)
                ++refused;
        }
    }
    if (refused > 0)
        std::fprintf(stderr, "%d calls refused\n", refused);
    return refused == 0 ? 0 : 1;
}
