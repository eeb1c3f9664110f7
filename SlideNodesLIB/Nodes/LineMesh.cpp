/*
 * Owns the vertex buffer, the two HUD shader blocks and the two draw requests that a LINE_MESH
 * lends to its item. The constructor ties each request to its block and to the world matrix once.
 * Create and Unload swap the buffer that both requests point at, and Lock and Unlock fill it.
 * SetDrawnVertices sets the one range both requests draw, and FinishShaderData sets the block
 * fields that the item's own fill leaves open. The buffer goes back to the renderer only through
 * Unload, because the default destructor gives nothing back.
 */
#include "SlideNodesLIB/Nodes/LineMesh.h"

#include "Core/NewBug/NewBug.h"
#include "Render/RenderBuffers.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

constexpr uint32_t FORMAT_COLOURED = 2;
constexpr int32_t MODE_COLOUR_LOCAL = 1;
constexpr int32_t MODE_SELECTION_LOCAL = 4;

// A fresh block that carries only its mode; the item's fill and FinishShaderData set everything
// else.
REF_PTR<RENDER::SHADERDATA_HUD> NewBlock(int32_t mode)
{
    REF_PTR<RENDER::SHADERDATA_HUD> block(new RENDER::SHADERDATA_HUD());
    block->Mode = mode;
    return block;
}

} // namespace

LINE_MESH::LINE_MESH(const GEOMETRY::MATRIX* world)
    : pDrawBlock(NewBlock(MODE_COLOUR_LOCAL)), pPickBlock(NewBlock(MODE_SELECTION_LOCAL))
{
    // Both requests start with one triangle-list range of zero vertices, so they draw nothing
    // until SetDrawnVertices writes Ranges[0], which this single entry provides.
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = world;
        request->Ranges = {{RENDER::PRIM_TRIANGLELIST, 0, 0}};
        request->Flag = 1;
    }
    // The requests borrow raw block pointers, and the REF_PTR members keep the blocks alive for as
    // long as the mesh.
    DrawRequest.pShaderData = pDrawBlock.get();
    PickRequest.pShaderData = pPickBlock.get();
}

LINE_MESH::~LINE_MESH() = default;

bool LINE_MESH::CanHold(NODE_OWNER* owner, int64_t vertices)
{
    const RENDER::RENDER_INTERFACE* render = owner->GetRenderInterface();
    return render && RENDER::CanMakeVertexBuffer(*render, FORMAT_COLOURED, vertices);
}

bool LINE_MESH::Create(NODE_OWNER* owner, uint32_t vertices)
{
    // The old buffer is unloaded first, so a refused or failed size leaves no buffer rather than
    // the old one, with both requests at null and zero vertices.
    Unload(owner);
    if (!CanHold(owner, vertices))
        return false;
    RENDER::VB_DESC desc;
    desc.Format = FORMAT_COLOURED;
    desc.MaxVertices = vertices;
    desc.Access = RENDER::RAT_WRITEONCE;
    pBuffer = owner->GetRenderInterface()->CreateVertexBuffer(&desc);
    // On a failed creation both requests get null.
    DrawRequest.pVB = PickRequest.pVB = pBuffer;
    return pBuffer != nullptr;
}

LINE_VERTEX* LINE_MESH::Lock(uint32_t vertices)
{
    // Having no buffer at all takes the same fatal path as a lock that fails.
    void* bits = pBuffer ? pBuffer->LockOverwrite(0, static_cast<int32_t>(vertices), 0) : nullptr;
    if (!bits)
        FATAL("RenderedVB");
    return static_cast<LINE_VERTEX*>(bits);
}

void LINE_MESH::Unlock()
{
    // Call this only after a successful Lock, because pBuffer is not checked here.
    pBuffer->Unlock();
}

void LINE_MESH::Unload(NODE_OWNER* owner)
{
    if (pBuffer)
        owner->GetRenderInterface()->UnloadVertexBuffer(pBuffer);
    pBuffer = nullptr;
    // The range is cleared as well, so the requests never name vertices of a buffer that is gone.
    DrawRequest.pVB = PickRequest.pVB = nullptr;
    SetDrawnVertices(0, 0);
}

void LINE_MESH::SetDrawnVertices(uint32_t first, uint32_t count)
{
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->Ranges[0].Start = first;
        request->Ranges[0].Count = count;
    }
}

void LINE_MESH::FinishShaderData(int32_t addressing)
{
    for (RENDER::SHADERDATA_HUD* block : {pDrawBlock.get(), pPickBlock.get()}) {
        block->MainAddressU = block->MainAddressV = addressing;
        block->DepthMode = 0;
        block->pMainTexture = block->pMaskTexture = nullptr;
        block->Color[3] = 1.0f;
    }
    // Only the filter differs between the blocks, and BuildDefines runs last so that it sees every
    // field set here and by the item.
    pDrawBlock->MainFilter = 5;
    pPickBlock->MainFilter = 0;
    pDrawBlock->BuildDefines();
    pPickBlock->BuildDefines();
}

} // namespace GAME
