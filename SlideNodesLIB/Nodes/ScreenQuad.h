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

// Draws the vertex buffer's strip of four vertices with the texture (and the mask, which may be
// null) in a HUD block of `shaderVariant` as its mode (0: positions in clip space), tinted by
// the colour with `alpha` as its alpha. Tiling wraps the texture, else it is clamped. Nothing is
// drawn without a vertex buffer or a texture, or when alpha is about 0. The HUD programs have
// one way of masking, so the two mask-mode flags change nothing.
void DrawScreenQuad(RENDER::OWNER_APPLICATION* application, const GEOMETRY::MATRIX& matrix,
                    RENDER::VERTEXBUFFER* buffer, RENDER::TEXTURE* texture, RENDER::TEXTURE* mask, bool maskFlag1,
                    bool maskFlag2, float alpha, int32_t sourceBlend, int32_t destinationBlend, bool tileU, bool tileV,
                    void** relock, int32_t shaderVariant, const GEOMETRY::V3& color);

} // namespace GAME
