// One frame of the slide manager on a headless 1280 x 720 back buffer: one slide of 1,000 test
// quads of 64 x 64 pixels on draw layers 0 to 2, each with polygon selection and a press action,
// and a click left in the pointer queue so that every frame runs the pick pass. Timed: the item
// harness's frame in the application's order (update, pick pass with its read-back, clear,
// render) and EndFrame. Baseline in the same run: the same quads' own draw calls (their buffers
// and shader-data blocks) made directly, layer by layer, into the selection target and then the
// back buffer, with the read-back and EndFrame, without the manager's update and tree walks.
// Reported per frame: program compiles (0 after the warm-up) and the state calls that reached
// the device.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/D3D9/Device.h"
#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kQuads = 1000;
constexpr int kLayers = 3;
// 64 pixels of the harness camera (8 world units across 1280 pixels, square pixels).
constexpr float kQuadSide = 0.4f;

class SLIDE_FRAME {
public:
    SLIDE_FRAME()
    {
        ok = app.StartShow(kWidth, kHeight);
        if (!ok)
            return;
        render = app.Renderer->D9();
        GAME::SLIDE_NODE* slide = app.Manager.CreateSlide("bench", GEOMETRY::V3(), false, nullptr);
        for (int i = 0; i < kQuads; ++i) {
            const uint32_t color = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
            REF_PTR<TESTS::TEST_QUAD_NODE> quad = app.Make<TESTS::TEST_QUAD_NODE>("q", kQuadSide, kQuadSide, color);
            quad->SetPosition(GEOMETRY::V3(-3.8f + (i % 40) * 0.195f, 0, 2.05f - (i / 40) * 0.17f));
            quad->DrawLayer = i % kLayers;
            quad->bPolygonSelection = true;
            quad->SetPressAction("bench", "Press");
            slide->Link(quad.get());
            quads.push_back(quad.get());
        }
        app.Manager.PointerEvents.push_back({1, 0.0f, 0.0f});
    }

    void ManagerFrame()
    {
        app.RunFrame(1.0 / 60.0);
        render->EndFrame();
    }

    void DirectFrame()
    {
        RENDER::RENDER_TARGET_COMMAND selection;
        selection.pTexture = app.Manager.pSelectionTarget;
        render->SetRenderTarget(&selection);
        Clear(0);
        for (int layer = 0; layer < kLayers; ++layer)
            for (size_t i = layer; i < quads.size(); i += kLayers)
                quads[i]->DrawPickSelf();
        render->Flush();
        render->SetPrimaryRenderTarget(nullptr);
        app.Manager.pSelectionBuffer->CaptureFrom(static_cast<RENDER::TEXTURE2D*>(app.Manager.pSelectionTarget));
        Clear(app.Manager.BackColor);
        for (int layer = 0; layer < kLayers; ++layer)
            for (size_t i = layer; i < quads.size(); i += kLayers)
                quads[i]->DrawSelf();
        render->Flush();
        render->EndFrame();
    }

    bool ok = false;
    RENDER::D9RENDER* render = nullptr;

private:
    void Clear(uint32_t color)
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
        clear.Color = color;
        render->Clear(&clear);
    }

    TESTS::NODE_TEST_APP app;
    std::vector<TESTS::TEST_QUAD_NODE*> quads;
};

template <void (SLIDE_FRAME::*FRAME)()> void RunFrames(benchmark::State& state)
{
    SLIDE_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.ManagerFrame(); // warm-up: every program compiled, every item ready
    (frame.*FRAME)();
    const D3D9::Device::CallCounts before = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const uint64_t compilesBefore = frame.render->ProgramCompiles;
    for (auto _ : state)
        (frame.*FRAME)();
    const D3D9::Device::CallCounts after = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const double frames = static_cast<double>(state.iterations());
    state.counters["state_calls_per_frame"] = static_cast<double>(after.stateCalls - before.stateCalls) / frames;
    state.counters["compiles_per_frame"] = static_cast<double>(frame.render->ProgramCompiles - compilesBefore) / frames;
}

void BM_SlideManagerFrame(benchmark::State& state)
{
    RunFrames<&SLIDE_FRAME::ManagerFrame>(state);
}
void BM_DirectQuadFrame(benchmark::State& state)
{
    RunFrames<&SLIDE_FRAME::DirectFrame>(state);
}
BENCHMARK(BM_DirectQuadFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideManagerFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
