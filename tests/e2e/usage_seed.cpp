#include "platform/history/sqlite_usage_store.h"
#include "platform/system/wall_clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cmath>

// usage_seed FILE INTERFACE COUNTED HOURS BYTES [--like-a-home]: keeps BYTES received and twice that sent in each of
// the last HOURS hours up to the current one, for the interface, counted (1) or not (0); with --like-a-home, BYTES
// is the busiest hour's and the others follow a home's day (quiet at night, busy in the evening, more at weekends).
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool home = args.size() == 7 && args[6] == "--like-a-home";
    if (args.size() != 6 && !home) {
        QTextStream(stderr) << "usage: usage_seed FILE INTERFACE COUNTED HOURS BYTES [--like-a-home]\n";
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
    for (int back = args[4].toInt() - 1; back >= 0; --back) {
        const std::int64_t start = hour - back * 3600;
        std::uint64_t received = bytes;
        std::uint64_t sent = 2 * bytes;
        if (home) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
            const double evening = 0.5 + 0.5 * std::sin((local.time().hour() - 14) * M_PI / 12);
            const double weekend = local.date().dayOfWeek() >= 6 ? 1.0 : 0.7;
            const double day = 0.6 + 0.4 * std::sin(static_cast<double>(local.date().dayOfYear()) * 1.7);
            received = static_cast<std::uint64_t>(static_cast<double>(bytes) * evening * weekend * day);
            sent = received / 8;
        }
        rows.push_back({args[2], start, received, sent});
    }
    zl::platform::InterfaceMark mark;
    mark.id = "name:" + args[2];
    mark.name = args[2];
    mark.counted = args[3] == "1";
    for (auto& row : rows)
        row.interface = mark.id;
    return store.write(rows, {&mark, 1}, 0) == zl::platform::UsageWrite::Written ? 0 : 1;
}
