#pragma once
// Drawing checks shared by the headless tests and the window test.

#include <gtest/gtest.h>

#include "support/DeviceTestSupport.h"

namespace PlatformTest {

// The colour program: the vertex colour as it is.
extern const char* const kColorVertex;
extern const char* const kColorPixel;

// The textured program: texture 0 times the vertex colour.
extern const char* const kTexturedVertex;
extern const char* const kTexturedPixel;

// A headless device of side x side pixels with the quad declaration set and its back buffer
// and depth cleared (black, 1.0).
class DrawingTest : public ::testing::Test {
 protected:
  explicit DrawingTest(UINT side) : side_(side) {}
  void SetUp() override;

  void Use(const Program& program) { UseProgram(device_.get(), program, declaration_.get()); }
  // The colour program, compiled on first use.
  void UseColourProgram();

  const UINT side_;
  ComPtr<IDirect3DDevice9> device_;
  ComPtr<IDirect3DVertexDeclaration9> declaration_;
  Program colour_;
};

// Draws a 16 x 16 texture with varied alpha 1:1 (linear filtering, the "-0.5 pixel" quad)
// over a cleared size x size back buffer with SRCALPHA / INVSRCALPHA blending and compares
// every pixel with the blend computed on the CPU (difference at most 1).
void CheckTexturedBlendedQuad(IDirect3DDevice9* device, UINT size);

}  // namespace PlatformTest
