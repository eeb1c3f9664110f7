#pragma once
// Drawing checks shared by the headless tests and the window test.

#include "support/DeviceTestSupport.h"

namespace PlatformTest {

// The colour program: the vertex colour as it is.
extern const char* const kColorVertex;
extern const char* const kColorPixel;

// The textured program: texture 0 times the vertex colour.
extern const char* const kTexturedVertex;
extern const char* const kTexturedPixel;

// Draws a 16 x 16 texture with varied alpha 1:1 (linear filtering, the "-0.5 pixel" quad)
// over a cleared size x size back buffer with SRCALPHA / INVSRCALPHA blending and compares
// every pixel with the blend computed on the CPU (difference at most 1).
void CheckTexturedBlendedQuad(IDirect3DDevice9* device, UINT size);

}  // namespace PlatformTest
