// The release of what the show no longer reaches.
//
// When. Each cut of a hold marks the item that was held as a candidate (ItemLinks.h), and the
// check looks at the candidates:
//   - at both edges of every script function (ScriptEdge.h), nested in another or not: what a
//     script function's cuts left unreached has gone before it returns to the script that called
//     it, and what the engine cut since the last check has gone before the function starts;
//   - before each frame draws, after each loading step and at the end of Deinitialize: for the
//     holds the engine cuts itself.
// Releases run no script (asserted where the engine calls into the scripts), so no check starts
// inside another.
//
// What. An item is reached when a top of the show holds it or a reached item holds it; ItemLinks.h
// says which counted references hold and what makes a top. A top is any item with a reference that
// the links between items do not explain, so a holder the rule does not know keeps what it holds
// and never lets it be freed. That includes an engine frame further up the stack that holds an
// item across a call into the scripts (a walk of the tree, an item firing its action, a slide being
// made or activated): the item and all it holds stay, and a release at a script function's edge
// never frees what the engine still works on. Such an item is the one exception to "no script
// meets what nothing reaches": it stays until the engine lets go, and then, hearing that drop
// (ItemLinks.h), it is a candidate again and goes at the next edge or frame.
//
// How. The check takes the candidates one at a time and goes up from each through what holds it
// (the lists it stands in, the holders of its HELD_REFs), and stops at the first item that is a
// top or that was found reached before. Nothing below the candidate or beside it is read (the
// source a consumer shows, that source's other consumers, a group's other members). When the way
// up ends without a top, every item met on it is held only by items met on it, so nothing reaches
// any of them, and they all go.
//
// What goes first lets go of what it would release with it (its children, a slide's containers):
// those may still be reached and stay, and each is a candidate in its turn. A child whose parent
// went takes as parent the lister made first of those left, so the choice follows the tree, not the
// history of its links. Then each item that goes is released, which lets go of all it holds (each
// held item a candidate in turn) and takes it out of every list that names it.
//
// Cost. What the checks found reached stays found in the reach memo (ReachMemo.h) from one check
// to the next, until the frame's or a loading step's check starts afresh; the memo forgets an item
// as soon as what it was found through lets go. One check then costs what it frees, plus each way
// up from what was cut that no check walked before, each walked once however many candidates and
// calls share it. An item cut and linked again before the check is reached, and costs one look.
// What the memo forgets is walked again by the next candidate below it: a way that ended at an
// item the engine held for a callback, once the engine lets go; a way through an item whose holder
// let go, when none of its other holders is known to stand nearer a top.

#include <unordered_set>
#include <vector>

#include "Core/FlagScope.h"
#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ItemHolders.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {
namespace {

// One check's walks up, over the memo of what is known to be reached.
class REACH_CHECK {
public:
    explicit REACH_CHECK(REACH_MEMO& memo) : Memo(memo) {}

    // The candidate and everything above it, when none of them is a top or found reached; empty
    // when the candidate is reached. The way up goes depth first, from each item to its first
    // holder not met yet, so that it ends at the first top it can: the holders beside the way
    // are looked at only when the way above them ends without one.
    std::vector<NODE_BASE_STATES*> UnreachedAbove(NODE_BASE_STATES& candidate)
    {
        if (IsReached(candidate))
            return {};
        Memo.BeginWalk();
        Memo.Meet(candidate);
        std::vector<NODE_BASE_STATES*> above{&candidate};
        std::vector<HOLDERS_OF> way{HOLDERS_OF(candidate)};
        while (!way.empty()) {
            NODE_BASE_STATES* holder = way.back().Next();
            if (!holder) {
                way.pop_back();
                continue;
            }
            if (!Memo.Meet(*holder))
                continue;
            if (IsReached(*holder)) {
                // Everything on the way holds the next item down, up from a top.
                Memo.AddWay(way, *holder);
                return {};
            }
            above.push_back(holder);
            way.emplace_back(*holder);
        }
        return above;
    }

private:
    // Found reached before, or a top. An item whose links are counted wrong (UnexplainedReferences
    // below 0) counts as a top: the check keeps what it cannot explain.
    bool IsReached(NODE_BASE_STATES& item)
    {
        if (Memo.IsReached(item))
            return true;
        if (item.UnexplainedReferences() == 0)
            return false;
        Memo.AddTop(item);
        return true;
    }

    REACH_MEMO& Memo;
};

// The item that lists the child and was made first, or null when none lists it.
NODE* ListerMadeFirst(const NODE& child)
{
    NODE* first = nullptr;
    for (NODE* lister : child.GetListers())
        if (!first || lister->GetCreationNumber() < first->GetCreationNumber())
            first = lister;
    return first;
}

// The items go: first each lets go of what it would release with it, so that nothing the show still
// reaches is released through them; a child whose parent went takes the lister made first of
// those left. Then each is released.
void ReleaseItems(const std::vector<NODE_BASE_STATES*>& items)
{
    // Held while they go: letting one go may drop the last reference to another.
    const std::vector<REF_PTR<NODE_BASE_STATES>> going(items.begin(), items.end());
    const std::unordered_set<const NODE_BASE_STATES*> goingSet(items.begin(), items.end());
    std::vector<REF_PTR<NODE>> detached;
    for (const REF_PTR<NODE_BASE_STATES>& item : going)
        item->DetachHeldItems(detached);
    for (const REF_PTR<NODE>& child : detached)
        if (goingSet.count(child->GetParent()))
            child->Parent.reset(ListerMadeFirst(*child));
    for (const REF_PTR<NODE_BASE_STATES>& item : going)
        item->ReleaseResources();
}

} // namespace

void SLIDEMANAGER::ReleaseUnreachedItems()
{
    ReachMemo.Clear();
    CheckReach();
}

void SLIDEMANAGER::ReleaseUnreachedAtScriptEdge()
{
    if (!ReachCandidates.empty())
        CheckReach();
}

void SLIDEMANAGER::CheckReach()
{
    CORE_ASSERT(!bCheckingReach);
    const CORE::FLAG_SCOPE checking(bCheckingReach);
    ReachMemo.SettleCutWays();
    REACH_CHECK check(ReachMemo);
    while (NODE_BASE_STATES* candidate = ReachCandidates.TakeLast()) {
        const std::vector<NODE_BASE_STATES*> unreached = check.UnreachedAbove(*candidate);
        if (unreached.empty())
            continue;
        const CORE::FLAG_SCOPE releasing(ReachMemo.ReleasingFlag());
        ReleaseItems(unreached);
    }
}

} // namespace GAME
