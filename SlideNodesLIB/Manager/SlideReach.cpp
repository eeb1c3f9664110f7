// Whether the show still reaches an item that has left a registry, and the release of what it no
// longer reaches.
//
// Items hold each other in counted references: a child list its children and each child its
// parent, a slide its containers, a texture source its consumers and a consumer its source. So an
// item that leaves its registry (replaced under its name) can keep itself alive through what it
// holds after nothing in the show reaches it: an unlinked group and its children, an image that is
// its own source, an image and the quad that shows it. The items around it are the only ones that
// can lead the show to it (an item is reached when it is a top of the show, or when an item that
// holds it is reached), so the work is the item, what it holds and what holds those, never the
// whole show. What the show still reaches keeps every link the scripts made.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"

namespace GAME {
namespace {

// The slide whose container slot holds the item, or null.
SLIDE_NODE* SlideHoldingContainer(const NODE& item)
{
    auto* slide = dynamic_cast<SLIDE_NODE*>(item.GetParent());
    return slide && slide->ContainerSlot(&item) ? slide : nullptr;
}

bool HoldsThroughTexture(const NODE_BASE_STATES& holder, const NODE_BASE_STATES& item)
{
    bool holds = false;
    holder.ForEachTextureLink([&](NODE_BASE_STATES& linked) { holds = holds || &linked == &item; });
    return holds;
}

// Calls visit(h) for every item the item holds: its children (once per place), a slide's
// containers, and its texture links.
template <class VISIT> void ForEachHeld(const NODE_BASE_STATES& item, VISIT&& visit)
{
    if (const auto* node = dynamic_cast<const NODE*>(&item)) {
        for (const REF_PTR<NODE>& child : node->Children)
            if (child)
                visit(*child);
        if (const auto* slide = dynamic_cast<const SLIDE_NODE*>(node))
            for (NODE* container : slide->Containers())
                if (container)
                    visit(*container);
    }
    item.ForEachTextureLink(visit);
}

// Calls visit(h) for every item that holds this one: each list it stands in (once per place), the
// slide of a container, and each texture link that holds it in turn.
template <class VISIT> void ForEachHolder(const NODE_BASE_STATES& item, VISIT&& visit)
{
    if (const auto* node = dynamic_cast<const NODE*>(&item)) {
        for (NODE* lister : node->GetListers())
            visit(*lister);
        if (SLIDE_NODE* slide = SlideHoldingContainer(*node))
            visit(*slide);
    }
    item.ForEachTextureLink([&](NODE_BASE_STATES& linked) {
        if (HoldsThroughTexture(linked, item))
            visit(linked);
    });
}

// Only an item that holds another can keep itself alive; an item with a parent stands in a tree,
// and a slide is the slide manager's.
bool MayOutliveItsReach(const NODE_BASE_STATES& item)
{
    if (const auto* node = dynamic_cast<const NODE*>(&item))
        if (node->GetParent() || dynamic_cast<const SLIDE_NODE*>(node))
            return false;
    bool holds = false;
    ForEachHeld(item, [&](NODE_BASE_STATES&) { holds = true; });
    return holds;
}

// The item and everything it holds, directly or not, each once, in the order a walk meets them.
std::vector<NODE_BASE_STATES*> CollectHeld(NODE_BASE_STATES& item)
{
    std::vector<NODE_BASE_STATES*> found{&item};
    std::unordered_set<const NODE_BASE_STATES*> seen{&item};
    for (size_t next = 0; next < found.size(); ++next)
        ForEachHeld(*found[next], [&](NODE_BASE_STATES& held) {
            if (seen.insert(&held).second)
                found.push_back(&held);
        });
    return found;
}

} // namespace

bool SLIDEMANAGER::IsShowTop(const NODE_BASE_STATES& item) const
{
    if (const auto* offscreen = dynamic_cast<const NODE_OFFSCREEN*>(&item))
        return Registries.IsOffScreenRegistered(offscreen);
    const auto* node = dynamic_cast<const NODE*>(&item);
    if (!node)
        return false;
    if (Registries.IsRegistered(node))
        return true;
    const auto* slide = dynamic_cast<const SLIDE_NODE*>(node);
    return slide && (Slides.Contains(slide) || CameraLinkedSlides.Contains(slide));
}

std::unordered_set<const NODE_BASE_STATES*> SLIDEMANAGER::ReachedFromShow(
    const std::vector<NODE_BASE_STATES*>& items) const
{
    std::vector<const NODE_BASE_STATES*> around(items.begin(), items.end());
    std::unordered_set<const NODE_BASE_STATES*> met(around.begin(), around.end());
    std::unordered_map<const NODE_BASE_STATES*, std::vector<const NODE_BASE_STATES*>> held; // holder -> held
    for (size_t next = 0; next < around.size(); ++next) {
        const NODE_BASE_STATES* item = around[next];
        ForEachHolder(*item, [&](const NODE_BASE_STATES& holder) {
            held[&holder].push_back(item);
            if (met.insert(&holder).second)
                around.push_back(&holder);
        });
    }
    std::unordered_set<const NODE_BASE_STATES*> reached;
    std::vector<const NODE_BASE_STATES*> pending;
    for (const NODE_BASE_STATES* item : around)
        if (IsShowTop(*item) && reached.insert(item).second)
            pending.push_back(item);
    while (!pending.empty()) {
        const NODE_BASE_STATES* holder = pending.back();
        pending.pop_back();
        const auto below = held.find(holder);
        if (below == held.end())
            continue;
        for (const NODE_BASE_STATES* item : below->second)
            if (reached.insert(item).second)
                pending.push_back(item);
    }
    return reached;
}

void SLIDEMANAGER::ReleaseIfUnreachable(NODE_BASE_STATES* item)
{
    if (!item || !MayOutliveItsReach(*item))
        return;
    const std::vector<NODE_BASE_STATES*> below = CollectHeld(*item);
    const std::unordered_set<const NODE_BASE_STATES*> reached = ReachedFromShow(below);
    if (reached.count(item))
        return;
    // Held for the release: giving back one item may let go of another of them.
    std::vector<REF_PTR<NODE_BASE_STATES>> unreached;
    for (NODE_BASE_STATES* held : below)
        if (!reached.count(held))
            unreached.emplace_back(held);
    // What the show still reaches stays: the unreachable items let go of it first, and an item
    // whose parent was one of them takes as parent an item that still lists it.
    for (const REF_PTR<NODE_BASE_STATES>& held : unreached)
        if (auto* node = dynamic_cast<NODE*>(held.get()))
            LetReachedChildrenGo(*node, reached);
    for (const REF_PTR<NODE_BASE_STATES>& held : unreached)
        held->ReleaseResources();
}

void SLIDEMANAGER::LetReachedChildrenGo(NODE& item, const std::unordered_set<const NODE_BASE_STATES*>& reached)
{
    for (size_t i = 0; i < item.Children.size(); ++i) {
        const REF_PTR<NODE> child = item.Children[i];
        if (!child || !reached.count(child.get()))
            continue;
        item.Children.set_null(i);
        if (child->GetParent() == &item)
            child->Parent.reset(ReachedLister(*child, reached));
    }
}

// The lister made first: which items list the child decides, not the order in which they came to.
NODE* SLIDEMANAGER::ReachedLister(const NODE& child, const std::unordered_set<const NODE_BASE_STATES*>& reached)
{
    NODE* first = nullptr;
    for (NODE* lister : child.GetListers())
        if (reached.count(lister) && (!first || lister->GetCreationNumber() < first->GetCreationNumber()))
            first = lister;
    return first;
}

void SLIDEMANAGER::RegisterItem(NODE* item, const std::string& slide, const std::string& name)
{
    const REF_PTR<NODE> replaced = Registries.StoreItem(item, slide, name); // released after the entry holds the item
    if (replaced && replaced.get() != item)
        ReleaseIfUnreachable(replaced.get());
}

void SLIDEMANAGER::RegisterOffScreenItem(NODE_OFFSCREEN* item, const std::string& key)
{
    const REF_PTR<NODE_OFFSCREEN> replaced = Registries.StoreOffScreenItem(item, key);
    if (replaced && replaced.get() != item)
        ReleaseIfUnreachable(replaced.get());
}

} // namespace GAME
