// GAME::DUMMY_NODE: a pure grouping item. Moving, turning, scaling or activating it does the same
// to its children; its own transparency does not fade them. It draws nothing and is never hit or
// dragged. The slide manager's environment node is one.
#pragma once

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class DUMMY_NODE : public NODE {
public:
    DUMMY_NODE(const std::string& name, NODE_OWNER* owner);
    // A blank dummy "temp".
    explicit DUMMY_NODE(NODE_OWNER* owner);

    void DrawSelf() override {}
    void DrawPickSelf() override {}
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

} // namespace GAME
