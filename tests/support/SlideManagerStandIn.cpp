#include "support/SlideManagerStandIn.h"

#include <algorithm>

#include "SlideNodesLIB/Nodes/Node.h"

namespace TESTS {

void SLIDEMANAGER_STAND_IN::DeleteItem(GAME::NODE* item)
{
    // The local reference keeps the item alive after its parent drops it, so ReleaseResources
    // still runs on a live object.
    const REF_PTR<GAME::NODE> held(item);
    if (GAME::NODE* parent = item->GetParent()) {
        auto& children = parent->Children;
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](const REF_PTR<GAME::NODE>& child) { return child.get() == item; });
        if (found != children.end())
            children.erase(found);
    }
    item->ReleaseResources();
}

} // namespace TESTS
