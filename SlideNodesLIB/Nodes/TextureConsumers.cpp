#include "SlideNodesLIB/Nodes/TextureConsumers.h"

#include <algorithm>

namespace GAME {
namespace {

// Few gaps are left open: closing them costs the whole list.
constexpr size_t GAPS_LEFT_OPEN = 32;

// The consumer no longer stands in the list. It records each list once: its source's, and those of
// the source's copies. The look starts from the last, where a consumer leaving all its lists takes
// them from, so that leaving them all costs each list once.
void ForgetList(std::vector<TEXTURE_CONSUMERS*>& lists, const TEXTURE_CONSUMERS* list)
{
    const auto found = std::find(lists.rbegin(), lists.rend(), list);
    if (found == lists.rend())
        return;
    *found = lists.back();
    lists.pop_back();
}

} // namespace

TEXTURE_CONSUMERS::~TEXTURE_CONSUMERS()
{
    clear();
}

TEXTURE_CONSUMERS& TEXTURE_CONSUMERS::operator=(const TEXTURE_CONSUMERS& other)
{
    if (this == &other)
        return *this;
    const std::vector<NODE*> consumers = other.Items();
    std::vector<REF_PTR<NODE>> held(consumers.begin(), consumers.end()); // the old entries may be their last holders
    clear();
    for (NODE* consumer : consumers)
        push_back(consumer);
    return *this;
}

void TEXTURE_CONSUMERS::push_back(NODE* consumer)
{
    if (!consumer)
        return;
    Entries.push_back({SERVED_REF<NODE>(consumer), NONE});
    if (ChainEntry(Entries.size() - 1))
        consumer->ConsumerLists.push_back(this);
    ++Count;
}

bool TEXTURE_CONSUMERS::erase_first(const NODE* consumer)
{
    const auto found = ByConsumer.find(consumer);
    if (found == ByConsumer.end())
        return false;
    CONSUMER_ENTRIES& entries = found->second;
    ENTRY& first = Entries[entries.First];
    // Let go after the list is whole again: the entry may be the consumer's last reference.
    const SERVED_REF<NODE> leaving = std::move(first.Consumer);
    if (--entries.Count == 0) {
        ByConsumer.erase(found);
        ForgetList(leaving->ConsumerLists, this);
    } else {
        entries.First = first.NextOfSame;
    }
    --Count;
    if (Entries.size() - Count > std::max(Count, GAPS_LEFT_OPEN))
        CloseGaps();
    return true;
}

void TEXTURE_CONSUMERS::clear()
{
    std::vector<ENTRY> leaving;
    leaving.swap(Entries);
    for (const auto& consumer : ByConsumer)
        ForgetList(leaving[consumer.second.First].Consumer->ConsumerLists, this);
    ByConsumer.clear();
    Count = 0;
}

std::vector<NODE*> TEXTURE_CONSUMERS::Items() const
{
    std::vector<NODE*> items;
    items.reserve(Count);
    for (const ENTRY& entry : Entries)
        if (entry.Consumer)
            items.push_back(entry.Consumer.get());
    return items;
}

void TEXTURE_CONSUMERS::CloseGaps()
{
    size_t kept = 0;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Consumer)
            Entries[kept++] = {std::move(Entries[i].Consumer), NONE};
    Entries.resize(kept);
    ByConsumer.clear();
    for (size_t i = 0; i < Entries.size(); ++i)
        ChainEntry(i);
}

bool TEXTURE_CONSUMERS::ChainEntry(size_t index)
{
    const auto placed = ByConsumer.try_emplace(Entries[index].Consumer.get(), CONSUMER_ENTRIES{index, index, 0});
    CONSUMER_ENTRIES& entries = placed.first->second;
    if (!placed.second) {
        Entries[entries.Last].NextOfSame = index;
        entries.Last = index;
    }
    ++entries.Count;
    return placed.second;
}

} // namespace GAME
