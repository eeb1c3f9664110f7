// GAME::REACH_CANDIDATES: the queue of items that may have lost what made the show reach them
// (ItemLinks.h), which the slide manager's reach check looks at (SlideReach.cpp). It keeps plain
// pointers: an item that goes leaves the queue then, and waiting never keeps an item alive.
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
    REACH_CANDIDATES() = default;
    // The items still waiting forget the queue.
    ~REACH_CANDIDATES();
    REACH_CANDIDATES(const REACH_CANDIDATES&) = delete;
    REACH_CANDIDATES& operator=(const REACH_CANDIDATES&) = delete;

    bool empty() const { return Waiting == 0; }
    // Whether an item waits in any queue: the quick test every script function makes at both its
    // edges, before it looks for its slide manager. One count for every queue of the process
    // (script functions run on the GUI thread only): where two shows run side by side (tests), a
    // wait in one only makes the other's edges look for their own queue, which is empty.
    static bool AnyWaiting() { return WaitingInAnyQueue != 0; }
    // The item waits here, unless it does already.
    void Add(NODE_BASE_STATES& item);
    // The item leaves the queue (it goes).
    void Forget(NODE_BASE_STATES& item);
    // The item that came last of those still waiting, taken out of the queue; null when none waits.
    NODE_BASE_STATES* TakeLast();
    // Every item leaves the queue.
    void clear();

private:
    // The gaps that items leaving made go once they are as many as the items waiting.
    void CloseGaps();
    // The items waiting here went up or down by `delta`.
    void CountWaiting(ptrdiff_t delta)
    {
        Waiting += delta;
        WaitingInAnyQueue += delta;
    }

    static inline size_t WaitingInAnyQueue = 0;
    std::vector<NODE_BASE_STATES*> Entries; // null where an item left
    size_t Waiting = 0;
};

} // namespace GAME
