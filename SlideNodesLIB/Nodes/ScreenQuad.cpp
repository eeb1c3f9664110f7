#include "SlideNodesLIB/Nodes/ScreenQuad.h"

#include <cmath>

#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

void DrawScreenQuad(RENDER::OWNER_APPLICATION* application, const GEOMETRY::MATRIX& matrix,
                    RENDER::VERTEXBUFFER* buffer, RENDER::TEXTURE* texture, RENDER::TEXTURE* mask, bool, bool,
                    float alpha, int32_t sourceBlend, int32_t destinationBlend, bool tileU, bool tileV, void** relock,
                    int32_t shaderVariant, const GEOMETRY::V3& color)
{
    if (std::fabs(alpha) < NODE::EPSILON || !buffer || !texture)
        return;
    const REF_PTR<RENDER::SHADERDATA_HUD> block(new RENDER::SHADERDATA_HUD());
    block->MainAddressU = tileU ? 1 : 3;
    block->MainAddressV = tileV ? 1 : 3;
    block->SourceBlend = sourceBlend;
    block->DestinationBlend = destinationBlend;
    block->pMainTexture = texture;
    block->pMaskTexture = mask;
    block->Mode = shaderVariant;
    block->Color[0] = color.x;
    block->Color[1] = color.y;
    block->Color[2] = color.z;
    block->Color[3] = alpha;
    block->BuildDefines();
    const RENDER::DRAW_ITEM request(block.get(), &matrix, buffer, {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}}, relock,
                                    nullptr);
    application->GetRenderInterface()->Draw(&request);
}

} // namespace GAME
