// The colour program of the renderer's drawing tests: positions are clip-space coordinates as
// they stand (float3, w = 1) and each pixel takes its vertex colour (D3DCOLOR).
//
//   TESTS::COLOR_PROGRAM program(render);
//   program.Use(25);   // the declaration of vertex format 25 (position F3, colour C4)
#pragma once

#include "support/ShaderPair.h"

namespace TESTS {

class COLOR_PROGRAM : public SHADER_PAIR {
public:
    explicit COLOR_PROGRAM(RENDER::D9RENDER* render);
};

} // namespace TESTS
