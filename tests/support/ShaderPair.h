// A vertex and pixel program pair for drawing tests of the renderer before it has programs of
// its own, compiled from HLSL through the D3DX9 layer (vs_2_0, ps_2_0, entry points "main") and
// set through the renderer's caches, so the caches know what the device has.
//
//   TESTS::SHADER_PAIR textured(render, vertexSource, pixelSource);
//   textured.Use(26);   // with the declaration of vertex format 26 (position F3, uv F2)
#pragma once

#include <cstdint>
#include <string>

#include "support/DeviceTestSupport.h"

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

class SHADER_PAIR {
public:
    // Fails the running test when a stage does not compile or cannot be made.
    SHADER_PAIR(RENDER::D9RENDER* render, const std::string& vertexSource, const std::string& pixelSource);
    ~SHADER_PAIR();
    SHADER_PAIR(const SHADER_PAIR&) = delete;
    SHADER_PAIR& operator=(const SHADER_PAIR&) = delete;

    // Sets both shaders and the vertex declaration of a format id 1 to 28.
    void Use(int32_t formatId);

private:
    RENDER::D9RENDER* render;
    PlatformTest::Program program;
};

} // namespace TESTS
