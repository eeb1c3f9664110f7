// The renderer's vertex buffers on a headless device: rewriting part of a write-once buffer
// (each Unlock uploads the whole system-memory copy), refilling a dynamic buffer through a
// discard lock, and drawing many small ranges of one buffer (stream 0 is bound once). Items
// per second are locks or ranges per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Render/RenderBuffers.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"
#include "support/ColorProgram.h"
#include "support/RenderOwner.h"

namespace {

constexpr int32_t kColorFormat = 25;  // float3 position, D3DCOLOR: 16 bytes

struct COLOR_VERTEX {
    float x, y, z;
    uint32_t color;
};

// A started 64 x 64 renderer with one vertex buffer; false when no renderer can start here.
struct BUFFER_SCENE {
    std::unique_ptr<TESTS::RENDER_OWNER> owner = std::make_unique<TESTS::RENDER_OWNER>();
    RENDER::D9RENDER* render = nullptr;
    std::unique_ptr<TESTS::COLOR_PROGRAM> program;
    RENDER::VERTEXBUFFER* buffer = nullptr;

    bool Start(uint32_t access, int32_t vertices)
    {
        if (!owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 64)))
            return false;
        render = owner->D9();
        program = std::make_unique<TESTS::COLOR_PROGRAM>(render);
        program->Use(kColorFormat);
        RENDER::VB_DESC desc{kColorFormat, static_cast<uint32_t>(vertices), access, nullptr};
        buffer = render->CreateVertexBuffer(&desc);
        return true;
    }

    ~BUFFER_SCENE()
    {
        if (render)
            render->UnloadVertexBuffer(buffer);
        program.reset();
    }
};

// Small triangles spread over the target, one per three vertices.
std::vector<COLOR_VERTEX> Triangles(int32_t count)
{
    std::vector<COLOR_VERTEX> vertices;
    for (int32_t i = 0; i < count; ++i) {
        const float x = -1.0f + 0.25f * static_cast<float>(i % 8);
        const float y = -1.0f + 0.25f * static_cast<float>((i / 8) % 8);
        vertices.push_back({x, y, 0.5f, 0xFF336699u});
        vertices.push_back({x + 0.2f, y, 0.5f, 0xFF336699u});
        vertices.push_back({x, y - 0.2f, 0.5f, 0xFF336699u});
    }
    return vertices;
}

void RewriteRange(benchmark::State& state, uint32_t access)
{
    const int32_t vertices = static_cast<int32_t>(state.range(0));
    BUFFER_SCENE scene;
    if (!scene.Start(access, vertices)) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<COLOR_VERTEX> written = Triangles(22);  // 66 vertices
    for (auto _ : state) {
        void* data = scene.buffer->LockOverwrite(0, static_cast<int32_t>(written.size()), 0);
        std::memcpy(data, written.data(), written.size() * sizeof(COLOR_VERTEX));
        scene.buffer->Unlock();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WriteOnceRewrite(benchmark::State& state) { RewriteRange(state, RENDER::RAT_WRITEONCE); }
BENCHMARK(BM_WriteOnceRewrite)->Arg(1024)->Arg(16384);

void BM_DynamicRewrite(benchmark::State& state) { RewriteRange(state, RENDER::RAT_DYNAMIC); }
BENCHMARK(BM_DynamicRewrite)->Arg(1024)->Arg(16384);

void BM_DrawRanges(benchmark::State& state)
{
    const int32_t triangles = static_cast<int32_t>(state.range(0));
    BUFFER_SCENE scene;
    if (!scene.Start(RENDER::RAT_WRITEONCE, triangles * 3)) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<COLOR_VERTEX> written = Triangles(triangles);
    void* data = scene.buffer->LockOverwrite(0, triangles * 3, 0);
    std::memcpy(data, written.data(), written.size() * sizeof(COLOR_VERTEX));
    scene.buffer->Unlock();
    std::vector<RENDER::PRIMITIVE_RANGE> ranges;
    for (int32_t i = 0; i < triangles; ++i)
        ranges.push_back({RENDER::PRIM_TRIANGLELIST, static_cast<uint32_t>(i * 3), 3});
    auto* buffer = static_cast<RENDER::D9_VERTEXBUFFER*>(scene.buffer);
    for (auto _ : state) {
        buffer->DrawRanges(ranges);
        scene.render->EndSceneIfBegun();
        // Waits for the GPU, so that its work is counted.
        scene.render->pD3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_DrawRanges)->Arg(16)->Arg(256);

} // namespace

BENCHMARK_MAIN();
