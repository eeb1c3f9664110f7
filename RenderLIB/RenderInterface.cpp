/*
 * Helpers that look up a shader by type and check requested texture and vertex-buffer sizes
 * against the device limits, treating a limit of zero or less as unset.
 */
#include "Render/RenderInterface.h"

#include <algorithm>
#include <limits>

#include "Render/VertexFormats.h"

namespace RENDER {

RENDER_INTERFACE::RENDER_INTERFACE() = default;

RENDER_INTERFACE::~RENDER_INTERFACE() = default;

SHADER* RENDER_INTERFACE::GetShaderOfType(int32_t type, int32_t param)
{
    SHADER_COMMAND command;
    command.Type = type;
    command.Param = param;
    return GetShader(&command);
}

int32_t LargestTextureSide(const RENDER_INTERFACE& render)
{
    // Example: MaxTextureSide 0 gives TEXTURE2D_SIDE_LIMIT, and a positive device side above that
    // limit is capped to it.
    return render.MaxTextureSide > 0 ? std::min(render.MaxTextureSide, TEXTURE2D_SIDE_LIMIT) : TEXTURE2D_SIDE_LIMIT;
}

bool CanMakeTexture(const RENDER_INTERFACE& render, int64_t width, int64_t height)
{
    const int64_t largest = LargestTextureSide(render);
    return width >= 1 && height >= 1 && width <= largest && height <= largest;
}

int64_t LargestVertexCount(const RENDER_INTERFACE& render)
{
    // With no device limit, the vertex count is capped at the largest int32_t.
    return render.MaxVertexCount > 0 ? render.MaxVertexCount : std::numeric_limits<int32_t>::max();
}

bool CanMakeVertexBuffer(const RENDER_INTERFACE& render, uint32_t format, int64_t vertices)
{
    if (vertices < 1 || vertices > LargestVertexCount(render))
        return false;
    const int64_t stride = GetVertexStride(static_cast<int32_t>(format));
    // The total byte size must fit in 32 bits, and computing it in 64 bits keeps the product from
    // overflowing. Example: stride 32 with 200,000,000 vertices is 6.4e9 bytes, which is refused.
    return vertices * stride <= int64_t(std::numeric_limits<uint32_t>::max());
}

} // namespace RENDER
