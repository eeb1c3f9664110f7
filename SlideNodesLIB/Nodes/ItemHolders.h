// GAME::HOLDERS_OF: the items that hold one item (ItemLinks.h), one at a time: first the lists it
// stands in (a lister once per place), then the holders of its HELD_REFs. The reach check goes up
// through them.
//
//   HOLDERS_OF holders(item);
//   while (NODE_BASE_STATES* holder = holders.Next()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class HOLDERS_OF {
public:
    explicit HOLDERS_OF(NODE_BASE_STATES& item)
        : Item(&item), Node(dynamic_cast<const NODE*>(&item)), Held(item.GetHolders().begin())
    {
    }
    NODE_BASE_STATES& GetItem() const { return *Item; }
    // The next holder, or null when there is none left.
    NODE_BASE_STATES* Next()
    {
        if (Node && Lister < Node->GetListers().size())
            return Node->GetListers()[Lister++];
        if (Held != Item->GetHolders().end())
            return (Held++)->first;
        return nullptr;
    }

private:
    NODE_BASE_STATES* Item;
    const NODE* Node;
    size_t Lister = 0;
    std::unordered_map<NODE_BASE_STATES*, uint32_t>::const_iterator Held;
};

} // namespace GAME
