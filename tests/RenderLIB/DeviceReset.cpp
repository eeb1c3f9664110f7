#include "DeviceReset.h"

#include <gtest/gtest.h>

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

void LoseAndResetDevice(RENDER::D9RENDER* render)
{
    IDirect3DDevice9* device = render->pD3DDevice;
    D3D9::SimulateDeviceLoss(device);
    render->EndSceneIfBegun();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    render->ResetDevice("DEVICE_LOST");
    // Reset is refused while any default-pool resource is still alive.
    ASSERT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

} // namespace TESTS
