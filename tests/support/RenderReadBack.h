// Pixels of the renderer's device read back for comparison, as A8R8G8B8 words with the top row
// first.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

// The back buffer; an open scene is ended first, as a frame would before presenting.
std::vector<uint32_t> ReadBackBuffer(RENDER::D9RENDER* render);

} // namespace TESTS
