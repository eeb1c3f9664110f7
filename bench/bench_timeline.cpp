// The timeline item on a headless renderer, days shown.
// - BM_TimelineZoom: a zoom relayout of a 100-year span (a new buffer with every tick written at
//   the new zoom). Baseline in the same run: creating a buffer of the same size, locking it,
//   copying as many precomputed vertices in, unlocking and unloading it; "ratio_to_buffer" is
//   the relayout's time over the baseline's.
// - BM_TimelineDrag: one drag move over a 1,000-year span; baseline the same move over a 10-year
//   span ("ratio_to_10_years"). A move keeps the ticks written at the current zoom, so it costs
//   the same whatever the calendar's length.
// Runs of a measured kind and its baseline alternate, so that a busy machine slows both alike.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "Render/RenderBuffers.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

constexpr int kRepeats = 8;

GAME::TIMELINE_NODE* MakeTimeline(TESTS::NODE_TEST_APP& app, int32_t years)
{
    auto timeline = app.Make<GAME::TIMELINE_NODE>("tl", 6.0f, 1.0f, 2000, 2000 + years);
    timeline->SetShowDaysScaleCoef(1.0f);
    timeline->SetScaleCoef(2.0f);
    return timeline.get();
}

void BM_TimelineZoom(benchmark::State& state)
{
    TESTS::NODE_TEST_APP app;
    if (!app.StartRenderer(64, 64)) {
        state.SkipWithError("no renderer");
        return;
    }
    TESTS::LOG_CAPTURE quiet; // buffers above 65,535 vertices are reported on each creation
    GAME::TIMELINE_NODE* timeline = MakeTimeline(app, 100);
    const uint32_t vertices = 3 * timeline->GetTriangleCount();
    std::vector<GAME::LINE_VERTEX> precomputed(vertices, GAME::LINE_VERTEX{0, 0, 0, 0xFF000000u, 0, 0});
    RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
    auto baseline = [&] {
        RENDER::VB_DESC desc;
        desc.Format = 2;
        desc.MaxVertices = vertices;
        desc.Access = RENDER::RAT_WRITEONCE;
        RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&desc);
        void* bits = buffer->LockOverwrite(0, static_cast<int32_t>(vertices), 0);
        std::memcpy(bits, precomputed.data(), precomputed.size() * sizeof(GAME::LINE_VERTEX));
        buffer->Unlock();
        render->UnloadVertexBuffer(buffer);
    };
    float scale = 2.0f;
    auto zoom = [&] { timeline->SetScaleCoef(scale = scale == 2.0f ? 3.0f : 2.0f); };
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateCallRuns(state, kRepeats, zoom, baseline);
    state.counters["ratio_to_buffer"] = totals.Ratio();
}

void BM_TimelineDrag(benchmark::State& state)
{
    TESTS::NODE_TEST_APP app;
    if (!app.StartRenderer(64, 64)) {
        state.SkipWithError("no renderer");
        return;
    }
    TESTS::LOG_CAPTURE quiet;
    GAME::TIMELINE_NODE* timelines[2] = {MakeTimeline(app, 1000), MakeTimeline(app, 10)};
    app.UpdateFrame({timelines[0], timelines[1]});
    float x = 0.0f;
    auto dragger = [&](GAME::TIMELINE_NODE* timeline) {
        return [&x, timeline] {
            bool handled = false;
            timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
            x = x > 0.0f ? -0.001f : 0.001f;
            timeline->OnMouseMove(0, x, 0.0f, handled);
        };
    };
    const BENCH_SUPPORT::TOTALS totals =
        BENCH_SUPPORT::AlternateCallRuns(state, kRepeats, dragger(timelines[0]), dragger(timelines[1]));
    state.counters["ratio_to_10_years"] = totals.Ratio();
    GAME::TIMELINE_NODE::EndDrag();
}

BENCHMARK(BM_TimelineZoom)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineDrag)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
