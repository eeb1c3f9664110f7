// The release of what the show no longer reaches.
//
// When. Each cut of a hold marks the item that was held as a candidate (ItemLinks.h), and the
// check looks at the candidates:
//   - at both edges of the outermost script function (ScriptEdge.h): what a script function's
//     cuts left unreached has gone before it returns to the script, so no script meets such an
//     item, not even as the parent of a child that something else still lists;
//   - before each frame draws, after each loading step and at the end of Deinitialize: for the
//     holds the engine cuts itself (a render request served, a slide released), and for the tops
//     met at a script function's edge (below).
// A check started while one runs (a script called from a release) leaves its work to that one.
//
// What. An item is reached when a top of the show holds it or a reached item holds it; ItemLinks.h
// says which counted references hold and what makes a top. A top is any item with a reference that
// the links between items do not explain, so a holder the rule does not know keeps what it holds
// and never lets it be freed. That includes an engine frame further up the stack that holds an
// item across a call into the scripts (a walk of the tree, an item firing its action): the item
// and all it holds stay, and the release never frees what the engine still works on. Such a hold
// cannot be told from a lasting one, so each top a check at a script function's edge stops at
// waits to be looked at again where nothing holds an item for a script call (TopsToLookAtAgain,
// taken up by the checks before the frame draws and after a loading step): an item the engine held
// when its last hold in the show went still goes then.
//
// How. The check takes the candidates one at a time and goes up from each through what holds it
// (the lists it stands in, the holders of its HELD_REFs), and stops at the first item that is a
// top or that it found reached before. Nothing below the candidate or beside it is read (the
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
// Cost. What the check found reached stays found for the whole check: releasing what nothing
// reaches takes no hold from a reached item, so only a release that makes a top let go (a
// slide's release takes its groups out of the registry) makes it forget. One check then costs
// what it frees, plus each way up from what was cut, each walked once however many candidates
// share it. An item cut and linked again before the check is reached, and costs one look.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/FlagScope.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {
namespace {

// The items that hold one item, one at a time: the lists it stands in (a lister once per place),
// then the holders of its HELD_REFs.
class HOLDERS_OF {
public:
    explicit HOLDERS_OF(NODE_BASE_STATES& item)
        : Item(&item), Node(dynamic_cast<const NODE*>(&item)), Held(item.GetHolders().begin())
    {
    }
    NODE_BASE_STATES& GetItem() const { return *Item; }
    // The next holder, or null when there is none left.
    NODE_BASE_STATES* Next()
    {
        if (Node && Lister < Node->GetListers().size())
            return Node->GetListers()[Lister++];
        if (Held != Item->GetHolders().end())
            return (Held++)->first;
        return nullptr;
    }

private:
    NODE_BASE_STATES* Item;
    const NODE* Node;
    size_t Lister = 0;
    std::unordered_map<NODE_BASE_STATES*, uint32_t>::const_iterator Held;
};

// What one check has found reached. Releasing what nothing reaches takes no hold from a reached
// item; only a top letting go may, and then what was found before is forgotten.
class REACH_CHECK {
public:
    // Where the tops the check stops at wait to be looked at again; null where no engine frame
    // holds an item for a script call, so that a top is one for good.
    explicit REACH_CHECK(REACH_CANDIDATES* topsMet) : pTopsMet(topsMet) {}

    // The candidate and everything above it, when none of them is a top or found reached; empty
    // when the candidate is reached. The way up goes depth first, from each item to its first
    // holder not met yet, so that it ends at the first top it can: the holders beside the way
    // are looked at only when the way above them ends without one.
    std::vector<NODE_BASE_STATES*> UnreachedAbove(NODE_BASE_STATES& candidate)
    {
        if (IsReached(candidate))
            return {};
        std::vector<NODE_BASE_STATES*> above{&candidate};
        std::unordered_set<const NODE_BASE_STATES*> met{&candidate};
        std::vector<HOLDERS_OF> way{HOLDERS_OF(candidate)};
        while (!way.empty()) {
            NODE_BASE_STATES* holder = way.back().Next();
            if (!holder) {
                way.pop_back();
                continue;
            }
            if (!met.insert(holder).second)
                continue;
            if (IsReached(*holder)) {
                // Everything on the way holds the next item down, up from a top.
                for (const HOLDERS_OF& step : way)
                    Reached.insert(&step.GetItem());
                return {};
            }
            above.push_back(holder);
            way.emplace_back(*holder);
        }
        return above;
    }
    void ForgetReached() { Reached.clear(); }

private:
    // A top, or found reached before. An item whose links are counted wrong (UnexplainedReferences
    // below 0) counts as a top: the check keeps what it cannot explain.
    bool IsReached(NODE_BASE_STATES& item)
    {
        if (item.UnexplainedReferences() != 0) {
            if (pTopsMet)
                pTopsMet->AddUnlessWaiting(item);
            return true;
        }
        return Reached.count(&item) > 0;
    }

    REACH_CANDIDATES* pTopsMet;
    std::unordered_set<const NODE_BASE_STATES*> Reached;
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
    while (NODE_BASE_STATES* top = TopsToLookAtAgain.TakeLast())
        ReachCandidates.AddUnlessWaiting(*top);
    CheckReach(nullptr);
}

void SLIDEMANAGER::ReleaseUnreachedAtScriptEdge()
{
    if (!ReachCandidates.empty())
        CheckReach(&TopsToLookAtAgain);
}

void SLIDEMANAGER::CheckReach(REACH_CANDIDATES* topsMet)
{
    if (bCheckingReach)
        return;
    const CORE::FLAG_SCOPE checking(bCheckingReach);
    REACH_CHECK check(topsMet);
    while (NODE_BASE_STATES* candidate = ReachCandidates.TakeLast()) {
        const std::vector<NODE_BASE_STATES*> unreached = check.UnreachedAbove(*candidate);
        if (unreached.empty())
            continue;
        const uint64_t topsLettingGo = ReachCandidates.GetTopsLettingGo();
        ReleaseItems(unreached);
        if (ReachCandidates.GetTopsLettingGo() != topsLettingGo)
            check.ForgetReached();
    }
}

} // namespace GAME
