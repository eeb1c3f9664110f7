// The item base: life cycle, activation, copying, visiting, user data, render state and clip
// planes. The tree links are in NodeLinks.cpp.

#include "SlideNodesLIB/Nodes/Node.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/PickRegistry.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

// The next pick ID's counter, for the whole program.
uint32_t pickCounter = 1;

// The creation number of the next item, for the whole program.
uint64_t itemsMade = 0;

// Event kinds handed to the script with each fired action; the field comments of the actions in
// Node.h give the same numbers.
constexpr int EVENT_ACTIVATE = 6;
constexpr int EVENT_DEACTIVATE = 7;
constexpr int EVENT_LEAVE = 14;

// Keeps the item statistics balanced: the constructor counts +1 and the destructor -1 for the
// item's type, and CopyFrom moves an item from its old type's counts to the new one's.
void CountItem(int32_t type, int32_t delta)
{
    NODE_STATISTICS& statistics = NODE_STATISTICS::Get();
    statistics.Items += delta;
    if (IsDrawingNodeType(type))
        statistics.DrawingItems += delta;
}

} // namespace

// --- Names kept by a slide -----------------------------------------------------------------------

NODE_NAME_MAP::~NODE_NAME_MAP() = default;

// Builds the new entries apart, each held by this map's holder, before swapping. An item listed in
// both maps therefore gains its new hold before the old one is dropped. Self-assignment returns at
// once.
NODE_NAME_MAP& NODE_NAME_MAP::operator=(const NODE_NAME_MAP& other)
{
    if (this == &other)
        return *this;
    std::unordered_map<std::string, HELD_REF<NODE>> entries;
    for (const auto& [name, item] : other.Entries)
        entries.emplace(name, HELD_REF<NODE>(Holder, item.get()));
    Entries.swap(entries); // the old entries go after the new ones are held
    return *this;
}

// try_emplace adds an empty entry only for a new name. The reset runs only while that entry is
// empty, so the first item entered under a name stays. A null item leaves an empty entry, which
// Find reports as null.
void NODE_NAME_MAP::AddFirst(const std::string& name, NODE* item)
{
    HELD_REF<NODE>& entry = Entries.try_emplace(name, Holder).first->second;
    if (!entry)
        entry.reset(item);
}

NODE* NODE_NAME_MAP::Find(const std::string& name) const
{
    const auto found = Entries.find(name);
    return found == Entries.end() ? nullptr : found->second.get();
}

// A name that is not in the map changes nothing.
void NODE_NAME_MAP::erase(const std::string& name)
{
    const auto found = Entries.find(name);
    if (found == Entries.end())
        return;
    const HELD_REF<NODE> leaving = std::move(found->second); // let go once the map is whole
    Entries.erase(found);
}

// The entries move into a local map and are released when it is destroyed, after Entries is
// already empty.
void NODE_NAME_MAP::clear()
{
    std::unordered_map<std::string, HELD_REF<NODE>> leaving;
    leaving.swap(Entries);
}

// Each item takes the next creation number and a new pick ID from the program-wide counters. The
// owner must be non-null because its pick registry is used here and in the destructor.
NODE::NODE(int32_t type, const std::string& name, NODE_OWNER* owner)
    : Name(name), Type(type), pOwner(owner), PickId(DrawPickId()), CreationNumber(itemsMade++)
{
    CORE_ASSERT(owner);
    CountItem(Type, 1);
    pOwner->GetSlideManager().GetPickRegistry().Register(PickId, this);
}

// The controllers are released one by one here; the other members give their references back on
// their own.
NODE::~NODE()
{
    CountItem(Type, -1);
    pOwner->GetSlideManager().GetPickRegistry().Unregister(PickId, this);
    for (CORE::CONTROLLER*& controller : Controllers)
        ReleaseRef(controller);
    // The remaining members (tasks, children, parent, loops, alpha source) give their references
    // back as they are destroyed.
}

// The counter's low 24 bits become the red, green and blue bytes, with alpha 1. For example,
// counter 0x010203 gives red 1/255, green 2/255 and blue 3/255, which packs to 0xFF010203. The
// post-increment leaves the counter at the next ID.
uint32_t NODE::DrawPickId()
{
    const uint32_t c = pickCounter++;
    const FRGBA color(static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
                      static_cast<float>(c & 255) / 255.0f, 1.0f);
    return PackColorARGB(color);
}

uint32_t NODE::GetPickCounter()
{
    return pickCounter;
}

// Changes only the IDs drawn later; the IDs already registered stay as they are.
void NODE::SetPickCounter(uint32_t counter)
{
    pickCounter = counter;
}

// The item's own operation comes before its children's, so a visitor sees the subtree in
// pre-order.
void NODE::Accept(NODE_VISITOR& visitor)
{
    AcceptSelf(visitor);
    ForEachChild([&](NODE& child) { child.Accept(visitor); });
}

// --- Activation -----------------------------------------------------------------------------------

void NODE::FireAction(const NODE_ACTION& action, int kind, int argument)
{
    // An action with an empty slide or function name does nothing.
    if (!action.IsSet())
        return;
    // A copy of the names: the script may change the action, or drop the item.
    const REF_PTR<NODE> hold = HoldForScripts();
    const NODE_ACTION call = action;
    // The script receives the slide, function, event kind and argument from the local copy, never
    // from the item's own field.
    pOwner->GetScriptCalls().FireSlideEvent(call.Slide, call.Function, kind, argument);
}

// bActive is set only after the action fires, so a script run by the activate action still sees
// the item as inactive.
void NODE::Activate()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    bPointerOver = false;
    if (!bActive)
        FireAction(ActivateAction, EVENT_ACTIVATE, -1);
    bActive = true;
}

// The leave action fires first, with the item ID as its argument, and only then the deactivate
// action. Each flag is cleared after its action has run.
void NODE::Deactivate()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    if (bPointerOver) {
        FireAction(LeaveAction, EVENT_LEAVE, ItemId);
        bPointerOver = false;
    }
    if (bActive)
        FireAction(DeactivateAction, EVENT_DEACTIVATE, -1);
    bActive = false;
}

// The item is activated before its children, and the hold keeps it alive through the child walk.
void NODE::ActivateAll()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    Activate();
    ForEachChild([](NODE& child) { child.ActivateAll(); });
}

void NODE::DeactivateAll()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    Deactivate();
    ForEachChild([](NODE& child) { child.DeactivateAll(); });
}

// The base does nothing for itself and passes the call to its children.
void NODE::OnDeactivated()
{
    ForEachChild([](NODE& child) { child.OnDeactivated(); });
}

// Entries are keyed by name, so of several active items sharing a name only the first one met is
// saved.
void NODE::SaveActiveState(NODE_NAME_MAP& active)
{
    if (bActive)
        active.AddFirst(Name, this);
    ForEachChild([&](NODE& child) { child.SaveActiveState(active); });
}

// Activates every item whose name appears in the map, whichever item was saved. Items not named
// are left as they are; none is deactivated here.
void NODE::RestoreActiveState(NODE_NAME_MAP& active)
{
    if (active.Contains(Name))
        Activate();
    ForEachChild([&](NODE& child) { child.RestoreActiveState(active); });
}

// Erasing by name also removes an entry that another item of the same name had made.
void NODE::UnregisterNames(NODE_NAME_MAP& names)
{
    names.erase(Name);
    ForEachChild([&](NODE& child) { child.UnregisterNames(names); });
}

// --- Actions and mouse interest -------------------------------------------------------------------

void NODE::SetDeactivateAction(const std::string& slide, const std::string& function)
{
    DeactivateAction = {slide, function};
}

void NODE::SetActivateAction(const std::string& slide, const std::string& function)
{
    ActivateAction = {slide, function};
}

// Only the press, enter and leave actions affect pointer interest, so only these setters recompute
// it.
void NODE::SetPressAction(const std::string& slide, const std::string& function)
{
    PressAction = {slide, function};
    UpdateMouseInterest();
}

void NODE::SetEnterAction(const std::string& slide, const std::string& function)
{
    EnterAction = {slide, function};
    UpdateMouseInterest();
}

void NODE::SetLeaveAction(const std::string& slide, const std::string& function)
{
    LeaveAction = {slide, function};
    UpdateMouseInterest();
}

void NODE::SetDragEnable(bool enable)
{
    bDragEnabled = enable;
    UpdateMouseInterest();
}

// Each interest flag reads only whether the function name is non-empty; it does not use IsSet.
void NODE::UpdateMouseInterest()
{
    bDragInterest = bDragEnabled;
    bPressInterest = !PressAction.Function.empty();
    bEnterInterest = !EnterAction.Function.empty();
    bLeaveInterest = !LeaveAction.Function.empty();
}

// --- Copying --------------------------------------------------------------------------------------

void NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string&)
{
    const REF_PTR<NODE> held(source);
    const REF_PTR<NODE> parent(newParent);

    // An action aimed at the source's own slide follows the copy to its new name.
    auto copyAction = [&](NODE_ACTION& to, const NODE_ACTION& from) {
        // Example: for a source named "A", an action aimed at slide "A" is aimed at newName in the
        // copy, while an action aimed at any other slide keeps its slide name.
        to.Slide = from.Slide == source->GetName() ? newName : from.Slide;
        to.Function = from.Function;
    };
    copyAction(ActivateAction, source->ActivateAction);
    copyAction(DeactivateAction, source->DeactivateAction);
    copyAction(PressAction, source->PressAction);
    copyAction(EnterAction, source->EnterAction);
    copyAction(LeaveAction, source->LeaveAction);

    pOwner = source->pOwner;
    // Changing the type moves the item's statistics from the old type's counts to the new type's.
    if (Type != source->Type) {
        CountItem(Type, -1);
        Type = source->Type;
        CountItem(Type, 1);
    }
    LocalMatrix = source->LocalMatrix;
    Position = source->Position;
    WorldMatrix = source->WorldMatrix;
    Parent.reset(parent.get());

    Transparency = source->Transparency;
    // The copy is not placed in any of the source's transparency groups, so its factor starts at
    // 1.
    GroupFactor = 1.0f;
    SavedTransparency = source->SavedTransparency;
    AlphaSource = source->AlphaSource;

    for (int axis = 0; axis < 3; ++axis) {
        // Each clone drives the copy's own Rotation, not the source's.
        if (source->RotationLoops[axis]) {
            CORE::ROTATE_CONTROLLER* loop = source->RotationLoops[axis]->Clone(&Rotation);
            RotationLoops[axis].reset(loop);
            loop->Release(); // the reference Clone gave; the holder keeps its own
        }
    }

    SourceBlend = source->SourceBlend;
    DestinationBlend = source->DestinationBlend;
    CullMode = source->CullMode;
    ItemId = source->ItemId;
    DrawLayer = source->DrawLayer;
    LoopPeriods = source->LoopPeriods;
    LoopStartAngles = source->LoopStartAngles;
    bDragEnabled = source->bDragEnabled;
    // The copy does not inherit a drag in progress.
    bDragging = false;
    bDragStarted = false;

    ScaleFactors = source->ScaleFactors;
    Rotation = source->Rotation;
    bActive = source->bActive;
    bMouseBlocked = source->bMouseBlocked;
    bKeyboardBlocked = source->bKeyboardBlocked;
    bPointerOver = source->bPointerOver;
    bRotationLoopsEnabled = source->bRotationLoopsEnabled;
    Changed = source->Changed;

    // The copy gets a fresh pick ID so the pick pass can tell it apart from the source. The old ID
    // is unregistered first.
    PICK_REGISTRY& registry = pOwner->GetSlideManager().GetPickRegistry();
    registry.Unregister(PickId, this);
    PickId = DrawPickId();
    registry.Register(PickId, this);

    bOpacityMapAsSelectionMask = source->bOpacityMapAsSelectionMask;
    bPolygonSelection = source->bPolygonSelection;
    if (source != this)
        UserData = source->UserData;
    bFrozen = source->bFrozen;
    for (int i = 0; i < CLIP_PLANE_COUNT; ++i)
        ClipPlanes[i] = source->ClipPlanes[i];
    MultColor = source->MultColor;

    // Interest is recomputed from the copied actions and drag flag, not copied from the source.
    UpdateMouseInterest();
}

// --- Render state ---------------------------------------------------------------------------------

void NODE::SetMultColor(const GEOMETRY::V3& color)
{
    // Each render-state setter stores its value and pushes it through UpdateShaderData, which
    // drawing classes override.
    MultColor = color;
    UpdateShaderData();
}

void NODE::SetBlendFactors(int32_t source, int32_t destination)
{
    SourceBlend = source;
    DestinationBlend = destination;
    UpdateShaderData();
}

void NODE::SetCullFace(int32_t mode)
{
    CullMode = mode;
    UpdateShaderData();
}

void NODE::AddOffScreenAlphaSource(NODE_BASE_STATES* source)
{
    // Any earlier alpha source is replaced.
    AlphaSource.reset(source);
    UpdateShaderData();
}

void NODE::AddOpacityGroup(GROUPNODES_TRANSPARENCY* group)
{
    // The group is held while the list changes. Example: an item whose factor is 1 that joins a
    // group with alpha 0.5 gets a factor of 0.5 at once.
    const REF_PTR<GROUPNODES_TRANSPARENCY> held(group);
    const auto found =
        std::find_if(OpacityGroups.begin(), OpacityGroups.end(),
                     [&](const HELD_REF<GROUPNODES_TRANSPARENCY>& entry) { return entry.get() == group; });
    if (found != OpacityGroups.end())
        found->reset(group);
    else
        OpacityGroups.emplace_back(*this, group);
    GroupFactor *= group->Alpha;
}

void NODE::RemoveOpacityGroup(GROUPNODES_TRANSPARENCY* group)
{
    const auto found =
        std::find_if(OpacityGroups.begin(), OpacityGroups.end(),
                     [&](const HELD_REF<GROUPNODES_TRANSPARENCY>& entry) { return entry.get() == group; });
    if (found == OpacityGroups.end())
        return;
    const REF_PTR<GROUPNODES_TRANSPARENCY> leaving(group); // let go once the list has closed up
    OpacityGroups.erase(found);
}

void NODE::LeaveOpacityGroups()
{
    // Each turn takes the last entry and holds its group. The group drops every entry of this
    // item, then this item drops its entry, until the list is empty.
    while (!OpacityGroups.empty()) {
        const REF_PTR<GROUPNODES_TRANSPARENCY> group(OpacityGroups.back().get());
        group->RemoveEveryEntry(this);
        RemoveOpacityGroup(group.get());
    }
}

void NODE::RemoveOffScreenAlphaSource()
{
    AlphaSource.reset();
    UpdateShaderData();
}

// Items that do not draw have no shader data, so the base does nothing.
void NODE::UpdateShaderData() {}

// --- Clip planes ----------------------------------------------------------------------------------

CLIP_PLANE& NODE::ClipPlaneAt(int idx)
{
    // The expression is the text of the fatal report: kept as written.
    // clang-format off
    CORE_ASSERT(idx>=0 && idx<6);
    // clang-format on
    return ClipPlanes[idx];
}

void NODE::SetClipPlaneEnable(int idx, bool enable)
{
    // The clip-plane setters only store their values; nothing reaches the renderer until
    // ApplyClipPlanes.
    ClipPlaneAt(idx).bEnabled = enable;
}

void NODE::SetClipPlaneByNormal(int idx, const GEOMETRY::V3& point, bool transformPoint, const GEOMETRY::V3& normal,
                                bool transformNormal)
{
    CLIP_PLANE& plane = ClipPlaneAt(idx);
    plane.Mode = CLIP_PLANE::POINT_NORMAL;
    plane.Point1 = point;
    plane.bTransformPoint1 = transformPoint;
    plane.Normal = normal;
    plane.bTransformNormal = transformNormal;
}

void NODE::SetClipPlaneByPoints(int idx, const GEOMETRY::V3& point1, bool transform1, const GEOMETRY::V3& point2,
                                bool transform2, const GEOMETRY::V3& point3, bool transform3)
{
    CLIP_PLANE& plane = ClipPlaneAt(idx);
    plane.Mode = CLIP_PLANE::THROUGH_POINTS;
    plane.Point1 = point1;
    plane.bTransformPoint1 = transform1;
    plane.Point2 = point2;
    plane.bTransformPoint2 = transform2;
    plane.Point3 = point3;
    plane.bTransformPoint3 = transform3;
}

// Uses the planes and world matrix of the innermost clip context, which need not be this item's. A
// point flagged for transform is carried into that context's world space; an unflagged point is
// used as given. Example: the point (0,0,0) with its flag set becomes the world matrix's
// translation.
void NODE::ApplyClipPlanes()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    const CLIP_CONTEXT_STACK& stack = pOwner->GetClipContextStack();
    if (stack.IsEmpty()) {
        for (int i = 0; i < CLIP_PLANE_COUNT; ++i)
            render->DisableClipPlane(i);
        return;
    }
    const CLIP_CONTEXT& context = stack.Innermost();
    const GEOMETRY::MATRIX& world = context.World;
    auto place = [&](const GEOMETRY::V3& point, bool transform) {
        return transform ? world.TransformPoint(point) : point;
    };
    for (int i = 0; i < CLIP_PLANE_COUNT; ++i) {
        const CLIP_PLANE& plane = context.pPlanes[i];
        if (!plane.bEnabled) {
            render->DisableClipPlane(i);
        } else if (plane.Mode == CLIP_PLANE::POINT_NORMAL) {
            const GEOMETRY::V3 normal =
                plane.bTransformNormal ? Normalize(world.TransformVector(plane.Normal)) : plane.Normal;
            render->SetClipPlaneFromPointNormal(i, place(plane.Point1, plane.bTransformPoint1), normal);
        } else {
            render->SetClipPlaneFromPoints(i, place(plane.Point1, plane.bTransformPoint1),
                                           place(plane.Point2, plane.bTransformPoint2),
                                           place(plane.Point3, plane.bTransformPoint3));
        }
    }
}

// --- User data and the rest of the interface --------------------------------------------------------

const std::string& NODE::GetUserData(const std::string& key) const
{
    // A missing key returns a reference to a static empty string.
    static const std::string empty;
    const auto found = UserData.find(key);
    return found == UserData.end() ? empty : found->second;
}

void NODE::GetTexture(RENDER::TEXTURE*& texture)
{
    // The base shows no texture.
    texture = nullptr;
}

void NODE::SetSourceTexture(RENDER::TEXTURE*) {}

void NODE::SetSourceNode(NODE_BASE_STATES*) {}

bool NODE::DoesFileExist(const std::string&) const
{
    return false;
}

// Example: "1,2" with count 3 stores 1 and 2 and leaves out[2] unchanged. "1,2,3" with count 2
// stores 1 and 2 and ignores the rest. Empty text stores 0 in out[0].
void ParseFloatList(const std::string& text, float* out, int count)
{
    size_t position = 0;
    for (int i = 0; i < count; ++i) {
        const size_t comma = text.find(',', position);
        out[i] = static_cast<float>(std::atof(text.substr(position, comma - position).c_str()));
        if (comma == std::string::npos)
            return;
        position = comma + 1;
    }
}

} // namespace GAME
