// Two pieces of work timed in turn, so that a load on the machine weighs on both alike.

#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace zl::bench {

// Runs the work and the floor one after the other, once each per benchmark iteration, and reports the median
// time of each in microseconds and their ratio as counters named after them.
template <typename Work, typename Floor>
void timeInTurn(benchmark::State& state, const std::string& work, Work&& doWork, const std::string& floor,
                Floor&& doFloor)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> workTimes, floorTimes;
    const auto microseconds = [](Clock::duration elapsed) {
        return std::chrono::duration<double, std::micro>(elapsed).count();
    };
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        doFloor();
        const Clock::time_point between = Clock::now();
        doWork();
        floorTimes.push_back(microseconds(between - start));
        workTimes.push_back(microseconds(Clock::now() - between));
    }
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    if (workTimes.empty())
        return;
    const double workMedian = median(workTimes);
    const double floorMedian = median(floorTimes);
    state.counters[work + "_us"] = workMedian;
    state.counters[floor + "_us"] = floorMedian;
    state.counters["ratio"] = workMedian / floorMedian;
}

} // namespace zl::bench
