/*
 * Builds and holds the textured rectangle drawn by image-like items. FillCorners lays out four
 * corners in strip order with their crop coordinates, and WriteCornerBuffer copies them into a new
 * renderer buffer in the short or the masked format. HUD_QUAD keeps that buffer together with two
 * draw requests that point at it and at its colour and pick blocks. Each rebuild unloads the old
 * buffer before making a new one, and Release also clears the blocks' textures.
 */
#include "SlideNodesLIB/Nodes/HudQuad.h"

#include <cstdint>
#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

constexpr uint32_t FORMAT_TEXTURED = 2;         // position, colour, one texture-coordinate pair
constexpr uint32_t FORMAT_TEXTURED_MASKED = 28; // the same and the mask's pair
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr int32_t CORNERS = 4;

// This is format 2's stride: the first 24 of QUAD_VERTEX's 32 bytes, which end where MaskTexcoords
// begins.
constexpr size_t TEXTURED_SIZE = 24; // a corner record without the mask's pair

REF_PTR<RENDER::SHADERDATA_HUD> NewBlock()
{
    return REF_PTR<RENDER::SHADERDATA_HUD>(new RENDER::SHADERDATA_HUD());
}

// Corners top-left, bottom-left, top-right, bottom-right: (x, z) and which crop edges they take.
void FillCorners(QUAD_VERTEX out[CORNERS], float width, float height, const QUAD_TEXCOORDS& texture,
                 const QUAD_TEXCOORDS& mask)
{
    const float w = width / 2, h = height / 2;
    // For width 4 and height 2, x runs -2, -2, 2, 2 and z runs 1, -1, 1, -1, so positive z is the
    // top edge.
    const float xs[CORNERS] = {-w, -w, w, w}, zs[CORNERS] = {h, -h, h, -h};
    for (int i = 0; i < CORNERS; ++i) {
        // The index picks the crop edges: 0 takes (Left, Top), 1 takes (Left, Bottom), 2 takes
        // (Right, Top) and 3 takes (Right, Bottom).
        const bool right = i >= 2, bottom = (i & 1) != 0;
        out[i].Position = GEOMETRY::V3(xs[i], 0.0f, zs[i]);
        out[i].Color = OPAQUE_WHITE;
        out[i].Texcoords = {right ? texture.Right : texture.Left, bottom ? texture.Bottom : texture.Top};
        out[i].MaskTexcoords = {right ? mask.Right : mask.Left, bottom ? mask.Bottom : mask.Top};
    }
}

} // namespace

namespace {

// A new buffer holding the four corners, in format 28 when `masked`, else in format 2 (each corner's
// first 24 bytes); null, with one line naming the item, when it cannot be written.
RENDER::VERTEXBUFFER* WriteCornerBuffer(NODE_OWNER* owner, const std::string& itemName,
                                        const QUAD_VERTEX corners[CORNERS], bool masked)
{
    RENDER::RENDER_INTERFACE* render = owner->GetRenderInterface();
    RENDER::VB_DESC desc;
    desc.Format = masked ? FORMAT_TEXTURED_MASKED : FORMAT_TEXTURED;
    desc.MaxVertices = CORNERS;
    desc.Access = RENDER::RAT_WRITEONCE;
    RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&desc);
    if (!buffer)
        return nullptr;
    // A buffer that cannot be locked is given back at once, so its unwritten vertices are never
    // drawn.
    auto* bytes = static_cast<uint8_t*>(buffer->LockOverwrite(0, CORNERS, 0));
    if (!bytes) {
        LOG_ERROR("node: %s: cannot write the vertices of its quad; it is not drawn\n", itemName.c_str());
        render->UnloadVertexBuffer(buffer);
        return nullptr;
    }
    const size_t stride = masked ? sizeof(QUAD_VERTEX) : TEXTURED_SIZE;
    for (int i = 0; i < CORNERS; ++i)
        std::memcpy(bytes + i * stride, &corners[i], stride);
    buffer->Unlock();
    return buffer;
}

} // namespace

RENDER::VERTEXBUFFER* CreateQuadBuffer(NODE_OWNER* owner, const std::string& itemName, float width, float height,
                                       const QUAD_TEXCOORDS& texture, const QUAD_TEXCOORDS* mask,
                                       const QUAD_COLORS* colors)
{
    QUAD_VERTEX corners[CORNERS];
    // Without a mask, the default 0-1 coordinates fill the mask pair, and format 2 leaves that
    // pair out anyway.
    FillCorners(corners, width, height, texture, mask ? *mask : QUAD_TEXCOORDS());
    if (colors)
        for (int i = 0; i < CORNERS; ++i)
            corners[i].Color = (*colors)[i];
    return WriteCornerBuffer(owner, itemName, corners, mask != nullptr);
}

HUD_QUAD::HUD_QUAD(const GEOMETRY::MATRIX* world) : pDrawBlock(NewBlock()), pPickBlock(NewBlock())
{
    // Both requests share the item's world matrix and one four-vertex strip; only their shader
    // blocks differ.
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = world;
        request->Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, CORNERS}};
    }
    DrawRequest.pShaderData = TakeRef(pDrawBlock.get());
    PickRequest.pShaderData = TakeRef(pPickBlock.get());
}

HUD_QUAD::~HUD_QUAD() = default;

void HUD_QUAD::Build(NODE_OWNER* owner, const std::string& itemName, float width, float height,
                     const QUAD_TEXCOORDS& texture, const QUAD_TEXCOORDS* mask, const QUAD_COLORS* colors)
{
    // The old buffer goes back to the renderer first; if the new one fails, both requests hold
    // null rather than a buffer that was given back.
    Unload(owner);
    pBuffer = CreateQuadBuffer(owner, itemName, width, height, texture, mask, colors);
    DrawRequest.pVB = PickRequest.pVB = pBuffer;
}

void HUD_QUAD::BuildCorners(NODE_OWNER* owner, const std::string& itemName, const QUAD_VERTEX corners[CORNERS],
                            bool masked)
{
    Unload(owner);
    pBuffer = WriteCornerBuffer(owner, itemName, corners, masked);
    DrawRequest.pVB = PickRequest.pVB = pBuffer;
}

void HUD_QUAD::Unload(NODE_OWNER* owner)
{
    if (pBuffer)
        owner->GetRenderInterface()->UnloadVertexBuffer(pBuffer);
    // The pointers are cleared even when there was no buffer, so neither request keeps a buffer
    // that was given back.
    pBuffer = nullptr;
    DrawRequest.pVB = PickRequest.pVB = nullptr;
}

void HUD_QUAD::Release(NODE_OWNER* owner)
{
    Unload(owner);
    for (RENDER::SHADERDATA_HUD* block : {pDrawBlock.get(), pPickBlock.get()}) {
        // Each block forgets both textures and rebuilds its defines to match.
        block->pMainTexture = block->pMaskTexture = nullptr;
        block->BuildDefines();
    }
}

} // namespace GAME
