/*
 * Times three operations on one generated regedit-4 file of 10,000 values in 100 keys: importing
 * it into a temporary registry store, parsing it alone, and exporting the branch back to text.
 * branchFile builds the text that all three start from. The import is timed on its own, and the
 * parse with no store at all. The export imports the file once and then times reading the branch
 * into sections and formatting them.
 */
#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_reader.h"
#include "platform/regedit/reg_file_writer.h"
#include "support/temp_registry.h"

#include <benchmark/benchmark.h>

using namespace zl;
using namespace zl::platform::regedit;

namespace {

constexpr int Values = 10000;
// The branch the export reads back: the same path that branchFile writes its keys under.
const KeyName Branch{platform::RegistryRoot::LocalMachine, "SOFTWARE\\Bench"};

// A branch of 10,000 values in 100 keys: numbers, texts and binary data of a few lines.
QByteArray branchFile()
{
    QByteArray file = "REGEDIT4\r\n\r\n";
    for (int key = 0; key < 100; ++key) {
        file += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\\Key " + QByteArray::number(key) + "]\r\n";
        for (int i = 0; i < Values / 100; ++i) {
            const QByteArray name = "\"Value " + QByteArray::number(i) + "\"=";
            // i % 3 rotates the types over 100 values, so each key gets 34 dwords, 33 strings and
            // 33 binaries.
            switch (i % 3) {
            case 0:
                // For example, i = 27 gives dword:0000001b.
                file += name + "dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
                break;
            case 1:
                file += name + "\"C:\\\\Program Files\\\\Bench\\\\" + QByteArray::number(i) + "\"\r\n";
                break;
            default:
                // 47 bytes, split over two lines by a trailing backslash.
                file += name + "hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                               "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e\r\n";
            }
        }
        file += "\r\n";
    }
    return file;
}

void importBranchOf10000Values(benchmark::State& state)
{
    const QByteArray file = branchFile();
    test::TempRegistry registry;
    for (auto _ : state) {
        // A true result from importRegFile is treated as a failure here.
        if (importRegFile(registry.store(), file))
            state.SkipWithError("import failed");
    }
    // kIsIterationInvariantRate multiplies by the iterations and divides by the time, giving
    // values per second.
    state.counters["values_per_s"] = benchmark::Counter(double(Values), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_kib"] = double(file.size()) / 1024;
}
BENCHMARK(importBranchOf10000Values)->Unit(benchmark::kMillisecond);

void parseBranchOf10000Values(benchmark::State& state)
{
    const QByteArray file = branchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseRegFile(file));
}
BENCHMARK(parseBranchOf10000Values)->Unit(benchmark::kMillisecond);

void exportBranchOf10000Values(benchmark::State& state)
{
    test::TempRegistry registry;
    // The branch is filled once, outside the timed loop.
    if (importRegFile(registry.store(), branchFile()))
        state.SkipWithError("import failed");
    for (auto _ : state) {
        QList<KeySection> sections;
        if (readBranch(registry.store(), Branch, sections) != platform::RegistryStatus::Ok)
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(formatRegedit4(sections));
    }
    state.counters["values_per_s"] = benchmark::Counter(double(Values), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(exportBranchOf10000Values)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
