/*
 * Turns one SCREEN_QUAD into one draw request: a new HUD shader block is filled from the quad's
 * textures, blend, tiling, mode and colour, its defines built, and the vertex buffer drawn as a
 * four-vertex triangle strip with the quad's matrix.
 */
#include "SlideNodesLIB/Nodes/ScreenQuad.h"

#include <cmath>

#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

void DrawScreenQuad(RENDER::OWNER_APPLICATION* application, const SCREEN_QUAD& quad)
{
    if (std::fabs(quad.Alpha) < NODE::EPSILON || !quad.pBuffer || !quad.pTexture)
        return;
    const REF_PTR<RENDER::SHADERDATA_HUD> block(new RENDER::SHADERDATA_HUD());
    // Each axis picks the wrap mode when tiled, else the clamp mode.
    block->MainAddressU = quad.bTileU ? 1 : 3;
    block->MainAddressV = quad.bTileV ? 1 : 3;
    block->SourceBlend = quad.SourceBlend;
    block->DestinationBlend = quad.DestinationBlend;
    block->pMainTexture = quad.pTexture;
    block->pMaskTexture = quad.pMask;
    block->Mode = quad.ShaderVariant;
    block->Color[0] = quad.Color.x;
    block->Color[1] = quad.Color.y;
    block->Color[2] = quad.Color.z;
    block->Color[3] = quad.Alpha;
    block->BuildDefines();
    const RENDER::DRAW_ITEM request(block.get(), &quad.Matrix, quad.pBuffer, {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}},
                                    quad.pRelock, nullptr);
    application->GetRenderInterface()->Draw(&request);
}

} // namespace GAME
