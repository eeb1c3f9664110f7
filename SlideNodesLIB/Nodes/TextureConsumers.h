// GAME::TEXTURE_CONSUMERS: the consumer list of a texture source (image, video, render target): the
// items that show its texture, in the order they came, an item as often as it was entered. The
// source hands each of them every new texture it has.
//
// The list serves its consumers; it does not hold them in the show (ItemLinks.h). Each consumer
// keeps a record of every list that names it (NODE::CONSUMER_PLACES): where its first and last
// entries there stand, its entries being chained first to last. So one that goes can leave them
// all, a copy's shared list included, and no operation costs more as the list grows or as a
// consumer stands in it more often (a quad whose Activate points it at the same image again and
// again): an entry enters and leaves in constant time, looked up among the few lists its consumer
// stands in, and the many consumers of one source can go together.
//
//   Consumers.push_back(quad);                           // entered (again, when it was already)
//   Consumers.ForEach([&](NODE& c) { c.SetSourceTexture(texture); });
//   Consumers.erase_first(quad);                          // one entry leaves
#pragma once

#include <cstddef>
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
    bool erase_first(NODE* consumer);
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

    // The consumer's record of this list, or null when the list does not name it.
    NODE::CONSUMER_PLACES* PlacesOf(NODE& consumer) const;
    // The consumer no longer stands in the list: its record (one of its own) goes.
    static void ForgetPlaces(NODE& consumer, NODE::CONSUMER_PLACES& places);
    // A new entry of the consumer at the end, chained after its others (`places`, its record of
    // this list), or its first one here (null: the record is made).
    void Append(NODE& consumer, NODE::CONSUMER_PLACES* places);
    // Closes the gaps leaving entries made, once they are more than the entries.
    void CloseGaps();

    std::vector<ENTRY> Entries;
    size_t Count = 0;
};

} // namespace GAME
