// The pie chart's image: BuildPiechart of 20 slices of 5 % each into the 512 x 512 "piechart"
// texture of a headless renderer. Baseline in the same run: one lock, a plain fill with 0 and
// the unlock of the same texture. Runs of the two alternate, so that a busy machine slows both
// alike; "ratio_to_fill" is the chart's time over the fill's.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchSupport.h"
#include "Render/RenderTexture.h"
#include "SlideNodesLIB/Nodes/Piechart.h"
#include "support/NodeTestApp.h"

namespace {

constexpr int kSlices = 20;
constexpr int kRepeats = 8;

void BM_BuildPiechart(benchmark::State& state)
{
    TESTS::NODE_TEST_APP app;
    if (!app.StartRenderer(64, 64)) {
        state.SkipWithError("no renderer");
        return;
    }
    GAME::PIECHART chart;
    chart.SetUp(&app, {});
    for (int i = 0; i < kSlices; ++i)
        chart.AddPie(100.0f / kSlices, i / float(kSlices), 0.5f, 1.0f - i / float(kSlices));
    RENDER::TEXTURE2D* texture = chart.GetTexture();
    auto fill = [&] {
        auto* pixels = static_cast<uint32_t*>(texture->Lock(0));
        std::fill(pixels, pixels + GAME::PIECHART_CANVAS::PIXEL_COUNT, 0u);
        texture->Unlock(0);
    };
    chart.BuildPiechart(); // warm-up
    const BENCH_SUPPORT::TOTALS totals =
        BENCH_SUPPORT::AlternateCallRuns(state, kRepeats, [&] { chart.BuildPiechart(); }, fill);
    state.counters["ratio_to_fill"] = totals.Ratio();
    chart.Release(&app);
}

BENCHMARK(BM_BuildPiechart)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
