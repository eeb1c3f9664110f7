// A stand-in for the slide manager offering only the services items use (the pick registry, the
// pick requests, a settable colour under the pointer and scenario replay state), and the deletion
// of an item as a slide script's DeleteSlideItem does it.
#pragma once

#include <cstdint>
#include <string>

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
    // The same colour wherever the pointer is.
    uint32_t GetPickColor(float, float) override { return PickColor; }
    bool IsScenarioPlaying() override { return bScenarioPlaying; }
    const std::string& GetStopButtonName() override { return StopButtonName; }

    // Takes the item out of its parent's children (first occurrence) and releases its subtree;
    // the item is freed when its last holder lets go.
    void DeleteItem(GAME::NODE* item);

    GAME::PICK_REGISTRY PickRegistry;
    bool bPickOnMove = false;
    bool bPickOnClick = false;
    uint32_t PickColor = 0;
    bool bScenarioPlaying = false;
    std::string StopButtonName;
};

} // namespace TESTS
