/*
 * Out-of-line helpers of the benchmark support: reading a CPU clock, summarising timings, and the
 * program entry that brackets the benchmarks with the wake-up singletons.
 */
#include "BenchSupport.h"

#include <algorithm>

#include "Wakeup.h"

namespace BENCH_SUPPORT {

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    // nth_element places the middle value without fully sorting the copy; the vector must not be
    // empty.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void CountSpread(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

int RunAwake(int argc, char** argv)
{
    WakeUpAll();
    // The singletons wake before the library parses arguments and calm down after Shutdown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CalmDownAll();
    return 0;
}

} // namespace BENCH_SUPPORT
