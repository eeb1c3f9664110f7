// GAME::NODE, the base of every item of a slide: its placement and world matrix, animation tasks
// and controllers, children in draw order and the parent, script actions, activation, input
// blocking, draw layer, render state, pick ID, clip planes and user data. Its virtual operations
// are the contract between item trees and the slide manager: the per-frame update and the colour
// and pick passes (NodeUpdate.cpp), animation and transforms (NodeAnimation.cpp), pointer and key
// events with the hit tests (NodeInput.cpp), activation, visiting and copying (Node.cpp).
//
// Items live in counted references: a parent holds its children and each child keeps a counted
// reference to its parent (a served link, ItemLinks.h), so a linked tree keeps itself alive until
// ReleaseResources breaks the links, or the slide manager finds that nothing reaches it.
//
//   REF_PTR<GAME::NODE> group(new GAME::DUMMY_NODE("group", owner));
//   group->Link(child);                 // child's parent = group; appended to the children
//   group->Update(GEOMETRY::MATRIX::Identity, step, time);
//   group->Render(1.0f, layers);        // layer 0 now, other layers collected
//   for (int32_t layer : layers) group->RenderLayer(layer);
//   group->ReleaseResources();          // children released; group freed with its last holder
//
// Script calls made from inside an operation may delete or re-link any item. Every walk over the
// children therefore holds the child it calls, reads the child list by index with its size
// checked on each step and skips the null entries ReleaseResources leaves (ForEachChild); an item
// whose script runs is held for the call.
//
// A new item kind takes four things, each in one place:
//   - its type id, appended to NODE_TYPE, and its script name at the same index of the name
//     table in NodeTypes.cpp (a static_assert there ties the table to NODE_TYPE_COUNT);
//   - its operation in NODE_VISITOR, taking the class, with the default that forwards to
//     VisitNode (NodeVisitor.cpp);
//   - the class, one .h/.cpp pair in this folder, whose AcceptSelf calls that operation and
//     whose CreateInstance and CopyFrom make blank items and copies of it;
//   - its creation function in the script API (Script/Api/CreateFunctions.cpp), which makes the
//     item and registers it under its name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Controllers.h"
#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"
#include "Core/Tasks.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/ClipContext.h"
#include "SlideNodesLIB/Nodes/ItemLinks.h"
#include "SlideNodesLIB/Nodes/LayerMap.h"

namespace RENDER {
struct DRAW_ITEM;
class SHADERDATA_HUD;
class TEXTURE;
} // namespace RENDER

namespace GAME {

class GROUPNODES_TRANSPARENCY;
class NODE;
class NODE_OWNER;
class NODE_VISITOR;
class TEXTURE_CONSUMERS;

// A script call of an item: the global function of a slide's script. Set only when both names
// are non-empty; an action that is not set never fires.
struct NODE_ACTION {
    std::string Slide;
    std::string Function;

    bool IsSet() const { return !Slide.empty() && !Function.empty(); }
};

// Items by name, each held by the map's holder: a slide's saved active items. The key is the bare
// item name, so two items of one name share an entry (the first one entered).
class NODE_NAME_MAP {
public:
    explicit NODE_NAME_MAP(NODE_BASE_STATES& holder) : Holder(holder) {}
    ~NODE_NAME_MAP();
    NODE_NAME_MAP(const NODE_NAME_MAP&) = delete;
    // The other's entries, held by this map's holder.
    NODE_NAME_MAP& operator=(const NODE_NAME_MAP& other);

    // Enters the item under the name unless an item stands there.
    void AddFirst(const std::string& name, NODE* item);
    // The item under the name, or null.
    NODE* Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    void erase(const std::string& name);
    void clear();
    bool empty() const { return Entries.empty(); }
    size_t size() const { return Entries.size(); }

private:
    NODE_BASE_STATES& Holder;
    std::unordered_map<std::string, HELD_REF<NODE>> Entries;
};

// Task ids of the item operations: a new task stops the running (and later waiting) tasks of its
// id in the item's list.
enum NODE_TASK_ID : int {
    TASK_ID_POSITION = 1,
    TASK_ID_ROTATION_X = 4,
    TASK_ID_ROTATION_Y = 5,
    TASK_ID_ROTATION_Z = 6,
    TASK_ID_SCALE = 7,
    TASK_ID_TRANSPARENCY = 11,
    TASK_ID_DRAW_LAYER = 12,
    TASK_ID_MOUSE_BLOCK = 13,
    TASK_ID_KEYBOARD_BLOCK = 14,
};

// Raised by the item's tasks whenever they write their value.
struct NODE_CHANGED_FLAGS {
    bool Transparency = false;
    bool Position = false;
    bool Scale = false;
    bool RotationX = false;
    bool RotationY = false;
    bool RotationZ = false;
    bool KeyboardBlock = false;
    bool MouseBlock = false;
    bool DrawLayer = false;
};

// One level of a walk down an item tree (update, drawing, picking, events, visiting, release,
// copy). The passes recurse once per level, so their depth is bounded here for the whole program
// (everything runs on the GUI thread): Link refuses cycles and trees deeper than MAX_TREE_DEPTH,
// but an item listed by two parents may still stand deeper through one of them than Link could
// see, and a script called from inside a walk may start another. A level past MAX_WALK_DEPTH is
// not entered, so no walk runs out of stack. An item listed by two parents is also walked twice,
// and a ladder of such items doubles the walk at every rung: a walk (from the top level until it
// is back there) enters at most MAX_WALK_ENTRIES items in all, so none takes for ever either.
// A walk that meets a bound writes one error line.
class TREE_WALK_LEVEL {
public:
    static constexpr size_t MAX_WALK_DEPTH = 512;
    static constexpr size_t MAX_WALK_ENTRIES = size_t(1) << 20;

    TREE_WALK_LEVEL() : bEntered(Depth < MAX_WALK_DEPTH && Entries < MAX_WALK_ENTRIES)
    {
        if (!bEntered) {
            ReportBound();
            return;
        }
        ++Depth;
        ++Entries;
    }
    ~TREE_WALK_LEVEL()
    {
        if (bEntered && --Depth == 0) {
            Entries = 0;
            bReported = false;
        }
    }
    TREE_WALK_LEVEL(const TREE_WALK_LEVEL&) = delete;
    TREE_WALK_LEVEL& operator=(const TREE_WALK_LEVEL&) = delete;

    bool Entered() const { return bEntered; }

private:
    static void ReportBound();

    static inline size_t Depth = 0;
    static inline size_t Entries = 0;
    static inline bool bReported = false;
    bool bEntered;
};

// The children of an item, in draw order, with null entries where ReleaseResources let a child
// go. Every change of the list goes through here, so that each child knows the lists it stands
// in (one entry per place) and how many levels stand below it: Link then checks a new child
// against the new parent's side of the tree alone (its ancestors through every list that holds
// them), and a delete finds the lists that hold an item without looking through the show.
//
// The list reads like a standard container, and `npos` is its one answer for "not in the list".
// The calls that take an entry out (erase, set_null, remove_if) hand it back rather than let it go
// themselves: letting an item go may run scripts and items that read this list, and by the time
// the caller drops what it was handed (at once, as every caller does) the list is whole again.
class CHILD_LIST {
public:
    using ENTRIES = std::vector<REF_PTR<NODE>>;
    using const_iterator = ENTRIES::const_iterator;
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit CHILD_LIST(NODE& owner) : Owner(owner) {}
    // The children forget this list; the owner is going, so nothing above it is told.
    ~CHILD_LIST();
    CHILD_LIST(const CHILD_LIST&) = delete;
    CHILD_LIST& operator=(const CHILD_LIST&) = delete;

    size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    const REF_PTR<NODE>& operator[](size_t index) const { return Entries[index]; }
    const REF_PTR<NODE>& back() const { return Entries.back(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }
    const ENTRIES& Items() const { return Entries; }
    // The first place of the child, or npos.
    size_t find(const NODE* child) const;

    // The child enters at the index (at most the count); a null child enters as a null entry.
    void insert(size_t index, NODE* child);
    void insert(const_iterator at, const REF_PTR<NODE>& child) { insert(size_t(at - begin()), child.get()); }
    void push_back(const REF_PTR<NODE>& child) { insert(size(), child.get()); }
    void emplace_back(NODE* child) { insert(size(), child); }
    // The entry at the index leaves the list; the old entry comes back.
    REF_PTR<NODE> erase(size_t index);
    // The entry at the index becomes a null entry, keeping the places of the others; the old
    // entry comes back.
    REF_PTR<NODE> set_null(size_t index);
    // The first place of the child leaves the list; its index, or npos when the list does not
    // hold the child. The caller holds the child.
    size_t erase_first(const NODE* child);
    // Every entry for which pred(child) holds leaves the list (null entries are never offered);
    // the entries taken out come back.
    template <class PRED> ENTRIES remove_if(PRED&& pred)
    {
        ENTRIES removed;
        size_t kept = 0;
        for (size_t i = 0; i < Entries.size(); ++i) {
            if (Entries[i] && pred(*Entries[i]))
                removed.push_back(std::move(Entries[i]));
            else
                Entries[kept++] = std::move(Entries[i]);
        }
        Entries.resize(kept);
        for (const REF_PTR<NODE>& child : removed)
            Unlisted(*child);
        return removed;
    }
    // Every entry leaves the list; they are let go after the list is empty.
    void clear();

private:
    void Listed(NODE& child);
    void Unlisted(NODE& child);
    // One place of the owner goes from the child's listers; which of several does not matter.
    void DropPlace(NODE& child);

    NODE& Owner;
    ENTRIES Entries;
};

class NODE : public NODE_BASE_STATES {
public:
    // The deepest chain of items Link builds: an item is never linked where it would stand more
    // than this many levels below a root, or hold more than this many below itself.
    static constexpr size_t MAX_TREE_DEPTH = 200;

    // Below this, a duration, a delay, an alpha or a change counts as zero.
    static constexpr float EPSILON = 0.00001f;

    // Draws the item's pick ID and enters it in the owner's pick registry; counts the item in the
    // statistics (as a drawing item when its type is one).
    NODE(int32_t type, const std::string& name, NODE_OWNER* owner);
    // Leaves the statistics and the pick registry (when the entry is still this item's), then
    // releases what the item holds. An item with references left is the fatal report
    // "%s: destructor: refs==%d\n".
    ~NODE() override;
    NODE(const NODE&) = delete;
    NODE& operator=(const NODE&) = delete;

    // --- Name ---
    const std::string& GetName() const override { return Name; }
    void SetName(const std::string& name) override { Name = name; }

    // --- Frame: update and the drawing passes (NodeUpdate.cpp) ---
    // Tasks, controllers and rotation loops, the world matrix, then the children.
    virtual void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time);
    // Colour pass: works out the item's alpha, draws layer-0 items now and collects the other
    // layers, then passes the same parent alpha to the children.
    virtual void Render(float parentAlpha, LAYER_MAP& layers);
    // Colour pass of one draw layer: DrawSelf where the layer matches, then the children.
    virtual void RenderLayer(int32_t layer);
    // Draws the item alone in colour. Invisible items leave it empty.
    virtual void DrawSelf() = 0;
    // Pick pass: layer-0 items draw their pick colour now (whatever their alpha), other layers
    // are collected.
    virtual void RenderPick(LAYER_MAP& layers);
    virtual void RenderPickLayer(int32_t layer);
    // Draws the item alone in its pick colour.
    virtual void DrawPickSelf() = 0;
    // The colour pass without drawing: the alphas worked out and every visible item's layer
    // (layer 0 too) collected.
    virtual void CollectLayers(float parentAlpha, LAYER_MAP& layers);
    // Pushes the render state into the item's shader data; drawing classes override it.
    virtual void UpdateShaderData();

    // --- Size ---
    virtual float GetWidth() const { return 0.0f; }
    virtual float GetHeight() const { return 0.0f; }

    // --- Pointer and keys (NodeInput.cpp) ---
    // Whether the pointer position (x and y -1 to 1, y up) is on the item; false here.
    virtual bool HitTest(float x, float y);
    // The item's rectangle (w x h in its x-z plane) through the view-projection matrix given
    // instead of the main camera's: its two corners (-w/2, +h/2) and (+w/2, -h/2) span the
    // screen rectangle tested. With polygon selection, the pick colour under the point instead.
    // Never true while frozen or for a width or height of about 0. The pointer passes use HitTest.
    virtual bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection);
    // Pointer events, offered once per draw layer (`layer` is the layer of this offer). The base
    // offers them to the children from the last to the first (presses and releases until one is
    // handled, moves to all) and starts and performs drags; it never handles an event itself.
    virtual void OnMouseDown(int32_t layer, float x, float y, bool& handled);
    virtual void OnMouseUp(int32_t layer, float x, float y, bool& handled);
    virtual void OnMouseMove(int32_t layer, float x, float y, bool& handled);
    // Ends the drag of this item and, unless it ignores the pointer, of its subtree.
    virtual void ResetMouseState();
    virtual void SetDragEnable(bool enable);
    // Key events go to the children first to last; nothing handles them here.
    virtual void OnKeyDown(int32_t key);
    virtual void OnKeyUp(int32_t key);
    virtual void OnChar(int32_t character);
    virtual void BlockMouse(float time, float delay);
    virtual void BlockKeyboard(float time, float delay);

    // --- Actions and activation ---
    virtual void SetActivateAction(const std::string& slide, const std::string& function);
    virtual void SetDeactivateAction(const std::string& slide, const std::string& function);
    virtual void SetPressAction(const std::string& slide, const std::string& function);
    virtual void SetEnterAction(const std::string& slide, const std::string& function);
    virtual void SetLeaveAction(const std::string& slide, const std::string& function);
    // Clears the hover state; fires the activate action when the item was inactive.
    virtual void Activate();
    // Fires the leave action when the pointer is over the item and the deactivate action when
    // the item was active; then the item is inactive.
    virtual void Deactivate();
    virtual void ActivateAll();
    virtual void DeactivateAll();
    virtual void OnDeactivated();
    virtual void SaveActiveState(NODE_NAME_MAP& active);
    virtual void RestoreActiveState(NODE_NAME_MAP& active);
    virtual void UnregisterNames(NODE_NAME_MAP& names);

    // --- Appearance ---
    virtual void SetTransparency(float value, float time, float delay);
    virtual float GetTransparency() const { return Transparency; }
    virtual void SetSavedTransparency(float value) { SavedTransparency = value; }
    virtual float GetSavedTransparency() const { return SavedTransparency; }
    virtual void SetMultColor(const GEOMETRY::V3& color);

    // --- Tasks and animation (NodeAnimation.cpp) ---
    // Finishes every task (each writes its end value), drops them, then the children's.
    virtual void FinishTasks();
    // Drops the tasks of this item and its subtree without finishing them.
    virtual void ClearTasks();
    // Restarts the item's own animations: the rotation loops with their stored periods.
    virtual void ResetOwnAnimation();

    // --- Textures and files ---
    // The texture the item shows (a new reference in the holder), or null.
    virtual void GetTexture(RENDER::TEXTURE*& texture);
    virtual void SetSourceTexture(RENDER::TEXTURE* texture);
    // The item (or render target) whose texture this item shows; sources of both kinds drop a
    // consumer through RemoveTextureConsumer.
    virtual void SetSourceNode(NODE_BASE_STATES* source);
    virtual float GetSourceAspect() const { return 1.0f; }
    virtual bool DoesFileExist(const std::string& file) const;
    virtual void ReloadTextures() {}

    // --- Lifetime, copies and visitors ---
    // Drops the parent and the alpha source, leaves the transparency groups and every consumer
    // list that names the item, then releases every child's subtree and the child, leaving null
    // entries. Item classes give back their own resources first and then call this.
    void ReleaseResources() override;
    // Every child entry becomes a null entry; the children come back, held.
    void DetachHeldItems(std::vector<REF_PTR<NODE>>& detached) override;
    // A new blank item of the same class ("temp") with the same owner, one reference in `out`.
    virtual void CreateInstance(REF_PTR<NODE>& out) = 0;
    // Makes this blank item (from CreateInstance) a copy of the source, under the new parent.
    // An action aimed at the source's own name is aimed at `newName` in the copy. Item classes
    // set the name to the source's first, then call this, then copy their own fields.
    virtual void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName);
    // The item's own visitor operation, then every child's Accept: the subtree in pre-order.
    virtual void Accept(NODE_VISITOR& visitor);
    // The item's own visitor operation only.
    virtual void AcceptSelf(NODE_VISITOR& visitor) = 0;

    // The world matrices of the item and its subtree from the parent's, stepping nothing else
    // (no tasks, no scripts): to see a tree from another place within a frame.
    void UpdateWorldMatrices(const GEOMETRY::MATRIX& parentWorld);

    // --- Tree (NodeLinks.cpp) ---
    // The child's parent becomes this item and the child is appended. An item that has a parent
    // may be linked again (it then stands in both child lists). Refused with an error line, and
    // nothing changed: a child that is this item or one of its ancestors through any list that
    // holds them (the passes would recurse without end), a slide (only the slide manager holds
    // slides), and a link that would make a chain deeper than MAX_TREE_DEPTH. The check costs the
    // ancestors of this item, whatever the size of what is linked.
    void Link(NODE* child);
    // The same with the child inserted at `index` of the children (their count at most); false
    // when the child was refused.
    bool InsertChild(NODE* child, size_t index);
    NODE* GetParent() const { return Parent.get(); }
    // The items whose child lists hold this one, once per place it takes in them.
    const std::vector<NODE*>& GetListers() const { return Listers; }
    // The most levels below the item through its child lists (up to MAX_TREE_DEPTH + 1).
    size_t GetHeightBelow() const { return HeightBelow; }
    // How many of the children (one per place) stand how many levels high, by rising height:
    // the item's own height follows from it without a look at the children.
    struct HEIGHT_COUNT {
        size_t Height;
        size_t Count;
    };
    const std::vector<HEIGHT_COUNT>& GetChildHeights() const { return ChildHeights; }
    // Items are numbered as they are made. A choice among the items of a tree that must not
    // follow the history of its links (which lister becomes a parent) goes by this number.
    uint64_t GetCreationNumber() const { return CreationNumber; }

    // --- Activation and input interest ---
    void UpdateMouseInterest();
    bool HasMouseInterest() const { return bDragInterest || bPressInterest || bEnterInterest || bLeaveInterest; }

    // --- Pointer handling of the item classes that react to the pointer (NodeInput.cpp) ---
    // The base event (children, drag), then, unless handled, on a hit in the offer of the item's
    // own layer with some mouse interest: hover, handled.
    // `anyItem`: the item takes the event even without a mouse interest (the HTML image, which
    // keeps the pointer events on its rectangle from the items below it).
    void HandleMouseDown(int32_t layer, float x, float y, bool& handled, bool anyItem = false);
    // As HandleMouseDown, and the hit fires the press action (kind 1 with the item ID; during a
    // replay with a stop button named, only that item fires, with kind -1). The press needs no
    // matching button-down on the item.
    void HandleMouseUp(int32_t layer, float x, float y, bool& handled, bool anyItem = false);
    // The base event, then in the offer of the item's layer with some mouse interest: a hit not
    // handled yet handles the move and fires the enter action when the pointer comes over the
    // item; otherwise an item the pointer was over fires its leave action.
    void HandleMouseMove(int32_t layer, float x, float y, bool& handled, bool anyItem = false);
    // Fires the press action as a click would, without hit test, when the item is active and not
    // mouse blocked.
    void EmulateMouseClick();

    // --- Transforms and animation (NodeAnimation.cpp) ---
    const GEOMETRY::V3& GetPosition() const { return Position; }
    // Stop the tasks of the value's id (which then write nothing) and set it.
    void SetPosition(const GEOMETRY::V3& position);
    void SetScale(const GEOMETRY::V3& scale);
    void SetRotation(const GEOMETRY::V3& angles);
    // The angles; an axis whose rotation loop runs reports the angle its loop started from.
    GEOMETRY::V3 GetRotation() const;
    void Move(float time, const GEOMETRY::V3& target, float delay, int easeMode, float easeCoefficient);
    void Scale(float time, const GEOMETRY::V3& target, float delay);
    // Ignored while the axis's rotation loop runs.
    void RotateX(float time, float angle, float delay);
    void RotateY(float time, float angle, float delay);
    void RotateZ(float time, float angle, float delay);
    // The layer changes once, after delay + time.
    void SetDrawLayer(int32_t layer, float time, float delay);
    void CancelDelayedActions();
    // Continuous turns of one full turn per `period` seconds (negative: the other way); a
    // period of about 0 only stops the loop. The second argument has no effect.
    void RotateLoopXStart(float period, float unused = 0.0f);
    void RotateLoopYStart(float period, float unused = 0.0f);
    void RotateLoopZStart(float period, float unused = 0.0f);
    // Puts the axis back at its loop start angle and ends the loop.
    void RotateLoopXStop();
    void RotateLoopYStop();
    void RotateLoopZStop();
    void StartRotationLoops(const GEOMETRY::V3& periods);
    void SetRotationLoopEnable(bool enable);
    void ResetAnimation();

    // --- Render state ---
    void SetBlendFactors(int32_t source, int32_t destination);
    void SetCullFace(int32_t mode);
    const GEOMETRY::V3& GetMultColor() const { return MultColor; }
    void AddOffScreenAlphaSource(NODE_BASE_STATES* source);
    void RemoveOffScreenAlphaSource();

    // --- Transparency groups ---
    // The group enters the item's list (an entry for the same group is replaced) and the group
    // factor takes its alpha at once; Update recomputes the factor from the list every frame.
    void AddOpacityGroup(GROUPNODES_TRANSPARENCY* group);
    // Drops the first entry of the group, if any.
    void RemoveOpacityGroup(GROUPNODES_TRANSPARENCY* group);

    // --- Clip planes ---
    // The index must be 0 to 5: anything else is the fatal assertion "(idx>=0 && idx<6)".
    void SetClipPlaneEnable(int idx, bool enable);
    void SetClipPlaneByNormal(int idx, const GEOMETRY::V3& point, bool transformPoint, const GEOMETRY::V3& normal,
                              bool transformNormal);
    void SetClipPlaneByPoints(int idx, const GEOMETRY::V3& point1, bool transform1, const GEOMETRY::V3& point2,
                              bool transform2, const GEOMETRY::V3& point3, bool transform3);
    // The planes of the innermost clip context to the renderer; all six off without one.
    void ApplyClipPlanes();
    // Runs `pass` inside this item's own clip context: its planes and world matrix pushed on
    // `stack` and applied for the pass, the enclosing context applied again after it.
    template <class PASS> void WithOwnClipContext(CLIP_CONTEXT_STACK& stack, PASS&& pass)
    {
        stack.Push({ClipPlanes, WorldMatrix});
        ApplyClipPlanes();
        pass();
        stack.Pop();
        ApplyClipPlanes();
    }

    // --- User data ---
    void AddUserData(const std::string& key, const std::string& value) { UserData[key] = value; }
    // The stored value, or an empty string.
    const std::string& GetUserData(const std::string& key) const;

    // --- Pick IDs ---
    // The counter of the next pick ID (1 at start); 0xFF000000 + (counter & 0xFFFFFF) is the ID.
    static uint32_t GetPickCounter();
    static void SetPickCounter(uint32_t counter);

    NODE_OWNER* GetOwner() const override { return pOwner; }

    // --- Identity ---
    std::string Name;
    int32_t Type; // NODE_TYPE
    int32_t ItemId = -1; // handed to the script with press, enter and leave
    NODE_OWNER* pOwner;
    uint32_t PickId; // 0xAARRGGBB
    std::unordered_map<std::string, std::string> UserData;

    // --- Tree ---
    CHILD_LIST Children{*this}; // draw order; null entries after ReleaseResources
    SERVED_REF<NODE> Parent;

    // --- Placement ---
    // The placement relative to the parent: the rotation-scale rows of the local matrix, and the
    // position (its fourth row) kept as a vector so that tasks can drive it.
    GEOMETRY::MATRIX LocalMatrix = GEOMETRY::MATRIX::Identity;
    GEOMETRY::V3 Position;
    GEOMETRY::V3 ScaleFactors = GEOMETRY::V3(1.0f, 1.0f, 1.0f);
    GEOMETRY::V3 Rotation; // radians about x, y, z
    GEOMETRY::MATRIX WorldMatrix = GEOMETRY::MATRIX::Identity;
    CLIP_PLANE ClipPlanes[CLIP_PLANE_COUNT];

    // --- Animation ---
    CORE::TASK_LIST Tasks; // stepped in order; finished ones dropped by Update
    CORE::CONTROLLER_LIST Controllers;
    NODE_CHANGED_FLAGS Changed;
    REF_PTR<CORE::ROTATE_CONTROLLER> RotationLoops[3];
    GEOMETRY::V3 LoopPeriods; // seconds per turn
    GEOMETRY::V3 LoopStartAngles;
    bool bRotationLoopsEnabled = true;

    // --- Actions and activation ---
    NODE_ACTION ActivateAction;   // event kind 6
    NODE_ACTION DeactivateAction; // 7
    NODE_ACTION PressAction;      // 1
    NODE_ACTION EnterAction;      // 13
    NODE_ACTION LeaveAction;      // 14
    bool bActive = true;
    bool bFrozen = false; // no update, drawing, picking or events for the subtree

    // --- Pointer and keys ---
    bool bMouseBlocked = false;
    bool bKeyboardBlocked = false;
    bool bPointerOver = false;
    bool bDragEnabled = false;
    bool bDragging = false;
    bool bDragStarted = false; // a drag began during the current press
    GEOMETRY::V3 DragPoint;
    bool bDragInterest = false;
    bool bPressInterest = false;
    bool bEnterInterest = false;
    bool bLeaveInterest = false;
    bool bPolygonSelection = false;
    bool bOpacityMapAsSelectionMask = false;

    // --- Drawing ---
    float Transparency = 1.0f;
    float SavedTransparency = 1.0f;
    float Alpha = 0.0f;       // effective opacity of the last colour pass
    float GroupFactor = 1.0f; // product of the item's transparency groups' opacities
    HELD_REF<NODE_BASE_STATES> AlphaSource{*this}; // an off-screen item whose image gives the alpha
    // The transparency groups the item belongs to; each holds the item in turn.
    std::vector<HELD_REF<GROUPNODES_TRANSPARENCY>> OpacityGroups;
    int32_t DrawLayer = 0;
    bool bReadyToDraw = false; // set by drawing classes in Update
    bool bReadyToPick = false;
    int32_t SourceBlend = 770;      // source alpha
    int32_t DestinationBlend = 771; // one minus source alpha
    int32_t CullMode = 0;
    GEOMETRY::V3 MultColor = GEOMETRY::V3(1.0f, 1.0f, 1.0f);

protected:
    // --- The drawing contract of the drawing classes (NodeUpdate.cpp). ---
    // In Update, before the base update: whether the class has what it needs to draw this frame.
    // Works out ready-to-pick (polygon selection, mouse interest, active, not mouse blocked) and
    // raises the slide manager's pick requests for a pickable item.
    void SetReadyToDraw(bool ready);
    // True when DrawSelf is to draw now: ready to draw and not about transparent.
    bool ShouldDrawSelf() const;
    // DrawSelf of an item drawn as one HUD request: unless ShouldDrawSelf, nothing; else counts
    // the item as drawn, writes its alpha into the block's colour and hands the request to the
    // renderer. The request keeps its ranges, so drawing allocates nothing.
    bool DrawHudSelf(RENDER::SHADERDATA_HUD& block, const RENDER::DRAW_ITEM& request);
    // DrawPickSelf of such an item: the pick request, only while ready to pick.
    bool DrawHudPickSelf(const RENDER::DRAW_ITEM& request);
    // The item's render state into its colour block (multiply colour, blend factors, cull mode)
    // and its pick colour into its pick block (blend 770/771); the block modes stay the class's.
    void FillColourShaderData(RENDER::SHADERDATA_HUD& block) const;
    void FillPickShaderData(RENDER::SHADERDATA_HUD& block) const;

    // Calls action(child) for each child, first to last, holding the child for the call. A call
    // may change the list (a script deletes or re-links items): after each call the walk goes on
    // after the place where the child now stands, or from its old place when it has left the
    // list, so deleting the child or a sibling skips no other child. Null entries are skipped;
    // nothing outside the list is ever read.
    // A walk that stands MAX_WALK_DEPTH levels deep goes no further down (TREE_WALK_LEVEL).
    template <class ACTION> void ForEachChild(ACTION&& action)
    {
        const TREE_WALK_LEVEL level;
        if (!level.Entered())
            return;
        size_t next = 0;
        while (next < Children.size()) {
            const size_t at = next;
            const REF_PTR<NODE> child = Children[at];
            if (child)
                action(*child);
            const size_t now = CurrentIndexOf(child.get(), at);
            next = now == CHILD_LIST::npos ? at : now + 1;
        }
    }
    // The same from the last child to the first, as long as action(child) returns true.
    template <class ACTION> void ForEachChildReversed(ACTION&& action)
    {
        const TREE_WALK_LEVEL level;
        if (!level.Entered())
            return;
        size_t end = Children.size(); // the children before `end` are still to be visited
        while (end > 0 && !Children.empty()) {
            const size_t at = std::min(end, Children.size()) - 1;
            const REF_PTR<NODE> child = Children[at];
            if (child && !action(*child))
                return;
            const size_t now = CurrentIndexOf(child.get(), at);
            end = now == CHILD_LIST::npos ? std::min(at, Children.size()) : now;
        }
    }

    // Appends the task to the item's list and starts it at the application's time.
    void StartTask(CORE::ATASK* task);
    // Fires an action through the script calls with this item held for the call.
    void FireAction(const NODE_ACTION& action, int kind, int argument);
    // The press action of a release on the item: kind 1 with the item ID; during a replay with a
    // stop button named, only that button fires, with kind -1 (never recorded again).
    void FirePressAction();
    // A reference that keeps this item alive while a script may drop every other one. An item
    // that nobody holds yet has no reference a script could drop, and is not taken.
    REF_PTR<NODE> HoldForScripts() { return REF_PTR<NODE>(GetRefs() ? this : nullptr); }

    // Hit tests of the item classes: the pick colour under the point against the pick ID
    // (polygon selection), or the item's rectangle projected with the main camera, by its four
    // corners (its true outline) or by the two corners (-w/2, +h/2), (+w/2, -h/2) (their
    // screen-aligned box).
    bool HitsPickColor(float x, float y);
    bool HitTestProjectedCorners(float x, float y);
    bool HitTestProjectedDiagonal(float x, float y);

private:
    // Where the child stands in the list now, looked for only when it is no longer at `at`;
    // CHILD_LIST::npos when it has left the list. A null child stays at its place.
    size_t CurrentIndexOf(const NODE* child, size_t at) const;
    // A new pick ID from the counter.
    static uint32_t DrawPickId();
    CLIP_PLANE& ClipPlaneAt(int idx);
    void RotateAxis(int axis, float time, float angle, float delay, bool* changed);
    void RotateLoopStart(int axis, float period);
    void RotateLoopStop(int axis);
    void UpdateWorldMatrix(const GEOMETRY::MATRIX& parentWorld);
    // Pointer guards: presses and releases need the item unfrozen, active and not mouse blocked;
    // moves do not test the block, so a blocked item still tracks hover.
    bool TakesPresses() const { return !bFrozen && bActive && !bMouseBlocked; }
    bool TakesMoves() const { return !bFrozen && bActive; }
    bool TakesKeys() const { return !bFrozen && bActive && !bKeyboardBlocked; }
    // Where the pointer ray meets the horizontal plane through the item's world position.
    bool PointerOnDragPlane(float x, float y, GEOMETRY::V3& hit);

    size_t ListedPlaces() const override { return Listers.size(); }
    // The item leaves every consumer list that names it.
    void LeaveConsumerLists();
    // Leaves every transparency group it stands in, every entry of it.
    void LeaveOpacityGroups();

    // --- What the child lists keep up to date (NodeLinks.cpp) ---
    friend class CHILD_LIST;
    friend class TEXTURE_CONSUMERS;
    void CountChildHeight(size_t height, int delta);
    size_t HeightFromChildren() const;
    // A child entered (delta 1) or left (delta -1) one of this item's places: its height is
    // counted or no longer, and a change of this item's height goes up to every list that holds it.
    void CountChild(size_t childHeight, int delta);
    // Hands the change of the item's height (from `oldHeight`) to every list that holds it, and
    // on up as the listers' heights change in turn.
    static void PassHeightsUp(NODE& changed, size_t oldHeight);
    // The items above this one (the lists that hold it and, for a slide's container, the slide)
    // walked once each: whether `item` is among them or a cycle stands above, and the most levels
    // between this item and the top of its tree.
    struct ANCESTRY {
        bool bContains = false;
        size_t Levels = 0;
    };
    ANCESTRY AncestryOf(const NODE* item) const;
    // Why the child cannot be linked under this item; null when it can.
    const char* WhyNotLinkable(const NODE& child) const;
    // ReleaseResources of the subtree once the walks' bound is reached, without recursion.
    void ReleaseSubtreeFlat();

    std::vector<NODE*> Listers; // not counted: each lister holds this item while it lists it
    // Where the item stands in one consumer list that names it: its first and last entries there
    // (TEXTURE_CONSUMERS chains an item's entries first to last) and how many it has.
    struct CONSUMER_PLACES {
        TEXTURE_CONSUMERS* List;
        size_t First;
        size_t Last;
        size_t Count;
    };
    // Each consumer list that names the item, once; not counted, as Listers.
    std::vector<CONSUMER_PLACES> ConsumerLists;
    std::vector<HEIGHT_COUNT> ChildHeights;
    size_t HeightBelow = 0;
    uint64_t CreationNumber;
    // Set while a flat release of the subtree above works through the item: its ReleaseResources
    // then leaves the children to that release, which empties every list once all are released.
    bool bInFlatRelease = false;
};

// Whether the point lies in the quadrilateral q0, q1, q2, q3 (x, y pairs, taken in that order
// around its edge, either winding): for each corner, in one of the two triangles it forms with
// the corners that follow. Points on an edge are inside; a triangle of doubled area below 1e-5
// (coincident corners, corners on a line) makes the test false, and so does a NaN point.
bool PointInQuad(const float q0[2], const float q1[2], const float q2[2], const float q3[2], float x, float y);

// Reads up to `count` comma-separated numbers as atof does (text that is no number reads 0); when
// the text runs out, the numbers after the last one read keep their values.
void ParseFloatList(const std::string& text, float* out, int count);

} // namespace GAME
