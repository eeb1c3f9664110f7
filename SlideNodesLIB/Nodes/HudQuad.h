// GAME::HUD_QUAD: the drawing part of the items that show one textured rectangle (image,
// picture): the quad's vertex buffer, a w x h rectangle in the item's x-z plane centred on its
// origin, drawn as one strip of four vertices (top-left, bottom-left, top-right, bottom-right);
// the item's colour and pick blocks; and the two draw requests that carry them, made once so
// that drawing allocates nothing.
//
// The vertices are white and opaque, in vertex format 2 (one texture-coordinate pair) or, while
// the item's mask is on, format 28 (a second pair for the mask).
//
//   quad.Build(owner, Name, Width, Height, crop, maskOn ? &maskCrop : nullptr);   // again on changes
//   DrawHudSelf(quad.DrawBlock(), quad.DrawRequest);
//   quad.Release(owner);                 // ReleaseResources
#pragma once

#include <cstdint>
#include <string>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/TexCoord.h"
#include "Core/Geometry/V3.h"
#include "Render/RenderInterface.h"

namespace RENDER {
class SHADERDATA_HUD;
}

namespace GAME {

class NODE_OWNER;

// The texture coordinates at the quad's corners: (Left, Top) at its top-left, (Right, Bottom)
// at its bottom-right.
struct QUAD_TEXCOORDS {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 1.0f;
    float Bottom = 1.0f;
};

// One corner as vertex format 28 lays it out (32 bytes): position in the item's local space, packed
// colour 0xAARRGGBB, the image's texture coordinates, the mask's. Format 2 is its first 24 bytes.
struct QUAD_VERTEX {
    GEOMETRY::V3 Position;
    uint32_t Color = 0;
    TEXCOORD2D Texcoords;
    TEXCOORD2D MaskTexcoords;
};
static_assert(sizeof(QUAD_VERTEX) == 32, "format 28 is 32 bytes a vertex");

// The corner colours of a quad (0xAARRGGBB) in strip order: top-left, bottom-left, top-right,
// bottom-right.
using QUAD_COLORS = uint32_t[4];

// A new quad buffer from the renderer, written: w x h in the x-z plane, centred on the origin, in
// vertex format 2, or 28 with `mask`'s coordinates in the second pair; the corners white unless
// `colors` are given. When the buffer cannot be locked nothing unwritten is ever drawn: it is
// unloaded again (null is returned) and one line names the item.
RENDER::VERTEXBUFFER* CreateQuadBuffer(NODE_OWNER* owner, const std::string& itemName, float width, float height,
                                       const QUAD_TEXCOORDS& texture, const QUAD_TEXCOORDS* mask,
                                       const QUAD_COLORS* colors = nullptr);

class HUD_QUAD {
public:
    // New colour and pick blocks; the requests draw with the world matrix given (the item's).
    explicit HUD_QUAD(const GEOMETRY::MATRIX* world);
    // Drops the blocks. The buffer belongs to the renderer until Unload.
    ~HUD_QUAD();
    HUD_QUAD(const HUD_QUAD&) = delete;
    HUD_QUAD& operator=(const HUD_QUAD&) = delete;

    // A new buffer (in place of the one it had) with the quad written into it; with mask coordinates in the second pair
    // when `mask` is given, the corners white unless `colors` are given. When the buffer cannot be locked, nothing
    // unwritten is ever drawn: the buffer is unloaded again (the quad has none) and one line names the item.
    void Build(NODE_OWNER* owner, const std::string& itemName, float width, float height, const QUAD_TEXCOORDS& texture,
               const QUAD_TEXCOORDS* mask, const QUAD_COLORS* colors = nullptr);
    // The same from four corners (top-left, bottom-left, top-right, bottom-right for an upright
    // rectangle); with `masked` in format 28, else in format 2 (each corner's first 24 bytes).
    void BuildCorners(NODE_OWNER* owner, const std::string& itemName, const QUAD_VERTEX corners[4], bool masked);
    // The buffer back to the renderer.
    void Unload(NODE_OWNER* owner);
    // Unload, and the blocks forget their textures, which their holder is giving back.
    void Release(NODE_OWNER* owner);

    RENDER::VERTEXBUFFER* GetBuffer() const { return pBuffer; }
    RENDER::SHADERDATA_HUD& DrawBlock() const { return *pDrawBlock; }
    RENDER::SHADERDATA_HUD& PickBlock() const { return *pPickBlock; }

    RENDER::DRAW_ITEM DrawRequest;
    RENDER::DRAW_ITEM PickRequest;

private:
    RENDER::VERTEXBUFFER* pBuffer = nullptr;
    REF_PTR<RENDER::SHADERDATA_HUD> pDrawBlock;
    REF_PTR<RENDER::SHADERDATA_HUD> pPickBlock;
};

} // namespace GAME
