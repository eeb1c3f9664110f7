/*
 * Implements three test items. TEST_NODE logs its draw and pick passes into an optional shared
 * vector. TEST_QUAD_NODE builds a four-vertex strip in a vertex buffer plus two HUD shader blocks,
 * and hands them to the item base's HUD draw helpers. KEY_NODE logs each key event and then
 * forwards it to its dummy base.
 */
#include "support/TestNodes.h"

#include <algorithm>

#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace TESTS {

TEST_NODE::TEST_NODE(const std::string& name, int32_t type, GAME::NODE_OWNER* owner)
    : GAME::NODESELECTION(type, name, owner)
{
}

void TEST_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen item returns before both the readiness flag and the base Update, so neither changes
    // while it is frozen.
    if (bFrozen)
        return;
    // Readiness follows bHasContent on every unfrozen Update, so a test can flip it between
    // frames.
    SetReadyToDraw(bHasContent);
    GAME::NODESELECTION::Update(parentWorld, step, time);
}

void TEST_NODE::DrawSelf()
{
    if (pDrawLog)
        pDrawLog->push_back(Name);
}

void TEST_NODE::DrawPickSelf()
{
    if (pDrawLog)
        pDrawLog->push_back("pick " + Name);
}

void TEST_NODE::CreateInstance(REF_PTR<GAME::NODE>& out)
{
    // The copy starts as a placeholder named temp with the same type and owner; CopyFrom is what
    // fills in its name and sizes.
    out.reset(new TEST_NODE("temp", Type, pOwner));
}

void TEST_NODE::CopyFrom(GAME::NODE* source, GAME::NODE* newParent, const std::string& newName,
                         const std::string& copySlideName)
{
    // The source's name is set before the base copy, which receives newName. Width and Height are
    // copied afterwards through the source's getters.
    SetName(source->GetName());
    GAME::NODE::CopyFrom(source, newParent, newName, copySlideName);
    Width = source->GetWidth();
    Height = source->GetHeight();
}

void TEST_NODE::AcceptSelf(GAME::NODE_VISITOR& visitor)
{
    visitor.VisitNode(this);
}

namespace {

// Vertex format 2: position, colour, one texture-coordinate pair.
struct QUAD_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// This must agree with QUAD_VERTEX's layout: three floats, a packed colour and two floats, 24
// bytes per vertex.
constexpr int32_t QUAD_FORMAT = 2;

RENDER::SHADERDATA_HUD* NewBlock(int32_t mode)
{
    // The block is counted here for the node's own pointer, and that reference is released in the
    // destructor.
    auto* block = TakeRef(new RENDER::SHADERDATA_HUD());
    block->Mode = mode;
    return block;
}

} // namespace

TEST_QUAD_NODE::TEST_QUAD_NODE(const std::string& name, float width, float height, uint32_t color,
                               GAME::NODE_OWNER* owner)
    : GAME::NODE(GAME::NODE_TYPE_QUAD, name, owner), Width(width), Height(height), Color(color),
      pColourBlock(NewBlock(1)), pPickBlock(NewBlock(4))
{
    // Both requests point at the world matrix by address, so later moves show without any rebuild.
    // Each draws one strip of four vertices starting at index 0.
    for (RENDER::DRAW_ITEM* request : {&ColourRequest, &PickRequest}) {
        request->pMatrix = &WorldMatrix;
        request->Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}};
    }
    ColourRequest.pShaderData = TakeRef(pColourBlock);
    PickRequest.pShaderData = TakeRef(pPickBlock);
    // BuildGeometry goes through the owner's render interface, so the owner must already have a
    // started renderer when the quad is constructed.
    UpdateShaderData();
    BuildGeometry();
}

TEST_QUAD_NODE::~TEST_QUAD_NODE()
{
    ReleaseRef(pColourBlock);
    ReleaseRef(pPickBlock);
}

// Corners top-left, bottom-left, top-right, bottom-right in the x-z plane: one strip.
void TEST_QUAD_NODE::BuildGeometry()
{
    RENDER::VB_DESC desc;
    desc.Format = QUAD_FORMAT;
    desc.MaxVertices = 4;
    desc.Access = RENDER::RAT_WRITEONCE;
    pBuffer = pOwner->GetRenderInterface()->CreateVertexBuffer(&desc);
    // For a 2 x 1 quad, w = 1 and h = 0.5, so the corners are (-1,0,0.5), (-1,0,-0.5), (1,0,0.5)
    // and (1,0,-0.5), with uv running from (0,0) to (1,1).
    const float w = Width / 2, h = Height / 2;
    const QUAD_VERTEX corners[4] = {
        {-w, 0, h, Color, 0, 0}, {-w, 0, -h, Color, 0, 1}, {w, 0, h, Color, 1, 0}, {w, 0, -h, Color, 1, 1}};
    // The write-once buffer is filled by a single overwrite lock of all four vertices, and both
    // requests then share the same buffer.
    auto* vertices = static_cast<QUAD_VERTEX*>(pBuffer->LockOverwrite(0, 4, 0));
    std::copy(corners, corners + 4, vertices);
    pBuffer->Unlock();
    ColourRequest.pVB = PickRequest.pVB = pBuffer;
}

void TEST_QUAD_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // Readiness depends only on a vertex buffer having been created.
    SetReadyToDraw(pBuffer != nullptr);
    GAME::NODE::Update(parentWorld, step, time);
}

void TEST_QUAD_NODE::DrawSelf()
{
    // The colour pass draws with the colour block, while the pick pass draws the same geometry
    // through the pick request.
    DrawHudSelf(*pColourBlock, ColourRequest);
}

void TEST_QUAD_NODE::DrawPickSelf()
{
    DrawHudPickSelf(PickRequest);
}

void TEST_QUAD_NODE::UpdateShaderData()
{
    FillColourShaderData(*pColourBlock);
    // Defines are rebuilt after each fill so that they match the block's current values.
    pColourBlock->BuildDefines();
    FillPickShaderData(*pPickBlock);
    pPickBlock->BuildDefines();
}

void TEST_QUAD_NODE::ReleaseResources()
{
    if (pBuffer)
        pOwner->GetRenderInterface()->UnloadVertexBuffer(pBuffer);
    // The requests drop their buffer pointer together with the unload, before the base release.
    ColourRequest.pVB = PickRequest.pVB = nullptr;
    GAME::NODE::ReleaseResources();
}

void TEST_QUAD_NODE::CreateInstance(REF_PTR<GAME::NODE>& out)
{
    // A clone takes the same size and colour, but its constructor gives it its own buffer and
    // blocks.
    out.reset(new TEST_QUAD_NODE("temp", Width, Height, Color, pOwner));
}

void TEST_QUAD_NODE::AcceptSelf(GAME::NODE_VISITOR& visitor)
{
    visitor.VisitNode(this);
}

KEY_NODE::KEY_NODE(const std::string& name, std::vector<std::string>* log, GAME::NODE_OWNER* owner)
    : GAME::DUMMY_NODE(name, owner), pLog(log)
{
}

void KEY_NODE::OnKeyDown(int32_t key)
{
    Record("down", key);
    GAME::DUMMY_NODE::OnKeyDown(key);
}

void KEY_NODE::OnKeyUp(int32_t key)
{
    Record("up", key);
    GAME::DUMMY_NODE::OnKeyUp(key);
}

void KEY_NODE::OnChar(int32_t character)
{
    Record("char", character);
    GAME::DUMMY_NODE::OnChar(character);
}

void KEY_NODE::Record(const char* what, int32_t code)
{
    // The log must be non-null; this is dereferenced without a check. For example, a node named k
    // receiving key 65 logs "k down 65".
    pLog->push_back(Name + " " + what + " " + std::to_string(code));
}

} // namespace TESTS
