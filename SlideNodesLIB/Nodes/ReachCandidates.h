// GAME::REACH_CANDIDATES: a queue of items that may have lost what made the show reach them
// (ItemLinks.h). The slide manager owns two: the candidates its reach check looks at, and the tops
// that a check at a script function's edge met, to be looked at again where no engine frame holds
// an item (SlideReach.cpp). A queue keeps plain pointers: an item that goes leaves its queue then,
// and waiting never keeps an item alive. An item waits in one queue at a time.
//
//   candidates.Add(item);                       // once, however often it is added
//   while (NODE_BASE_STATES* item = candidates.TakeLast()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

class NODE_BASE_STATES;

class REACH_CANDIDATES {
public:
    // A queue the checks at script functions' edges look at says so (`checkedAtScriptEdges`).
    explicit REACH_CANDIDATES(bool checkedAtScriptEdges = false) : bCheckedAtScriptEdges(checkedAtScriptEdges) {}
    // The items still waiting forget the queue.
    ~REACH_CANDIDATES();
    REACH_CANDIDATES(const REACH_CANDIDATES&) = delete;
    REACH_CANDIDATES& operator=(const REACH_CANDIDATES&) = delete;

    bool empty() const { return Waiting == 0; }
    // Whether an item waits in any queue checked at script functions' edges: the edges' quick test,
    // made before they look for their slide manager.
    static bool AnyWaitingForScriptEdges() { return WaitingForScriptEdges != 0; }
    // The item waits here, unless it does already; it leaves the queue it waited in before.
    void Add(NODE_BASE_STATES& item);
    // The item waits here unless it waits in a queue already.
    void AddUnlessWaiting(NODE_BASE_STATES& item);
    // The item leaves the queue (it goes).
    void Forget(NODE_BASE_STATES& item);
    // The item that came last of those still waiting, taken out of the queue; null when none waits.
    NODE_BASE_STATES* TakeLast();
    // Every item leaves the queue.
    void clear();

    // A top of the show (a registry entry, a slide list, a render request) let go of an item: what
    // a check found reached through it may no longer be.
    void CountTopLettingGo() { ++TopsLettingGo; }
    uint64_t GetTopsLettingGo() const { return TopsLettingGo; }

private:
    // The gaps that items leaving made go once they are as many as the items waiting.
    void CloseGaps();
    // The items waiting here went up or down by `delta`.
    void CountWaiting(ptrdiff_t delta)
    {
        Waiting += delta;
        if (bCheckedAtScriptEdges)
            WaitingForScriptEdges += delta;
    }

    // Script functions run on the GUI thread only.
    static inline size_t WaitingForScriptEdges = 0;
    const bool bCheckedAtScriptEdges;
    std::vector<NODE_BASE_STATES*> Entries; // null where an item left
    size_t Waiting = 0;
    uint64_t TopsLettingGo = 0;
};

} // namespace GAME
