/*
 * Makes the grouping item draw nothing and never be hit: drag is forced off whatever is asked,
 * projected hit tests always fail, and a copy takes the source's name before the node base copies
 * the rest.
 */
#include "SlideNodesLIB/Nodes/DummyNode.h"

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

DUMMY_NODE::DUMMY_NODE(const std::string& name, NODE_OWNER* owner) : NODE(NODE_TYPE_DUMMY, name, owner) {}

DUMMY_NODE::DUMMY_NODE(NODE_OWNER* owner) : DUMMY_NODE("temp", owner) {}

void DUMMY_NODE::SetDragEnable(bool)
{
    NODE::SetDragEnable(false);
}

bool DUMMY_NODE::HitTestProjected(float, float, const GEOMETRY::MATRIX&)
{
    return false;
}

void DUMMY_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    // The name comes from the source, not from newName, and is set before the node base's copy
    // runs.
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
}

void DUMMY_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new DUMMY_NODE(pOwner));
}

void DUMMY_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitDummy(this);
}

} // namespace GAME
