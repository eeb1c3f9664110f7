/*
 * Keeps the waiting items in a vector with null holes. Each item records its queue and its slot,
 * so Forget only nulls that slot and TakeLast pops from the back past the holes. Every change also
 * moves the process-wide count.
 */
#include "SlideNodesLIB/Nodes/ReachCandidates.h"

#include "SlideNodesLIB/Nodes/ItemLinks.h"

namespace GAME {

REACH_CANDIDATES::~REACH_CANDIDATES()
{
    clear();
}

void REACH_CANDIDATES::Add(NODE_BASE_STATES& item)
{
    // An item already waiting here is never listed twice; one waiting in another queue is moved
    // here.
    if (item.pWaitingIn == this)
        return;
    if (item.pWaitingIn)
        item.pWaitingIn->Forget(item);
    // The holes close once the entries reach twice the waiting items plus 64. With 10 waiting and
    // 84 entries (74 holes), the holes go before the new entry is added.
    if (Entries.size() >= 2 * Waiting + 64)
        CloseGaps();
    item.pWaitingIn = this;
    item.WaitingAt = Entries.size();
    Entries.push_back(&item);
    CountWaiting(1);
}

void REACH_CANDIDATES::Forget(NODE_BASE_STATES& item)
{
    if (item.pWaitingIn != this)
        return;
    Entries[item.WaitingAt] = nullptr;
    item.pWaitingIn = nullptr;
    CountWaiting(-1);
}

NODE_BASE_STATES* REACH_CANDIDATES::TakeLast()
{
    while (!Entries.empty()) {
        NODE_BASE_STATES* item = Entries.back();
        Entries.pop_back();
        if (item) {
            item->pWaitingIn = nullptr;
            CountWaiting(-1);
            return item;
        }
    }
    return nullptr;
}

void REACH_CANDIDATES::clear()
{
    for (NODE_BASE_STATES* item : Entries)
        if (item)
            item->pWaitingIn = nullptr;
    Entries.clear();
    // Takes every item that was waiting here off the process-wide count as well.
    CountWaiting(-ptrdiff_t(Waiting));
}

void REACH_CANDIDATES::CloseGaps()
{
    size_t kept = 0;
    for (NODE_BASE_STATES* item : Entries) {
        if (!item)
            continue;
        // Each item's slot is renumbered as it moves, so a later Forget nulls the right entry.
        item->WaitingAt = kept;
        Entries[kept++] = item;
    }
    Entries.resize(kept);
}

} // namespace GAME
