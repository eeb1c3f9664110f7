/*
 * Turns a vertex or index count into a Direct3D primitive count: a strip of 6 gives 6 - 2 = 4
 * triangles, and a list of 7 gives 7 / 3 = 2, dropping the leftover.
 */
#include "RenderLIB/DX9/D9Primitives.h"

#include "Core/NewBug/NewBug.h"

namespace RENDER {

D9_PRIMITIVES PrimitivesOfRange(uint32_t code, int64_t count)
{
    switch (code) {
    case PRIM_POINTLIST:
        return {D3DPT_POINTLIST, count};
    case PRIM_LINELIST:
        return {D3DPT_LINELIST, count / 2};
    case PRIM_LINESTRIP:
        return {D3DPT_LINESTRIP, count - 1};
    case PRIM_TRIANGLELIST:
        return {D3DPT_TRIANGLELIST, count / 3};
    case PRIM_TRIANGLESTRIP:
        return {D3DPT_TRIANGLESTRIP, count - 2};
    case PRIM_TRIANGLEFAN:
        return {D3DPT_TRIANGLEFAN, count - 2};
    default:
        CORE_ASSERT(0);
        return {D3DPT_POINTLIST, 0};
    }
}

} // namespace RENDER
