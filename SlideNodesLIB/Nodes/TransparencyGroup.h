// Transparency groups: named sets of items faded together. GAME::GROUPNODES keeps the members and
// the group's animation tasks; GAME::GROUPNODES_TRANSPARENCY adds the alpha that multiplies every
// member's own (through the member's group factor, recomputed each frame). A slide keeps its
// groups by name and steps their tasks in its update; the slide manager registers each one under
// slide name + group name.
//
//   group->AddItem(item);                          // item faded by the group from now on
//   group->SetTransparencyGroup(1.0f, 0.0f, 0.5f); // alpha to 0.5 over one second
//   group->ReleaseResources();                     // alpha 1, every member released
#pragma once

#include <vector>

#include "Core/Tasks.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"

namespace GAME {

class GROUPNODES : public NODE_OFFSCREEN {
public:
    GROUPNODES(int32_t kind, const std::string& name, NODE_OWNER* owner);
    ~GROUPNODES() override;

    void Assign(NODE_BASE_STATES* source) override;
    void OnResetAnimation() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}

    // Releases every task of the group and empties the list.
    virtual void ClearReferences();
    virtual void AddItem(NODE* item) = 0;
    virtual void RemoveItem(NODE* item) = 0;
    // Steps the tasks in order, then drops the finished ones.
    void UpdateTasks(float step, float time);

    std::vector<HELD_REF<NODE>> Members; // in the order added; an item may stand twice
    CORE::TASK_LIST Tasks;
};

class GROUPNODES_TRANSPARENCY : public GROUPNODES {
public:
    GROUPNODES_TRANSPARENCY(const std::string& name, NODE_OWNER* owner);
    // A blank group "grouptransparency".
    explicit GROUPNODES_TRANSPARENCY(NODE_OWNER* owner);

    // Copies the alpha; members and tasks stay this group's own.
    void Assign(NODE_BASE_STATES* source) override;
    void CreateInstance(REF_PTR<NODE_OFFSCREEN>& out) override;
    // Alpha back to 1; every member leaves the group and is released. The tasks stay.
    void ReleaseResources() override;
    void Accept(NODE_OFFSCREEN_VISITOR& visitor) override;
    // The item takes the group into its list (its factor times the alpha at once) and is
    // appended to the members.
    void AddItem(NODE* item) override;
    // The item drops the group; its first entry among the members goes.
    void RemoveItem(NODE* item) override;
    // Every entry of the item among the members goes (the item drops the group itself).
    void RemoveEveryEntry(const NODE* item);

    // Animates the alpha (task id 11, smoothstep, the group's own task list) from where it
    // stands; a time below 1e-5 writes it as soon as the task begins.
    void SetTransparencyGroup(float time, float delay, float alpha);

    float Alpha = 1.0f;
    bool bAlphaChanged = false; // raised by the alpha tasks
};

} // namespace GAME
