// A paint panel over the whole 1280 x 720 window (a 1280 x 720 texture): one Update that joins a
// stroke pair with 11 stamps of a 64 x 64 brush, all under one lock of the texture. Baseline in
// the same run: one lock of the same texture, a plain fill of its texels and the unlock (which
// uploads them as the panel's does). Runs of the two alternate; "ratio_to_fill" is the panel's
// time over the fill's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Render/RenderTexture.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "Wakeup.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr uint32_t kBrushSide = 64;

class PAINT_FRAME {
public:
    PAINT_FRAME()
    {
        ok = app.StartShow(kWidth, kHeight);
        if (!ok)
            return;
        std::vector<uint32_t> brush(kBrushSide * kBrushSide);
        for (size_t i = 0; i < brush.size(); ++i)
            brush[i] = 0xFF000000u | static_cast<uint32_t>(i * 7 % 256);
        TESTS::PACKAGE_WRITER package;
        package.Add("brush.png", TESTS::WritePngOfPixels(kBrushSide, kBrushSide, brush, false));
        app.OpenPackage(package);
        panel = app.Make<GAME::NODE_PAINT_PANEL>("panel", -1.0f, 1.0f, 2.0f, 2.0f);
        panel->AddBrush("pen", "brush.png");
        panel->SelectBrush("pen");
        panel->SetBrushColor("pen", 0xC0FF8000u);
        ok = panel->pPaintTexture != nullptr;
    }

    void Stroke()
    {
        panel->StrokePoints = {{-0.5f, 0.2f}, {0.4f, -0.3f}};
        panel->Update(GEOMETRY::MATRIX::Identity, 0.0, 0.0);
    }

    void Fill()
    {
        RENDER::TEXTURE* texture = panel->pPaintTexture.get();
        void* texels = texture->Lock(0);
        std::memset(texels, ++fill, static_cast<size_t>(kWidth) * kHeight * 4);
        texture->Unlock(0);
    }

    bool ok = false;

private:
    TESTS::NODE_TEST_APP app;
    REF_PTR<GAME::NODE_PAINT_PANEL> panel;
    uint8_t fill = 0;
};

double RunSeconds(PAINT_FRAME& frame, void (PAINT_FRAME::*run)())
{
    constexpr int kRuns = 8;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        (frame.*run)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
}

void BM_PaintStroke(benchmark::State& state)
{
    PAINT_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.Stroke();
    frame.Fill();
    double stroke = 0.0, fill = 0.0;
    for (auto _ : state) {
        const double seconds = RunSeconds(frame, &PAINT_FRAME::Stroke);
        fill += RunSeconds(frame, &PAINT_FRAME::Fill);
        stroke += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["fill_ms"] = fill / static_cast<double>(state.iterations()) * 1000.0;
    state.counters["ratio_to_fill"] = stroke / fill;
}
BENCHMARK(BM_PaintStroke)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    WakeUpAll(); // the image readers
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CalmDownAll();
    return 0;
}
