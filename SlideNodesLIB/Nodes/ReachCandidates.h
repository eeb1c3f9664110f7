// GAME::REACH_CANDIDATES: the items that may have lost, since the slide manager last looked, what
// made the show reach them (ItemLinks.h). The manager owns the queue and empties it before each
// frame draws. It keeps plain pointers: a candidate that goes leaves the queue then, and waiting
// never keeps an item alive.
//
//   candidates.Add(item);                       // once, however often it is added
//   while (NODE_BASE_STATES* item = candidates.TakeLast()) ...
#pragma once

#include <cstddef>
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

    // The item waits, unless it does already.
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

    std::vector<NODE_BASE_STATES*> Entries; // null where an item left
    size_t Waiting = 0;
};

} // namespace GAME
