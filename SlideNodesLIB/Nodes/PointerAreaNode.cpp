/*
 * Gives the invisible pointer items a size of their own and passes each pointer event unchanged
 * (layer, position and handled flag) to the NODESELECTION handlers.
 */
#include "SlideNodesLIB/Nodes/PointerAreaNode.h"

namespace GAME {

POINTER_AREA_NODE::POINTER_AREA_NODE(int32_t type, const std::string& name, float width, float height,
                                     NODE_OWNER* owner)
    : NODESELECTION(type, name, owner), Width(width), Height(height)
{
}

void POINTER_AREA_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseDown(layer, x, y, handled);
}

void POINTER_AREA_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseUp(layer, x, y, handled);
}

void POINTER_AREA_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseMove(layer, x, y, handled);
}

void POINTER_AREA_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                                 const std::string& copySlideName)
{
    // The name comes from the source before the base copy runs. The size is read afterwards
    // through the source's virtual getters, so it is taken from whatever node is copied.
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    Width = source->GetWidth();
    Height = source->GetHeight();
}

void POINTER_AREA_NODE::ResizeBy(float dw, float dh)
{
    // Each side goes through ResizedSize on its own.
    Width = ResizedSize(Width, dw);
    Height = ResizedSize(Height, dh);
}

} // namespace GAME
