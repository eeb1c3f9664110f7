/*
 * Detects flicks on a rectangular touch panel and fires the matching script action. A press inside
 * the rectangle on the panel's own layer records its time and position. The release, once offered
 * to the panel's own layer unhandled, passes them to FireFlick, which checks duration, distance
 * and direction. The duration and distance limits are file-level values shared by every panel, and
 * the four directions map to script events 8 onward. Dragging the panel itself stays disabled.
 */
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"

#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// Flick index n fires event 8 + n.
constexpr int EVENT_FIRST_FLICK = 8; // right; left, up and down follow
constexpr double DEGREES_PER_RADIAN = 180.0 / 3.14159265358979323846;

constexpr float FIRST_MAXIMUM_FLICK_DURATION = 0.5f;
constexpr float FIRST_MINIMUM_FLICK_DISTANCE = 0.1f;

// One setting for all panels. SetTouchPanelSettings changes it for every one.
float MaximumFlickDuration = FIRST_MAXIMUM_FLICK_DURATION;
float MinimumFlickDistance = FIRST_MINIMUM_FLICK_DISTANCE;

// Whether the angle (degrees, -180 to 180, start minus end) lies in the flick's range; the
// bounds belong to both neighbouring ranges.
bool InFlickRange(int32_t flick, double angle)
{
    switch (flick) {
    case NODE_TOUCH_PANEL::FLICK_RIGHT:
        return angle >= 135.0 || angle <= -135.0;
    case NODE_TOUCH_PANEL::FLICK_LEFT:
        return angle >= -45.0 && angle <= 45.0;
    case NODE_TOUCH_PANEL::FLICK_UP:
        return angle >= -135.0 && angle <= -45.0;
    default:
        // Every angle outside the other three ranges is taken as down.
        return angle >= 45.0 && angle <= 135.0;
    }
}

} // namespace

NODE_TOUCH_PANEL::NODE_TOUCH_PANEL(const std::string& name, float x, float y, float width, float height,
                                   NODE_OWNER* owner)
    : NODE(NODE_TYPE_TOUCH_PANEL, name, owner), Left(x), Bottom(y), Width(width), Height(height)
{
}

NODE_TOUCH_PANEL::NODE_TOUCH_PANEL(NODE_OWNER* owner) : NODE_TOUCH_PANEL("temp", 0.0f, 0.0f, 0.0f, 0.0f, owner) {}

void NODE_TOUCH_PANEL::SetTouchPanelSettings(float maximumDuration, float minimumDistance)
{
    // A minimum distance of 0 lets any quick tap count as a flick.
    MaximumFlickDuration = maximumDuration;
    MinimumFlickDistance = minimumDistance;
}

void NODE_TOUCH_PANEL::ResetTouchPanelSettings()
{
    SetTouchPanelSettings(FIRST_MAXIMUM_FLICK_DURATION, FIRST_MINIMUM_FLICK_DISTANCE);
}

void NODE_TOUCH_PANEL::SetFlickAction(FLICK flick, const std::string& slide, const std::string& function)
{
    FlickActions[flick] = {slide, function};
}

void NODE_TOUCH_PANEL::SetDragEnable(bool)
{
    // The argument is ignored, so the panel is never draggable.
    NODE::SetDragEnable(false);
}

bool NODE_TOUCH_PANEL::HitTest(float x, float y)
{
    // Inclusive bounds in pointer coordinates, where Left and Bottom are the lower-left corner.
    return x >= Left && x <= Left + Width && y >= Bottom && y <= Bottom + Height;
}

// --- Pointer ----------------------------------------------------------------------------------------

void NODE_TOUCH_PANEL::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    if (bEnabled && HitTest(x, y) && layer == DrawLayer && !handled) {
        bPressed = true;
        // The animation clock, not wall time, measures the flick duration.
        PressTime = static_cast<float>(pOwner->GetAnimationTime());
        PressX = x;
        PressY = y;
    }
    HandleMouseDown(layer, x, y, handled);
}

// The release reaches the panel once for every layer above its own before its own offer: a
// press that ended at the first of them would never flick while any higher layer exists.
void NODE_TOUCH_PANEL::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    // The panel is kept alive while a fired script runs.
    const REF_PTR<NODE> hold = HoldForScripts();
    const bool ownOffer = layer == DrawLayer && !handled;
    // Releases offered unhandled on other layers leave the press pending for the panel's own
    // offer.
    if (ownOffer || handled) {
        const bool pending = bPressed;
        bPressed = false;
        if (pending && ownOffer && bEnabled)
            FireFlick(x, y);
    }
    HandleMouseUp(layer, x, y, handled);
}

void NODE_TOUCH_PANEL::FireFlick(float x, float y)
{
    const float elapsed = static_cast<float>(pOwner->GetAnimationTime()) - PressTime;
    // This is written negated so that a NaN elapsed time also returns without a flick.
    if (!(elapsed <= MaximumFlickDuration))
        return;
    const float dx = PressX - x, dy = PressY - y;
    if (!(std::sqrt(dx * dx + dy * dy) >= MinimumFlickDistance))
        return;
    // This is the start minus the end. A release 0.3 to the right within 0.5 s gives dx = -0.3 and
    // dy = 0, so the angle is 180 and the flick is right.
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * DEGREES_PER_RADIAN;
    for (int32_t flick = 0; flick < FLICK_COUNT; ++flick) {
        // The first flick in loop order whose range holds and whose action is set fires. A
        // boundary angle such as 45 therefore falls to the neighbour when the earlier one has no
        // action.
        if (InFlickRange(flick, angle) && FlickActions[flick].IsSet()) {
            FireAction(FlickActions[flick], EVENT_FIRST_FLICK + flick, ItemId);
            return;
        }
    }
}

void NODE_TOUCH_PANEL::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseMove(layer, x, y, handled);
}

// --- Copying ----------------------------------------------------------------------------------------

void NODE_TOUCH_PANEL::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                                const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    // The source must be a touch panel, and only the assert checks it.
    auto* panel = dynamic_cast<NODE_TOUCH_PANEL*>(source);
    CORE_ASSERT(panel);
    bEnabled = panel->bEnabled;
    Left = panel->Left;
    Bottom = panel->Bottom;
    Width = panel->Width;
    Height = panel->Height;
    // A flick aimed at the source's own name follows the copy, as the item's actions do.
    for (int32_t flick = 0; flick < FLICK_COUNT; ++flick) {
        const NODE_ACTION& from = panel->FlickActions[flick];
        FlickActions[flick] = {from.Slide == panel->GetName() ? newName : from.Slide, from.Function};
    }
}

void NODE_TOUCH_PANEL::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new NODE_TOUCH_PANEL(pOwner));
}

void NODE_TOUCH_PANEL::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitTouchPanel(this);
}

} // namespace GAME
