// The device on an SDL2 window. CTest runs this once more under xvfb-run with
// ORVANTA_WINDOW_TESTS=1 (an X11 window), where a missing display is a failure. In the plain
// run it uses whatever SDL offers without a display (its offscreen driver) or is skipped.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"
#include "Platform/Win32/Window.h"

namespace PlatformTest {
namespace {

TEST(WindowDevice, DrawsTheBlendedQuadAndPresents) {
  [[maybe_unused]] IgnoreWindowSystemLeaks ignoreWindowSystemLeaks;
  if (!Win32::DisplayAvailable()) {
    if (std::getenv("ORVANTA_WINDOW_TESTS")) FAIL() << "no display for the window test";
    GTEST_SKIP() << "no display";
  }
  Win32::WindowDesc desc;
  desc.title = "Orvanta window test";
  desc.width = 64;
  desc.height = 64;
  std::string error;
  HWND window = Win32::CreatePlatformWindow(desc, &error);
  ASSERT_TRUE(window) << error;
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 64);

  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* raw = nullptr;
  ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                              &raw),
            D3D_OK);
  ComPtr<IDirect3DDevice9> device(raw);
  // A windowed device takes its back buffer size from the client area.
  EXPECT_EQ(params.BackBufferWidth, 64u);
  EXPECT_EQ(params.BackBufferHeight, 64u);
  EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);

  CheckTexturedBlendedQuad(device.get(), 64);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  device.reset();
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace PlatformTest
