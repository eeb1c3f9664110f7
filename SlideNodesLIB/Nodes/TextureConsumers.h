// GAME::TEXTURE_CONSUMERS: the consumer list of a texture source (image, video, render target): the
// items that show its texture, in the order they came, an item as often as it was entered. The
// source hands each of them every new texture it has.
//
// The list serves its consumers; it does not hold them in the show (ItemLinks.h). Each consumer
// knows the lists that name it, so that one that goes can leave them all, a copy's shared list
// included; and an entry leaves at a cost that does not grow with the list, so that the many
// consumers of one source can go together.
//
//   Consumers.push_back(quad);                           // entered (again, when it was already)
//   Consumers.ForEach([&](NODE& c) { c.SetSourceTexture(texture); });
//   Consumers.erase_first(quad);                          // one entry leaves
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class TEXTURE_CONSUMERS {
public:
    TEXTURE_CONSUMERS() = default;
    // The consumers forget the list.
    ~TEXTURE_CONSUMERS();
    TEXTURE_CONSUMERS(const TEXTURE_CONSUMERS&) = delete;
    // The list names the other's consumers instead, in its order: a copy of a source hands its
    // textures to the same items.
    TEXTURE_CONSUMERS& operator=(const TEXTURE_CONSUMERS& other);

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    // The consumer enters at the end.
    void push_back(NODE* consumer);
    // The first entry of the consumer leaves the list; false when the list does not name it.
    bool erase_first(const NODE* consumer);
    // Every entry leaves; the consumers are let go after the list is empty.
    void clear();
    // Calls action(consumer) for each entry in order, the consumer held for the call.
    template <class ACTION> void ForEach(ACTION&& action) const
    {
        for (size_t i = 0; i < Entries.size(); ++i)
            if (const REF_PTR<NODE> consumer = REF_PTR<NODE>(Entries[i].get()))
                action(*consumer);
    }
    // The consumers in order, once per entry.
    std::vector<NODE*> Items() const;

private:
    // Where the first entry of a consumer stands, and how many entries it has.
    struct FIRST_ENTRY {
        size_t Index;
        size_t Count;
    };

    // The entry at the index counted under its consumer (the first entry of it, when it had none).
    void CountEntry(size_t index);
    // Closes the gaps leaving entries made, once they are more than the entries.
    void CloseGaps();

    std::vector<SERVED_REF<NODE>> Entries; // null where an entry left
    std::unordered_map<const NODE*, FIRST_ENTRY> Firsts;
    size_t Count = 0;
};

} // namespace GAME
