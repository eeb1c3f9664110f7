// GAME::REACH_MEMO: what the reach checks (SlideReach.cpp) have found reached, kept from one check
// to the next until the frame's or a loading step's check starts afresh, so that K script calls
// that each cut an item below the same long way up walk that way once, not K times.
//
// The memo is a forest. Each item in it records the holder it was found reached through (the
// next item up the way the check walked) or, for a top, nothing; the items found through one
// holder hang below it. Each also has a depth, greater than its holder's. The memo stays true
// because everything that could make one of its items unreached is told to it at once:
//   - a hold cut (HoldCut): when the memo found the item through that holder, the item's way is
//     in doubt. The next check settles it before anything else: the item hangs on under another
//     of its holders in the memo with a smaller depth (one that cannot stand below it; the first
//     few holders are looked at), or as a top of its own when it is one now; else it and all found
//     through it are forgotten;
//   - a top letting go (TopLetGo, from the item's own count of references): what was found through
//     it is forgotten;
//   - an item going (Forget): the same.
// A release of what nothing reaches cuts no way the memo found: the items released are not in it,
// and no item in it was found through one of them (asserted in HoldCut).
//
//   if (memo.IsReached(item)) ...                    // found before, or a top
//   memo.AddWay(way, reachedBy);                     // the walk up from a candidate ended there
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

class HOLDERS_OF;
class NODE_BASE_STATES;
class REACH_MEMO;

// What the memo knows of one item (NODE_BASE_STATES keeps one). Nothing here holds while the item
// is not in the memo's current round.
struct REACH_MEMO_ENTRY {
    REACH_MEMO* pMemo = nullptr;
    uint64_t Round = 0;
    // The holder the item was found reached through; null for a top.
    NODE_BASE_STATES* pThrough = nullptr;
    // The items found reached through this one, chained.
    NODE_BASE_STATES* pFirstBelow = nullptr;
    NODE_BASE_STATES* pPrevBeside = nullptr;
    NODE_BASE_STATES* pNextBeside = nullptr;
    uint32_t Depth = 0;
    // The hold the item was found through was cut: it waits in CutWays at WayCutAt.
    bool bWayCut = false;
    size_t WayCutAt = 0;
    // The last walk up that met the item (REACH_MEMO::BeginWalk).
    uint64_t MetOnWalk = 0;
};

class REACH_MEMO {
public:
    REACH_MEMO() = default;
    REACH_MEMO(const REACH_MEMO&) = delete;
    REACH_MEMO& operator=(const REACH_MEMO&) = delete;

    // Everything found so far is forgotten at once.
    void Clear();
    // In the memo: found reached, or a top the checks stopped at.
    bool IsReached(const NODE_BASE_STATES& item) const;

    // A top the check stopped at: it hangs in the memo as a root, and hears of its own references
    // dropped, so that it becomes a candidate again (and what was found through it is forgotten)
    // once it is a top no longer.
    void AddTop(NODE_BASE_STATES& top);
    // A walk up ended at `reachedBy` (in the memo): every item on the way, from the candidate
    // (way.front()) up to the one `reachedBy` holds, is reached through the next one up.
    void AddWay(const std::vector<HOLDERS_OF>& way, NODE_BASE_STATES& reachedBy);

    // The holder let go of one hold of the item.
    void HoldCut(const NODE_BASE_STATES& holder, NODE_BASE_STATES& item);
    // The item is a top no longer.
    void TopLetGo(NODE_BASE_STATES& item);
    // The item goes: it leaves the memo with everything found through it.
    void Forget(NODE_BASE_STATES& item);
    // Before a check looks at its candidates: each item whose way was cut hangs on under another
    // holder, or leaves with what was found through it. Nearest the tops first, so that the holder
    // an item hangs on under is known to be reached.
    void SettleCutWays();

    // A walk up from a candidate starts; Meet is true the first time it meets an item.
    void BeginWalk() { ++Walk; }
    bool Meet(NODE_BASE_STATES& item);

    // While the check releases what it found unreached (HoldCut asserts that no way is cut then).
    bool& ReleasingFlag() { return bReleasing; }

private:
    // The item enters the memo, found reached through `through` (null: a top).
    void Join(NODE_BASE_STATES& item, NODE_BASE_STATES* through, uint32_t depth);
    void HangBelow(NODE_BASE_STATES& item, NODE_BASE_STATES* through);
    void TakeFromBelowItsHolder(NODE_BASE_STATES& item);
    // The item and everything found through it leave the memo.
    void ForgetFrom(NODE_BASE_STATES& item);
    // The item's own entry goes (ForgetFrom has taken it from below its holder, or forgets that
    // holder too).
    void Leave(NODE_BASE_STATES& item);
    void LeaveCutWays(NODE_BASE_STATES& item);
    // A holder of the item in the memo with a smaller depth, among the first few looked at; null
    // when none is found.
    NODE_BASE_STATES* HolderNearerATop(NODE_BASE_STATES& item) const;
    // Settles one item whose way was cut.
    void Settle(NODE_BASE_STATES& item);

    uint64_t Round = 1;
    uint64_t Walk = 0;
    std::vector<NODE_BASE_STATES*> CutWays; // null where an item left
    bool bReleasing = false;
};

} // namespace GAME
