// GAME::RECTANGLE_NODE: an invisible rectangle laid over part of a slide to be hit by the pointer
// (press, enter and leave actions) and, when drag is enabled, dragged. It is hit-tested by its
// true projected outline. It is never drawn into the pick target, so with polygon selection it
// only ever meets other items' pick colours.
#pragma once

#include "SlideNodesLIB/Nodes/PointerAreaNode.h"

namespace GAME {

class RECTANGLE_NODE : public POINTER_AREA_NODE {
public:
    RECTANGLE_NODE(const std::string& name, float width, float height, NODE_OWNER* owner);
    // A blank rectangle "temp" of size 0.
    explicit RECTANGLE_NODE(NODE_OWNER* owner);

    // The four corners projected with the main camera: a turned or tilted rectangle is hit inside
    // its outline only.
    bool HitTest(float x, float y) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

} // namespace GAME
