#include "history/usage_window.h"
#include "platform/history/sqlite_usage_store.h"
#include "support/manual_wall_clock.h"
#include "support/recording_message_boxes.h"
#include "traffic/usage_recorder.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zl;

namespace {

constexpr int Interfaces = 4;
constexpr std::int64_t Hour = 3600;
constexpr std::int64_t Now = 1'780'000'000; // 2026-05-28

// Ten years of traffic on four interfaces as the program keeps it: every hour written, the last 70 days of them
// kept by the hour, the rest by the day.
struct TenYears {
    TenYears()
    {
        std::vector<platform::UsageRow> rows;
        std::vector<platform::InterfaceMark> marks;
        for (int i = 0; i < Interfaces; ++i) {
            platform::InterfaceMark& mark = marks.emplace_back();
            mark.id = mark.name = QStringLiteral("eth%1").arg(i);
            mark.counted = true;
        }
        for (std::int64_t hour = Now - 3653 * 24 * Hour; hour < Now; hour += Hour)
            for (const platform::InterfaceMark& mark : marks)
                rows.push_back({mark.id, hour, static_cast<std::uint64_t>(hour % 7919) * 1000, 4096});
        store.write(rows, marks, Now - 70 * 24 * Hour);
        store.write({}, {}, Now - 70 * 24 * Hour); // the hours before go, as they would have, day by day
    }

    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    platform::SqliteUsageStore store{file};
};

TenYears& tenYears()
{
    static TenYears history;
    return history;
}

// The write once a minute: a minute of four interfaces' traffic in one transaction, on the disk when it returns.
void BM_MinuteWrite(benchmark::State& state)
{
    TenYears& history = tenYears();
    traffic::UsageRecorder recorder(history.store.marks());
    std::vector<platform::InterfaceRow> rows(Interfaces);
    for (int i = 0; i < Interfaces; ++i) {
        rows[i].name = QStringLiteral("eth%1").arg(i);
        rows[i].index = static_cast<std::uint32_t>(i + 2);
    }
    std::int64_t now = Now;
    for (auto _ : state) {
        state.PauseTiming();
        for (int second = 0; second < 60; ++second) {
            for (platform::InterfaceRow& row : rows) {
                row.inOctets += 125'000;
                row.outOctets += 12'000;
            }
            recorder.record(rows, ++now, {"boot", Now - Hour});
        }
        const std::vector<platform::UsageRow> pending = recorder.pending();
        state.ResumeTiming();
        if (history.store.write(pending, recorder.marks(), now - 70 * 24 * Hour) != platform::UsageWrite::Written)
            state.SkipWithError("the write failed");
        recorder.clearPending();
    }
    state.counters["database_bytes"] = static_cast<double>(QFileInfo(history.file).size());
}
BENCHMARK(BM_MinuteWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One second's recording of four interfaces' counters, which every tick does.
void BM_RecordTick(benchmark::State& state)
{
    traffic::UsageRecorder recorder({});
    std::vector<platform::InterfaceRow> rows(Interfaces);
    for (int i = 0; i < Interfaces; ++i) {
        rows[i].name = QStringLiteral("eth%1").arg(i);
        rows[i].index = static_cast<std::uint32_t>(i + 2);
        rows[i].permanentAddress = {0x00, 0x1b, 0x21, 0x0a, 0x0b, static_cast<std::uint8_t>(i)};
    }
    std::int64_t now = Now;
    for (auto _ : state) {
        for (platform::InterfaceRow& row : rows)
            row.inOctets += 125'000;
        recorder.record(rows, ++now, {"boot", Now - Hour});
    }
}
BENCHMARK(BM_RecordTick)->Unit(benchmark::kMicrosecond);

// The history window opened on ten years of days and 70 days of hours, and drawn, by day and by month.
void BM_WindowOpenAndDraw(benchmark::State& state)
{
    TenYears& history = tenYears();
    test::ManualWallClock clock;
    clock.time = Now;
    test::RecordingMessageBoxes messages;
    for (auto _ : state) {
        history::UsageWindow window({history.store, clock, messages, [] { return std::vector<platform::UsageRow>(); },
                                     [] {}},
                                    nullptr);
        window.periodChooser()->setCurrentIndex(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_WindowOpenAndDraw)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
