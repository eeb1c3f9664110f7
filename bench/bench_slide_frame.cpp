// One frame of the slide manager on a headless 1280 x 720 back buffer: one slide of 1,000 test
// quads of 64 x 64 pixels on draw layers 0 to 2, each with polygon selection and a press action,
// and a click queued before every frame so that every frame runs the pick pass. Timed: the item
// harness's frame in the application's order (update, pick pass with its read-back, clear,
// render, the click's dispatch) and EndFrame. Baseline in the same run: the same quads' own draw
// calls (their buffers and shader-data blocks) made directly, layer by layer, into the selection
// target and then the back buffer, with the read-back and EndFrame, without the manager's update
// and tree walks. Reported per frame: program compiles (0 after the warm-up) and the state calls
// that reached the device. The same with 1,000 image items of one DXT1 texture in place of the
// test quads, every second one with running shift and rotation loops of its texture.
//
// The ratios: runs of 8 frames of each kind alternate, each run timed until the renderer has
// finished it (the back buffer read back), and "ratio_to_direct" is the manager's frame time over
// the direct one.
//
// Text: a slide of 1,000 text items ("Item text 0" to "Item text 999", DejaVu Sans at 16 pixels,
// one unit to the pixel, 20 columns of 50 lines) in the manager's frame, against the renderer
// drawing the same glyph quads directly: per line a vertex buffer of the item's own vertices, a
// copy of its draw block (same atlas, filter, blending and colour) and its world matrix, drawn
// after the same clear and followed by EndFrame. "text_over_direct_quads" is the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ShowFrame.h"
#include "Platform/D3D9/Device.h"
#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kQuads = 1000;
constexpr int kLayers = 3;
// 64 pixels of the harness camera (8 world units across 1280 pixels, square pixels).
constexpr float kQuadSide = 0.4f;
constexpr const char* kImageFile = "images\\bench.dds";

enum class ITEMS { QUADS, IMAGES };

class SLIDE_FRAME : public BENCH_SUPPORT::SHOW_FRAME {
public:
    explicit SLIDE_FRAME(ITEMS kind) : SHOW_FRAME(kWidth, kHeight)
    {
        if (!ok)
            return;
        if (kind == ITEMS::IMAGES)
            OpenImagePackage();
        GAME::SLIDE_NODE* slide = app.Manager.CreateSlide("bench", GEOMETRY::V3(), false, nullptr);
        for (int i = 0; i < kQuads; ++i) {
            const REF_PTR<GAME::NODE> quad = kind == ITEMS::IMAGES ? MakeImage(i) : MakeQuad(i);
            quad->SetPosition(GEOMETRY::V3(-3.8f + (i % 40) * 0.195f, 0, 2.05f - (i / 40) * 0.17f));
            quad->DrawLayer = i % kLayers;
            quad->bPolygonSelection = true;
            quad->SetPressAction("bench", "Press");
            slide->Link(quad.get());
            quads.push_back(quad.get());
        }
    }

    void ManagerFrame() { ClickedManagerFrame(1.0 / 60.0); }

    void DirectFrame()
    {
        BeginPick();
        for (int layer = 0; layer < kLayers; ++layer)
            for (size_t i = layer; i < quads.size(); i += kLayers)
                quads[i]->DrawPickSelf();
        render->Flush();
        EndPick();
        Clear(app.Manager.BackColor);
        for (int layer = 0; layer < kLayers; ++layer)
            for (size_t i = layer; i < quads.size(); i += kLayers)
                quads[i]->DrawSelf();
        render->Flush();
        render->EndFrame();
    }

private:
    REF_PTR<GAME::NODE> MakeQuad(int i)
    {
        const uint32_t color = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
        return app.Make<TESTS::TEST_QUAD_NODE>("q", kQuadSide, kQuadSide, color);
    }

    // Every second image scrolls and turns its texture for ever.
    REF_PTR<GAME::NODE> MakeImage(int i)
    {
        const REF_PTR<GAME::IMAGE_NODE> image =
            app.Make<GAME::IMAGE_NODE>("i", kImageFile, "", kQuadSide, kQuadSide, 0.0f, 0.0f, 1.0f, 1.0f);
        if (i % 2 == 0) {
            GAME::TEXCOORD_ANIMATION& layer = image->ImageLayer;
            layer.SetAnimationTexcoordEnable(true);
            layer.SetTileEnables(true, true);
            layer.ShiftUVLoopStart(2.0f, 1.0f, 0.5f);
            layer.RotateUVLoopStart(4.0f);
        }
        return image;
    }

    void OpenImagePackage()
    {
        std::vector<uint8_t> blocks(64 * 64 / 2);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = static_cast<uint8_t>(i * 37);
        TESTS::PACKAGE_WRITER package;
        package.Add(kImageFile, TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 64, 64, 1, blocks)));
        app.OpenPackage(package);
    }

    std::vector<GAME::NODE*> quads;
};

// The text slide, and the same glyph quads drawn straight through the renderer.
class TEXT_FRAME : public BENCH_SUPPORT::SHOW_FRAME {
public:
    TEXT_FRAME() : SHOW_FRAME(kWidth, kHeight)
    {
        if (!ok)
            return;
        // The camera stands 4 units behind y = 0 with a 90-degree view across 1280 pixels.
        GAME::SLIDE_NODE* slide = app.Manager.CreateSlide("text", GEOMETRY::V3(0, kWidth / 2 - 4, 0), false, nullptr);
        const float white[3] = {1.0f, 1.0f, 1.0f};
        for (int i = 0; i < kQuads; ++i) {
            const REF_PTR<GAME::TEXT_NODE> text =
                app.Make<GAME::TEXT_NODE>("t", "DejaVu Sans", "Book", false, false, 16.0f, 0.0f, 0.0f,
                                          GAME::HALIGN_LEFT, GAME::VALIGN_TOP, white, 0.0f, 0.0f);
            text->SetText(Utf16("Item text " + std::to_string(i)));
            text->SetPosition(GEOMETRY::V3(-600.0f + (i % 20) * 62.0f, 0, 350.0f - (i / 20) * 14.0f));
            slide->Link(text.get());
            texts.push_back(text.get());
        }
    }
    ~TEXT_FRAME()
    {
        for (LINE& line : lines)
            render->UnloadVertexBuffer(line.request.pVB);
    }

    void ManagerFrame()
    {
        app.RunFrame(1.0 / 60.0);
        render->EndFrame();
    }

    // Made after a manager frame has placed the items and built their glyphs.
    void PrepareDirect()
    {
        for (GAME::TEXT_NODE* text : texts) {
            const std::vector<GAME::TEXT_VERTEX>& vertices = text->TextLayout.Vertices;
            const uint32_t count = uint32_t(text->TextLayout.GlyphCount) * GAME::TEXT_LAYOUT::kVerticesPerGlyph;
            RENDER::VB_DESC desc;
            desc.Format = 2;
            desc.MaxVertices = count;
            desc.Access = RENDER::RAT_WRITEONCE;
            RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&desc);
            auto* locked = static_cast<GAME::TEXT_VERTEX*>(buffer->LockOverwrite(0, int32_t(count), 0));
            std::copy_n(vertices.begin(), count, locked);
            buffer->Unlock();
            lines.emplace_back();
            LINE& line = lines.back();
            line.world = text->WorldMatrix;
            line.block.reset(new RENDER::SHADERDATA_HUD(*text->DrawShaderData));
            line.request.pShaderData = TakeRef<RENDER::ASHADERDATA>(line.block.get());
            line.request.pVB = buffer;
            line.request.Ranges = {{RENDER::PRIM_TRIANGLELIST, 0, count}};
        }
        for (LINE& line : lines)
            line.request.pMatrix = &line.world;
    }

    void DirectFrame()
    {
        Clear(app.Manager.BackColor);
        for (const LINE& line : lines)
            render->Draw(&line.request);
        render->Flush();
        render->EndFrame();
    }

private:
    struct LINE {
        GEOMETRY::MATRIX world;
        REF_PTR<RENDER::SHADERDATA_HUD> block;
        RENDER::DRAW_ITEM request;
    };

    static std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

    std::vector<GAME::TEXT_NODE*> texts;
    std::vector<LINE> lines;
};

template <void (SLIDE_FRAME::*FRAME)(), ITEMS KIND> void RunFrames(benchmark::State& state)
{
    SLIDE_FRAME frame(KIND);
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
    RunFrames<&SLIDE_FRAME::ManagerFrame, ITEMS::QUADS>(state);
}
void BM_DirectQuadFrame(benchmark::State& state)
{
    RunFrames<&SLIDE_FRAME::DirectFrame, ITEMS::QUADS>(state);
}
// Runs of frames of the manager and direct kinds alternate, so that a busy machine slows both
// alike; each run is timed until the renderer has drawn it, per frame.
template <class FRAME> BENCH_SUPPORT::TOTALS AlternateFrameRuns(benchmark::State& state, FRAME& frame)
{
    constexpr int kFramesPerRun = 8;
    return BENCH_SUPPORT::AlternateCallRuns(
        state, kFramesPerRun, [&] { frame.ManagerFrame(); }, [&] { frame.DirectFrame(); }, [&] { frame.Finish(); });
}

template <ITEMS KIND> void RunAlternating(benchmark::State& state)
{
    SLIDE_FRAME frame(KIND);
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.ManagerFrame(); // warm-up: every program compiled, every item ready
    frame.DirectFrame();
    frame.Finish();
    const BENCH_SUPPORT::TOTALS totals = AlternateFrameRuns(state, frame);
    state.counters["direct_ms"] = totals.BaselineMean(state, 1000.0);
    state.counters["ratio_to_direct"] = totals.Ratio();
}

void BM_SlideManagerQuadFrame(benchmark::State& state)
{
    RunAlternating<ITEMS::QUADS>(state);
}
void BM_SlideManagerImageFrame(benchmark::State& state)
{
    RunAlternating<ITEMS::IMAGES>(state);
}

void BM_SlideManagerTextFrame(benchmark::State& state)
{
    TEXT_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.ManagerFrame(); // warm-up: every program compiled, every text laid out and placed
    frame.PrepareDirect();
    frame.DirectFrame();
    frame.Finish();
    const BENCH_SUPPORT::TOTALS totals = AlternateFrameRuns(state, frame);
    state.counters["direct_ms"] = totals.BaselineMean(state, 1000.0);
    state.counters["text_over_direct_quads"] = totals.Ratio();
}
BENCHMARK(BM_DirectQuadFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideManagerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideManagerQuadFrame)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideManagerImageFrame)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideManagerTextFrame)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
