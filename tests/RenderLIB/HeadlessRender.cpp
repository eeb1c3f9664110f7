/*
 * Sets up a headless Direct3D 9 renderer for tests and reaches the device beneath it. The
 * constructor fixes the desktop mode in the adapter overrides. MakeOwner installs those overrides
 * and then builds the owner, and Start then initialises that owner with video settings. The device
 * helpers assert that each raw call returns D3D_OK, so tests see what actually reached the device.
 * SCOPED_CURRENT_FOLDER switches the working directory and switches back when it is destroyed.
 */
#include "HeadlessRender.h"

#include <unistd.h>

#include <vector>

namespace TESTS {

HEADLESS_RENDER_TEST::HEADLESS_RENDER_TEST()
{
    // Every test gets a 1024 x 768, 60 Hz X8R8G8B8 desktop unless it edits overrides before Start
    // or MakeOwner.
    overrides.desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
}

void HEADLESS_RENDER_TEST::Start(int32_t width, int32_t height)
{
    Start(RENDER_OWNER::HeadlessSettings(width, height));
}

void HEADLESS_RENDER_TEST::Start(const RENDER::VIDEO_SETTINGS& settings)
{
    MakeOwner();
    ASSERT_TRUE(owner->Initialize(settings));
}

// The previous renderer goes first, then its overrides, so each renderer sees the ones set now.
void HEADLESS_RENDER_TEST::MakeOwner()
{
    owner.reset();
    scoped.reset();
    scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
    owner = NewOwner();
}

void HEADLESS_RENDER_TEST::ClearBackBuffer(D3DCOLOR color, const D3DRECT* rect) const
{
    // A null rect passes a count of 0, which clears the whole target. Only D3DCLEAR_TARGET is set,
    // so depth and stencil are left alone.
    ASSERT_EQ(Device()->Clear(rect ? 1 : 0, rect, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
}

void HEADLESS_RENDER_TEST::Present() const
{
    ASSERT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

void HEADLESS_RENDER_TEST::LoseAndResetDevice() const
{
    IDirect3DDevice9* device = Device();
    D3D9::SimulateDeviceLoss(device);
    Render()->EndSceneIfBegun();
    // The raw Present is where the simulated loss shows. The device must then report that it can
    // be reset before ResetDevice runs.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    Render()->ResetDevice("DEVICE_LOST");
    // Reset is refused while any default-pool resource is still alive.
    ASSERT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

DWORD HEADLESS_RENDER_TEST::DeviceRenderState(D3DRENDERSTATETYPE state) const
{
    // The sentinel stays in place if GetRenderState fails, next to the failed expectation.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(Device()->GetRenderState(state, &value), D3D_OK);
    return value;
}

D3DVIEWPORT9 HEADLESS_RENDER_TEST::DeviceViewport() const
{
    D3DVIEWPORT9 viewport = {};
    EXPECT_EQ(Device()->GetViewport(&viewport), D3D_OK);
    return viewport;
}

SCOPED_CURRENT_FOLDER::SCOPED_CURRENT_FOLDER(const std::string& folder)
{
    std::vector<char> buffer(4096);
    // If getcwd fails, previous stays empty and the destructor does not change back.
    if (getcwd(buffer.data(), buffer.size()))
        previous = buffer.data();
    EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
}

SCOPED_CURRENT_FOLDER::~SCOPED_CURRENT_FOLDER()
{
    if (!previous.empty() && chdir(previous.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << previous;
}

} // namespace TESTS
