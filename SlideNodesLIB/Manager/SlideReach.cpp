// The release of what the show no longer reaches, once before each frame draws.
//
// An item is reached when a top of the show holds it or a reached item holds it; ItemLinks.h says
// which counted references hold and what makes a top. A top is any item with a reference that the
// links between items do not explain, so a holder the rule does not know keeps what it holds and
// never lets it be freed.
//
// Each cut of a hold marks the item that was held as a candidate. The check takes the candidates
// one at a time and goes up from each through what holds it (the lists it stands in, the holders of
// its HELD_REFs), and stops at the first item that is a top or that it found reached since it last
// released anything: a reached candidate costs its way up to that item, however big the show is,
// and nothing below the candidate or beside it is read (the source a consumer shows, that source's
// other consumers, a group's other members). When the way up ends without a top, every item met on
// it is held only by items met on it, so nothing reaches any of them, and they all go.
//
// What goes first lets go of what it would release with it (its children, a slide's containers):
// those may still be reached and stay, and each is a candidate in its turn. A child whose parent
// went takes as parent the lister made first of those left, so the choice follows the tree, not the
// history of its links. Then each item that goes is released, which lets go of all it holds (each
// held item a candidate in turn) and takes it out of every list that names it. So the check costs
// what it frees and the ways up from what that held.
//
// An item cut and linked again before the frame is reached, and costs one look.

#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// What one check has found reached since it last released anything. A release may take a hold
// that made an item reached (a slide's release takes its groups out of the registry), so what was
// found before it is forgotten.
class REACH_CHECK {
public:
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
    bool IsReached(const NODE_BASE_STATES& item) const
    {
        return item.UnexplainedReferences() != 0 || Reached.count(&item) > 0;
    }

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
    REACH_CHECK check;
    while (NODE_BASE_STATES* candidate = ReachCandidates.TakeLast()) {
        const std::vector<NODE_BASE_STATES*> unreached = check.UnreachedAbove(*candidate);
        if (unreached.empty())
            continue;
        ReleaseItems(unreached);
        check.ForgetReached();
    }
}

} // namespace GAME
