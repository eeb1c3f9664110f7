// DrawScreenQuad: one textured quad through the HUD programs, outside any item. The application
// draws its loading screen and the video-export preview with it.
#pragma once

#include <cstdint>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"

namespace RENDER {
class OWNER_APPLICATION;
class TEXTURE;
class VERTEXBUFFER;
} // namespace RENDER

namespace GAME {

// One quad as DrawScreenQuad draws it; the defaults draw the texture untinted and opaque,
// blended by its own alpha, clamped, with positions in clip space.
struct SCREEN_QUAD {
    GEOMETRY::MATRIX Matrix = GEOMETRY::MATRIX::Identity;
    RENDER::VERTEXBUFFER* pBuffer = nullptr; // a strip of four vertices
    RENDER::TEXTURE* pTexture = nullptr;
    RENDER::TEXTURE* pMask = nullptr; // optional
    GEOMETRY::V3 Color = GEOMETRY::V3(1.0f, 1.0f, 1.0f);
    float Alpha = 1.0f;
    int32_t SourceBlend = 770;      // source alpha
    int32_t DestinationBlend = 771; // one minus source alpha
    bool bTileU = false;            // wrap the texture, else clamp it
    bool bTileV = false;
    int32_t ShaderVariant = 0; // the HUD block's mode; 0: positions in clip space
    void** pRelock = nullptr;  // passed on with the draw request
};

// Draws the quad's vertex buffer with its texture (and mask) in a HUD block, tinted by the
// colour with the alpha as its alpha. Nothing is drawn without a vertex buffer or a texture, or
// when the alpha is about 0.
void DrawScreenQuad(RENDER::OWNER_APPLICATION* application, const SCREEN_QUAD& quad);

} // namespace GAME
