// The renderer inside a frame: viewport, render-target switching, the end of the frame with its
// presentation, draw items that wait for it, lights, and the shader objects it hands out.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "DrawTestSupport.h"
#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Shader.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace TESTS {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// Every test here starts from a 320 x 240 back buffer. TearDown unloads the MakeTarget texture
// before the base teardown, while the renderer is still alive.
class FrameTest : public DRAW_TEST {
protected:
    void SetUp() override { StartDrawing(kWidth, kHeight); }

    // A render-target texture through CreateTexture, given back at the end of the test.
    RENDER::TEXTURE* MakeTarget(uint32_t targetWidth, uint32_t targetHeight)
    {
        RENDER::TEXTURE_DESC desc;
        desc.Format = RENDER::TFMT_X8R8G8B8;
        desc.Width = targetWidth;
        desc.Height = targetHeight;
        desc.Levels = 1;
        desc.RenderTarget = true;
        desc.Name = "frame test target";
        // CreateTexture fills the fixture's single target field through its reference parameter,
        // and TearDown unloads whatever that field holds.
        Render()->CreateTexture(target, desc);
        EXPECT_TRUE(target);
        return target;
    }

    void TearDown() override
    {
        // Tests that never made a target leave the field null.
        if (target)
            Render()->UnloadTexture(target);
        DRAW_TEST::TearDown();
    }

    // The pixel of the frame presented last (the front buffer holds it at the top left).
    uint32_t PresentedPixel(int32_t x, int32_t y) const
    {
        D3DDISPLAYMODE mode = {};
        EXPECT_EQ(Device()->GetDisplayMode(0, &mode), D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        // The surface is sized to the display mode rather than the back buffer, because
        // GetFrontBufferData copies the whole screen into it.
        EXPECT_EQ(Device()->CreateOffscreenPlainSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                        &surface, nullptr),
                  D3D_OK);
        EXPECT_EQ(Device()->GetFrontBufferData(0, surface), D3D_OK);
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Pitch is in bytes, so it is divided by 4 to give the row length in pixels; a pitch of
        // 4096 puts row y at y * 1024.
        const uint32_t pixel = static_cast<const uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x];
        surface->UnlockRect();
        surface->Release();
        return pixel;
    }

    RENDER::TEXTURE* target = nullptr;
};

struct VIEWPORT_CASE {
    RENDER::VIEWPORT Viewport;
    D3DVIEWPORT9 Expected;  // on the 320 x 240 back buffer
};

TEST_F(FrameTest, SetViewportMapsNormalisedCoordinatesOntoRenderTargetZero)
{
    // Each viewport reads as left, bottom, minZ, right, top, maxZ in clip space. Example, third
    // case: x -0.5..0.5 maps to (x+1)/2*320, giving 80..240, so X 80 and Width 160. y -1..0 maps
    // to the lower half, giving Y 120 and Height 120.
    const VIEWPORT_CASE cases[] = {
        {{-1, -1, 0, 1, 1, 1}, {0, 0, 320, 240, 0, 1}},
        {{0, 0, 0, 1, 1, 1}, {160, 0, 160, 120, 0, 1}},
        {{-0.5f, -1, 0.25f, 0.5f, 0, 0.75f}, {80, 120, 160, 120, 0.25f, 0.75f}},
        // Reaching past clip space: cut at the target's edges.
        {{-2, -3, 0, 0, 2, 1}, {0, 0, 160, 240, 0, 1}},
    };
    // In the last case, -2 and -3 are clamped to -1 and 2 to 1, so only x is halved.
    for (const VIEWPORT_CASE& c : cases) {
        Render()->SetViewport(c.Viewport);
        const D3DVIEWPORT9 device = DeviceViewport();
        EXPECT_EQ(device.X, c.Expected.X);
        EXPECT_EQ(device.Y, c.Expected.Y);
        EXPECT_EQ(device.Width, c.Expected.Width);
        EXPECT_EQ(device.Height, c.Expected.Height);
        EXPECT_EQ(device.MinZ, c.Expected.MinZ);
        EXPECT_EQ(device.MaxZ, c.Expected.MaxZ);
    }

    // A quad over the whole clip space fills the top-right quarter only.
    Render()->SetViewport({0, 0, 0, 1, 1, 1});
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    // The quad spans all of clip space, so it fills exactly the viewport. CheckRect compares that
    // quarter against green and the rest against the black StartDrawing left.
    DrawHudQuad(block, PixelRect(0, 0, kWidth, kHeight, kWidth, kHeight, 0.5f, 0xFF00FF00));
    EXPECT_EQ(CheckRect(ReadPixels(), kWidth / 2, 0, kWidth, kHeight / 2, 0x00FF00, 0), "");
}

// The viewport kept in normalised coordinates follows each switch of render target.
TEST_F(FrameTest, TheViewportFollowsRenderTargetSwitches)
{
    RENDER::RENDER_TARGET_COMMAND command;
    command.pTexture = MakeTarget(256, 128);
    // Switching target resets the viewport to the whole 256 x 128 texture.
    Render()->SetRenderTarget(&command);
    D3DVIEWPORT9 device = DeviceViewport();
    EXPECT_EQ(device.Width, 256u);
    EXPECT_EQ(device.Height, 128u);

    // The same normalised viewport on the texture gives 128 + 128 across and 64 down.
    Render()->SetViewport({0, 0, 0, 1, 1, 1});
    device = DeviceViewport();
    EXPECT_EQ(device.X, 128u);
    EXPECT_EQ(device.Width, 128u);
    EXPECT_EQ(device.Height, 64u);

    // Returning to the back buffer recomputes the stored normalised viewport for 320 x 240, giving
    // X 160, Width 160, Height 120.
    Render()->SetPrimaryRenderTarget(&command);
    device = DeviceViewport();
    EXPECT_EQ(device.X, 160u);
    EXPECT_EQ(device.Width, 160u);
    EXPECT_EQ(device.Height, 120u);
}

TEST_F(FrameTest, DoubleSwitchesAreLoggedAndIgnored)
{
    RENDER::RENDER_TARGET_COMMAND command;
    command.pTexture = MakeTarget(64, 64);
    IDirect3DSurface9* surface = static_cast<RENDER::D9_TEXTURE2D*>(command.pTexture)->GetSurface();
    char pointer[32];
    // The surface address is formatted with %p so it matches the pointer printed in the log line.
    std::snprintf(pointer, sizeof(pointer), "%p", static_cast<void*>(surface));
    LOG_CAPTURE log;
    // The back buffer is already current, so this is the first of the two logged primary doubles;
    // the second is the last call.
    Render()->SetPrimaryRenderTarget(&command);
    Render()->SetRenderTarget(&command);
    // Repeating the same texture target logs once and leaves the texture bound.
    Render()->SetRenderTarget(&command);
    IDirect3DSurface9* current = nullptr;
    ASSERT_EQ(Device()->GetRenderTarget(0, &current), D3D_OK);
    EXPECT_EQ(current, surface);
    current->Release();
    // The test releases this surface itself after comparing it with the device's target.
    surface->Release();
    Render()->SetPrimaryRenderTarget(&command);
    Render()->SetPrimaryRenderTarget(&command);
    // Target slot 0 is back on the renderer's own back buffer after one real return.
    EXPECT_EQ(Render()->pCurrentRenderTarget[0], Render()->pBackBuffer);
    EXPECT_EQ(log.Count("d9: double SetRenderTarget( " + std::string(pointer) + " ) -- ignored\n"), 1u);
    EXPECT_EQ(log.Count("d9: double SET_PRIMARY_RENDER_TARGET -- ignored\n"), 2u);
}

TEST_F(FrameTest, ADepthStencilBufferStaysUntilThePrimaryTargetReturns)
{
    RENDER::DEPTH_STENCIL_BUFFER* depth = nullptr;
    Render()->CreateDepthStencilBuffer(depth, 64, 64);
    ASSERT_TRUE(depth);
    RENDER::RENDER_TARGET_COMMAND command;
    command.pTexture = MakeTarget(64, 64);
    command.pDepthStencil = depth;
    Render()->SetRenderTarget(&command);
    IDirect3DSurface9* current = nullptr;
    ASSERT_EQ(Device()->GetDepthStencilSurface(&current), D3D_OK);
    // The command's depth-stencil surface is bound while the texture target is current.
    EXPECT_EQ(current, static_cast<RENDER::D9_DEPTH_STENCIL_BUFFER*>(depth)->pZStencilSurf);
    current->Release();

    Render()->SetPrimaryRenderTarget(&command);
    ASSERT_EQ(Device()->GetDepthStencilSurface(&current), D3D_OK);
    // Returning to the primary target puts back the renderer's own depth surface and clears the
    // replaced flag.
    EXPECT_EQ(current, Render()->pZStencil);
    current->Release();
    EXPECT_FALSE(Render()->bDepthSurfaceReplaced);
    Render()->UnloadDepthStencilBuffer(depth);
}

// What is drawn between the switches lands in the texture, and nothing of it in the back buffer.
TEST_F(FrameTest, DrawingGoesIntoTheTextureTargetUntilThePrimaryTargetReturns)
{
    RENDER::RENDER_TARGET_COMMAND command;
    command.pTexture = MakeTarget(64, 32);
    Render()->SetRenderTarget(&command);
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    DrawHudQuad(block, PixelRect(0, 0, 32, 32, 64, 32, 0.5f, 0xFF00FF00));
    Render()->SetPrimaryRenderTarget(&command);
    // The scene is ended before the texture's texels are read back.
    Render()->EndSceneIfBegun();
    std::vector<uint32_t> texels(64 * 32);
    ASSERT_TRUE(command.pTexture->ReadPixels(texels, 0, 0));
    // The quad covers columns 0..31 of the 64-wide texture, so column 5 is green and column 40 is
    // not. The back buffer keeps the StartDrawing black.
    EXPECT_EQ(texels[10 * 64 + 5] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(texels[10 * 64 + 40] & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(ReadPixels(), 5, 10) & 0xFFFFFF, 0u);
}

// Until anything is cleared or drawn, each presentation shows black; the log says so once,
// and once more when it ends.
TEST_F(FrameTest, APersistingDisplayShowsBlackUntilTheFirstClear)
{
    // Start builds a fresh owner, replacing the one SetUp cleared through the renderer.
    Start(kWidth, kHeight);  // a renderer nothing has cleared yet
    LOG_CAPTURE log;
    // This is a raw device clear, below the renderer, so the next presentation still shows black.
    ClearBackBuffer(0xFFFF0000);
    Render()->EndFrame();
    EXPECT_EQ(PresentedPixel(5, 5) & 0xFFFFFF, 0u);
    Render()->EndFrame();
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = true;
    clear.Color = 0xFF0000FF;
    // Only the renderer's own Clear ends the persisting display, so the blue shows from this frame
    // on.
    Render()->Clear(&clear);
    Render()->EndFrame();
    EXPECT_EQ(PresentedPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    Render()->EndFrame();
    EXPECT_EQ(log.Count("d9: Persisting display is ON\n"), 1u);
    EXPECT_EQ(log.Count("d9: Persisting display is OFF\n"), 1u);
}

TEST_F(FrameTest, EndFrameRestoresTheFrameDefaults)
{
    Render()->SetViewport({0, 0, 0, 1, 1, 1});
    Render()->SetCurrentTransform(&GEOMETRY::MATRIX::Identity);
    Render()->EndFrame();
    EXPECT_EQ(DeviceViewport().Width, static_cast<DWORD>(kWidth));
    EXPECT_EQ(Render()->pCurrentTransform, nullptr);
    EXPECT_EQ(Render()->RenderStateValues[D3DRS_FILLMODE], static_cast<DWORD>(D3DFILL_SOLID));
    // After the frame, all eight samplers should hold half the device's maximum anisotropy and a
    // zero LOD bias.
    const DWORD anisotropy = Render()->Caps.MaxAnisotropy / 2;
    EXPECT_EQ(Render()->SamplerAnisotropy, static_cast<int32_t>(anisotropy));
    for (int sampler = 0; sampler < 8; ++sampler) {
        EXPECT_EQ(Render()->SamplerValues[sampler][D3DSAMP_MAXANISOTROPY], anisotropy);
        EXPECT_EQ(Render()->SamplerValues[sampler][D3DSAMP_MIPMAPLODBIAS], 0u);
    }
}

// Counts how many times the buffer-complete notice arrives.
struct COUNTING_RESPONSE : RENDER::RENDER_VB_COMPLETE_RESP {
    void OnVBComplete() override { ++Calls; }
    int Calls = 0;
};

// A streaming buffer gives its lock up for its draws and gets one fresh lock after the
// presentation; each draw's response hears of it once.
TEST_F(FrameTest, DrawItemsWithARelockAddressAreLockedAgainAfterThePresentation)
{
    void* relock = nullptr;
    RENDER::VB_DESC desc;
    desc.Format = kHudFormat;
    // Eight vertices hold two strips of four: one written at vertex 0 and a copy at vertex 4.
    desc.MaxVertices = 8;
    desc.Access = RENDER::RAT_DYNAMIC;
    desc.ppLockTarget = &relock;
    RENDER::VERTEXBUFFER* buffer = Render()->CreateVertexBuffer(&desc);
    ASSERT_TRUE(relock);
    const std::vector<HUD_VERTEX> quad = PixelRect(0, 0, 8, 8, kWidth, kHeight);
    std::memcpy(relock, quad.data(), quad.size() * sizeof(HUD_VERTEX));
    std::memcpy(static_cast<HUD_VERTEX*>(relock) + 4, quad.data(), quad.size() * sizeof(HUD_VERTEX));

    COUNTING_RESPONSE first, second;
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    const RENDER::DRAW_ITEM a(block, &GEOMETRY::MATRIX::Identity, buffer, {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}},
                              &relock, &first);
    const RENDER::DRAW_ITEM b(block, &GEOMETRY::MATRIX::Identity, buffer, {{RENDER::PRIM_TRIANGLESTRIP, 4, 4}},
                              &relock, &second);
    // Drawing gives up the lock: relock is nulled and nLocks is 0 after both items.
    EXPECT_FALSE(Render()->Draw(&a));
    EXPECT_EQ(relock, nullptr);
    EXPECT_FALSE(Render()->Draw(&b));
    EXPECT_EQ(static_cast<RENDER::D9_VERTEXBUFFER*>(buffer)->nLocks, 0);
    EXPECT_EQ(first.Calls, 0);

    // Both items share one relock address, so the buffer is locked once; each response is still
    // called once, and the relock list is emptied.
    Render()->EndFrame();
    EXPECT_NE(relock, nullptr);
    EXPECT_EQ(static_cast<RENDER::D9_VERTEXBUFFER*>(buffer)->nLocks, 1);
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 1);
    EXPECT_TRUE(Render()->RelockList.empty());

    // A buffer given back before the presentation is neither locked nor reported.
    EXPECT_FALSE(Render()->Draw(&a));
    // Unloading before the presentation takes the buffer out, so the frame end neither relocks it
    // nor calls first again.
    Render()->UnloadVertexBuffer(buffer);
    Render()->EndFrame();
    EXPECT_EQ(first.Calls, 1);
}

TEST_F(FrameTest, SetLightsKeepsSixAndTheFirstIsTheSun)
{
    std::vector<RENDER::LIGHT> lights(9);
    // Light i gets colour i + 1, so the colour shows which lights were kept.
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i].Color[0] = static_cast<float>(i + 1);
    RENDER::TEXTURE* map = UploadTexture(RenderTest::MakeTexture(1, 1, [](uint32_t, uint32_t) { return 0u; }));
    lights[0].pProjectionMap = map;
    const uint32_t refs = map->GetRefs();
    Render()->SetLights(lights);
    // Of nine lights only the first six stay, the last with colour 6, and the first is also copied
    // into the sun.
    EXPECT_EQ(Render()->Lights.size(), 6u);
    EXPECT_EQ(Render()->Lights[5].Color[0], 6.0f);
    EXPECT_EQ(Render()->SunLight.Color[0], 1.0f);
    EXPECT_EQ(map->GetRefs(), refs + 2);  // the kept copy and the sun

    Render()->SetLights({});
    EXPECT_TRUE(Render()->Lights.empty());
    EXPECT_EQ(Render()->SunLight.Color[0], 1.0f);
    lights.clear();
    Render()->SetLights({});
    // refs was read while the test's vector already held the map, so once that vector is cleared
    // the sun's reference makes up the difference.
    EXPECT_EQ(map->GetRefs(), refs);  // only the sun's copy besides the test's upload
}

TEST_F(FrameTest, GetShaderMakesOneObjectPerType)
{
    const struct {
        int32_t Type;
        int32_t Param;
    } kinds[] = {{0, 9}, {1, 7}, {2, 3}, {5, 4}, {6, 2}};
    for (const auto& kind : kinds) {
        RENDER::SHADER* shader = Render()->GetShaderOfType(kind.Type, kind.Param);
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->GetType(), kind.Type);
        EXPECT_EQ(shader->GetParam(), kind.Type == 0 ? 0 : kind.Param);
        EXPECT_EQ(Render()->GetShaderOfType(kind.Type, kind.Param + 1), shader);
        EXPECT_EQ(Render()->pShaders[kind.Type], shader);
    }
    // Type 9 fails the range check on SHAD_TOTAL. Types 3, 4, 7, 8 and -1 pass it but stop on the
    // generic assertion.
    EXPECT_EQ(ExpectFatal([&] { Render()->GetShaderOfType(9, 0); }), "Assertion failed (command.Type<SHAD_TOTAL)");
    for (int32_t type : {3, 4, 7, 8, -1})
        EXPECT_EQ(ExpectFatal([&] { Render()->GetShaderOfType(type, 0); }), "Assertion failed (0)") << type;
}

// Each family refuses the draws it cannot make.
TEST_F(FrameTest, UnsupportedShaderOperationsStopTheProgram)
{
    RENDER::SHADER* hud = Render()->GetShaderOfType(RENDER::SHAD_HUD, 0);
    RENDER::SHADER* standard = Render()->GetShaderOfType(RENDER::SHAD_STANDARD, 0);
    RENDER::SHADER* standardSkin = Render()->GetShaderOfType(RENDER::SHAD_STANDARD_SKIN, 0);
    RENDER::SHADER* selection = Render()->GetShaderOfType(RENDER::SHAD_SELECTION, 0);
    RENDER::SHADER* selectionSkin = Render()->GetShaderOfType(RENDER::SHAD_SELECTION_SKIN, 0);
    const std::vector<RENDER::PRIMITIVE_RANGE> ranges;
    const std::function<void()> refused[] = {
        [&] { hud->RenderMesh(nullptr, nullptr, ranges); },
        [&] { hud->RenderSkinned(nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { standard->Render(nullptr, nullptr, ranges); },
        [&] { standard->RenderVariant9(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { standardSkin->RenderMesh(nullptr, nullptr, ranges); },
        [&] { selection->Render(nullptr, nullptr, ranges); },
        [&] { selection->RenderVariant10(nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { selectionSkin->RenderMesh(nullptr, nullptr, ranges); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(ExpectFatal(refused[i]), "Assertion failed (0)") << i;
    // With null arguments this call returns without a fatal stop.
    standardSkin->RenderSkinned(nullptr, nullptr, nullptr, nullptr, nullptr);  // allowed, draws nothing
}

TEST_F(FrameTest, SetShaderHandsTheCurrentTransformOn)
{
    RENDER::SHADER* hud = Render()->GetShaderOfType(RENDER::SHAD_HUD, 0);
    RENDER::SHADER* standard = Render()->GetShaderOfType(RENDER::SHAD_STANDARD, 0);
    LOG_CAPTURE log;
    EXPECT_TRUE(Render()->SetShader(hud));
    // Setting the same shader again returns false and does not log a second time.
    EXPECT_FALSE(Render()->SetShader(hud));
    EXPECT_EQ(log.Count("d9: shader changed, but no Transform_LTG has been set\n"), 1u);

    GEOMETRY::MATRIX world;
    world.Translation(GEOMETRY::V3(1, 2, 3));
    Render()->SetCurrentTransform(&world);
    EXPECT_TRUE(Render()->SetShader(standard));
    // Row 3 holds the translation, so m[3][1] equal to 2 shows the current transform reached the
    // standard shader.
    EXPECT_EQ(static_cast<RENDER::D9_SHADER*>(standard)->World.m[3][1], 2.0f);
    EXPECT_EQ(Render()->pCurrentShader, standard);
    // Clearing the shader returns false but still empties the current shader.
    EXPECT_FALSE(Render()->SetShader(nullptr));
    EXPECT_EQ(Render()->pCurrentShader, nullptr);
}

// A device still lost at the presentation skips the frame; the next one asks again.
TEST_F(FrameTest, AFrameIsSkippedWhileTheDeviceStaysLost)
{
    D3D9::SimulateDeviceLoss(Device(), 10);
    LOG_CAPTURE log;
    // Both presentations find the device still lost, and neither logs a successful
    // cooperative-level test.
    Render()->EndFrame();
    Render()->EndFrame();
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(log.Count("TestCooperativeLevel() returned OK"), 0u);
}

} // namespace
} // namespace TESTS
