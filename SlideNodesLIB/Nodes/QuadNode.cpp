/*
 * Draws another item's texture on a HUD_QUAD built from the four Corners records. SetQuadVertexes
 * rebuilds it at once, and the mask and crop hooks rebuild it on a change. Corner tasks write into
 * Corners and raise CornerChanged flags, which Update turns into one rebuild per frame. The image
 * and mask layers are bound to the quad's draw and pick blocks, and the shader data is refilled
 * when the texture changes.
 */
#include "SlideNodesLIB/Nodes/QuadNode.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Tasks.h"
#include "GameCamera.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

// The quad is handed a pointer to the item's WorldMatrix.
QUAD_NODE::QUAD_NODE(const std::string& name, NODE_OWNER* owner)
    : IMAGE_BASE_NODE(NODE_TYPE_QUAD, name, owner), Quad(&WorldMatrix)
{
    // The image and mask layers both use the quad's single draw block and pick block. The shader
    // data is then filled from whatever texture the source holds at this point.
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    UpdateShaderData();
}

QUAD_NODE::QUAD_NODE(NODE_OWNER* owner) : QUAD_NODE("temp", owner) {}

// --- Geometry ---------------------------------------------------------------------------------------

void QUAD_NODE::RebuildQuad()
{
    Quad.BuildCorners(pOwner, Name, Corners, bMaskEnabled);
}

void QUAD_NODE::SetQuadVertexes(const QUAD_VERTEX& c0, const QUAD_VERTEX& c1, const QUAD_VERTEX& c2,
                                const QUAD_VERTEX& c3)
{
    // The corners are kept only with the buffer they are drawn from: a call that cannot make it
    // (a script's before the renderer runs) is refused before it changes them.
    pOwner->RequireRenderer();
    Corners[0] = c0;
    Corners[1] = c1;
    Corners[2] = c2;
    Corners[3] = c3;
    RebuildQuad();
}

bool QUAD_NODE::IsCorner(int corner, const char* operation) const
{
    if (corner >= 0 && corner < CORNER_COUNT)
        return true;
    LOG_ERROR("node: %s: %s: no corner %d (corners are 0 to 3)\n", ShownItemName(Name), operation, corner);
    return false;
}

void QUAD_NODE::MoveQuadVertexPosition(int corner, const GEOMETRY::V3& target, float duration, float delay,
                                       int easeMode, float easeCoefficient)
{
    if (!IsCorner(corner, "MoveQuadVertexPosition"))
        return;
    // The task writes the corner's position in place and raises CornerChanged[corner]; Update
    // rebuilds the quad from that flag.
    StartTask(new CORE::TTASK<GEOMETRY::V3>(&Corners[corner].Position, target, duration, delay, &CornerChanged[corner],
                                            easeMode, easeCoefficient, TASK_ID_QUAD_POSITION + corner, &Tasks));
}

void QUAD_NODE::MoveQuadVertexTexcoords(int corner, const TEXCOORD2D& target, float duration, float delay, int easeMode,
                                        float easeCoefficient)
{
    if (!IsCorner(corner, "MoveQuadVertexTexcoords"))
        return;
    // The texture-coordinate flags sit after the position flags: corner 2 raises CornerChanged[6]
    // under task id 28.
    StartTask(new CORE::TTASK<TEXCOORD2D>(&Corners[corner].Texcoords, target, duration, delay,
                                          &CornerChanged[CORNER_COUNT + corner], easeMode, easeCoefficient,
                                          TASK_ID_QUAD_TEXCOORDS + corner, &Tasks));
}

// --- Frame ------------------------------------------------------------------------------------------

void QUAD_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen quad skips even its readiness check and its corner rebuilds.
    if (bFrozen)
        return;
    SetReadyToDraw(Quad.GetBuffer() && Source.GetTexture());
    // The base update steps the corner tasks first, so a corner written this frame enters the quad
    // in the same frame. Any number of raised flags costs one rebuild.
    IMAGE_BASE_NODE::Update(parentWorld, step, time);
    bool* const end = CornerChanged + 2 * CORNER_COUNT;
    if (std::find(CornerChanged, end, true) != end) {
        RebuildQuad();
        std::fill(CornerChanged, end, false);
    }
}

void QUAD_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void QUAD_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void QUAD_NODE::UpdateShaderData()
{
    FillQuadShaderData(Quad, Source.GetTexture());
}

bool QUAD_NODE::HitTest(float x, float y)
{
    if (bPolygonSelection)
        return HitsPickColor(x, y);
    CAMERA* camera = pOwner->GetCamera();
    float a[2], b[2];
    camera->Project(a, WorldMatrix.TransformPoint(Corners[0].Position));
    camera->Project(b, WorldMatrix.TransformPoint(Corners[3].Position));
    // The box comes from the diagonal 0 to 3. With a = (10, 20) and b = (110, 80), q1 = (10, 80)
    // and q3 = (110, 20), so the box covers x 10 to 110 and y 20 to 80.
    const float q1[2] = {a[0], b[1]}, q3[2] = {b[0], a[1]};
    return PointInQuad(a, q1, b, q3, x, y);
}

// --- Sources ----------------------------------------------------------------------------------------

void QUAD_NODE::SetSourceTexture(RENDER::TEXTURE* texture)
{
    Source.SetTexture(texture);
    UpdateShaderData();
}

void QUAD_NODE::SetSourceNode(NODE_BASE_STATES* source)
{
    // Only the source item is recorded here; unlike a new texture, it leaves the shader data as it
    // is.
    Source.SetNode(source);
}

// --- Life cycle -------------------------------------------------------------------------------------

void QUAD_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    IMAGE_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* quad = dynamic_cast<QUAD_NODE*>(source);
    // The source must be a quad. Its texture and source item are shared and its corners copied,
    // while their tasks and changed flags stay behind. The quad is then built and bound to both
    // layers as the constructor does.
    CORE_ASSERT(quad);
    Source.ShareFrom(quad->Source);
    std::copy(quad->Corners, quad->Corners + CORNER_COUNT, Corners);
    RebuildQuad();
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    UpdateShaderData();
}

void QUAD_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new QUAD_NODE(pOwner));
}

void QUAD_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitQuad(this);
}

void QUAD_NODE::ReleaseResources()
{
    // The source lets go first, then the quad's buffers, then the image base.
    Source.Release(pOwner, this);
    Quad.Release(pOwner);
    IMAGE_BASE_NODE::ReleaseResources();
}

} // namespace GAME
