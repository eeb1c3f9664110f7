#include "SlideNodesLIB/Nodes/TextureConsumers.h"

#include <algorithm>
#include <iterator>

namespace GAME {
namespace {

// Few gaps are left open: closing them costs the whole list.
constexpr size_t GAPS_LEFT_OPEN = 32;

// One of the consumer's records of the lists that name it goes.
void ForgetList(std::vector<TEXTURE_CONSUMERS*>& lists, const TEXTURE_CONSUMERS* list)
{
    const auto found = std::find(lists.rbegin(), lists.rend(), list);
    if (found != lists.rend())
        lists.erase(std::next(found).base());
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
    Entries.emplace_back(consumer);
    CountEntry(Entries.size() - 1);
    consumer->ConsumerLists.push_back(this);
    ++Count;
}

bool TEXTURE_CONSUMERS::erase_first(const NODE* consumer)
{
    const auto first = Firsts.find(consumer);
    if (first == Firsts.end())
        return false;
    const size_t at = first->second.Index;
    // Let go after the list is whole again: the entry may be the consumer's last reference.
    const SERVED_REF<NODE> leaving = std::move(Entries[at]);
    if (--first->second.Count == 0) {
        Firsts.erase(first);
    } else {
        size_t next = at + 1;
        while (next + 1 < Entries.size() && Entries[next].get() != consumer)
            ++next;
        first->second.Index = next;
    }
    ForgetList(leaving->ConsumerLists, this);
    --Count;
    if (Entries.size() - Count > std::max(Count, GAPS_LEFT_OPEN))
        CloseGaps();
    return true;
}

void TEXTURE_CONSUMERS::clear()
{
    std::vector<SERVED_REF<NODE>> leaving;
    leaving.swap(Entries);
    Firsts.clear();
    Count = 0;
    for (const SERVED_REF<NODE>& consumer : leaving) {
        if (!consumer)
            continue;
        ForgetList(consumer->ConsumerLists, this);
    }
}

std::vector<NODE*> TEXTURE_CONSUMERS::Items() const
{
    std::vector<NODE*> items;
    items.reserve(Count);
    for (const SERVED_REF<NODE>& consumer : Entries)
        if (consumer)
            items.push_back(consumer.get());
    return items;
}

void TEXTURE_CONSUMERS::CloseGaps()
{
    size_t kept = 0;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i])
            Entries[kept++] = std::move(Entries[i]);
    Entries.resize(kept);
    Firsts.clear();
    for (size_t i = 0; i < Entries.size(); ++i)
        CountEntry(i);
}

void TEXTURE_CONSUMERS::CountEntry(size_t index)
{
    ++Firsts.try_emplace(Entries[index].get(), FIRST_ENTRY{index, 0}).first->second.Count;
}

} // namespace GAME
