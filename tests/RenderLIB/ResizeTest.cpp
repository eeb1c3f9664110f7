// Resizing the window: a device reset only when the client size changed, never for a
// minimised (0 x 0) window, the back buffer put back as the render target, and a device that
// is lost while the resize resets it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessRender.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "support/LogCapture.h"

namespace {

using testing::HasSubstr;

class ResizeTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    // Unloads every target made by TargetSurface while the renderer still exists. Each holder is
    // taken by reference so UnloadRenderTarget can null it. Nothing is done when no owner or
    // renderer was made.
    void TearDown() override
    {
        if (owner && owner->Render)
            for (RENDER::RENDER_TARGET*& target : targets)
                owner->Render->UnloadRenderTarget(target);
    }

    D3DSURFACE_DESC BackBufferDesc() const
    {
        // The descriptor is zeroed first, so a failed GetDesc reads as 0 x 0 instead of garbage.
        D3DSURFACE_DESC desc = {};
        EXPECT_EQ(Render()->pBackBuffer->GetDesc(&desc), D3D_OK);
        return desc;
    }

    // Level 0 of a new render target's texture, with a reference the caller releases.
    IDirect3DSurface9* TargetSurface()
    {
        // The holder slot is pushed before creation, so CreateRenderTarget writes straight into
        // the vector entry that TearDown later unloads.
        targets.push_back(nullptr);
        EXPECT_NE(Render()->CreateRenderTarget(targets.back(), 16, 16, false, false), nullptr);
        return static_cast<RENDER::D9_RENDER_TARGET*>(targets.back())->pRenderTex->GetSurface();
    }

    std::vector<RENDER::RENDER_TARGET*> targets;
};

TEST_F(ResizeTest, BeforeInitializeNothingHappens)
{
    MakeOwner();
    TESTS::LOG_CAPTURE log;
    // Before Initialize there is no device. Resize must log nothing, leave WindowRect empty and
    // create no device.
    owner->Render->Resize(0, 0, 200, 100);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(Render()->WindowRect.right, 0);
    EXPECT_EQ(Render()->pD3DDevice, nullptr);
}

TEST_F(ResizeTest, ResetsOnlyWhenTheSizeChangedAndNeverForAnEmptyClientArea)
{
    Start(32, 24);
    // A viewport over the left half follows the back buffer's new sizes.
    Render()->SetViewport(RENDER::VIEWPORT{-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f});
    struct STEP {
        RECT client;
        bool reset;
        UINT width, height;  // of the back buffer afterwards
        RECT window;         // the window rectangle afterwards
    };
    // A reset happens only when a nonempty client rectangle differs in size from the back buffer.
    // Moving to (10, 5) updates only WindowRect, while the 0 x 0, zero-width and inverted
    // rectangles leave both WindowRect and the back buffer untouched. Restoring to 48 x 20 needs
    // no reset.
    const STEP steps[] = {
        {{0, 0, 32, 24}, false, 32, 24, {0, 0, 32, 24}},
        {{10, 5, 42, 29}, false, 32, 24, {10, 5, 42, 29}},  // moved, same size
        {{0, 0, 48, 20}, true, 48, 20, {0, 0, 48, 20}},
        {{0, 0, 0, 0}, false, 48, 20, {0, 0, 48, 20}},      // minimised
        {{0, 0, 48, 20}, false, 48, 20, {0, 0, 48, 20}},    // restored
        {{7, 7, 7, 40}, false, 48, 20, {0, 0, 48, 20}},     // no width
        {{9, 9, 3, 3}, false, 48, 20, {0, 0, 48, 20}},      // inside out
        {{0, 0, 64, 48}, true, 64, 48, {0, 0, 64, 48}},
    };
    for (const STEP& step : steps) {
        SCOPED_TRACE(testing::Message() << step.client.left << ", " << step.client.top << ", " << step.client.right
                                        << ", " << step.client.bottom);
        TESTS::LOG_CAPTURE log;
        // The old rectangle is read before Resize because the log line reports its size.
        const RECT old = Render()->WindowRect;
        Render()->Resize(step.client.left, step.client.top, step.client.right, step.client.bottom);
        const std::string text = log.Text();
        EXPECT_EQ(log.Count("Perform reset [WINDOW_RESIZE]\n"), step.reset ? 1u : 0u) << text;
        if (step.reset) {
            EXPECT_THAT(text, HasSubstr("d9: window resized: old (" + std::to_string(old.right - old.left) + " x " +
                                        std::to_string(old.bottom - old.top) + "), new (" +
                                        std::to_string(step.width) + " x " + std::to_string(step.height) + ")\n"));
        }
        EXPECT_EQ(BackBufferDesc().Width, step.width);
        EXPECT_EQ(BackBufferDesc().Height, step.height);
        const RECT& window = Render()->WindowRect;
        EXPECT_EQ(window.left, step.window.left);
        EXPECT_EQ(window.top, step.window.top);
        EXPECT_EQ(window.right, step.window.right);
        EXPECT_EQ(window.bottom, step.window.bottom);
        // The left-half viewport is recomputed against each new back buffer: 48 x 20 gives 24 x
        // 20, and 64 x 48 gives 32 x 48.
        EXPECT_EQ(DeviceViewport().Width, step.width / 2);
        EXPECT_EQ(DeviceViewport().Height, step.height);
        EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    }
}

TEST_F(ResizeTest, PutsTheBackBufferBackAsTheOnlyRenderTarget)
{
    Start(32, 24);
    IDirect3DSurface9* first = TargetSurface();
    IDirect3DSurface9* second = TargetSurface();
    Render()->SetRenderTargetSurface(first, 0);
    Render()->SetRenderTargetSurface(second, 1);
    first->Release();  // the renderer holds its own references
    second->Release();
    // While the 16 x 16 target is bound in slot 0, the device viewport is 16 wide.
    ASSERT_EQ(DeviceViewport().Width, 16u);

    // The resize resets the device. It must drop both bound targets and rebind only the back
    // buffer, with a viewport at the new 40-pixel width.
    Render()->Resize(0, 0, 40, 30);
    EXPECT_EQ(Render()->pCurrentRenderTarget[0], Render()->pBackBuffer);
    EXPECT_EQ(Render()->pCurrentRenderTarget[1], nullptr);
    IDirect3DSurface9* deviceTarget = nullptr;
    ASSERT_EQ(Device()->GetRenderTarget(0, &deviceTarget), D3D_OK);
    EXPECT_EQ(deviceTarget, Render()->pBackBuffer);
    deviceTarget->Release();
    // Slot 1 is left empty on the device, so asking for it fails.
    EXPECT_NE(Device()->GetRenderTarget(1, &deviceTarget), D3D_OK);
    EXPECT_EQ(BackBufferDesc().Width, 40u);
    EXPECT_EQ(DeviceViewport().Width, 40u);
}

TEST_F(ResizeTest, ALostDeviceIsWaitedForAndEverythingComesBack)
{
    Start(32, 24);
    IDirect3DSurface9* surface = TargetSurface();
    surface->Release();
    Render()->SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CW);
    // The device is put into loss, so Present reports D3DERR_DEVICELOST before the resize.
    D3D9::SimulateDeviceLoss(Device(), 2);
    ASSERT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    TESTS::LOG_CAPTURE log;
    // Resize must wait out the loss and then reset the device. Afterwards the back buffer has the
    // new 50 x 40 size, the target's texture is made again and the cached cull mode is set on the
    // device once more.
    Render()->Resize(0, 0, 50, 40);
    EXPECT_THAT(log.Text(), HasSubstr("  d9: Reset() is OK...\n"));
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(BackBufferDesc().Width, 50u);
    EXPECT_EQ(BackBufferDesc().Height, 40u);
    EXPECT_TRUE(static_cast<RENDER::D9_RENDER_TARGET*>(targets.back())->pRenderTex->IsCreated());
    DWORD cull = 0;
    ASSERT_EQ(Device()->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

} // namespace
