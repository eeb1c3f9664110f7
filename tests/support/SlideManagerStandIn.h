// A stand-in for the slide manager offering only the services items use (the pick registry and
// the pick requests), and the deletion of an item as a slide script's DeleteSlideItem does it.
#pragma once

#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/PickRegistry.h"

namespace GAME {
class NODE;
}

namespace TESTS {

class SLIDEMANAGER_STAND_IN : public GAME::SLIDEMANAGER_SERVICES {
public:
    GAME::PICK_REGISTRY& GetPickRegistry() override { return PickRegistry; }
    void RequestPickOnMove() override { bPickOnMove = true; }
    void RequestPickOnClick() override { bPickOnClick = true; }

    // Takes the item out of its parent's children (first occurrence) and releases its subtree;
    // the item is freed when its last holder lets go.
    void DeleteItem(GAME::NODE* item);

    GAME::PICK_REGISTRY PickRegistry;
    bool bPickOnMove = false;
    bool bPickOnClick = false;
};

} // namespace TESTS
