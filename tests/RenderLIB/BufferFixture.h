// A started headless renderer (32 x 32) with a colour program, for the tests of the vertex and
// index buffers: three triangles side by side (A, B, C) and the pixel inside each that tells
// whether it was drawn.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "HeadlessRender.h"
#include "Render/RenderBuffers.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"
#include "support/ColorProgram.h"

namespace BUFFER_TESTS {

constexpr int32_t kSize = 32;
// Vertex format 25: float3 position, D3DCOLOR.
constexpr int32_t kColorFormat = 25;

struct COLOR_VERTEX {
    float x, y, z;
    uint32_t color;  // 0xAARRGGBB
};
static_assert(sizeof(COLOR_VERTEX) == 16, "the stride of format 25");

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Nine vertices: triangle A (vertices 0-2), B (3-5) and C (6-8), left to right.
std::vector<COLOR_VERTEX> ThreeTriangles(uint32_t a = kRed, uint32_t b = kGreen, uint32_t c = kBlue);

class BufferTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override;
    // Gives back every buffer a test left registered, so that a failing test leaks nothing.
    void TearDown() override;

    RENDER::VERTEXBUFFER* CreateVB(int32_t maxVertices, uint32_t access, void** lockTarget = nullptr);
    RENDER::INDEXBUFFER* CreateIB(uint32_t indexFormat, int32_t maxIndices, uint32_t access);
    // Writes the vertices from `start` through LockOverwrite and unlocks.
    void Fill(RENDER::VERTEXBUFFER* buffer, const std::vector<COLOR_VERTEX>& vertices, int32_t start = 0);
    template <typename INDEX>
    void Fill(RENDER::INDEXBUFFER* buffer, const std::vector<INDEX>& indices)
    {
        void* data = buffer->LockOverwrite(0, static_cast<int32_t>(indices.size()), 0);
        std::memcpy(data, indices.data(), indices.size() * sizeof(INDEX));
        buffer->Unlock();
    }
    // The back buffer black again.
    void ClearScreen();
    // The colours at the sample pixels of triangles A, B and C.
    std::array<uint32_t, 3> Samples();
    // The bytes of a device buffer (the stand-in reads even write-only buffers back).
    static std::vector<uint8_t> DeviceBytes(IDirect3DVertexBuffer9* buffer);
    static std::vector<uint8_t> BytesOf(const std::vector<COLOR_VERTEX>& vertices);

    static RENDER::D9_VERTEXBUFFER* D9(RENDER::VERTEXBUFFER* buffer)
    {
        return static_cast<RENDER::D9_VERTEXBUFFER*>(buffer);
    }
    static RENDER::D9_INDEXBUFFER* D9(RENDER::INDEXBUFFER* buffer)
    {
        return static_cast<RENDER::D9_INDEXBUFFER*>(buffer);
    }

    RENDER::D9RENDER* render = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<TESTS::COLOR_PROGRAM> program;
};

} // namespace BUFFER_TESTS
