// The slide manager's pointer pass over 1,000 items: 500 buttons and 500 images (with a press
// action, so that they take the pointer), spread over draw layers 0 to 3 of two slides, hit by
// their projected rectangles. Each pass drains 10 moves and a click (button down and up) queued
// before it. Timed: ProcessMouseEvents (layer collection, layered dispatch, the items' handlers
// and hit tests). Baseline in the same run: a plain loop calling every item's HitTest once per
// event. Runs of the two alternate; "ratio_to_hit_tests" is the pass's time over the loop's.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "BenchSupport.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"

namespace {

constexpr int kItems = 1000;
constexpr int kLayers = 4;
constexpr int kMoves = 10;
constexpr const char* kStrip = "buttons\\strip.png";

class POINTER_PASS {
public:
    POINTER_PASS()
    {
        ok = app.StartShow(64, 64);
        if (!ok)
            return;
        TESTS::PACKAGE_WRITER package;
        package.Add(kStrip, TESTS::WritePngOfPixels(16, 4, std::vector<uint32_t>(64, 0xFF808080u), false));
        app.OpenPackage(package);
        GAME::SLIDE_NODE* slides[2] = {app.Manager.CreateSlide("a", GEOMETRY::V3(), false, nullptr),
                                       app.Manager.CreateSlide("b", GEOMETRY::V3(), false, nullptr)};
        for (int i = 0; i < kItems; ++i) {
            const REF_PTR<GAME::NODE> item =
                i % 2 ? REF_PTR<GAME::NODE>(app.Make<GAME::BUTTON_NODE>("b", kStrip, "", 0.3f, 0.2f))
                      : REF_PTR<GAME::NODE>(
                            app.Make<GAME::IMAGE_NODE>("i", kStrip, "", 0.3f, 0.2f, 0.0f, 0.0f, 1.0f, 1.0f));
            item->SetPosition(GEOMETRY::V3(-3.8f + (i % 25) * 0.31f, 0, 3.8f - (i / 25) * 0.19f));
            item->DrawLayer = (i / 2) % kLayers;
            item->SetPressAction(slides[i / 500]->GetName(), "Press");
            slides[i / 500]->Link(item.get());
            items.push_back(item.get());
        }
        app.RunFrame(); // world matrices and readiness
        for (int i = 0; i < kMoves; ++i)
            points.push_back({-0.9f + 0.18f * i, 0.8f - 0.15f * i});
    }

    void Pass()
    {
        for (const auto& point : points)
            app.Manager.Input.OnMouseMove(point[0], point[1]);
        app.Manager.Input.OnLeftButtonDown(points[3][0], points[3][1]);
        app.Manager.Input.OnLeftButtonUp(points[3][0], points[3][1]);
        app.Manager.ProcessMouseEvents();
    }

    void HitTests()
    {
        int hits = 0;
        const auto test = [&](float x, float y) {
            for (GAME::NODE* item : items)
                hits += item->HitTest(x, y) ? 1 : 0;
        };
        for (const auto& point : points)
            test(point[0], point[1]);
        test(points[3][0], points[3][1]);
        test(points[3][0], points[3][1]);
        benchmark::DoNotOptimize(hits);
    }

    bool ok = false;

private:
    TESTS::NODE_TEST_APP app;
    std::vector<GAME::NODE*> items;
    std::vector<std::array<float, 2>> points;
};

void BM_PointerPass(benchmark::State& state)
{
    constexpr int kPassesPerRun = 16;
    POINTER_PASS pass;
    if (!pass.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    pass.Pass();
    const BENCH_SUPPORT::TOTALS totals =
        BENCH_SUPPORT::AlternateCallRuns(state, kPassesPerRun, [&] { pass.Pass(); }, [&] { pass.HitTests(); });
    state.counters["hit_tests_us"] = totals.BaselineMean(state, 1e6);
    state.counters["ratio_to_hit_tests"] = totals.Ratio();
}
BENCHMARK(BM_PointerPass)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);

} // namespace

ORVANTA_BENCH_MAIN_AWAKE()
