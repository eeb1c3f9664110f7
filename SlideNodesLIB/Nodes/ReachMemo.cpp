#include "SlideNodesLIB/Nodes/ReachMemo.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/ItemHolders.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {
namespace {

// How many holders a settle looks at before it gives the item up: an image that thousands of quads
// show must not cost thousands of looks each time the quad it was found through lets go. Given up,
// the item is found again by the next walk that meets it, which stops at its first holder that
// leads to a top.
constexpr int HOLDERS_LOOKED_AT = 8;

} // namespace

void REACH_MEMO::Clear()
{
    ++Round;
    CutWays.clear();
}

bool REACH_MEMO::IsReached(const NODE_BASE_STATES& item) const
{
    return item.MemoEntry.pMemo == this && item.MemoEntry.Round == Round;
}

bool REACH_MEMO::Meet(NODE_BASE_STATES& item)
{
    if (item.MemoEntry.MetOnWalk == Walk)
        return false;
    item.MemoEntry.MetOnWalk = Walk;
    return true;
}

void REACH_MEMO::AddTop(NODE_BASE_STATES& top)
{
    top.HearDrops();
    if (!IsReached(top))
        Join(top, nullptr, 0);
}

void REACH_MEMO::AddWay(const std::vector<HOLDERS_OF>& way, NODE_BASE_STATES& reachedBy)
{
    const size_t count = way.size();
    const uint32_t depth = reachedBy.MemoEntry.Depth;
    NODE_BASE_STATES* through = &reachedBy;
    for (size_t i = count; i-- > 0;) {
        NODE_BASE_STATES& item = way[i].GetItem();
        Join(item, through, depth + uint32_t(count - i));
        through = &item;
    }
}

void REACH_MEMO::Join(NODE_BASE_STATES& item, NODE_BASE_STATES* through, uint32_t depth)
{
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    entry.pMemo = this;
    entry.Round = Round;
    entry.pFirstBelow = nullptr;
    entry.Depth = depth;
    entry.bWayCut = false;
    HangBelow(item, through);
}

void REACH_MEMO::HangBelow(NODE_BASE_STATES& item, NODE_BASE_STATES* through)
{
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    entry.pThrough = through;
    entry.pPrevBeside = nullptr;
    entry.pNextBeside = nullptr;
    if (!through)
        return;
    NODE_BASE_STATES* next = through->MemoEntry.pFirstBelow;
    entry.pNextBeside = next;
    if (next)
        next->MemoEntry.pPrevBeside = &item;
    through->MemoEntry.pFirstBelow = &item;
}

void REACH_MEMO::TakeFromBelowItsHolder(NODE_BASE_STATES& item)
{
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    if (!entry.pThrough)
        return;
    if (entry.pPrevBeside)
        entry.pPrevBeside->MemoEntry.pNextBeside = entry.pNextBeside;
    else
        entry.pThrough->MemoEntry.pFirstBelow = entry.pNextBeside;
    if (entry.pNextBeside)
        entry.pNextBeside->MemoEntry.pPrevBeside = entry.pPrevBeside;
    entry.pThrough = entry.pPrevBeside = entry.pNextBeside = nullptr;
}

void REACH_MEMO::HoldCut(const NODE_BASE_STATES& holder, NODE_BASE_STATES& item)
{
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    if (!IsReached(item) || entry.pThrough != &holder || entry.bWayCut)
        return;
    // What the check releases was not found reached, so nothing in the memo was found through it.
    CORE_ASSERT(!bReleasing);
    entry.bWayCut = true;
    entry.WayCutAt = CutWays.size();
    CutWays.push_back(&item);
}

void REACH_MEMO::TopLetGo(NODE_BASE_STATES& item)
{
    if (IsReached(item) && !item.MemoEntry.pThrough)
        ForgetFrom(item);
}

void REACH_MEMO::Forget(NODE_BASE_STATES& item)
{
    if (IsReached(item))
        ForgetFrom(item);
}

void REACH_MEMO::LeaveCutWays(NODE_BASE_STATES& item)
{
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    if (!entry.bWayCut)
        return;
    CutWays[entry.WayCutAt] = nullptr;
    entry.bWayCut = false;
}

// Iterative: what was found through an item may hang thousands of levels below it.
void REACH_MEMO::ForgetFrom(NODE_BASE_STATES& item)
{
    TakeFromBelowItsHolder(item);
    if (!item.MemoEntry.pFirstBelow) {
        Leave(item);
        return;
    }
    std::vector<NODE_BASE_STATES*> pending{&item};
    while (!pending.empty()) {
        NODE_BASE_STATES& leaving = *pending.back();
        pending.pop_back();
        for (NODE_BASE_STATES* below = leaving.MemoEntry.pFirstBelow; below; below = below->MemoEntry.pNextBeside)
            pending.push_back(below);
        Leave(leaving);
    }
}

void REACH_MEMO::Leave(NODE_BASE_STATES& item)
{
    LeaveCutWays(item);
    REACH_MEMO_ENTRY& entry = item.MemoEntry;
    entry.pMemo = nullptr;
    entry.pThrough = entry.pFirstBelow = entry.pPrevBeside = entry.pNextBeside = nullptr;
}

NODE_BASE_STATES* REACH_MEMO::HolderNearerATop(NODE_BASE_STATES& item) const
{
    const uint32_t depth = item.MemoEntry.Depth;
    int looks = 0;
    const auto nearer = [&](NODE_BASE_STATES* holder) {
        ++looks;
        return IsReached(*holder) && holder->MemoEntry.Depth < depth;
    };
    // A re-link lists the item again at the end: the newest lister comes first.
    if (const auto* node = dynamic_cast<const NODE*>(&item)) {
        const std::vector<NODE*>& listers = node->GetListers();
        for (auto lister = listers.rbegin(); lister != listers.rend() && looks < HOLDERS_LOOKED_AT; ++lister)
            if (nearer(*lister))
                return *lister;
    }
    for (const auto& held : item.GetHolders()) {
        if (looks >= HOLDERS_LOOKED_AT)
            break;
        if (nearer(held.first))
            return held.first;
    }
    return nullptr;
}

void REACH_MEMO::Settle(NODE_BASE_STATES& item)
{
    if (NODE_BASE_STATES* holder = HolderNearerATop(item)) {
        TakeFromBelowItsHolder(item);
        HangBelow(item, holder);
        return;
    }
    if (item.UnexplainedReferences() != 0) {
        TakeFromBelowItsHolder(item);
        item.HearDrops();
        return;
    }
    ForgetFrom(item);
}

void REACH_MEMO::SettleCutWays()
{
    if (CutWays.empty())
        return;
    std::vector<NODE_BASE_STATES*> cut;
    cut.reserve(CutWays.size());
    for (NODE_BASE_STATES* item : CutWays) {
        if (!item)
            continue;
        item->MemoEntry.bWayCut = false;
        cut.push_back(item);
    }
    CutWays.clear();
    std::sort(cut.begin(), cut.end(), [](const NODE_BASE_STATES* a, const NODE_BASE_STATES* b) {
        return a->MemoEntry.Depth < b->MemoEntry.Depth;
    });
    // An item forgotten with one settled before it is settled no more.
    for (NODE_BASE_STATES* item : cut)
        if (IsReached(*item))
            Settle(*item);
}

} // namespace GAME
