/*
 * Draws the extended image, a quad whose texture is lent by another item instead of loaded by this
 * one. The lender pushes its texture through SetSourceTexture, which stores it in Source and
 * refills the shader blocks. SetSourceNode only records the lender, so that ReleaseResources can
 * leave its consumer list. Update makes the item drawable only while a quad and a lent texture
 * both exist.
 */
#include "SlideNodesLIB/Nodes/ImageExNode.h"

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

IMAGE_WS_NODE::IMAGE_WS_NODE(const std::string& name, float width, float height, float cropLeft, float cropTop,
                             float cropRight, float cropBottom, NODE_OWNER* owner)
    : IMAGE_EX_BASE_NODE(NODE_TYPE_IMAGE_EXT, name, owner, width, height)
{
    RebuildQuad();
    ImageLayer.SetCrop(cropLeft, cropTop, cropRight, cropBottom);
    UpdateShaderData();
}

IMAGE_WS_NODE::IMAGE_WS_NODE(NODE_OWNER* owner) : IMAGE_EX_BASE_NODE(NODE_TYPE_IMAGE_EXT, "temp", owner, 0.0f, 0.0f)
{
    // The blank instance gets no quad here, so Update keeps it undrawn until CopyFrom builds one.
    UpdateShaderData();
}

void IMAGE_WS_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    SetReadyToDraw(HasQuad() && Source.GetTexture());
    IMAGE_EX_BASE_NODE::Update(parentWorld, step, time);
}

void IMAGE_WS_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void IMAGE_WS_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void IMAGE_WS_NODE::UpdateShaderData()
{
    FillQuadShaderData(Quad, Source.GetTexture());
}

void IMAGE_WS_NODE::SetSourceTexture(RENDER::TEXTURE* texture)
{
    Source.SetTexture(texture);
    UpdateShaderData();
}

void IMAGE_WS_NODE::SetSourceNode(NODE_BASE_STATES* source)
{
    // The blocks are not refilled: the texture already lent stays shown, even when the source is
    // set to null.
    Source.SetNode(source);
}

void IMAGE_WS_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                             const std::string& copySlideName)
{
    CopyQuadFrom(source, newParent, newName, copySlideName);
    auto* image = dynamic_cast<IMAGE_WS_NODE*>(source);
    CORE_ASSERT(image);
    // The copy takes the same texture and source item but is not entered in that source's consumer
    // list.
    Source.ShareFrom(image->Source);
    UpdateShaderData();
}

void IMAGE_WS_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new IMAGE_WS_NODE(pOwner));
}

void IMAGE_WS_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitImageWs(this);
}

void IMAGE_WS_NODE::ReleaseResources()
{
    // The texture and the source link go before the quad is dropped.
    Source.Release(pOwner, this);
    ReleaseQuad();
}

} // namespace GAME
