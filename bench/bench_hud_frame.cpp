// A frame of 500 HUD quads through the renderer on a headless 1280 x 720 back buffer: Clear,
// one Draw per quad with its own shader-data block (textures, masks and blend pairs mixed as
// the items and pages make them), EndFrame with its presentation. Reported per frame: the time,
// the state calls that reached the device and how many of them changed a value, and the
// programs compiled (0 once the first frame has compiled every combination).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/RenderOwner.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kQuads = 500;
constexpr int kTextures = 6;

struct HUD_VERTEX {
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

// Quad i: a 48 x 32 rectangle on a grid, in clip space.
void WriteQuad(int i, HUD_VERTEX* vertices)
{
    const float left = static_cast<float>((i % 25) * 50), top = static_cast<float>((i / 25) * 36);
    auto x = [](float pixel) { return (pixel - 0.5f) / kWidth * 2.0f - 1.0f; };
    auto y = [](float pixel) { return 1.0f - (pixel - 0.5f) / kHeight * 2.0f; };
    const uint32_t color = 0xC0000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
    vertices[0] = {x(left), y(top), 0.5f, color, 0, 0, 0, 0};
    vertices[1] = {x(left + 48), y(top), 0.5f, color, 1, 0, 1, 0};
    vertices[2] = {x(left), y(top + 32), 0.5f, color, 0, 1, 0, 1};
    vertices[3] = {x(left + 48), y(top + 32), 0.5f, color, 1, 1, 1, 1};
}

class HUD_FRAME {
public:
    HUD_FRAME()
    {
        D3D9::AdapterOverrides overrides;
        overrides.desktopMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
        scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
        owner = std::make_unique<TESTS::RENDER_OWNER>();
        ok = owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(kWidth, kHeight));
        if (!ok)
            return;
        render = owner->D9();
        render->SetCamera(GEOMETRY::MATRIX::Identity, GEOMETRY::MATRIX::Identity);
        MakeTextures();
        MakeQuads();
    }

    ~HUD_FRAME()
    {
        if (!ok)
            return;
        for (RENDER::SHADERDATA_HUD*& block : blocks)
            ReleaseRef(block);
        render->UnloadVertexBuffer(buffer);
        for (RENDER::TEXTURE*& texture : textures)
            render->UnloadTexture(texture);
    }

    void Frame()
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        clear.Color = 0xFF102030;
        render->Clear(&clear);
        for (int i = 0; i < kQuads; ++i) {
            const RENDER::DRAW_ITEM item(blocks[i], &GEOMETRY::MATRIX::Identity, buffer,
                                         {{RENDER::PRIM_TRIANGLESTRIP, static_cast<uint32_t>(i * 4), 4}}, nullptr,
                                         nullptr);
            render->Draw(&item);
        }
        render->EndFrame();
    }

    bool ok = false;
    RENDER::D9RENDER* render = nullptr;

private:
    void MakeTextures()
    {
        std::vector<uint32_t> texels(64 * 64);
        for (int t = 0; t < kTextures; ++t) {
            for (size_t i = 0; i < texels.size(); ++i)
                texels[i] = static_cast<uint32_t>(i * (t + 3) * 2654435761u) | (t % 2 ? 0xFF000000u : 0u);
            RENDER::TEXTURE_DESC desc;
            desc.Format = RENDER::TFMT_A8R8G8B8;
            desc.Width = desc.Height = 64;
            desc.Levels = 1;
            desc.Name = "bench";
            RENDER::TEXTURE* texture = nullptr;
            render->CreateTexture(texture, desc);
            static_cast<RENDER::TEXTURE2D*>(texture)->SetLevelData(0, 64, 64, 64 * 4, texels.data());
            textures.push_back(texture);
        }
    }

    // Every fifth quad is untextured, every third textured one masked; four blend pairs.
    void MakeQuads()
    {
        RENDER::VB_DESC desc;
        desc.Format = 28;
        desc.MaxVertices = kQuads * 4;
        desc.Access = RENDER::RAT_WRITEONCE;
        buffer = render->CreateVertexBuffer(&desc);
        auto* vertices = static_cast<HUD_VERTEX*>(buffer->LockOverwrite(0, kQuads * 4, 0));
        const int32_t pairs[4][2] = {{0x302, 0x303}, {1, 1}, {1, 0}, {0x302, 1}};
        for (int i = 0; i < kQuads; ++i) {
            WriteQuad(i, vertices + i * 4);
            RENDER::SHADERDATA_HUD* block = TakeRef(new RENDER::SHADERDATA_HUD());
            for (float& channel : block->Color)
                channel = 1.0f;
            if (i % 5 != 0)
                block->pMainTexture = textures[i % kTextures];
            if (i % 5 != 0 && i % 3 == 0)
                block->pMaskTexture = textures[(i + 1) % kTextures];
            block->SourceBlend = pairs[i % 4][0];
            block->DestinationBlend = pairs[i % 4][1];
            block->MainFilter = i % 6;
            block->BuildDefines();
            blocks.push_back(block);
        }
        buffer->Unlock();
    }

    std::unique_ptr<D3D9::ScopedAdapterOverrides> scoped;
    std::unique_ptr<TESTS::RENDER_OWNER> owner;
    std::vector<RENDER::TEXTURE*> textures;
    std::vector<RENDER::SHADERDATA_HUD*> blocks;
    RENDER::VERTEXBUFFER* buffer = nullptr;
};

void BM_HudFrame(benchmark::State& state)
{
    HUD_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.Frame();  // warm-up: compiles every program the quads need
    const D3D9::Device::CallCounts before = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const uint64_t compilesBefore = frame.render->ProgramCompiles;
    for (auto _ : state)
        frame.Frame();
    const D3D9::Device::CallCounts after = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const double frames = static_cast<double>(state.iterations());
    state.counters["state_calls_per_frame"] = static_cast<double>(after.stateCalls - before.stateCalls) / frames;
    state.counters["state_changes_per_frame"] = static_cast<double>(after.stateChanges - before.stateChanges) / frames;
    state.counters["compiles_per_frame"] = static_cast<double>(frame.render->ProgramCompiles - compilesBefore) / frames;
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
