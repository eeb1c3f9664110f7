// The four corners of an item's quad as its vertex buffer holds them, read back for comparison.
// Both vertex formats an item's quad uses fit one BUFFER_VERTEX: format 2 (position, colour,
// texture coordinates) leaves the mask pair at 0, format 28 fills it.
//
//   const std::vector<TESTS::BUFFER_VERTEX> quad = TESTS::ReadQuad(image->Quad.GetBuffer());
//   EXPECT_EQ(quad[3].u, 1.0f);
#pragma once

#include <cstdint>
#include <vector>

namespace RENDER {
class VERTEXBUFFER;
}

namespace TESTS {

struct BUFFER_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
    float maskU = 0.0f, maskV = 0.0f;
};

// The first four vertices, each as long as the buffer's format makes it.
std::vector<BUFFER_VERTEX> ReadQuad(RENDER::VERTEXBUFFER* buffer);

} // namespace TESTS
