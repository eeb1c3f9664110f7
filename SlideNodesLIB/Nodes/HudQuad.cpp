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

struct MASKED_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
    float maskU, maskV;
};
constexpr size_t TEXTURED_SIZE = 24; // the same record without the mask's pair
static_assert(sizeof(MASKED_VERTEX) == 32, "format 28 is 32 bytes a vertex");

RENDER::SHADERDATA_HUD* NewBlock()
{
    return TakeRef(new RENDER::SHADERDATA_HUD());
}

// Corners top-left, bottom-left, top-right, bottom-right: (x, z) and which crop edges they take.
void FillCorners(MASKED_VERTEX out[CORNERS], float width, float height, const QUAD_TEXCOORDS& texture,
                 const QUAD_TEXCOORDS& mask)
{
    const float w = width / 2, h = height / 2;
    const float xs[CORNERS] = {-w, -w, w, w}, zs[CORNERS] = {h, -h, h, -h};
    for (int i = 0; i < CORNERS; ++i) {
        const bool right = i >= 2, bottom = (i & 1) != 0;
        out[i] = {xs[i],
                  0.0f,
                  zs[i],
                  OPAQUE_WHITE,
                  right ? texture.Right : texture.Left,
                  bottom ? texture.Bottom : texture.Top,
                  right ? mask.Right : mask.Left,
                  bottom ? mask.Bottom : mask.Top};
    }
}

} // namespace

RENDER::VERTEXBUFFER* CreateQuadBuffer(NODE_OWNER* owner, const std::string& itemName, float width, float height,
                                       const QUAD_TEXCOORDS& texture, const QUAD_TEXCOORDS* mask,
                                       const QUAD_COLORS* colors)
{
    RENDER::RENDER_INTERFACE* render = owner->GetRenderInterface();
    RENDER::VB_DESC desc;
    desc.Format = mask ? FORMAT_TEXTURED_MASKED : FORMAT_TEXTURED;
    desc.MaxVertices = CORNERS;
    desc.Access = RENDER::RAT_WRITEONCE;
    RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&desc);
    if (!buffer)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(buffer->LockOverwrite(0, CORNERS, 0));
    if (!bytes) {
        LOG_ERROR("node: %s: cannot write the vertices of its quad; it is not drawn\n", itemName.c_str());
        render->UnloadVertexBuffer(buffer);
        return nullptr;
    }
    MASKED_VERTEX corners[CORNERS];
    FillCorners(corners, width, height, texture, mask ? *mask : QUAD_TEXCOORDS());
    if (colors)
        for (int i = 0; i < CORNERS; ++i)
            corners[i].color = (*colors)[i];
    const size_t stride = mask ? sizeof(MASKED_VERTEX) : TEXTURED_SIZE;
    for (int i = 0; i < CORNERS; ++i)
        std::memcpy(bytes + i * stride, &corners[i], stride);
    buffer->Unlock();
    return buffer;
}

HUD_QUAD::HUD_QUAD(const GEOMETRY::MATRIX* world) : pDrawBlock(NewBlock()), pPickBlock(NewBlock())
{
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = world;
        request->Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, CORNERS}};
    }
    DrawRequest.pShaderData = TakeRef(pDrawBlock);
    PickRequest.pShaderData = TakeRef(pPickBlock);
}

HUD_QUAD::~HUD_QUAD()
{
    ReleaseRef(pDrawBlock);
    ReleaseRef(pPickBlock);
}

void HUD_QUAD::Build(NODE_OWNER* owner, const std::string& itemName, float width, float height,
                     const QUAD_TEXCOORDS& texture, const QUAD_TEXCOORDS* mask, const QUAD_COLORS* colors)
{
    Unload(owner);
    pBuffer = CreateQuadBuffer(owner, itemName, width, height, texture, mask, colors);
    DrawRequest.pVB = PickRequest.pVB = pBuffer;
}

void HUD_QUAD::Unload(NODE_OWNER* owner)
{
    if (pBuffer)
        owner->GetRenderInterface()->UnloadVertexBuffer(pBuffer);
    pBuffer = nullptr;
    DrawRequest.pVB = PickRequest.pVB = nullptr;
}

void HUD_QUAD::Release(NODE_OWNER* owner)
{
    Unload(owner);
    for (RENDER::SHADERDATA_HUD* block : {pDrawBlock, pPickBlock}) {
        block->pMainTexture = block->pMaskTexture = nullptr;
        block->BuildDefines();
    }
}

} // namespace GAME
