/*
 * Wraps each of the clip item's four render passes in WithOwnClipContext with the owner's clip
 * context stack, so the base pass runs inside this item's planes. The item itself draws and picks
 * nothing and keeps drag off. On copy it takes the source's name before the base copy.
 */
#include "SlideNodesLIB/Nodes/ClipNode.h"

#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

CLIP_NODE::CLIP_NODE(const std::string& name, NODE_OWNER* owner) : NODE(NODE_TYPE_CLIP, name, owner) {}

CLIP_NODE::CLIP_NODE(NODE_OWNER* owner) : CLIP_NODE("temp", owner) {}

template <class PASS> void CLIP_NODE::WithClipPlanes(PASS&& pass)
{
    WithOwnClipContext(pOwner->GetClipContextStack(), pass);
}

void CLIP_NODE::Render(float parentAlpha, LAYER_MAP& layers)
{
    WithClipPlanes([&] { NODE::Render(parentAlpha, layers); });
}

void CLIP_NODE::RenderLayer(int32_t layer)
{
    WithClipPlanes([&] { NODE::RenderLayer(layer); });
}

void CLIP_NODE::RenderPick(LAYER_MAP& layers)
{
    WithClipPlanes([&] { NODE::RenderPick(layers); });
}

void CLIP_NODE::RenderPickLayer(int32_t layer)
{
    WithClipPlanes([&] { NODE::RenderPickLayer(layer); });
}

void CLIP_NODE::SetDragEnable(bool)
{
    NODE::SetDragEnable(false);
}

bool CLIP_NODE::HitTestProjected(float, float, const GEOMETRY::MATRIX&)
{
    // Returns false for every point and projection, so the pointer is never over the clip item
    // itself.
    return false;
}

void CLIP_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
}

void CLIP_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new CLIP_NODE(pOwner));
}

void CLIP_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitClip(this);
}

} // namespace GAME
