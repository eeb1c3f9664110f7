// HUD quads drawn through the renderer's Draw: textures and mask, blend pairs, depth modes, the
// pick colour, the program cache, and the translation tables the families share.

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "RenderLIB/DX9/D9Shader.h"
#include "support/ColorCompare.h"

namespace TESTS {
namespace {

using RenderTest::CpuTexture;
using RenderTest::MakeTexture;

constexpr int32_t kSize = 48;

// Opaque texels that differ in every channel from pixel to pixel.
uint32_t PictureTexel(uint32_t x, uint32_t y)
{
    return 0xFF000000u | (x * 16) << 16 | (255 - y * 16) << 8 | ((x ^ y) * 16 + 5);
}
// Whole pixels in and out.
uint32_t MaskTexel(uint32_t x, uint32_t y) { return ((x + 2 * y) % 3 == 0 ? 0u : 0xFF000000u) | 0x123456; }

class HudDrawTest : public DRAW_TEST {};

TEST_F(HudDrawTest, ATexturedQuadWithAMaskIsPixelExact)
{
    const uint32_t background = 0xFF204060;
    StartDrawing(kSize, kSize, background);
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    block->pMainTexture = UploadTexture(MakeTexture(16, 16, PictureTexel));
    block->pMaskTexture = UploadTexture(MakeTexture(16, 16, MaskTexel));
    block->MainFilter = block->MaskFilter = 0;
    block->BuildDefines();
    const int32_t left = 7, top = 20;
    DrawHudQuad(block, PixelRect(left, top, left + 16, top + 16, kSize, kSize));

    const std::vector<uint32_t> pixels = ReadPixels();
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            uint32_t expected = background;
            const bool inside = x >= left && x < left + 16 && y >= top && y < top + 16;
            if (inside && (MaskTexel(x - left, y - top) >> 24) != 0)
                expected = PictureTexel(x - left, y - top);
            ASSERT_EQ(PixelAt(pixels, x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
    }
}

// Half-transparent red over blue: blended pairs mix, the others replace.
TEST_F(HudDrawTest, OnlyTheItemBlendPairsBlend)
{
    struct CASE {
        int32_t Source, Destination;
        uint32_t Expected;
    };
    const CASE cases[] = {
        {0x302, 0x303, 0x80007F},                // red x 128/255 + blue x 127/255
        {0x302, 0x304, 0xFF0000},                // no blending: drawn as it is
        {0x302, 1, 0x8000FF},                    // source alpha, one
        {1, 1, 0xFF00FF},                        // added
        {1, 0, 0xFF0000},                        // replaced
        {0x300, 0x303, 0xFF0000},                // not an item pair: drawn as it is
    };
    StartDrawing(kSize, kSize, 0xFF0000FF);
    int32_t left = 0;
    for (const CASE& c : cases) {
        RENDER::SHADERDATA_HUD* block = NewHudBlock();
        block->SourceBlend = c.Source;
        block->DestinationBlend = c.Destination;
        DrawHudQuad(block, PixelRect(left, 0, left + 8, 8, kSize, kSize, 0.5f, 0x80FF0000));
        left += 8;
    }
    const std::vector<uint32_t> pixels = ReadPixels();
    left = 0;
    for (const CASE& c : cases) {
        // The back buffer has no alpha of its own: it reads opaque.
        EXPECT_TRUE(ColorNear(PixelAt(pixels, left + 4, 4), 0xFF000000u | c.Expected, 1))
            << std::hex << c.Source << ", " << c.Destination;
        left += 8;
    }
}

// Mode 2 writes depth without testing it; mode 3 tests less-or-equal and writes.
TEST_F(HudDrawTest, DepthModesTwoAndThree)
{
    StartDrawing(kSize, kSize);
    auto draw = [&](int32_t depthMode, float z, int32_t left, uint32_t color) {
        RENDER::SHADERDATA_HUD* block = NewHudBlock();
        block->DepthMode = depthMode;
        block->SourceBlend = 1;
        block->DestinationBlend = 0;
        DrawHudQuad(block, PixelRect(left, 0, kSize, kSize, kSize, kSize, z, color));
    };
    draw(2, 0.3f, 0, 0xFFFF0000);            // red everywhere, depth 0.3
    draw(3, 0.6f, 0, 0xFF00FF00);            // fails the test everywhere: stays red
    draw(2, 0.9f, 16, 0xFF0000FF);           // drawn although farther: blue from 16 on, depth 0.9
    draw(3, 0.8f, 32, 0xFFFFFFFF);           // nearer than the 0.9 that mode 2 wrote: white from 32 on
    const std::vector<uint32_t> pixels = ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 8, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, 24, 8) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(pixels, 40, 8) & 0xFFFFFF, 0xFFFFFFu);
}

// Screen-space selection: the pick colour exactly where the texture's alpha is above 0.01,
// nothing where it is not.
TEST_F(HudDrawTest, TheSelectionColourReadsBackExactly)
{
    StartDrawing(kSize, kSize, 0xFF000000);
    RENDER::SHADERDATA_HUD* block = NewHudBlock(5);
    const float pick[4] = {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1.0f};
    std::copy(pick, pick + 4, block->Color);
    // Alpha 3/255 (just above 0.01) in the left half, 2/255 (just below) in the right half.
    block->pMainTexture = UploadTexture(
        MakeTexture(16, 16, [](uint32_t x, uint32_t) { return x < 8 ? 0x03FFFFFFu : 0x02FFFFFFu; }));
    block->MainFilter = 0;
    block->BuildDefines();
    ASSERT_EQ(block->PixelDefines, (std::vector<std::string>{"MAIN_TEXTURE", "SELECTION"}));
    DrawHudQuad(block, PixelRect(8, 8, 24, 24, kSize, kSize));
    EXPECT_EQ(CheckRect(ReadPixels(), 8, 8, 16, 24, 0x123456, 0), "");
}

TEST_F(HudDrawTest, BlocksWithTheSameDefinesShareOneProgram)
{
    StartDrawing(kSize, kSize);
    RENDER::D9RENDER* render = Render();
    RENDER::SHADERDATA_HUD* first = NewHudBlock(1);
    RENDER::SHADERDATA_HUD* second = NewHudBlock(2);
    ASSERT_EQ(first->VertexKey, second->VertexKey);
    const uint64_t before = render->ProgramCompiles;
    DrawHudQuad(first, LocalRect(-1, 1, 0, 0));
    EXPECT_EQ(render->ProgramCompiles - before, 2u);  // a vertex and a pixel program
    DrawHudQuad(second, LocalRect(0, 1, 1, 0));
    EXPECT_EQ(render->ProgramCompiles - before, 2u);

    // One define more: both stages compile again.
    RENDER::SHADERDATA_HUD* textured = NewHudBlock(1);
    textured->pMainTexture = UploadTexture(MakeTexture(2, 2, PictureTexel));
    textured->BuildDefines();
    DrawHudQuad(textured, LocalRect(-1, 0, 0, -1));
    EXPECT_EQ(render->ProgramCompiles - before, 4u);
    EXPECT_EQ(render->VertexPrograms[RENDER::RES_VS_HUD].size(), 2u);
    EXPECT_EQ(render->PixelPrograms[RENDER::RES_PS_HUD].size(), 2u);
    EXPECT_EQ(render->VertexPrograms[RENDER::RES_VS_HUD].count(first->VertexKey), 1u);
}

// The programs prepared during loading leave the picture as it was, and every combination the
// items make is then drawn without a compile; one they do not make still compiles.
TEST_F(HudDrawTest, PreparedProgramsLeaveThePictureAndSpareTheFirstDraws)
{
    const uint32_t background = 0xFF204060;
    StartDrawing(kSize, kSize, background);
    RENDER::D9RENDER* render = Render();
    render->PrepareHudPrograms();
    EXPECT_EQ(CheckRect(ReadPixels(), 0, 0, kSize, kSize, background, background), "");
    RENDER::TEXTURE* texture = UploadTexture(MakeTexture(2, 2, PictureTexel));
    const uint64_t prepared = render->ProgramCompiles;
    for (int32_t mode : {0, 1, 4, 5}) {
        for (int textures = 0; textures < 4; ++textures) {
            RENDER::SHADERDATA_HUD* block = NewHudBlock(mode);
            block->pMainTexture = textures & 1 ? texture : nullptr;
            block->pMaskTexture = textures & 2 ? texture : nullptr;
            block->BuildDefines();
            const bool screen = mode == 0 || mode == 5;
            DrawHudQuad(block, screen ? PixelRect(8, 8, 24, 24, kSize, kSize) : LocalRect(-1, 1, 0, 0));
        }
    }
    EXPECT_EQ(render->ProgramCompiles, prepared);
    RENDER::SHADERDATA_HUD* animated = NewHudBlock(0);
    animated->pMainTexture = texture;
    animated->bMainMatrix = true;
    animated->BuildDefines();
    DrawHudQuad(animated, PixelRect(8, 8, 24, 24, kSize, kSize));
    EXPECT_EQ(render->ProgramCompiles, prepared + 1);  // its vertex program
}

// Culling follows the winding the quad has in its own space: a mirroring world matrix turns
// the screen winding over and the cull mode with it, so mirrored and plain draws agree.
TEST_F(HudDrawTest, CullModesFollowTheWindingThroughAMirroringWorld)
{
    StartDrawing(kSize, kSize);
    GEOMETRY::MATRIX mirrored = GEOMETRY::MATRIX::Identity;
    mirrored.m[0][0] = -1.0f;
    auto drawn = [&](int32_t cullMode, const GEOMETRY::MATRIX* world) {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = true;
        Render()->Clear(&clear);
        RENDER::SHADERDATA_HUD* block = NewHudBlock(1);
        block->CullMode = cullMode;
        DrawHudQuad(block, LocalRect(-1, 1, 1, -1), world);
        return PixelAt(ReadPixels(), kSize / 2, kSize / 2) & 0xFFFFFF;
    };
    const uint32_t cull1 = drawn(1, &GEOMETRY::MATRIX::Identity);
    const uint32_t cull2 = drawn(2, &GEOMETRY::MATRIX::Identity);
    EXPECT_NE(cull1, cull2) << "one of the two windings is culled";
    EXPECT_EQ(drawn(1, &mirrored), cull1);
    EXPECT_EQ(drawn(2, &mirrored), cull2);
    EXPECT_EQ(drawn(0, &mirrored), 0xFFFFFFu);
    EXPECT_TRUE(Render()->bMirroredTransform);
}

TEST(ShaderTables, BlendFactors)
{
    const std::pair<int32_t, D3DBLEND> table[] = {
        {1, D3DBLEND_ONE},          {0x300, D3DBLEND_SRCCOLOR},     {0x301, D3DBLEND_INVSRCCOLOR},
        {0x302, D3DBLEND_SRCALPHA}, {0x303, D3DBLEND_INVSRCALPHA},  {0x304, D3DBLEND_DESTALPHA},
        {0x305, D3DBLEND_INVDESTALPHA}, {0x306, D3DBLEND_DESTCOLOR}, {0x307, D3DBLEND_INVDESTCOLOR},
        {0x308, D3DBLEND_SRCALPHASAT}, {0, D3DBLEND_ZERO},          {2, D3DBLEND_ZERO},
        {0x309, D3DBLEND_ZERO},     {-1, D3DBLEND_ZERO},
    };
    for (const auto& entry : table)
        EXPECT_EQ(RENDER::BlendOfFactor(entry.first), entry.second) << std::hex << entry.first;
}

// Codes outside 0 to 7 compare as 7 (always).
TEST(ShaderTables, CompareCodes)
{
    const D3DCMPFUNC expected[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                   D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    for (int32_t code = 0; code < 8; ++code)
        EXPECT_EQ(RENDER::CompareOfCode(code), expected[code]) << code;
    for (int32_t code : {8, 9, 300, -1})
        EXPECT_EQ(RENDER::CompareOfCode(code), D3DCMP_ALWAYS) << code;
}

TEST(ShaderTables, AddressAndCullModes)
{
    EXPECT_EQ(RENDER::AddressOfMode(1), D3DTADDRESS_WRAP);
    EXPECT_EQ(RENDER::AddressOfMode(3), D3DTADDRESS_CLAMP);
    EXPECT_EQ(RENDER::AddressOfMode(4), D3DTADDRESS_BORDER);
    EXPECT_EQ(RENDER::AddressOfMode(2), D3DTADDRESS_WRAP);
    EXPECT_EQ(RENDER::AddressOfMode(0), D3DTADDRESS_WRAP);
    const struct {
        int32_t Mode;
        bool Mirrored;
        D3DCULL Expected;
    } culls[] = {{0, false, D3DCULL_NONE}, {1, false, D3DCULL_CW}, {2, false, D3DCULL_CCW}, {5, false, D3DCULL_CCW},
                 {0, true, D3DCULL_NONE},  {1, true, D3DCULL_CCW}, {2, true, D3DCULL_CW},   {5, true, D3DCULL_NONE}};
    for (const auto& c : culls)
        EXPECT_EQ(RENDER::CullOfMode(c.Mode, c.Mirrored), c.Expected) << c.Mode << " " << c.Mirrored;
}

} // namespace
} // namespace TESTS
