// The slide item and its three containers.

#include "SlideNodesLIB/Nodes/SlideNode.h"

#include <cmath>

#include "GameCamera.h"
#include "SlideNodesLIB/Manager/SlideVisitors.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {

// --- Containers ---------------------------------------------------------------------------------

SLIDE_CONTAINER_NODE::SLIDE_CONTAINER_NODE(int32_t type, const std::string& name, NODE_OWNER* owner)
    : NODE(type, name, owner)
{
}

// The argument is ignored: a container is always made non-draggable, whatever a script asks.
void SLIDE_CONTAINER_NODE::SetDragEnable(bool)
{
    NODE::SetDragEnable(false);
}

// The container itself never reports a hit, whatever the point or matrix.
bool SLIDE_CONTAINER_NODE::HitTestProjected(float, float, const GEOMETRY::MATRIX&)
{
    return false;
}

// Each container has a fixed name and its own node type, so visitors and copies can tell the three
// apart.
BACKGROUND_NODE::BACKGROUND_NODE(NODE_OWNER* owner) : SLIDE_CONTAINER_NODE(NODE_TYPE_BACKGROUND, "Background", owner) {}

// A copy starts as a fresh empty container of the same kind on the same owner.
void BACKGROUND_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new BACKGROUND_NODE(pOwner));
}

void BACKGROUND_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitBackground(this);
}

CONTENT_NODE::CONTENT_NODE(NODE_OWNER* owner) : SLIDE_CONTAINER_NODE(NODE_TYPE_CONTENT, "Content", owner) {}

void CONTENT_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new CONTENT_NODE(pOwner));
}

void CONTENT_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitContent(this);
}

CONTROLS_NODE::CONTROLS_NODE(NODE_OWNER* owner) : SLIDE_CONTAINER_NODE(NODE_TYPE_CONTROLS, "Controls", owner) {}

void CONTROLS_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new CONTROLS_NODE(pOwner));
}

void CONTROLS_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitControls(this);
}

// --- Construction -------------------------------------------------------------------------------

SLIDE_NODE::SLIDE_NODE(const std::string& name, const GEOMETRY::V3& position, NODE_OWNER* owner, int32_t type)
    : NODE(type, name, owner)
{
    // The position is set before the containers exist, so they are not placed by this call.
    SetPosition(position);
    CreateContainers();
}

SLIDE_NODE::SLIDE_NODE(NODE_OWNER* owner, int32_t type) : NODE(type, "temp", owner)
{
    // Blank slides made by CreateInstance also get all three containers, which CopyFrom relies on
    // when it copies into them.
    CreateContainers();
}

SLIDE_NODE::~SLIDE_NODE() = default;

void SLIDE_NODE::CreateContainers()
{
    Background.reset(new BACKGROUND_NODE(pOwner));
    Content.reset(new CONTENT_NODE(pOwner));
    Controls.reset(new CONTROLS_NODE(pOwner));
    // Each container's Parent points back at this slide, even though updates pass them the slide's
    // parent matrix rather than the slide's own.
    for (NODE* container : Containers())
        container->Parent.reset(this);
}

template <class PASS> void SLIDE_NODE::ForEachContainer(PASS&& pass)
{
    // Held copies: a script run from inside the pass may release the slide's containers.
    const REF_PTR<NODE> containers[3] = {Background.get(), Content.get(), Controls.get()};
    for (const REF_PTR<NODE>& container : containers)
        if (container)
            pass(*container);
}

// --- Drawing passes -----------------------------------------------------------------------------

// Each plane holds one edge of the box and the eye, so together they keep what the camera sees
// through the rectangle.
void SLIDE_NODE::RebuildClipPlanes()
{
    if (!bClipBoxEnabled)
        return;
    // Row 3 of the owner's camera is the eye position the planes pass through; with the box
    // disabled the planes keep whatever they held before.
    SetWindowClipPlanes(*this, ClipBoxMin, ClipBoxMax, pOwner->GetCamera()->GetRow(3));
}

template <class PASS> void SLIDE_NODE::WithClipContext(PASS&& pass)
{
    // Planes are rebuilt before the push so the pushed context and the applied planes match this
    // frame's camera and box.
    RebuildClipPlanes();
    CLIP_CONTEXT_STACK& stack = pOwner->GetClipContextStack();
    stack.Push({ClipPlanes, WorldMatrix});
    // Applied after the push so everything drawn in the pass is clipped by the slide's planes.
    ApplyClipPlanes();
    pass();
    stack.Pop();
    // Applied again after the pop, so the planes in force return to those of the context below
    // this one.
    ApplyClipPlanes();
}

void SLIDE_NODE::Render(float, LAYER_MAP& layers)
{
    // Nothing is drawn while frozen or while the slide transparency is within EPSILON of 0.
    if (bFrozen || std::fabs(SlideTransparency) < EPSILON)
        return;
    // The slide's own transparency, not the parent alpha passed in, is handed to every part: a
    // slide at 0.5 draws its containers and children with alpha 0.5.
    const float alpha = SlideTransparency;
    // Held references keep each container alive through the pass even if a script releases it
    // meanwhile.
    const REF_PTR<NODE> background(Background.get()), content(Content.get()), controls(Controls.get());
    // Drawing order gives the stacking: background, content, the slide's own children, then
    // controls on top.
    WithClipContext([&] {
        if (background)
            background->Render(alpha, layers);
        if (content)
            content->Render(alpha, layers);
        NODE::Render(alpha, layers);
        if (controls)
            controls->Render(alpha, layers);
    });
}

void SLIDE_NODE::RenderLayer(int32_t layer)
{
    if (bFrozen || std::fabs(SlideTransparency) < EPSILON)
        return;
    const REF_PTR<NODE> background(Background.get()), content(Content.get()), controls(Controls.get());
    WithClipContext([&] {
        if (background)
            background->RenderLayer(layer);
        if (content)
            content->RenderLayer(layer);
        NODE::RenderLayer(layer);
        if (controls)
            controls->RenderLayer(layer);
    });
}

void SLIDE_NODE::RenderPick(LAYER_MAP& layers)
{
    // The same frozen and transparency test as Render, so an invisible slide also leaves nothing
    // in the pick target.
    if (bFrozen || std::fabs(SlideTransparency) < EPSILON)
        return;
    const REF_PTR<NODE> background(Background.get()), content(Content.get()), controls(Controls.get());
    // Pick drawing keeps the same order and clip context as Render, so what is hit matches what is
    // seen.
    WithClipContext([&] {
        if (background)
            background->RenderPick(layers);
        if (content)
            content->RenderPick(layers);
        NODE::RenderPick(layers);
        if (controls)
            controls->RenderPick(layers);
    });
}

void SLIDE_NODE::RenderPickLayer(int32_t layer)
{
    if (bFrozen || std::fabs(SlideTransparency) < EPSILON)
        return;
    const REF_PTR<NODE> background(Background.get()), content(Content.get()), controls(Controls.get());
    WithClipContext([&] {
        if (background)
            background->RenderPickLayer(layer);
        if (content)
            content->RenderPickLayer(layer);
        NODE::RenderPickLayer(layer);
        if (controls)
            controls->RenderPickLayer(layer);
    });
}

// --- Update and pointer events ------------------------------------------------------------------

void SLIDE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // Held so a script fired below cannot free the slide while this update is still running.
    const REF_PTR<NODE> hold = HoldForScripts();
    const float stepF = static_cast<float>(step), timeF = static_cast<float>(time);
    // Indexed each time rather than iterated, so the size is read again after every group's tasks
    // run.
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->UpdateTasks(stepF, timeF);
    // The update script runs only for an active slide with an update function set.
    if (bActive && !UpdateFunction.empty()) {
        // Copies, since the script may rename the slide or change its update function during the
        // call.
        const std::string slide = Name, function = UpdateFunction;
        pOwner->GetScriptCalls().FireSlideEvent(slide, function, -1, -1);
    }
    // The caller's matrix may be one the script replaced; the slide's copy stays valid.
    const GEOMETRY::MATRIX parent = parentWorld;
    // The slide's own children are updated with the slide's transform against the parent's matrix.
    NODE::Update(parent, step, time);
    // The containers stand in the slide's parent space: moving the slide moves only its own
    // children and its clip box.
    ForEachContainer([&](NODE& container) { container.Update(parent, step, time); });
}

void SLIDE_NODE::FaceCamera(const GEOMETRY::MATRIX& facing)
{
    UpdateWorldMatrices(facing);
    // The containers get the same facing matrix as the slide, not one derived from the slide's
    // world matrix.
    ForEachContainer([&](NODE& container) { container.UpdateWorldMatrices(facing); });
}

HELD_REF<NODE>* SLIDE_NODE::ContainerSlot(const NODE* item)
{
    // A null item never matches, even if a slot is empty; anything that is not one of the three
    // containers gives null.
    for (HELD_REF<NODE>* slot : {&Background, &Content, &Controls})
        if (item && slot->get() == item)
            return slot;
    return nullptr;
}

bool SLIDE_NODE::HitTestProjected(float, float, const GEOMETRY::MATRIX&)
{
    return false;
}

void SLIDE_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    // The slide's own children see the press before the containers, and all share one handled
    // flag.
    NODE::OnMouseDown(layer, x, y, handled);
    ForEachContainer([&](NODE& container) { container.OnMouseDown(layer, x, y, handled); });
}

void SLIDE_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseUp(layer, x, y, handled);
    ForEachContainer([&](NODE& container) { container.OnMouseUp(layer, x, y, handled); });
}

void SLIDE_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    // Unlike press and release, moves are ignored while the slide is inactive.
    if (bFrozen || !bActive)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseMove(layer, x, y, handled);
    ForEachContainer([&](NODE& container) { container.OnMouseMove(layer, x, y, handled); });
}

void SLIDE_NODE::ResetMouseState()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::ResetMouseState();
    // The slide's own state is always reset, but the containers only while the slide is active and
    // the mouse is not blocked.
    if (bActive && !bMouseBlocked)
        ForEachContainer([](NODE& container) { container.ResetMouseState(); });
}

void SLIDE_NODE::OnKeyDown(int32_t key)
{
    if (IgnoresKeys())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnKeyDown(key);
    // The key is captured by value; the containers get it after the slide's own children.
    ForEachContainer([key](NODE& container) { container.OnKeyDown(key); });
}

void SLIDE_NODE::OnKeyUp(int32_t key)
{
    if (IgnoresKeys())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnKeyUp(key);
    ForEachContainer([key](NODE& container) { container.OnKeyUp(key); });
}

void SLIDE_NODE::OnChar(int32_t character)
{
    if (IgnoresKeys())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnChar(character);
    ForEachContainer([character](NODE& container) { container.OnChar(character); });
}

void SLIDE_NODE::CollectLayers(float parentAlpha, LAYER_MAP& layers)
{
    if (bFrozen)
        return;
    NODE::CollectLayers(parentAlpha, layers);
    ForEachContainer([&](NODE& container) { container.CollectLayers(parentAlpha, layers); });
}

void SLIDE_NODE::CallMouseFunction(const std::string& function, float x, float y)
{
    // Frozen or inactive slides and an empty function name call nothing.
    if (bFrozen || !bActive || function.empty())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    // Copied because the script may change the slide's name or its mouse functions during the
    // call.
    const std::string slide = Name, called = function;
    // The mouse call is made with 0 before the coordinates, whichever of the three functions it
    // is.
    pOwner->GetScriptCalls().CallSlideMouseFunction(slide, called, 0, x, y);
}

void SLIDE_NODE::CallMouseDownFunc(float x, float y)
{
    CallMouseFunction(MouseDownFunction, x, y);
}

void SLIDE_NODE::CallMouseMoveFunc(float x, float y)
{
    CallMouseFunction(MouseMoveFunction, x, y);
}

void SLIDE_NODE::CallMouseUpFunc(float x, float y)
{
    CallMouseFunction(MouseUpFunction, x, y);
}

// --- Transparency, activation, tasks ------------------------------------------------------------

void SLIDE_NODE::StartSlideTask(CORE::ATASK* task)
{
    // Tasks keeps the task before it starts, so it is already listed when Start runs.
    Tasks.emplace_back(task);
    // Started at the owner's animation time, so a delay counts from now in animation time.
    task->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

void SLIDE_NODE::SetTransparency(float value, float time, float delay)
{
    // Animates SlideTransparency toward value over time after delay, flagging
    // Changed.Transparency; the TRANSPARENCY id is passed along with the slide's task list.
    StartSlideTask(new CORE::TTASK<float>(&SlideTransparency, value, time, delay, &Changed.Transparency, 0, 1.0f,
                                          TASK_ID_TRANSPARENCY, &Tasks));
}

void SLIDE_NODE::Activate()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    for (auto& player : SoundPlayers)
        player.second->OnActivate();
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->OnActivate();
    NODE::Activate();
    // Containers use ActivateAll, the slide itself NODE::Activate.
    ForEachContainer([](NODE& container) { container.ActivateAll(); });
}

void SLIDE_NODE::Deactivate()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    for (auto& player : SoundPlayers)
        player.second->OnDeactivate();
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->OnDeactivate();
    NODE::Deactivate();
    ForEachContainer([](NODE& container) { container.DeactivateAll(); });
}

void SLIDE_NODE::ClearTasks()
{
    // Groups drop their references before the slide's own tasks are cleared.
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->ClearReferences();
    NODE::ClearTasks();
}

void SLIDE_NODE::ResetOwnAnimation()
{
    // The slide resets itself first, then players and groups, then each container.
    NODE::ResetOwnAnimation();
    for (auto& player : SoundPlayers)
        player.second->OnResetAnimation();
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->OnResetAnimation();
    ForEachContainer([](NODE& container) { container.ResetAnimation(); });
}

// --- Release, copy, visiting --------------------------------------------------------------------

void SLIDE_NODE::ReleaseResources()
{
    // Held so releasing the containers or groups cannot free the slide part-way through.
    const REF_PTR<NODE> hold = HoldForScripts();
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    // The groups leave the list as the sound players leave theirs: a release made again (the
    // slide's last reference going after the manager's release) would otherwise ask the off-screen
    // registry once more for entries it no longer has.
    std::vector<HELD_REF<GROUPNODES_TRANSPARENCY>> groups;
    groups.swap(TransparencyGroups);
    for (const HELD_REF<GROUPNODES_TRANSPARENCY>& group : groups) {
        manager.DestroyTransparencyGroup(Name, group.get());
        group->ReleaseResources();
    }
    std::unordered_map<std::string, HELD_REF<NODE_OFFSCREEN>> players;
    players.swap(SoundPlayers);
    for (auto& player : players) {
        // Sound players are taken out of the manager's registry under the slide's name through the
        // same call as groups.
        manager.DestroyTransparencyGroup(Name, player.second.get());
        player.second->ReleaseResources();
    }
    players.clear();
    // Containers are held before the slots are emptied, so each is released while no slot still
    // points at it and a repeated release finds nothing.
    REF_PTR<NODE> containers[3] = {Background.get(), Content.get(), Controls.get()};
    for (HELD_REF<NODE>* slot : {&Background, &Content, &Controls})
        slot->reset();
    for (REF_PTR<NODE>& container : containers) {
        if (container)
            container->ReleaseResources();
        // The held reference goes right after release, so each container can be freed before the
        // next is released.
        container.reset();
    }
    // A saved slide lists itself among its saved states: without this it would never go.
    SavedStates.clear();
    // The slide's own children and state are released last, after every part it holds.
    NODE::ReleaseResources();
}

void SLIDE_NODE::DetachHeldItems(std::vector<REF_PTR<NODE>>& detached)
{
    // Each container moves into detached with a reference, and its slot is emptied, before the
    // base detaches its own items.
    for (HELD_REF<NODE>* slot : {&Background, &Content, &Controls}) {
        if (*slot) {
            detached.emplace_back(slot->get());
            slot->reset();
        }
    }
    NODE::DetachHeldItems(detached);
}

void SLIDE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new SLIDE_NODE(pOwner, NODE_TYPE_SLIDE));
}

void SLIDE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    // Held so the source stays alive through the whole copy, including visitors that may run
    // scripts.
    const REF_PTR<NODE> held(source);
    // The name comes from the source here, before NODE::CopyFrom is given newName.
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* slide = dynamic_cast<SLIDE_NODE*>(source);
    // A source that is not a slide gets only the node copy; players, groups and containers stay as
    // they were.
    if (slide == nullptr)
        return;
    SlideTransparency = slide->SlideTransparency;
    SlideSavedTransparency = slide->SlideSavedTransparency;
    // The saved states are copied as they stand, so the copy lists the source's saved entries.
    SavedStates = slide->SavedStates;
    SlideNumber = slide->SlideNumber;
    UpdateFunction = slide->UpdateFunction;
    MouseMoveFunction = slide->MouseMoveFunction;
    MouseDownFunction = slide->MouseDownFunction;
    MouseUpFunction = slide->MouseUpFunction;
    bClipBoxEnabled = slide->bClipBoxEnabled;

    for (const auto& entry : slide->SoundPlayers) {
        REF_PTR<NODE_OFFSCREEN> copy;
        // Each player is copied by a fresh instance of its own kind filled by the copying visitor
        // under newName.
        entry.second->CreateInstance(copy);
        VISITOR_COPY_OFFSCREEN_ITEM visitor(newName, pOwner, copy.get());
        entry.second->Accept(visitor);
        // Keyed by the copy's name: two players whose copies share a name leave only the last.
        SoundPlayers.insert_or_assign(copy->GetName(), HELD_REF<NODE_OFFSCREEN>(*this, copy.get()));
    }
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    // The source's groups are held in a list of their own before any group is created or
    // registered here.
    std::vector<REF_PTR<GROUPNODES_TRANSPARENCY>> groups; // the source's, as they stand now
    for (const HELD_REF<GROUPNODES_TRANSPARENCY>& group : slide->TransparencyGroups)
        groups.emplace_back(group.get());
    for (const REF_PTR<GROUPNODES_TRANSPARENCY>& group : groups) {
        // Creating by name replaces a group of that name already on this slide, releasing the old
        // one.
        CreateTransparencyGroup(group->GetName());
        GROUPNODES_TRANSPARENCY* copy = GetTransparencyGroup(group->GetName());
        copy->Assign(group.get());
        // Each copied group is registered with the manager under newName and the group's name.
        manager.AddOffScreenItem(copy, newName, group->GetName());
    }
    const REF_PTR<NODE> sources[3] = {slide->Background.get(), slide->Content.get(), slide->Controls.get()};
    const REF_PTR<NODE> targets[3] = {Background.get(), Content.get(), Controls.get()};
    for (int i = 0; i < 3; ++i) {
        // A part is copied only when both the source and this slide have that container.
        if (!sources[i] || !targets[i])
            continue;
        // The copy visitor fills the matching container of this slide, with this slide passed
        // along.
        VISITOR_COPY_ITEM visitor(newName, true, true, pOwner, targets[i].get(), this);
        sources[i]->AcceptSelf(visitor);
    }
}

void SLIDE_NODE::Accept(NODE_VISITOR& visitor)
{
    // Visiting the slide goes through the node's own Accept; the containers are visited only if
    // that does so.
    NODE::Accept(visitor);
}

void SLIDE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitSlide(this);
}

// --- Clip box -----------------------------------------------------------------------------------

void SLIDE_NODE::SetSlideClipBoxEnable(bool enable)
{
    bClipBoxEnabled = enable;
    // Planes 0 to 3 are switched with the box, one for each edge.
    for (int plane = 0; plane < 4; ++plane)
        SetClipPlaneEnable(plane, enable);
}

void SLIDE_NODE::SetClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum)
{
    // Only x and z are taken: a minimum of (1, 5, 2) sets x = 1 and z = 2 and leaves y as it was.
    ClipBoxMin.x = minimum.x;
    ClipBoxMin.z = minimum.z;
    ClipBoxMax.x = maximum.x;
    ClipBoxMax.z = maximum.z;
}

void SLIDE_NODE::AnimateClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, float time, float delay)
{
    // Both corners start with the same time and delay, so they move together.
    SetSlideMinPointClipBox(minimum, time, delay);
    SetSlideMaxPointClipBox(maximum, time, delay);
}

void SLIDE_NODE::SetSlideMinPointClipBox(const GEOMETRY::V3& point, float time, float delay)
{
    // Unlike SetClipBox, the task animates the whole V3, y included.
    StartSlideTask(new CORE::TTASK<GEOMETRY::V3>(&ClipBoxMin, point, time, delay, &bClipBoxMinChanged, 0, 1.0f,
                                                 TASK_ID_CLIP_MIN, &Tasks));
}

void SLIDE_NODE::SetSlideMaxPointClipBox(const GEOMETRY::V3& point, float time, float delay)
{
    StartSlideTask(new CORE::TTASK<GEOMETRY::V3>(&ClipBoxMax, point, time, delay, &bClipBoxMaxChanged, 0, 1.0f,
                                                 TASK_ID_CLIP_MAX, &Tasks));
}

// --- Groups and players -------------------------------------------------------------------------

int SLIDE_NODE::FindTransparencyGroup(const std::string& name) const
{
    // Linear search; the first group with the name wins, and -1 means none.
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        if (TransparencyGroups[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

void SLIDE_NODE::CreateTransparencyGroup(const std::string& name)
{
    // The new group is made before the search, whether or not the name is taken.
    REF_PTR<GROUPNODES_TRANSPARENCY> group(new GROUPNODES_TRANSPARENCY(name, pOwner));
    const int found = FindTransparencyGroup(name);
    if (found < 0) {
        TransparencyGroups.emplace_back(*this, group.get());
        return;
    }
    // The old group is held while it releases, and the new one takes its place at the same index.
    const REF_PTR<GROUPNODES_TRANSPARENCY> old(TransparencyGroups[static_cast<size_t>(found)].get());
    old->ReleaseResources();
    TransparencyGroups[static_cast<size_t>(found)].reset(group.get());
}

GROUPNODES_TRANSPARENCY* SLIDE_NODE::GetTransparencyGroup(const std::string& name) const
{
    const int found = FindTransparencyGroup(name);
    return found < 0 ? nullptr : TransparencyGroups[static_cast<size_t>(found)].get();
}

void SLIDE_NODE::DestroyTransparencyGroup(const std::string& name)
{
    const int found = FindTransparencyGroup(name);
    if (found < 0)
        return;
    // Held so releasing and erasing the entry cannot free the group before ReleaseResources
    // returns.
    const REF_PTR<GROUPNODES_TRANSPARENCY> group(TransparencyGroups[static_cast<size_t>(found)].get());
    group->ReleaseResources();
    // Erased after release; the groups after it shift down one index.
    TransparencyGroups.erase(TransparencyGroups.begin() + found);
}

void SLIDE_NODE::RemoveFromTransparencyGroups(NODE* item)
{
    // Every group is asked to drop the item, whether or not it holds it.
    for (size_t i = 0; i < TransparencyGroups.size(); ++i)
        TransparencyGroups[i]->RemoveItem(item);
}

void SLIDE_NODE::AddSoundPlayer(NODE_OFFSCREEN* player)
{
    // Keyed by the player's name: a second player with the same name replaces the first.
    SoundPlayers.insert_or_assign(player->GetName(), HELD_REF<NODE_OFFSCREEN>(*this, player));
}

// --- Saved active items -------------------------------------------------------------------------

void SLIDE_NODE::SaveSlide()
{
    // The previous save is cleared first, so saves never pile up.
    ClearSave();
    SaveActiveState(SavedStates);
}

void SLIDE_NODE::LoadSlide()
{
    // Restores from the last save; before any save it restores whatever SavedStates holds,
    // including states copied by CopyFrom.
    RestoreActiveState(SavedStates);
}

} // namespace GAME
