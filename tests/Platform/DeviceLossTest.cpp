// Device loss as Direct3D 9 reports it, made to happen by the test hook, and Reset.

#include <gtest/gtest.h>

#include "support/DeviceTestSupport.h"
#include "Platform/D3D9/TestHooks.h"
#include "RenderChecks.h"
#include "TargetDrawing.h"

namespace PlatformTest {
namespace {

class DeviceLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    device_ = CreateHeadlessDevice(64, 64, &why);
    ASSERT_TRUE(device_) << why;
  }

  HRESULT Reset(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS params = HeadlessParameters(width, height);
    return device_->Reset(&params);
  }

  HRESULT Present() { return device_->Present(nullptr, nullptr, nullptr, nullptr); }

  D3DSURFACE_DESC BackBufferDesc() {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    if (surface) {
      surface->GetDesc(&desc);
      EXPECT_EQ(surface->Release(), 0u);  // the caller's reference was the only one
    }
    return desc;
  }

  ComPtr<IDirect3DDevice9> device_;
};

DWORD QuadrantTexel(UINT x, UINT y) {
  const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  return colours[y * 2 + x];
}

TEST_F(DeviceLossTest, LostDeviceIsResetOnceDefaultPoolResourcesAreReleased) {
  auto texture = CreateFilledTexture(device_.get(), 2, 2, QuadrantTexel);
  ASSERT_TRUE(texture);
  IDirect3DVertexBuffer9* raw = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DVertexBuffer9> buffer(raw);
  EXPECT_EQ(D3D9::DefaultPoolResourceCount(device_.get()), 1);

  D3D9::SimulateDeviceLoss(device_.get());
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);  // lost from the next Present on
  EXPECT_EQ(Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(Reset(64, 64), D3DERR_INVALIDCALL);
  EXPECT_NE(LastDeviceError(device_.get()).find("default-pool"), std::string::npos) << LastDeviceError(device_.get());
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  buffer.reset();
  ASSERT_EQ(Reset(64, 64), D3D_OK) << LastDeviceError(device_.get());
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(Present(), D3D_OK);

  // The managed texture kept its texels.
  TargetDrawing target(device_.get(), 2, 2);
  target.UseTexturedProgram();
  device_->SetTexture(0, texture.get());
  target.DrawQuad(0, 0, 2, 2);
  const auto pixels = target.Read();
  for (UINT y = 0; y < 2; ++y)
    for (UINT x = 0; x < 2; ++x) EXPECT_EQ(target.Pixel(pixels, x, y), QuadrantTexel(x, y));
}

// The device can stay lost for a while: Reset answers D3DERR_DEVICELOST until
// TestCooperativeLevel says it may be reset.
TEST_F(DeviceLossTest, DeviceStaysLostForTheGivenAnswers) {
  D3D9::SimulateDeviceLoss(device_.get(), 2);
  EXPECT_EQ(Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(Reset(64, 64), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(Reset(64, 64), D3D_OK);
  EXPECT_EQ(Present(), D3D_OK);
}

// The swap chain's surfaces count as held resources; objects only the device still holds
// (bound after their last Release) are let go by the Reset itself.
TEST_F(DeviceLossTest, ResetWaitsForTheBackBufferButNotForBoundObjects) {
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  EXPECT_EQ(Reset(64, 64), D3DERR_INVALIDCALL);
  backBuffer->Release();

  IDirect3DTexture9* raw = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr),
            D3D_OK);
  ASSERT_EQ(device_->SetTexture(0, raw), D3D_OK);
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_EQ(D3D9::DefaultPoolResourceCount(device_.get()), 1);
  EXPECT_EQ(Reset(64, 64), D3D_OK) << LastDeviceError(device_.get());
  EXPECT_EQ(D3D9::DefaultPoolResourceCount(device_.get()), 0);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device_->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, nullptr);
}

TEST_F(DeviceLossTest, ResetWithANewSizeReallocatesTheSwapChain) {
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  ASSERT_EQ(Reset(128, 96), D3D_OK);
  const D3DSURFACE_DESC desc = BackBufferDesc();
  EXPECT_EQ(desc.Width, 128u);
  EXPECT_EQ(desc.Height, 96u);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
  D3DSURFACE_DESC depthDesc;
  depth->GetDesc(&depthDesc);
  depth->Release();
  EXPECT_EQ(depthDesc.Width, 128u);
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 128u);
  EXPECT_EQ(viewport.Height, 96u);
  DWORD zfunc = 0;
  device_->GetRenderState(D3DRS_ZFUNC, &zfunc);
  EXPECT_EQ(zfunc, static_cast<DWORD>(D3DCMP_LESSEQUAL));  // states are back to their defaults

  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  const auto pixels = ReadBackBuffer(device_.get());
  ASSERT_EQ(pixels.size(), 128u * 96u);
  EXPECT_EQ(pixels.back(), 0xFFFF0000u);
}

// A 0 x 0 back buffer is never made: the old swap chain stays, the device waits for a Reset.
TEST_F(DeviceLossTest, ResetToZeroSizeIsRefused) {
  EXPECT_EQ(Reset(0, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(BackBufferDesc().Width, 64u);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(Reset(32, 32), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

}  // namespace
}  // namespace PlatformTest
