// The immediate draw item's own reference on its shader data.

#include "Render/RenderInterface.h"
#include "Render/ShaderData.h"

namespace RENDER {

DRAW_ITEM::DRAW_ITEM(ASHADERDATA* shaderData, const GEOMETRY::MATRIX* matrix, VERTEXBUFFER* vb,
                     const std::vector<PRIMITIVE_RANGE>& ranges, void** relock, RENDER_VB_COMPLETE_RESP* response)
    : pShaderData(shaderData), pMatrix(matrix), pVB(vb), Ranges(ranges), ppRelock(relock), pResponse(response)
{
}

DRAW_ITEM::DRAW_ITEM() = default;

DRAW_ITEM::DRAW_ITEM(const DRAW_ITEM& item) { CopyConstruct(item, item.Flag); }

DRAW_ITEM::~DRAW_ITEM() = default;

void DRAW_ITEM::CopyConstruct(const DRAW_ITEM& item, uint8_t flag)
{
    // The holder takes the new reference before the old one goes, in case both are the same block.
    pShaderData = item.pShaderData;
    pMatrix = item.pMatrix;
    pVB = item.pVB;
    Ranges = item.Ranges;
    ppRelock = item.ppRelock;
    pResponse = item.pResponse;
    Flag = flag;
}

} // namespace RENDER
