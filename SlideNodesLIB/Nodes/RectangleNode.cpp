/*
 * Builds the invisible pointer rectangle on POINTER_AREA_NODE with its own node type: hit tests
 * use the projected corners, copies start as a blank "temp" item on the same owner, and visitors
 * reach it through VisitRectangle.
 */
#include "SlideNodesLIB/Nodes/RectangleNode.h"

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

RECTANGLE_NODE::RECTANGLE_NODE(const std::string& name, float width, float height, NODE_OWNER* owner)
    : POINTER_AREA_NODE(NODE_TYPE_RECTANGLE, name, width, height, owner)
{
}

RECTANGLE_NODE::RECTANGLE_NODE(NODE_OWNER* owner) : RECTANGLE_NODE("temp", 0.0f, 0.0f, owner) {}

bool RECTANGLE_NODE::HitTest(float x, float y)
{
    return HitTestProjectedCorners(x, y);
}

void RECTANGLE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new RECTANGLE_NODE(pOwner));
}

void RECTANGLE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitRectangle(this);
}

} // namespace GAME
