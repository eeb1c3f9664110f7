// Pixels of the renderer's device read back for comparison, as A8R8G8B8 words with the top row
// first.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {
class D9RENDER;
class RENDER_INTERFACE;
class TEXTURE2D;
} // namespace RENDER

namespace TESTS {

// The back buffer; an open scene is ended first, as a frame would before presenting.
std::vector<uint32_t> ReadBackBuffer(RENDER::D9RENDER* render);
// A texture's top level (a render target's, say), captured through an off-screen buffer of its
// size.
std::vector<uint32_t> ReadTexture(RENDER::RENDER_INTERFACE* render, RENDER::TEXTURE2D* texture);

} // namespace TESTS
