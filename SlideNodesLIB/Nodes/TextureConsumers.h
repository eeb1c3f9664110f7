// GAME::TEXTURE_CONSUMERS: the consumer list of a texture source (image, video, render target): the
// items that show its texture, in the order they came, an item as often as it was entered. The
// source hands each of them every new texture it has.
//
// The list serves its consumers; it does not hold them in the show (ItemLinks.h). Each consumer
// knows the lists that name it, so that one that goes can leave them all, a copy's shared list
// included. What each operation costs does not grow with the list, nor with how often a consumer
// stands in it: the entries of one consumer are chained first to last, so its first entry is
// found and leaves in constant time, and a consumer records each list that names it once. So the
// many consumers of one source can go together, and so can a consumer entered many times (a quad
// whose Activate points it at the same image again and again).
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
            if (const REF_PTR<NODE> consumer = REF_PTR<NODE>(Entries[i].Consumer.get()))
                action(*consumer);
    }
    // The consumers in order, once per entry.
    std::vector<NODE*> Items() const;

private:
    static constexpr size_t NONE = ~size_t(0);

    struct ENTRY {
        SERVED_REF<NODE> Consumer; // null where the entry left
        size_t NextOfSame;         // the consumer's next entry, or NONE
    };
    // Where a consumer's entries stand: the first, the last and how many.
    struct CONSUMER_ENTRIES {
        size_t First;
        size_t Last;
        size_t Count;
    };

    // The entry at the index joins the end of its consumer's chain; true when it is the
    // consumer's first entry in the list.
    bool ChainEntry(size_t index);
    // Closes the gaps leaving entries made, once they are more than the entries.
    void CloseGaps();

    std::vector<ENTRY> Entries;
    std::unordered_map<const NODE*, CONSUMER_ENTRIES> ByConsumer;
    size_t Count = 0;
};

} // namespace GAME
