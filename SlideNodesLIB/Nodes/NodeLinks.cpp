// The item tree: the child lists and what they keep up to date (the lists that hold each item,
// the levels below it), the checks of Link, and the release of a subtree.
//
// Link must refuse a child that would contain itself or make a chain too deep (and a slide, which
// only the slide manager holds). Walking what is linked would make every link of a big group cost
// the whole group, so the check looks up instead: the child contains itself exactly when it
// stands above the new parent, and each item knows the lists that hold it; the levels below the
// child are kept with it as children come and go.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/TextureConsumers.h"

namespace GAME {

// --- The child list -------------------------------------------------------------------------------

CHILD_LIST::~CHILD_LIST()
{
    ENTRIES entries;
    entries.swap(Entries);
    for (const REF_PTR<NODE>& child : entries) {
        if (child) {
            DropPlace(*child);
            child->CutFrom(Owner);
        }
    }
}

size_t CHILD_LIST::find(const NODE* child) const
{
    const auto found = std::find_if(Entries.begin(), Entries.end(),
                                    [child](const REF_PTR<NODE>& entry) { return entry.get() == child; });
    return found == Entries.end() ? npos : size_t(found - Entries.begin());
}

void CHILD_LIST::insert(size_t index, NODE* child)
{
    Entries.emplace(Entries.begin() + std::min(index, Entries.size()), child);
    if (child)
        Listed(*child);
}

REF_PTR<NODE> CHILD_LIST::erase(size_t index)
{
    REF_PTR<NODE> removed = std::move(Entries[index]);
    Entries.erase(Entries.begin() + index);
    if (removed)
        Unlisted(*removed);
    return removed;
}

REF_PTR<NODE> CHILD_LIST::set_null(size_t index)
{
    REF_PTR<NODE> removed = std::move(Entries[index]);
    Entries[index].reset();
    if (removed)
        Unlisted(*removed);
    return removed;
}

size_t CHILD_LIST::erase_first(const NODE* child)
{
    const size_t index = find(child);
    if (index != npos)
        erase(index);
    return index;
}

void CHILD_LIST::clear()
{
    ENTRIES removed;
    removed.swap(Entries);
    for (const REF_PTR<NODE>& child : removed)
        if (child)
            Unlisted(*child);
}

void CHILD_LIST::Listed(NODE& child)
{
    child.Listers.push_back(&Owner);
    Owner.CountChild(child.HeightBelow, 1);
}

// A child list holds its children: a child that leaves one may have lost what reached it.
void CHILD_LIST::Unlisted(NODE& child)
{
    DropPlace(child);
    Owner.CountChild(child.HeightBelow, -1);
    child.CutFrom(Owner);
}

void CHILD_LIST::DropPlace(NODE& child)
{
    std::vector<NODE*>& listers = child.Listers;
    const auto place = std::find(listers.rbegin(), listers.rend(), &Owner);
    if (place != listers.rend()) {
        *place = listers.back();
        listers.pop_back();
    }
}

// --- Heights --------------------------------------------------------------------------------------

void NODE::CountChildHeight(size_t height, int delta)
{
    const auto at = std::lower_bound(ChildHeights.begin(), ChildHeights.end(), height,
                                     [](const HEIGHT_COUNT& entry, size_t h) { return entry.Height < h; });
    if (at != ChildHeights.end() && at->Height == height) {
        if (delta > 0)
            ++at->Count;
        else if (--at->Count == 0)
            ChildHeights.erase(at);
    } else if (delta > 0) {
        ChildHeights.insert(at, {height, 1});
    }
}

// A cycle made behind Link's back would raise the heights around it without end: they stop one
// above the deepest chain Link builds, which is all the check needs to know.
size_t NODE::HeightFromChildren() const
{
    return ChildHeights.empty() ? 0 : std::min(ChildHeights.back().Height + 1, MAX_TREE_DEPTH + 1);
}

void NODE::CountChild(size_t childHeight, int delta)
{
    const size_t before = HeightBelow;
    CountChildHeight(childHeight, delta);
    HeightBelow = HeightFromChildren();
    if (HeightBelow != before)
        PassHeightsUp(*this, before);
}

// Each change is handed to every place the changed item takes in a list, and goes on up from the
// listers whose own height it changes: a link or unlink costs the ancestors whose height moves.
//
// Over shared items one item's height may change again before its first change has gone up (it
// is reached through two of its children). So an item waits at most once, with the height its
// listers last counted: when its turn comes they trade that for the height it has then, however
// often and in whatever order it changed in between.
void NODE::PassHeightsUp(NODE& changed, size_t oldHeight)
{
    std::unordered_map<NODE*, size_t> countedHeight{{&changed, oldHeight}};
    std::vector<NODE*> waiting{&changed};
    while (!waiting.empty()) {
        NODE* item = waiting.back();
        waiting.pop_back();
        const auto counted = countedHeight.find(item);
        const size_t from = counted->second;
        countedHeight.erase(counted);
        const size_t to = item->HeightBelow;
        if (from == to)
            continue;
        for (NODE* lister : item->Listers) {
            const size_t before = lister->HeightBelow;
            lister->CountChildHeight(from, -1);
            lister->CountChildHeight(to, 1);
            lister->HeightBelow = lister->HeightFromChildren();
            if (lister->HeightBelow != before && countedHeight.emplace(lister, before).second)
                waiting.push_back(lister);
        }
    }
}

// --- Links ----------------------------------------------------------------------------------------

void TREE_WALK_LEVEL::ReportBound()
{
    if (bReported)
        return;
    bReported = true;
    if (Depth >= MAX_WALK_DEPTH)
        LOG_ERROR("node: a walk of the item tree stops %d levels deep\n", static_cast<int>(MAX_WALK_DEPTH));
    else
        LOG_ERROR("node: a walk of the item tree stops after %d items\n", static_cast<int>(MAX_WALK_ENTRIES));
}

// A depth-first walk up, without recursion. The parent counts among the items above even when
// no list of it holds the item: it is how a slide holds its containers.
NODE::ANCESTRY NODE::AncestryOf(const NODE* item) const
{
    ANCESTRY ancestry;
    struct STEP {
        const NODE* node;
        size_t next;   // the next of the node's listers (then its parent) to look at
        size_t levels; // the most levels above the node found so far
    };
    const auto above = [](const NODE& node, size_t index) -> const NODE* {
        return index < node.Listers.size() ? node.Listers[index] : node.Parent.get();
    };
    std::vector<STEP> path{{this, 0, 0}};
    std::unordered_set<const NODE*> onPath{this};
    std::unordered_map<const NODE*, size_t> measured;
    while (!path.empty()) {
        STEP& step = path.back();
        if (step.next <= step.node->Listers.size()) {
            const NODE* up = above(*step.node, step.next++);
            if (!up)
                continue;
            // An item already on the way up stands above itself: a cycle made some other way.
            if (up == item || onPath.count(up)) {
                ancestry.bContains = true;
                return ancestry;
            }
            const auto known = measured.find(up);
            if (known != measured.end()) {
                step.levels = std::max(step.levels, known->second + 1);
                continue;
            }
            onPath.insert(up);
            path.push_back({up, 0, 0});
            continue;
        }
        const size_t levels = step.levels;
        onPath.erase(step.node);
        measured[step.node] = levels;
        path.pop_back();
        if (path.empty())
            ancestry.Levels = levels;
        else
            path.back().levels = std::max(path.back().levels, levels + 1);
    }
    return ancestry;
}

const char* NODE::WhyNotLinkable(const NODE& child) const
{
    // A slide is a top of the show, walked and deleted by the slide manager: hung under an item it
    // would be drawn twice, and a delete of that item would release it behind the manager's back.
    if (child.Type == NODE_TYPE_SLIDE)
        return "it is a slide";
    if (&child == this)
        return "it would contain itself";
    const ANCESTRY above = AncestryOf(&child);
    if (above.bContains)
        return "it would contain itself";
    if (above.Levels + 1 + child.HeightBelow > MAX_TREE_DEPTH)
        return "the tree would grow too deep";
    return nullptr;
}

size_t NODE::CurrentIndexOf(const NODE* child, size_t at) const
{
    if (at < Children.size() && Children[at].get() == child)
        return at;
    return child ? Children.find(child) : CHILD_LIST::npos;
}

void NODE::Link(NODE* child)
{
    InsertChild(child, Children.size());
}

bool NODE::InsertChild(NODE* child, size_t index)
{
    if (!child)
        return false;
    if (const char* why = WhyNotLinkable(*child)) {
        LOG_ERROR("node: cannot link %s under %s: %s\n", ShownItemName(child->GetName()), ShownItemName(GetName()),
                  why);
        return false;
    }
    child->Parent.reset(this);
    Children.insert(index, child);
    return true;
}

// --- Release --------------------------------------------------------------------------------------

void NODE::ReleaseResources()
{
    Parent.reset();
    AlphaSource.reset();
    LeaveOpacityGroups();
    LeaveConsumerLists();
    if (bInFlatRelease)
        return;
    const TREE_WALK_LEVEL level;
    if (!level.Entered()) {
        ReleaseSubtreeFlat();
        return;
    }
    for (size_t i = 0; i < Children.size(); ++i) {
        const REF_PTR<NODE> child = Children[i];
        if (!child)
            continue;
        child->ReleaseResources();
        if (i < Children.size() && Children[i].get() == child.get())
            Children.set_null(i);
    }
}

void NODE::DetachHeldItems(std::vector<REF_PTR<NODE>>& detached)
{
    for (size_t i = 0; i < Children.size(); ++i)
        if (REF_PTR<NODE> child = Children.set_null(i))
            detached.push_back(std::move(child));
}

void NODE::LeaveConsumerLists()
{
    if (ConsumerLists.empty())
        return;                                  // most items are no one's consumer
    const REF_PTR<NODE> self = HoldForScripts(); // a list may hold the item's last reference
    // Each entry that leaves takes the list's record with the item's last entry there.
    while (!ConsumerLists.empty())
        if (!ConsumerLists.back().List->erase_first(this))
            ConsumerLists.pop_back();
}

// Past the bound of the walks the subtree still goes, without recursion: every item below, each
// once, is held and marked, released (each gives back its own resources and leaves its children
// to this release), and then every child list is emptied, leaving null entries.
void NODE::ReleaseSubtreeFlat()
{
    std::vector<REF_PTR<NODE>> below;
    std::unordered_set<const NODE*> seen{this};
    const auto collectChildren = [&](const NODE& item) {
        for (const REF_PTR<NODE>& child : item.Children)
            if (child && seen.insert(child.get()).second)
                below.push_back(child);
    };
    collectChildren(*this);
    for (size_t next = 0; next < below.size(); ++next)
        collectChildren(*below[next]);
    // Items a flat release further out has marked stay marked: that one empties their lists.
    std::vector<NODE*> marked;
    for (const REF_PTR<NODE>& item : below) {
        if (!item->bInFlatRelease) {
            item->bInFlatRelease = true;
            marked.push_back(item.get());
        }
    }
    for (const REF_PTR<NODE>& item : below)
        item->ReleaseResources();
    for (NODE* item : marked) {
        for (size_t i = 0; i < item->Children.size(); ++i)
            item->Children.set_null(i);
        item->bInFlatRelease = false;
    }
    for (size_t i = 0; i < Children.size(); ++i)
        Children.set_null(i);
}

} // namespace GAME
