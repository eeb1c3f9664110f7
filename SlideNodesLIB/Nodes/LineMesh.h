// GAME::LINE_MESH: the drawing part of the items drawn as flat coloured triangles (line,
// timeline): a triangle list in vertex format 2 (texture coordinates always 0, 0), the item's
// colour block (mode 1: vertex colour times the item's colour, in its local space) and pick block
// (mode 4: the pick colour), and the draw requests that carry them, made once so that drawing
// allocates nothing.
//
//   if (!LINE_MESH::CanHold(owner, 6 * segments)) ...   // refused: too many vertices
//   mesh.Create(owner, 6 * segments);            // a new buffer, the old one unloaded
//   LINE_VERTEX* v = mesh.Lock(6 * segments);    // fatal "RenderedVB" when it cannot be locked
//   ... write ...
//   mesh.Unlock();
//   mesh.SetDrawnVertices(0, 6 * segments);
//   DrawHudSelf(mesh.DrawBlock(), mesh.DrawRequest);
//   mesh.Unload(owner);                          // ReleaseResources
#pragma once

#include <cstdint>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"
#include "Render/RenderInterface.h"

namespace RENDER {
class SHADERDATA_HUD;
}

namespace GAME {

class NODE_OWNER;

// Vertex format 2: position, packed colour 0xAARRGGBB, one texture-coordinate pair.
struct LINE_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(LINE_VERTEX) == 24, "format 2 is 24 bytes a vertex");

inline LINE_VERTEX LineVertex(const GEOMETRY::V3& p, uint32_t color)
{
    return {p.x, p.y, p.z, color, 0.0f, 0.0f};
}

class LINE_MESH {
public:
    // New colour (mode 1) and pick (mode 4) blocks; the requests draw with `world`.
    explicit LINE_MESH(const GEOMETRY::MATRIX* world);
    ~LINE_MESH();
    LINE_MESH(const LINE_MESH&) = delete;
    LINE_MESH& operator=(const LINE_MESH&) = delete;

    // True when the renderer can make a buffer of that many vertices (RENDER::CanMakeVertexBuffer):
    // the items ask before they grow, and refuse with their own error line.
    static bool CanHold(NODE_OWNER* owner, int64_t vertices);
    // A new buffer for `vertices` vertices in place of the one it had (drawing nothing until
    // SetDrawnVertices). It keeps a copy of what was written and gets it back after a device
    // reset (a window resize among them): the items rewrite their vertices only when they change.
    // A size the renderer cannot make (CanHold) is not asked for: false, and no buffer; any other
    // failed creation is the renderer's own report.
    bool Create(NODE_OWNER* owner, uint32_t vertices);
    // The first `vertices` vertices for writing, the old contents discarded. A buffer that cannot
    // be locked is the fatal report "RenderedVB".
    LINE_VERTEX* Lock(uint32_t vertices);
    void Unlock();
    void Unload(NODE_OWNER* owner);
    // The triangles the requests draw: `count` vertices from `first`.
    void SetDrawnVertices(uint32_t first, uint32_t count);

    // The fixed part of both blocks after the item filled its render state into them: the
    // texture addressing of the item class, filters 5 and 0, no textures, no depth, colour alpha
    // 1 (the colour pass writes the item's alpha); both blocks rebuild their defines.
    void FinishShaderData(int32_t addressing);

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

// Six vertices of the axis-aligned quad (x1, z1)-(x2, z2) in the plane y = 0, as two triangles:
// (x1, z1), (x2, z1), (x1, z2), then (x2, z1), (x2, z2), (x1, z2). Returns 6.
inline int32_t WriteQuadVertices(LINE_VERTEX* out, float x1, float x2, float z1, float z2, uint32_t color)
{
    out[0] = {x1, 0.0f, z1, color, 0.0f, 0.0f};
    out[1] = {x2, 0.0f, z1, color, 0.0f, 0.0f};
    out[2] = {x1, 0.0f, z2, color, 0.0f, 0.0f};
    out[3] = out[1];
    out[4] = {x2, 0.0f, z2, color, 0.0f, 0.0f};
    out[5] = out[2];
    return 6;
}

} // namespace GAME
