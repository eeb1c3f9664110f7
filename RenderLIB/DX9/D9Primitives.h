// The primitive table: how a RENDER::PRIMITIVE_RANGE becomes a Direct3D draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/D3D9/d3d9.h"
#include "Render/RenderInterface.h"

namespace RENDER {

struct D9_PRIMITIVES {
    D3DPRIMITIVETYPE Type;
    int64_t Count;  // primitives; 0 or less when the range is too short for one
};

// The Direct3D type and primitive count of a range of `count` vertices or indices under a
// primitive code (1, 2, 4, 5, 6, 7); any other code is the fatal assertion "0".
D9_PRIMITIVES PrimitivesOfRange(uint32_t code, int64_t count);

// Calls draw(type, first, primitive count) for each range, in order, that makes at least one
// primitive. Ranges of no vertices, and ranges too short for one primitive (a strip or fan of
// fewer than 3 vertices, for one), are passed over: Direct3D refuses a draw of no primitives.
template <typename DRAW>
void ForEachDrawnRange(const std::vector<PRIMITIVE_RANGE>& ranges, DRAW&& draw)
{
    for (const PRIMITIVE_RANGE& range : ranges) {
        // The count is read as signed: a "negative" one draws nothing.
        const int64_t count = static_cast<int32_t>(range.Count);
        if (count <= 0)
            continue;
        const D9_PRIMITIVES primitives = PrimitivesOfRange(range.Type, count);
        if (primitives.Count <= 0)
            continue;
        draw(primitives.Type, static_cast<UINT>(range.Start), static_cast<UINT>(primitives.Count));
    }
}

} // namespace RENDER
