/*
 * Draws quads into a render-target texture of its own and reads the target back for tests. The
 * constructor creates the texture, binds its top level as render target 0, clears it, and builds
 * the quad vertex declaration. After that, a program is chosen, quads are drawn, and Read fetches
 * the pixels. ColorNear compares colours channel by channel.
 */
#include "TargetDrawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "RenderChecks.h"

namespace PlatformTest {

TargetDrawing::TargetDrawing(IDirect3DDevice9* device, UINT width, UINT height)
    : device_(device), width_(width), height_(height) {
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                  nullptr),
            D3D_OK)
      << LastDeviceError(device);
  // When creation fails, surface_ stays null so ok() is false, and no declaration is made.
  if (!texture) return;
  texture_.reset(texture);
  IDirect3DSurface9* surface = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
  surface_.reset(surface);
  // The device's depth-stencil surface serves the target too; its contents start undefined.
  Clear(0);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  EXPECT_EQ(device->CreateVertexDeclaration(kQuadElements, &declaration), D3D_OK);
  declaration_.reset(declaration);
}

void TargetDrawing::Clear(DWORD color) {
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK)
      << LastDeviceError(device_);
}

void TargetDrawing::UseTexturedProgram() {
  // Built on the first call and reused; a null vertex shader marks it as not built yet.
  if (!textured_.vertexShader) textured_ = BuildProgram(device_, kTexturedVertex, kTexturedPixel);
  Use(textured_);
}

void TargetDrawing::Use(const Program& program) { UseProgram(device_, program, declaration_.get()); }

HRESULT TargetDrawing::DrawQuad(float left, float top, float right, float bottom, float u0, float v0, float u1,
                                float v1) {
  // The quad is given in pixels and scaled by the target size; its white vertex colour leaves the
  // textured program's texture colour unchanged.
  const auto quad = PixelQuad(left, top, right, bottom, width_, height_, 0.5f, 0xFFFFFFFF, u0, v0, u1, v1);
  const HRESULT result = device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(QuadVertex));
  EXPECT_EQ(result, D3D_OK) << LastDeviceError(device_);
  return result;
}

std::vector<uint32_t> TargetDrawing::Read() { return ReadSurface(device_, surface_.get()); }

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance) {
  // Steps through four 8-bit channels at shifts 0, 8, 16 and 24; the first one beyond tolerance
  // fails with both colours in hex.
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof(text), "0x%08X instead of 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace PlatformTest
