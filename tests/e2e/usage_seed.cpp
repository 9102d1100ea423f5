#include "platform/history/sqlite_usage_store.h"
#include "platform/system/wall_clock.h"

#include <QCoreApplication>
#include <QTextStream>

// usage_seed FILE INTERFACE COUNTED HOURS BYTES: keeps BYTES received and twice that sent in each of the last
// HOURS hours up to the current one, for the interface, counted (1) or not (0).
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        QTextStream(stderr) << "usage: usage_seed FILE INTERFACE COUNTED HOURS BYTES\n";
        return 2;
    }
    zl::platform::SqliteUsageStore store(args[1]);
    if (!store.isAvailable()) {
        QTextStream(stderr) << store.problem() << '\n';
        return 1;
    }
    const std::int64_t now = zl::platform::SystemWallClock().utcSeconds();
    const std::int64_t hour = now - now % 3600;
    const std::uint64_t bytes = args[5].toULongLong();
    std::vector<zl::platform::UsageRow> rows;
    for (int back = args[4].toInt() - 1; back >= 0; --back)
        rows.push_back({args[2], hour - back * 3600, bytes, 2 * bytes});
    zl::platform::InterfaceMark mark;
    mark.id = "name:" + args[2];
    mark.name = args[2];
    mark.counted = args[3] == "1";
    for (auto& row : rows)
        row.interface = mark.id;
    return store.write(rows, {&mark, 1}, 0) == zl::platform::UsageWrite::Written ? 0 : 1;
}
