#include "SlideNodesLIB/Nodes/TextureConsumers.h"

#include <algorithm>

namespace GAME {
namespace {

// Few gaps are left open: closing them costs the whole list.
constexpr size_t GAPS_LEFT_OPEN = 32;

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
    // No consumer has a record of this list now but the ones made here, each the last of its
    // consumer's: a copy costs its entries, however many lists already name its consumers.
    for (NODE* consumer : consumers)
        Append(*consumer, consumer->ConsumerLists.empty() || consumer->ConsumerLists.back().List != this
                              ? nullptr
                              : &consumer->ConsumerLists.back());
    return *this;
}

void TEXTURE_CONSUMERS::push_back(NODE* consumer)
{
    if (consumer)
        Append(*consumer, PlacesOf(*consumer));
}

void TEXTURE_CONSUMERS::Append(NODE& consumer, NODE::CONSUMER_PLACES* places)
{
    const size_t index = Entries.size();
    Entries.push_back({SERVED_REF<NODE>(&consumer), NONE});
    ++Count;
    if (!places) {
        consumer.ConsumerLists.push_back({this, index, index, 1});
        return;
    }
    Entries[places->Last].NextOfSame = index;
    places->Last = index;
    ++places->Count;
}

bool TEXTURE_CONSUMERS::erase_first(NODE* consumer)
{
    NODE::CONSUMER_PLACES* places = consumer ? PlacesOf(*consumer) : nullptr;
    if (!places)
        return false;
    ENTRY& first = Entries[places->First];
    // Let go after the list is whole again: the entry may be the consumer's last reference.
    const SERVED_REF<NODE> leaving = std::move(first.Consumer);
    if (--places->Count == 0)
        ForgetPlaces(*consumer, *places);
    else
        places->First = first.NextOfSame;
    --Count;
    if (Entries.size() - Count > std::max(Count, GAPS_LEFT_OPEN))
        CloseGaps();
    return true;
}

void TEXTURE_CONSUMERS::clear()
{
    std::vector<ENTRY> leaving;
    leaving.swap(Entries);
    Count = 0;
    for (const ENTRY& entry : leaving)
        if (entry.Consumer)
            if (NODE::CONSUMER_PLACES* places = PlacesOf(*entry.Consumer))
                ForgetPlaces(*entry.Consumer, *places);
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

void TEXTURE_CONSUMERS::ForgetPlaces(NODE& consumer, NODE::CONSUMER_PLACES& places)
{
    places = consumer.ConsumerLists.back();
    consumer.ConsumerLists.pop_back();
}

NODE::CONSUMER_PLACES* TEXTURE_CONSUMERS::PlacesOf(NODE& consumer) const
{
    for (auto places = consumer.ConsumerLists.rbegin(); places != consumer.ConsumerLists.rend(); ++places)
        if (places->List == this)
            return &*places;
    return nullptr;
}

// The entries close up in order; each consumer's record is counted again from its entries.
void TEXTURE_CONSUMERS::CloseGaps()
{
    size_t kept = 0;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Consumer)
            Entries[kept++] = {std::move(Entries[i].Consumer), NONE};
    Entries.resize(kept);
    for (const ENTRY& entry : Entries)
        PlacesOf(*entry.Consumer)->Count = 0;
    for (size_t i = 0; i < Entries.size(); ++i) {
        NODE::CONSUMER_PLACES& places = *PlacesOf(*Entries[i].Consumer);
        if (places.Count++ == 0)
            places.First = i;
        else
            Entries[places.Last].NextOfSame = i;
        places.Last = i;
    }
}

} // namespace GAME
