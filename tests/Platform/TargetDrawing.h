#pragma once
// Drawing into an A8R8G8B8 render-target texture of its own, so that tests see the alpha that
// sampling produces (the back buffer of the test devices is X8R8G8B8).

#include <gtest/gtest.h>

#include <vector>

#include "support/DeviceTestSupport.h"

namespace PlatformTest {

class TargetDrawing {
 public:
  // Creates the target and makes it render target 0; the test fails when it cannot.
  TargetDrawing(IDirect3DDevice9* device, UINT width, UINT height);

  bool ok() const { return surface_ != nullptr; }
  IDirect3DSurface9* surface() const { return surface_.get(); }
  IDirect3DTexture9* texture() const { return texture_.get(); }

  void Clear(DWORD color);
  // Texture stage 0 times the vertex colour, sampled as the sampler states say.
  void UseTexturedProgram();
  void Use(const Program& program);
  // A quad over pixels [left, right) x [top, bottom) with texture coordinates (u0, v0) at the
  // top left to (u1, v1) at the bottom right.
  HRESULT DrawQuad(float left, float top, float right, float bottom, float u0 = 0.0f, float v0 = 0.0f,
                   float u1 = 1.0f, float v1 = 1.0f);
  // The target, rows top first.
  std::vector<uint32_t> Read();
  uint32_t Pixel(const std::vector<uint32_t>& pixels, UINT x, UINT y) const { return pixels[y * width_ + x]; }

 private:
  IDirect3DDevice9* device_;
  UINT width_;
  UINT height_;
  ComPtr<IDirect3DTexture9> texture_;
  ComPtr<IDirect3DSurface9> surface_;
  ComPtr<IDirect3DVertexDeclaration9> declaration_;
  Program textured_;
};

// Channels within tolerance of each other, for colours that filtering or decoding rounds.
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance);

}  // namespace PlatformTest
