// What the benchmark programs share: timing a run of calls, the loop that alternates a measured
// case with its baseline in the same process (so that a busy machine slows both alike), the
// spread of per-iteration ratios, and the program's entry when the image readers must be awake.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace BENCH_SUPPORT {

using CLOCK = std::chrono::steady_clock;

// Elapsed seconds from `from` to `to`.
inline double SecondsBetween(CLOCK::time_point from, CLOCK::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Elapsed seconds since `start`.
inline double SecondsSince(CLOCK::time_point start)
{
    return SecondsBetween(start, CLOCK::now());
}

// CPU seconds of the thread (or, with CLOCK_PROCESS_CPUTIME_ID, the process): on a shared
// machine, time spent descheduled is no one's cost.
double CpuSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID);

// Elapsed seconds of one call of `action`, from a run of `calls` in a row and then `finish`
// (waiting for what the calls left to a renderer, say).
template <class ACTION, class FINISH> double SecondsPerCall(int calls, ACTION&& action, FINISH&& finish)
{
    const CLOCK::time_point start = CLOCK::now();
    for (int i = 0; i < calls; ++i)
        action();
    finish();
    return SecondsSince(start) / calls;
}

template <class ACTION> double SecondsPerCall(int calls, ACTION&& action)
{
    return SecondsPerCall(calls, action, [] {});
}

// Elapsed seconds of one call of `action`, added to `total`.
template <class ACTION> void AddSeconds(double& total, ACTION&& action)
{
    const CLOCK::time_point start = CLOCK::now();
    action();
    total += SecondsSince(start);
}

// CPU seconds of the thread for one call of `action`, added to `total`.
template <class ACTION> void AddCpuSeconds(double& total, ACTION&& action)
{
    const double start = CpuSeconds();
    action();
    total += CpuSeconds() - start;
}

// Calls both, `first` first or last as asked. Benchmarks switch the order every iteration, so
// that neither case always pays for what the other leaves behind (garbage, cold caches, pages
// freshly touched).
template <class FIRST, class SECOND> void InOrder(bool firstGoesFirst, FIRST&& first, SECOND&& second)
{
    if (firstGoesFirst) {
        first();
        second();
    } else {
        second();
        first();
    }
}

struct TOTALS {
    double measured = 0.0;
    double baseline = 0.0;

    double Ratio() const { return measured / baseline; }
    // The baseline's mean over the benchmark's iterations, times `unit` (1000 for milliseconds).
    double BaselineMean(const benchmark::State& state, double unit) const
    {
        return baseline / static_cast<double>(state.iterations()) * unit;
    }
};

// The ratio loop of a manual-time benchmark: each iteration times a run of the measured case
// and then one of its baseline (both return their seconds); the measured run is the iteration's
// time. The sums come back for the counters.
template <class MEASURED, class BASELINE>
TOTALS AlternateRuns(benchmark::State& state, MEASURED&& measured, BASELINE&& baseline)
{
    TOTALS totals;
    for (auto _ : state) {
        const double seconds = measured();
        totals.baseline += baseline();
        totals.measured += seconds;
        state.SetIterationTime(seconds);
    }
    return totals;
}

// The same loop over runs of `calls` calls of each case, each run ended by `finish`, timed per
// call.
template <class MEASURED, class BASELINE, class FINISH>
TOTALS AlternateCallRuns(benchmark::State& state, int calls, MEASURED&& measured, BASELINE&& baseline,
                         FINISH&& finish)
{
    return AlternateRuns(
        state, [&] { return SecondsPerCall(calls, measured, finish); },
        [&] { return SecondsPerCall(calls, baseline, finish); });
}

template <class MEASURED, class BASELINE>
TOTALS AlternateCallRuns(benchmark::State& state, int calls, MEASURED&& measured, BASELINE&& baseline)
{
    return AlternateCallRuns(state, calls, measured, baseline, [] {});
}

// The middle value (the upper one of an even count).
double Median(std::vector<double> values);

// The smallest, middle and largest of the values, as counters `name`_min, _median and _max.
void CountSpread(benchmark::State& state, const std::string& name, std::vector<double> values);

// The whole program with the wake-up singletons (the image readers among them) up around the
// benchmarks; what main returns.
int RunAwake(int argc, char** argv);

} // namespace BENCH_SUPPORT

// The main of a benchmark program that needs the wake-up singletons.
#define ORVANTA_BENCH_MAIN_AWAKE()                                                                                  \
    int main(int argc, char** argv) { return BENCH_SUPPORT::RunAwake(argc, argv); }
