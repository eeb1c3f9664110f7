// Render targets, off-screen and depth-stencil buffers on the real device stand-in, headless:
// what Begin and End do to the device, their own depth and multisampled surfaces, captures read
// on the processor, the device reset and the registry lists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "ResourceFixture.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using namespace RENDER;
using testing::HasSubstr;

class RenderTargetTest : public TESTS::RenderResourceTest {
protected:
    // Creates the target through the renderer's interface and checks that the returned pointer
    // also lands in the holder. The cast gives tests the device-side fields such as pRenderTex and
    // pZStencilSurf. With alpha set the texture is A8R8G8B8, and without it X8R8G8B8, as the first
    // two tests check.
    D9_RENDER_TARGET* CreateTarget(uint32_t width, uint32_t height, bool alpha = true, bool antialiased = false)
    {
        RENDER_TARGET* holder = nullptr;
        RENDER_TARGET* made = Render()->CreateRenderTarget(holder, width, height, alpha, antialiased);
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(holder, made);
        return static_cast<D9_RENDER_TARGET*>(made);
    }

    // The holder comes back null when the renderer has let go of the target. After this call the
    // pointer must not be touched.
    void Unload(D9_RENDER_TARGET* target)
    {
        RENDER_TARGET* holder = target;
        Render()->UnloadRenderTarget(holder);
        EXPECT_EQ(holder, nullptr);
    }

    // GetRenderTarget adds a reference, and releasing it at once leaves every count as it was.
    // Tests that compare reference counts then see only the renderer's own references.
    IDirect3DSurface9* CurrentTarget()
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(Device()->GetRenderTarget(0, &surface), D3D_OK);
        if (surface)
            surface->Release();  // the device keeps it; only its identity is compared
        return surface;
    }

    // Releases the reference at once for the same reason as CurrentTarget, so depth-surface counts
    // stay unchanged.
    IDirect3DSurface9* CurrentDepth()
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(Device()->GetDepthStencilSurface(&surface), D3D_OK);
        if (surface)
            surface->Release();
        return surface;
    }

    // The target's texture as 0xAARRGGBB words, rows top first.
    std::vector<uint32_t> ReadTarget(D9_RENDER_TARGET* target)
    {
        // The product is taken in size_t, so a large width times height cannot wrap in 32 bits.
        // For example, 256 x 128 gives 32768 entries.
        std::vector<uint32_t> pixels(size_t(target->Width) * target->Height);
        EXPECT_TRUE(target->pRenderTex->ReadPixels(pixels, 0, 0));
        return pixels;
    }
};

// Every pixel reads back as the colour given to Begin, so Begin clears the whole target with its
// argument. End must then rebind the back buffer and restore a viewport of the back buffer's size.
TEST_F(RenderTargetTest, BeginDrawsIntoTheWholeTargetAndEndPutsTheBackBufferBack)
{
    D9_RENDER_TARGET* target = CreateTarget(256, 128);
    EXPECT_TRUE(Registered(Render()->RenderTargets, target));
    ASSERT_NE(target->pRenderTex, nullptr);
    EXPECT_EQ(target->pRenderTex->GetPurpose(), "_rt");
    EXPECT_EQ(target->pRenderTex->GetFormat(), TFMT_A8R8G8B8);
    // The renderer marked the texture with the purpose "_rt", and the texture reports that it can
    // be bound as a render target.
    EXPECT_TRUE(target->pRenderTex->CanBeSetAsRenderTarget());
    EXPECT_EQ(target->pZStencilSurf, nullptr);  // the device's depth-stencil surface is large enough

    // Begin binds level 0 of the texture and keeps the renderer's depth surface. It sets a
    // viewport of the target's 256 x 128, not the back buffer's.
    target->Begin(0x80FF4020);
    IDirect3DSurface9* level0 = target->pRenderTex->GetSurface();
    EXPECT_EQ(CurrentTarget(), level0);
    // GetSurface hands out a counted reference, so the test releases it here to keep the target's
    // counts unchanged.
    level0->Release();
    EXPECT_EQ(CurrentDepth(), Render()->pZStencil);
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(Device()->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 256u);
    EXPECT_EQ(viewport.Height, 128u);
    target->End();

    EXPECT_EQ(CurrentTarget(), Render()->pBackBuffer);
    // After End, the saved previous target is dropped rather than kept.
    EXPECT_EQ(target->pPrevRenderTarget, nullptr);
    ASSERT_EQ(Device()->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, static_cast<DWORD>(kBackBufferWidth));
    // The alpha of 0x80 survives in the A8R8G8B8 texture, so the clear stores the colour exactly
    // as given.
    EXPECT_EQ(ReadTarget(target), std::vector<uint32_t>(256 * 128, 0x80FF4020));
    Unload(target);
}

// A target gets a depth surface of its own only when it is wider or taller than the 320 x 240 back
// buffer. At exactly 320 x 240 it shares the renderer's pZStencil, while 321 x 240 and 320 x 241
// each get their own.
TEST_F(RenderTargetTest, ATargetLargerThanTheBackBufferGetsItsOwnDepth)
{
    const struct {
        uint32_t Width, Height;
        bool OwnDepth;
    } cases[] = {{kBackBufferWidth, kBackBufferHeight, false},
                 {kBackBufferWidth + 1, kBackBufferHeight, true},
                 {kBackBufferWidth, kBackBufferHeight + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        D9_RENDER_TARGET* target = CreateTarget(c.Width, c.Height, false);
        EXPECT_EQ(target->pRenderTex->GetFormat(), TFMT_X8R8G8B8);
        ASSERT_EQ(target->pZStencilSurf != nullptr, c.OwnDepth);
        target->Begin(0xFF000000);
        // Begin swaps in the target's own depth surface only when it has one, and otherwise leaves
        // the renderer's bound.
        EXPECT_EQ(CurrentDepth(), c.OwnDepth ? target->pZStencilSurf : Render()->pZStencil);
        target->End();
        EXPECT_EQ(CurrentDepth(), Render()->pZStencil);
        // End clears the saved depth surface just as it clears the saved render target.
        EXPECT_EQ(target->pPrevZStencil, nullptr);
        if (c.OwnDepth) {
            D3DSURFACE_DESC depth;
            ASSERT_EQ(target->pZStencilSurf->GetDesc(&depth), D3D_OK);
            // The target's own depth surface has the target's size and the device's automatic
            // depth format, and the target holds its only reference.
            EXPECT_EQ(depth.Width, c.Width);
            EXPECT_EQ(depth.Height, c.Height);
            EXPECT_EQ(depth.Format, Render()->PresentationParameters.AutoDepthStencilFormat);
            EXPECT_EQ(ReferenceCount(target->pZStencilSurf), 1u);
        }
        // An X8R8G8B8 target reads back with its alpha byte at 0xFF, matching the clear colour.
        EXPECT_EQ(ReadTarget(target), std::vector<uint32_t>(size_t(c.Width) * c.Height, 0xFF000000));
        Unload(target);
    }
}

TEST_F(RenderTargetTest, BeginAndEndTakeNoLastingReferences)
{
    D9_RENDER_TARGET* target = CreateTarget(64, 64);
    IDirect3DTexture9* texture = target->pRenderTex->pTex;
    // Counts are taken before the loop, so each Begin and End pair must drop every reference it
    // adds. A leak of one per frame would show as three.
    const unsigned long textureReferences = ReferenceCount(texture);
    const unsigned long backBufferReferences = ReferenceCount(Render()->pBackBuffer);
    for (int frame = 0; frame < 3; ++frame) {
        target->Begin(0xFF102030);
        target->End();
    }
    EXPECT_EQ(ReferenceCount(texture), textureReferences);
    EXPECT_EQ(ReferenceCount(Render()->pBackBuffer), backBufferReferences);
    // Which lets the device be reset: nothing of the default pool is left behind.
    LoseAndResetDevice();
    // The reset recreates the texture instead of restoring it, so its pixels read back as zero.
    EXPECT_EQ(ReadTarget(target), std::vector<uint32_t>(64 * 64, 0u));
    Unload(target);
}

TEST_F(RenderTargetTest, AnAntialiasedTargetNeedsAMultisampledDevice)
{
    // The fixture's device has no multisampling, so the request for antialiasing is dropped. Begin
    // then draws straight into the texture.
    D9_RENDER_TARGET* plain = CreateTarget(32, 16, true, true);
    EXPECT_FALSE(plain->bAntialiazing);
    EXPECT_EQ(plain->pSurface, nullptr);
    plain->Begin(0xFF00FF00);
    IDirect3DSurface9* level0 = plain->pRenderTex->GetSurface();
    EXPECT_EQ(CurrentTarget(), level0);
    level0->Release();
    plain->End();
    EXPECT_EQ(ReadTarget(plain), std::vector<uint32_t>(32 * 16, 0xFF00FF00));
    Unload(plain);

    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(kBackBufferWidth, kBackBufferHeight);
    settings.nAntialiasing = 2;
    // The renderer is restarted with nAntialiasing = 2, and on this device that gives presentation
    // parameters with 4 samples, as the next line asserts.
    Start(settings);
    ASSERT_EQ(Render()->PresentationParameters.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    D9_RENDER_TARGET* antialiased = CreateTarget(32, 16, true, true);
    EXPECT_TRUE(antialiased->bAntialiazing);
    ASSERT_NE(antialiased->pSurface, nullptr);
    D3DSURFACE_DESC surface;
    ASSERT_EQ(antialiased->pSurface->GetDesc(&surface), D3D_OK);
    EXPECT_EQ(surface.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    antialiased->Begin(0xFF0000FF);
    // With antialiasing on, Begin binds the multisampled pSurface instead of the texture's level
    // 0.
    EXPECT_EQ(CurrentTarget(), antialiased->pSurface);
    antialiased->End();
    EXPECT_EQ(CurrentTarget(), Render()->pBackBuffer);
    EXPECT_EQ(ReadTarget(antialiased), std::vector<uint32_t>(32 * 16, 0xFF0000FF));  // resolved by End

    // A multisampled device alone does not turn antialiasing on; the target has to ask for it.
    D9_RENDER_TARGET* unrequested = CreateTarget(32, 16, true, false);
    EXPECT_FALSE(unrequested->bAntialiazing);
    Unload(unrequested);
    Unload(antialiased);
}

// The copy over the back buffer: pixel for pixel at the back buffer's size, stretched otherwise;
// a multisampled back buffer cannot take it.
TEST_F(RenderTargetTest, CopyToBackBufferShowsTheTargetOverTheWholeBackBuffer)
{
    struct CASE {
        uint32_t Width, Height;
    };
    // Two sizes are tried. At exactly the back buffer's size the screen must equal the target
    // pixel for pixel; at 160 x 120, half each way, the copy must be stretched.
    for (const CASE& size : {CASE{uint32_t(kBackBufferWidth), uint32_t(kBackBufferHeight)}, CASE{160, 120}}) {
        SCOPED_TRACE(size.Width);
        D9_RENDER_TARGET* target = CreateTarget(size.Width, size.Height, false);
        target->Begin(0xFF0000FF);
        // Red over the left half of a blue target gives a vertical boundary in the middle, which
        // the stretched check probes from both sides.
        const D3DRECT leftHalf = {0, 0, LONG(size.Width / 2), LONG(size.Height)};
        ASSERT_EQ(Device()->Clear(1, &leftHalf, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
        target->End();
        ASSERT_TRUE(target->CopyToBackBuffer());
        std::vector<uint32_t> screen;
        ASSERT_TRUE(Render()->ReadScreen(screen, 0, 0));
        if (size.Width == uint32_t(kBackBufferWidth)) {
            EXPECT_EQ(screen, ReadTarget(target));
        } else {
            for (const int32_t y : {0, kBackBufferHeight / 2, kBackBufferHeight - 1}) {
                // Ten pixels in from either edge lies inside one half whatever the stretch, and
                // the mask compares only the colour channels.
                EXPECT_EQ(screen[size_t(y) * kBackBufferWidth + 10] & 0xFFFFFF, 0xFF0000u) << y;
                EXPECT_EQ(screen[size_t(y) * kBackBufferWidth + kBackBufferWidth - 10] & 0xFFFFFF, 0x0000FFu) << y;
            }
        }
        Unload(target);
    }

    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(kBackBufferWidth, kBackBufferHeight);
    settings.nAntialiasing = 2;
    Start(settings);
    D9_RENDER_TARGET* target = CreateTarget(32, 16, false);
    // On the restarted multisampled back buffer the copy is refused and returns false.
    EXPECT_FALSE(target->CopyToBackBuffer());
    Unload(target);
}

// A renderer whose device refuses every render-target texture.
class NO_TARGET_TEXTURES : public D9RENDER {
public:
    // The override refuses in the renderer's own failure form, clearing the holder and returning
    // null. Every other texture goes to the base renderer.
    TEXTURE* CreateTexture(TEXTURE*& holder, const TEXTURE_DESC& desc) override
    {
        if (desc.RenderTarget) {
            holder = nullptr;
            return nullptr;
        }
        return D9RENDER::CreateTexture(holder, desc);
    }
};

// The test builds its own renderer instead of the fixture's, so the override is in place from
// Initialize on. EnumerateDisplayModes runs before Initialize.
TEST(RenderTargetWithoutTexture, IsNotHandedOutAndLeavesNothingRegistered)
{
    NO_TARGET_TEXTURES render;
    std::vector<DISPLAY_MODE> modes;
    DISPLAY_MODE current;
    render.EnumerateDisplayModes(modes, current);
    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(64, 64);
    ASSERT_TRUE(render.Initialize(&settings));
    RENDER_TARGET* holder = nullptr;
    // A 128 x 128 target is larger than the 64 x 64 back buffer and would get a depth surface of
    // its own. When its texture fails, no target may be handed out or registered.
    EXPECT_EQ(render.CreateRenderTarget(holder, 128, 128, true, false), nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(render.RenderTargets.empty());
    EXPECT_EQ(D3D9::DefaultPoolResourceCount(render.pD3DDevice), 0);  // its own depth surface went with it
}

TEST_F(RenderTargetTest, GetTextureHandsOutACountedReferenceThatOutlivesTheTarget)
{
    D9_RENDER_TARGET* target = CreateTarget(16, 16);
    TEXTURE2D* texture = nullptr;
    // GetTexture fills the holder, returns the target's own texture and adds one reference. The
    // count of 2 is the target's reference plus the holder's.
    EXPECT_EQ(target->GetTexture(texture), target->pRenderTex.get());
    EXPECT_EQ(texture->GetRefs(), 2u);
    const size_t textures = Render()->Textures.size();
    Unload(target);
    // Unloading the target unloaded its texture; the holder keeps a live texture.
    EXPECT_EQ(Render()->Textures.size(), textures - 1);
    EXPECT_TRUE(Render()->RenderTargets.empty());
    EXPECT_EQ(texture->GetRefs(), 1u);
    EXPECT_EQ(texture->GetWidth(), 16);
    ReleaseRef(texture);
}

TEST_F(RenderTargetTest, AnOffscreenCaptureReadsRowsTopFirstUntilTheNextReset)
{
    D9_RENDER_TARGET* target = CreateTarget(8, 4, false);
    OFFSCREEN_BUFFER* holder = nullptr;
    ASSERT_NE(Render()->CreateOffscreenBuffer(holder, 8, 4), nullptr);
    D9_OFFSCREEN_BUFFER* buffer = static_cast<D9_OFFSCREEN_BUFFER*>(holder);
    EXPECT_TRUE(Registered(Render()->OffscreenBuffers, buffer));
    EXPECT_EQ(buffer->Lock(), nullptr);  // nothing captured yet

    target->Begin(0xFF0000FF);
    // Only row 0 turns red, so reading rows bottom first would show red at y = 3 instead of y = 0.
    const D3DRECT topRow = {0, 0, 8, 1};
    ASSERT_EQ(Device()->Clear(1, &topRow, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    target->End();
    // CaptureFrom copies the target's texture into the off-screen buffer for reading on the
    // processor. Lock then exposes that copy.
    buffer->CaptureFrom(target->pRenderTex.get());
    const uint32_t* pixels = static_cast<const uint32_t*>(buffer->Lock());
    ASSERT_NE(pixels, nullptr);
    // The loop indexes pixels as y * 8 + x, so the locked rows of this 8-wide buffer are read back
    // to back with no padding.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], y == 0 ? 0xFFFF0000u : 0xFF0000FFu) << x << ", " << y;
    EXPECT_EQ(buffer->Lock(), pixels);  // locked once, until Unlock
    buffer->Unlock();

    LoseAndResetDevice();
    // A reset discards the capture, and Lock returns null until CaptureFrom runs again.
    EXPECT_EQ(buffer->Lock(), nullptr);
    target->Begin(0xFF00FF00);
    target->End();
    buffer->CaptureFrom(target->pRenderTex.get());
    pixels = static_cast<const uint32_t*>(buffer->Lock());
    ASSERT_NE(pixels, nullptr);
    // Index 31 is the last pixel of the 8 x 4 buffer, at (7, 3).
    EXPECT_EQ(pixels[31], 0xFF00FF00u);
    buffer->Unlock();

    Render()->UnloadOffscreenBuffer(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(Render()->OffscreenBuffers.empty());
    Unload(target);
}

TEST_F(RenderTargetTest, AnOffscreenCaptureThatFailsHoldsNoPixels)
{
    TEXTURE2D* managed = Create2D(TFMT_X8R8G8B8, 8, 4);
    OFFSCREEN_BUFFER* holder = nullptr;
    ASSERT_NE(Render()->CreateOffscreenBuffer(holder, 8, 4), nullptr);
    holder->CaptureFrom(managed);  // not a render target: the device refuses the copy
    EXPECT_EQ(holder->Lock(), nullptr);
    Render()->UnloadOffscreenBuffer(holder);
    UnloadTexture(managed);

    // A zero width is refused at creation: nothing is returned, the holder stays null and nothing
    // is registered.
    EXPECT_EQ(Render()->CreateOffscreenBuffer(holder, 0, 4), nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(Render()->OffscreenBuffers.empty());
}

TEST_F(RenderTargetTest, ADepthStencilBufferIsMadeAgainAfterAReset)
{
    DEPTH_STENCIL_BUFFER* holder = nullptr;
    ASSERT_NE(Render()->CreateDepthStencilBuffer(holder, 100, 50), nullptr);
    D9_DEPTH_STENCIL_BUFFER* buffer = static_cast<D9_DEPTH_STENCIL_BUFFER*>(holder);
    EXPECT_TRUE(Registered(Render()->DepthStencilBuffers, buffer));
    ASSERT_NE(buffer->pZStencilSurf, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(buffer->pZStencilSurf->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 100u);
    EXPECT_EQ(desc.Height, 50u);
    EXPECT_EQ(desc.Format, Render()->PresentationParameters.AutoDepthStencilFormat);
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_NONE);

    LoseAndResetDevice();
    ASSERT_NE(buffer->pZStencilSurf, nullptr);
    // After the reset the depth surface has been made again, and the buffer holds its only
    // reference.
    EXPECT_EQ(ReferenceCount(buffer->pZStencilSurf), 1u);

    // OTHER_DEPTH is not a D9_DEPTH_STENCIL_BUFFER, so unloading it trips the renderer's assertion
    // on its surface. ExpectFatal catches that path and returns its message.
    class OTHER_DEPTH : public DEPTH_STENCIL_BUFFER {};
    DEPTH_STENCIL_BUFFER* other = new OTHER_DEPTH;
    other->AddRef();
    EXPECT_EQ(TESTS::ExpectFatal([&] { Render()->UnloadDepthStencilBuffer(other); }), "Assertion failed (surf)");
    ReleaseRef(other);

    Render()->UnloadDepthStencilBuffer(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(Render()->DepthStencilBuffers.empty());
}

TEST_F(RenderTargetTest, TheLastSurfaceUnloadOfAShutDownRendererFinishesItOnce)
{
    D9RENDER* render = Render();
    D9_RENDER_TARGET* target = CreateTarget(16, 16);
    OFFSCREEN_BUFFER* offscreen = nullptr;
    render->CreateOffscreenBuffer(offscreen, 16, 16);
    DEPTH_STENCIL_BUFFER* depth = nullptr;
    render->CreateDepthStencilBuffer(depth, 16, 16);
    std::vector<TEXTURE*> defaults = {render->pWhiteTexture.get(), render->pBlackTexture.get()};
    // The white and black default textures go first, so that once the three surfaces are gone
    // nothing is left registered and the renderer can finish.
    render->UnloadTextures(defaults);
    // In the shutting-down state, unloading the last registered resource is what moves the
    // renderer to RENDER_STATE_FINISHED.
    render->State = RENDER_STATE_SHUTTING_DOWN;

    TESTS::LOG_CAPTURE log;
    render->UnloadDepthStencilBuffer(depth);
    render->UnloadOffscreenBuffer(offscreen);
    // Two of the three surfaces are gone, but the target and its texture still hold the renderer
    // in shutting down.
    EXPECT_EQ(render->State, RENDER_STATE_SHUTTING_DOWN);
    Unload(target);  // its texture goes with it
    EXPECT_EQ(render->State, RENDER_STATE_FINISHED);
    RENDER_TARGET* empty = nullptr;
    // Unloading a null holder after the renderer has finished must not finish it again, so the
    // finished line appears exactly once.
    render->UnloadRenderTarget(empty);
    EXPECT_EQ(log.Count("RENDER: finished...\n"), 1u);
}

TEST_F(RenderTargetTest, ResourcesHeldPastTheRendererDoNotReachIt)
{
    D9_RENDER_TARGET* target = CreateTarget(16, 16);
    TEXTURE2D* texture = Create2D(TFMT_A8R8G8B8, 4, 4);
    // The renderer is deleted while both the target and the texture still hold references.
    // Releasing them afterwards must not reach the deleted renderer.
    owner.reset();  // deletes the renderer with both still registered
    ReleaseRef(texture);
    ReleaseRef(target);
}

} // namespace
