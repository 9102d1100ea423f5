// The traffic history's file as it may be found on the disk: any bytes. Opened to read (as --history does), the
// file is never changed and every report is made; opened to write (as the program does), a file that is not a
// sound history is set aside whole and a new one takes the next write.

#include "platform/history/sqlite_usage_store.h"
#include "traffic/usage_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace zl;

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    const QString path = folder.filePath("usage.db");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 0;
    }

    {
        platform::SqliteUsageStore reader(path, platform::SqliteUsageStore::Access::ReadOnly);
        for (const auto view : {traffic::HistoryView::BillingDays, traffic::HistoryView::Hours,
                                traffic::HistoryView::Days, traffic::HistoryView::Months})
            for (const auto format : {traffic::HistoryFormat::Text, traffic::HistoryFormat::Csv,
                                      traffic::HistoryFormat::Json})
                traffic::historyReport(reader, {view, {}, format}, 1'780'000'000, 31, QTimeZone::utc());
    }
    if (contents(path) != bytes)
        fail("reading the history changed its file");

    platform::SqliteUsageStore store(path);
    if (!store.isAvailable())
        fail("no history file could be used or started");
    platform::InterfaceMark mark;
    mark.id = mark.name = QStringLiteral("eth0");
    const platform::UsageRow row{mark.id, 1'780'000'000, 1234, 56};
    // A file found unsound only when written is set aside then, and the new one takes the write again.
    platform::UsageWrite result = store.write({&row, 1}, {&mark, 1}, 0);
    if (result == platform::UsageWrite::Damaged)
        result = store.write({&row, 1}, {&mark, 1}, 0);
    if (result != platform::UsageWrite::Written)
        fail("the history could not be written");
    std::uint64_t received = 0;
    for (const platform::UsageRow& kept : store.hours(row.start, row.start + 1))
        if (kept.interface == mark.id)
            received += kept.received;
    if (received < row.received)
        fail("the written hour is not in the history");
    return 0;
}
