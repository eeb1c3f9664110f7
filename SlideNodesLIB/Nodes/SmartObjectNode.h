// GAME::SMARTOBJECT_NODE: an invisible item laid over part of a slide to be hit by the pointer.
// Unlike the rectangle it is hit inside the screen-aligned box of its projected diagonal, which
// matches its outline only while it is not turned about the camera axis, and it is never dragged.
#pragma once

#include "SlideNodesLIB/Nodes/PointerAreaNode.h"

namespace GAME {

class SMARTOBJECT_NODE : public POINTER_AREA_NODE {
public:
    SMARTOBJECT_NODE(const std::string& name, float width, float height, NODE_OWNER* owner);
    // A blank smart object "temp" of size 0.
    explicit SMARTOBJECT_NODE(NODE_OWNER* owner);

    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    bool HitTest(float x, float y) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

} // namespace GAME
