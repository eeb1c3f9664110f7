// GAME::NODESELECTION: the base of the items with a width and a height of their own (rectangle,
// smart object, clip window, the mask and image family). It adds ResizeBy, empty here.
#pragma once

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class NODESELECTION : public NODE {
public:
    using NODE::NODE;

    virtual void ResizeBy(float dw, float dh);
};

} // namespace GAME
