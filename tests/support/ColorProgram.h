// A vertex and pixel program pair for drawing tests of the renderer before it has programs of
// its own: positions are clip-space coordinates as they stand (float3, w = 1) and each pixel
// takes its vertex colour (D3DCOLOR). Compiled through the D3DX9 layer and set through the
// renderer's caches, so the caches know what the device has.
//
//   TESTS::COLOR_PROGRAM program(render);
//   program.Use(25);   // the declaration of vertex format 25 (position F3, colour C4)
#pragma once

#include <cstdint>
#include <string>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

class COLOR_PROGRAM {
public:
    // Fails the running test when a stage does not compile or cannot be made.
    explicit COLOR_PROGRAM(RENDER::D9RENDER* render);
    ~COLOR_PROGRAM();
    COLOR_PROGRAM(const COLOR_PROGRAM&) = delete;
    COLOR_PROGRAM& operator=(const COLOR_PROGRAM&) = delete;

    // Sets both shaders and the vertex declaration of a format id 1 to 28 whose first
    // elements are a float3 position and a colour.
    void Use(int32_t formatId);

private:
    RENDER::D9RENDER* render;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
};

} // namespace TESTS
