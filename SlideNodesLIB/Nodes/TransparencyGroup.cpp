/*
 * GROUPNODES passes state copying to the offscreen base and runs the group's task list.
 * GROUPNODES_TRANSPARENCY keeps two sides in step: its own Members list and each member's list of
 * groups. AddItem, RemoveItem and ReleaseResources change both sides, while RemoveEveryEntry
 * changes only Members. Alpha changes only through tasks made by SetTransparencyGroup; these go
 * into the same Tasks list that UpdateTasks steps and ClearReferences releases.
 */
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"

#include <algorithm>

#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {

// --- GROUPNODES ---------------------------------------------------------------------------------

GROUPNODES::GROUPNODES(int32_t kind, const std::string& name, NODE_OWNER* owner) : NODE_OFFSCREEN(kind, name, owner) {}

GROUPNODES::~GROUPNODES() = default;

void GROUPNODES::Assign(NODE_BASE_STATES* source)
{
    NODE_OFFSCREEN::Assign(source);
}

void GROUPNODES::ClearReferences()
{
    ReleaseTasks(Tasks);
}

void GROUPNODES::UpdateTasks(float step, float time)
{
    ::UpdateTasks(Tasks, step, time);
}

// --- GROUPNODES_TRANSPARENCY --------------------------------------------------------------------

GROUPNODES_TRANSPARENCY::GROUPNODES_TRANSPARENCY(const std::string& name, NODE_OWNER* owner)
    : GROUPNODES(OFFSCREEN_KIND_TRANSPARENCY_GROUP, name, owner)
{
}

GROUPNODES_TRANSPARENCY::GROUPNODES_TRANSPARENCY(NODE_OWNER* owner)
    : GROUPNODES_TRANSPARENCY("grouptransparency", owner)
{
}

void GROUPNODES_TRANSPARENCY::Assign(NODE_BASE_STATES* source)
{
    GROUPNODES::Assign(source);
    // A source of another kind passes only the base state; Alpha stays as it is.
    if (const auto* group = dynamic_cast<GROUPNODES_TRANSPARENCY*>(source))
        Alpha = group->Alpha;
}

void GROUPNODES_TRANSPARENCY::CreateInstance(REF_PTR<NODE_OFFSCREEN>& out)
{
    out.reset(new GROUPNODES_TRANSPARENCY(pOwner));
}

void GROUPNODES_TRANSPARENCY::ReleaseResources()
{
    Alpha = 1.0f;
    // The members leave first: an item may go with its last reference here.
    const std::vector<HELD_REF<NODE>> members = std::move(Members);
    // A moved-from vector is valid but its contents are unspecified, so it is cleared to be sure
    // it is empty.
    Members.clear();
    // Members is already empty here, so anything a member's removal calls back into this group
    // finds no entries.
    for (const HELD_REF<NODE>& member : members)
        member->RemoveOpacityGroup(this);
}

void GROUPNODES_TRANSPARENCY::Accept(NODE_OFFSCREEN_VISITOR& visitor)
{
    visitor.VisitTransparencyGroup(this);
}

void GROUPNODES_TRANSPARENCY::AddItem(NODE* item)
{
    item->AddOpacityGroup(this);
    // Nothing checks for an entry already there; adding an item twice gives it two entries.
    Members.emplace_back(*this, item);
}

void GROUPNODES_TRANSPARENCY::RemoveItem(NODE* item)
{
    // The item is held while it drops the group and its entry is erased, since the erased entry
    // may hold its last reference.
    const REF_PTR<NODE> held(item);
    item->RemoveOpacityGroup(this);
    const auto found =
        std::find_if(Members.begin(), Members.end(), [&](const HELD_REF<NODE>& member) { return member.get() == item; });
    if (found != Members.end())
        Members.erase(found);
}

void GROUPNODES_TRANSPARENCY::RemoveEveryEntry(const NODE* item)
{
    std::vector<HELD_REF<NODE>> leaving; // let go once the list has closed up
    // Moving an entry out leaves it empty. That emptiness is the mark remove_if looks for below,
    // so any entry that was already empty goes too.
    for (HELD_REF<NODE>& member : Members)
        if (member.get() == item)
            leaving.push_back(std::move(member));
    Members.erase(std::remove_if(Members.begin(), Members.end(), [](const HELD_REF<NODE>& member) { return !member; }),
                  Members.end());
}

void GROUPNODES_TRANSPARENCY::SetTransparencyGroup(float time, float delay, float alpha)
{
    // The task goes into this group's own list, so UpdateTasks steps it and ClearReferences
    // releases it.
    CORE::ATASK* task =
        new CORE::TTASK<float>(&Alpha, alpha, time, delay, &bAlphaChanged, 0, 1.0f, TASK_ID_TRANSPARENCY, &Tasks);
    Tasks.emplace_back(task);
    // The task starts on the owner's animation clock, not on the time of the current frame.
    task->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

} // namespace GAME
