/*
 * Defines the invisible pointer item on the pointer-area base: a named or blank "temp" instance,
 * drag forced off, hits by the projected-diagonal test, and VisitSmartObject for visitors.
 * CreateInstance hands out the blank one for copying to fill.
 */
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

SMARTOBJECT_NODE::SMARTOBJECT_NODE(const std::string& name, float width, float height, NODE_OWNER* owner)
    : POINTER_AREA_NODE(NODE_TYPE_SMART_OBJECT, name, width, height, owner)
{
}

SMARTOBJECT_NODE::SMARTOBJECT_NODE(NODE_OWNER* owner) : SMARTOBJECT_NODE("temp", 0.0f, 0.0f, owner) {}

void SMARTOBJECT_NODE::SetDragEnable(bool)
{
    NODE::SetDragEnable(false);
}

bool SMARTOBJECT_NODE::HitTest(float x, float y)
{
    return HitTestProjectedDiagonal(x, y);
}

void SMARTOBJECT_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new SMARTOBJECT_NODE(pOwner));
}

void SMARTOBJECT_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitSmartObject(this);
}

} // namespace GAME
