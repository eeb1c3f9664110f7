#include "support/ColorProgram.h"

namespace TESTS {

namespace {

const char kVertexSource[] = R"(
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; };
VS_OUT main(float3 pos : POSITION0, float4 color : COLOR0)
{
    VS_OUT o;
    o.pos = float4(pos, 1.0);
    o.color = color;
    return o;
}
)";

const char kPixelSource[] = R"(
float4 main(float4 color : COLOR0) : COLOR0 { return color; }
)";

} // namespace

COLOR_PROGRAM::COLOR_PROGRAM(RENDER::D9RENDER* render) : SHADER_PAIR(render, kVertexSource, kPixelSource) {}

} // namespace TESTS
