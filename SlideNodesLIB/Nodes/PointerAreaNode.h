// GAME::POINTER_AREA_NODE: the common part of the invisible items that exist to be hit by the
// pointer, the rectangle and the smart object: a width and a height of their own, pointer events
// routed to the item-level handlers (hit test, hover, press, enter and leave actions), nothing
// drawn and no pick colour. The two differ in their hit test and in whether they can be dragged.
#pragma once

#include "SlideNodesLIB/Nodes/NodeSelection.h"

namespace GAME {

class POINTER_AREA_NODE : public NODESELECTION {
public:
    // The size is stored as given.
    POINTER_AREA_NODE(int32_t type, const std::string& name, float width, float height, NODE_OWNER* owner);

    void DrawSelf() override {}
    void DrawPickSelf() override {}
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    // The source's name, the base copy, then the size.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void ResizeBy(float dw, float dh) override;

    float Width;
    float Height;
};

} // namespace GAME
