// GAME::NODESELECTION: the base of the items with a width and a height of their own (rectangle,
// smart object, clip window, the mask and image family). It adds ResizeBy, empty here.
#pragma once

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class NODESELECTION : public NODE {
public:
    using NODE::NODE;

    virtual void ResizeBy(float dw, float dh);

protected:
    // A size changed by `delta`: kept when the change is below 1e-5, else the new size, never
    // below 0.
    static float ResizedSize(float size, float delta);
};

} // namespace GAME
