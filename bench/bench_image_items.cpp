// A slide of 1,000 image items on a headless 1280 x 720 back buffer, half of them with running
// shift and rotation loops of their texture, against the renderer drawing the same 1,000 quads
// directly (one vertex buffer, block and world matrix per quad, half with a texture matrix).
// A frame is: update (items only), camera, clear, the draws, EndFrame with its presentation.
// Runs of the two frames alternate; "ratio_to_direct" is the items' frame time over the direct
// one (the goal is at most 1.3).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Render/RenderInterface.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// The grid is 40 columns by 25 rows, 1,000 places in all; PlaceOf and both frame kinds rely on
// kItems matching it.
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kItems = kColumns * kRows;
constexpr float kSide = 0.15f;
// Each item frame advances time by a fixed 1/60 second, so the animations move the same way in
// every run.
constexpr double kStep = 1.0 / 60.0;
constexpr const char* kTexture = "images\\bench.dds";
constexpr int kFramesPerRun = 8;

// Position, packed colour and one texture coordinate pair; MakeDirectQuads copies four of these
// into each vertex buffer.
struct QUAD_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Both the items and the direct quads are placed by this, so the two frames cover the same spots
// on screen.
GEOMETRY::V3 PlaceOf(int i)
{
    // Column i % 40 and row i / 40 give a grid centred on the origin, x from -3.9 to 3.9 and z
    // from -2.16 to 2.16; for example, i = 41 is column 1, row 1, which is x = -3.7, z = -1.98.
    return GEOMETRY::V3(-3.9f + 0.2f * static_cast<float>(i % kColumns), 0.0f,
                        -2.16f + 0.18f * static_cast<float>(i / kColumns));
}

// Builds both versions of the scene once, then runs frames of either kind on the same renderer,
// camera and texture.
class IMAGE_SLIDE {
public:
    IMAGE_SLIDE()
    {
        // When the renderer does not start, nothing else is built, and the destructor returns at
        // once.
        ok = app.StartRenderer(kWidth, kHeight);
        if (!ok)
            return;
        // DXT1 stores 8 bytes per 4x4 block, so a 64 x 64 picture needs 16 x 16 blocks, 2,048
        // bytes.
        std::vector<uint8_t> blocks(64 * 64 / 2);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = static_cast<uint8_t>(i * 37);
        TESTS::PACKAGE_WRITER package;
        package.Add(kTexture, TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 64, 64, 1, blocks)));
        // The package must be open before MakeItems and MakeDirectQuads, since both load kTexture
        // from it.
        app.OpenPackage(package);
        MakeItems();
        MakeDirectQuads();
    }

    // Releases only what MakeDirectQuads made: each vertex buffer, each block's reference and the
    // texture reference.
    ~IMAGE_SLIDE()
    {
        if (!ok)
            return;
        RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
        for (RENDER::VERTEXBUFFER*& buffer : buffers)
            render->UnloadVertexBuffer(buffer);
        for (RENDER::SHADERDATA_HUD*& block : directBlocks)
            ReleaseRef(block);
        ReleaseRef(texture);
    }

    void ItemFrame()
    {
        // Time advances before Update, which receives app.Time, so each frame moves the texture
        // loops by one step.
        app.Advance(kStep);
        slide->Update(GEOMETRY::MATRIX::Identity, kStep, app.Time);
        app.Camera.ApplyToRender();
        Clear();
        // The layer map is emptied here and filled again by Render, once per frame.
        layers.Clear();
        slide->Render(1.0f, layers);
        // The drawn-item statistic is set to zero every frame, before EndFrame.
        GAME::NODE_STATISTICS::Get().DrawnItems = 0;
        app.GetRenderInterface()->EndFrame();
    }

    // There is no update step here: the quads' texture matrices are fixed at build time, so only
    // drawing is timed.
    void DirectFrame()
    {
        RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
        app.Camera.ApplyToRender();
        Clear();
        for (int i = 0; i < kItems; ++i) {
            // Entry i of directBlocks, matrices and buffers were all made in the same loop pass,
            // so together they describe one quad; each quad is a strip of 4 vertices starting at
            // 0.
            const RENDER::DRAW_ITEM request(directBlocks[i], &matrices[i], buffers[i],
                                            {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}}, nullptr, nullptr);
            render->Draw(&request);
        }
        render->EndFrame();
    }

    // Waits for the renderer to finish the frames drawn so far.
    void Finish() { app.GetRenderInterface()->ReadScreen(screen, 0, 0); }

    // The benchmark checks this before running any frame.
    bool ok = false;

private:
    void Clear()
    {
        // Both frame kinds clear colour and depth to the same value, so they do the same clear
        // work.
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        clear.Color = 0xFF102030;
        app.GetRenderInterface()->Clear(&clear);
    }

    void MakeItems()
    {
        slide = app.Make<GAME::DUMMY_NODE>("slide");
        for (int i = 0; i < kItems; ++i) {
            // Each image is kSide square and uses texture coordinates from 0 to 1 across the whole
            // texture.
            auto image = app.Make<GAME::IMAGE_NODE>("image", kTexture, "", kSide, kSide, 0.0f, 0.0f, 1.0f, 1.0f);
            image->SetPosition(PlaceOf(i));
            // Only even indices animate, 500 of the 1,000; the direct quads give the same half a
            // texture matrix.
            if (i % 2 == 0) {
                GAME::TEXCOORD_ANIMATION& layer = image->ImageLayer;
                layer.SetAnimationTexcoordEnable(true);
                layer.SetTileEnables(true, true);
                layer.ShiftUVLoopStart(2.0f, 1.0f, 0.5f);
                layer.RotateUVLoopStart(4.0f);
            }
            slide->Link(image.get());
        }
    }

    void MakeDirectQuads()
    {
        // One texture, one counted reference, is shared by all 1,000 blocks.
        app.GetTextureSection().LoadTexture(texture, kTexture, "", nullptr, nullptr);
        RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
        // With h = 0.075, the corners span plus or minus 0.075 in x and z at y = 0, the same 0.15
        // square as an item; the strip order gives two triangles.
        const float h = kSide / 2;
        const QUAD_VERTEX corners[4] = {{-h, 0, h, 0xFFFFFFFFu, 0, 0},
                                        {-h, 0, -h, 0xFFFFFFFFu, 0, 1},
                                        {h, 0, h, 0xFFFFFFFFu, 1, 0},
                                        {h, 0, -h, 0xFFFFFFFFu, 1, 1}};
        matrices.resize(kItems, GEOMETRY::MATRIX::Identity);
        for (int i = 0; i < kItems; ++i) {
            RENDER::VB_DESC desc;
            desc.Format = 2;
            desc.MaxVertices = 4;
            desc.Access = RENDER::RAT_WRITEONCE;
            RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&desc);
            auto* vertices = static_cast<QUAD_VERTEX*>(buffer->LockOverwrite(0, 4, 0));
            std::copy(corners, corners + 4, vertices);
            buffer->Unlock();
            buffers.push_back(buffer);
            // The fourth row holds the quad's place with a 1, on top of the identity matrix.
            matrices[i].SetRow(3, PlaceOf(i), 1.0f);

            // Each block keeps the reference from TakeRef until the destructor calls ReleaseRef.
            RENDER::SHADERDATA_HUD* block = TakeRef(new RENDER::SHADERDATA_HUD());
            block->Mode = 1;
            block->pMainTexture = texture;
            // The items' addressing: tiled while animated, clamped otherwise.
            block->MainAddressU = block->MainAddressV = i % 2 == 0 ? 1 : 3;
            block->MaskAddressU = block->MaskAddressV = 3;
            for (float& channel : block->Color)
                channel = 1.0f;
            if (i % 2 == 0) {
                const float matrix[8] = {0.8f, 0.6f, 0.5f, 0.5f, -0.6f, 0.8f, 0.7f, 0.6f};
                std::copy(matrix, matrix + 8, block->MainTexMatrix);
                block->bMainMatrix = true;
            }
            // This is called after every field of the block is set.
            block->BuildDefines();
            directBlocks.push_back(block);
        }
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<GAME::DUMMY_NODE> slide;
    GAME::LAYER_MAP layers;
    RENDER::TEXTURE* texture = nullptr; // counted
    std::vector<RENDER::VERTEXBUFFER*> buffers;
    std::vector<RENDER::SHADERDATA_HUD*> directBlocks;
    std::vector<GEOMETRY::MATRIX> matrices;
    // The width is cast to size_t before multiplying: 1280 x 720 = 921,600 words for ReadScreen.
    std::vector<uint32_t> screen = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
};

// A run of frames, timed until the renderer has finished them (the back buffer read back), so
// that no frame's drawing is billed to the frames of the other kind.
double SecondsOf(void (IMAGE_SLIDE::*frame)(), IMAGE_SLIDE& slide)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRun; ++i)
        (slide.*frame)();
    // Reading the screen back is inside the timed span, so the renderer's work on these frames is
    // counted.
    slide.Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImageItemsSlide(benchmark::State& state)
{
    IMAGE_SLIDE slide;
    if (!slide.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    slide.ItemFrame(); // warm-up: compiles the programs both frames use
    slide.DirectFrame();
    slide.Finish();
    double items = 0.0, direct = 0.0;
    for (auto _ : state) {
        // Each iteration runs items first and then direct; only the item time becomes the
        // iteration's reported time.
        const double itemSeconds = SecondsOf(&IMAGE_SLIDE::ItemFrame, slide);
        direct += SecondsOf(&IMAGE_SLIDE::DirectFrame, slide);
        items += itemSeconds;
        // A run's seconds divided by its 8 frames gives the time per frame.
        state.SetIterationTime(itemSeconds / kFramesPerRun);
    }
    // For example, 100 iterations are 800 frames, and 0.8 s of direct time gives direct_ms = 1.0.
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRun;
    state.counters["direct_ms"] = direct / frames * 1000.0;
    // Both sums cover the same iterations, so 1.2 s of items against 1.0 s direct reports 1.2.
    state.counters["ratio_to_direct"] = items / direct;
    state.counters["items"] = kItems;
}
// With manual time, the reported figure is the SetIterationTime values; runs continue for at least
// 2 seconds.
BENCHMARK(BM_ImageItemsSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
