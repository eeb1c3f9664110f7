// The item base's pointer and key events: offering them down the tree, drags, hover with the
// enter and leave actions, presses, and the hit tests of the item classes.
//
// A script fired from a handler may delete the item, its parent or its whole slide: each handler
// holds the item while it runs, and the child walks tolerate a changed child list.

#include <cmath>

#include "GameCamera.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// Event codes for FireAction. EVENT_UNRECORDED goes with the stop button's press during a scenario
// replay.
constexpr int EVENT_PRESS = 1;
constexpr int EVENT_UNRECORDED = -1;
constexpr int EVENT_ENTER = 13;
constexpr int EVENT_LEAVE = 14;

// Twice the signed area of the triangle a, b, c.
float DoubledArea(const float a[2], const float b[2], const float c[2])
{
    // This is the cross product of b−a and c−a. For a(0,0), b(1,0), c(0,1) it is 1, and for the
    // opposite order it is −1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

enum TRIANGLE_TEST { OUTSIDE, INSIDE, DEGENERATE };

// Inside when the three triangles the point forms with the sides add up to the whole.
TRIANGLE_TEST TestTriangle(const float a[2], const float b[2], const float c[2], float x, float y)
{
    const float whole = std::fabs(DoubledArea(a, b, c));
    // Written as a negated comparison so that a NaN area also counts as degenerate.
    if (!(whole >= NODE::EPSILON))
        return DEGENERATE;
    const float p[2] = {x, y};
    const float parts =
        std::fabs(DoubledArea(p, a, b)) + std::fabs(DoubledArea(p, b, c)) + std::fabs(DoubledArea(p, c, a));
    // For the triangle (0,0),(2,0),(0,2) the whole is 4. The point (0.5,0.5) gives parts 1+2+1 =
    // 4, so it is inside, while any point outside gives a larger sum. EPSILON is an absolute
    // tolerance.
    return std::fabs(whole - parts) < NODE::EPSILON ? INSIDE : OUTSIDE;
}

} // namespace

// For each starting corner, the quad is split into triangles a,b,c and a,c,d, and the point must
// lie in one of them. The starts cover both diagonals, q0–q2 and q1–q3. A degenerate triangle met
// on the way makes the whole test fail.
bool PointInQuad(const float q0[2], const float q1[2], const float q2[2], const float q3[2], float x, float y)
{
    const float* q[4] = {q0, q1, q2, q3};
    for (int i = 0; i < 4; ++i) {
        const float *a = q[i], *b = q[(i + 1) % 4], *c = q[(i + 2) % 4], *d = q[(i + 3) % 4];
        TRIANGLE_TEST test = TestTriangle(a, b, c, x, y);
        if (test == OUTSIDE)
            test = TestTriangle(a, c, d, x, y);
        if (test != INSIDE)
            return false;
    }
    return true;
}

// --- Hit tests ------------------------------------------------------------------------------------

bool NODE::HitTest(float, float)
{
    // The base item has no area and is never hit.
    return false;
}

bool NODE::HitsPickColor(float x, float y)
{
    // The pick colour under the pointer comes from this frame's pick pass and is compared with the
    // item's own pick id.
    return pOwner->GetSlideManager().GetPickColor(x, y) == PickId;
}

bool NODE::HitTestProjectedCorners(float x, float y)
{
    if (bPolygonSelection)
        return HitsPickColor(x, y);
    const float w = GetWidth() / 2, h = GetHeight() / 2;
    // The item is a GetWidth by GetHeight rectangle centred on its origin in the local x–z plane.
    // Its corners are listed in order around the edge, as PointInQuad needs.
    const GEOMETRY::V3 corners[4] = {{-w, 0, h}, {-w, 0, -h}, {w, 0, -h}, {w, 0, h}};
    CAMERA* camera = pOwner->GetCamera();
    float screen[4][2];
    for (int i = 0; i < 4; ++i)
        camera->Project(screen[i], WorldMatrix.TransformPoint(corners[i]));
    return PointInQuad(screen[0], screen[1], screen[2], screen[3], x, y);
}

bool NODE::HitTestProjectedDiagonal(float x, float y)
{
    if (bPolygonSelection)
        return HitsPickColor(x, y);
    const float w = GetWidth() / 2, h = GetHeight() / 2;
    CAMERA* camera = pOwner->GetCamera();
    float a[2], b[2];
    camera->Project(a, WorldMatrix.TransformPoint(GEOMETRY::V3(-w, 0, h)));
    camera->Project(b, WorldMatrix.TransformPoint(GEOMETRY::V3(w, 0, -h)));
    // Only two opposite corners are projected, and the test uses the screen-aligned rectangle they
    // span. For a = (−0.5,0.4) and b = (0.5,−0.4), the other corners are (−0.5,−0.4) and
    // (0.5,0.4). A rotated item is therefore tested against that box, not its outline.
    const float q1[2] = {a[0], b[1]}, q3[2] = {b[0], a[1]};
    return PointInQuad(a, q1, b, q3, x, y);
}

bool NODE::HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection)
{
    // A frozen item is never hit, not even through its pick colour.
    if (bFrozen)
        return false;
    if (bPolygonSelection)
        return HitsPickColor(x, y);
    const float w = GetWidth() / 2, h = GetHeight() / 2;
    // A flat item is rejected before any projection.
    if (std::fabs(w) < EPSILON || std::fabs(h) < EPSILON)
        return false;
    auto toScreen = [&](const GEOMETRY::V3& corner, float out[2]) {
        // Projects with the given matrix instead of the main camera, and keeps only x and y.
        const GEOMETRY::V3 p = viewProjection.TransformProjected(WorldMatrix.TransformPoint(corner));
        out[0] = p.x;
        out[1] = p.y;
    };
    float a[2], b[2];
    toScreen(GEOMETRY::V3(-w, 0, h), a);
    toScreen(GEOMETRY::V3(w, 0, -h), b);
    const float q1[2] = {a[0], b[1]}, q3[2] = {b[0], a[1]};
    return PointInQuad(a, q1, b, q3, x, y);
}

// --- Offering events down the tree; drags ---------------------------------------------------------

bool NODE::PointerOnDragPlane(float x, float y, GEOMETRY::V3& hit)
{
    CAMERA* camera = pOwner->GetCamera();
    GEOMETRY::V3 nearPoint, farPoint;
    camera->Unproject(nearPoint, GEOMETRY::V3(x, y, 0.0f));
    camera->Unproject(farPoint, GEOMETRY::V3(x, y, 1.0f));
    // The pointer ray runs from depth 0 to depth 1. It meets the horizontal plane (normal y up)
    // through the point in row 3 of the item's world matrix.
    return IntersectRayPlane(nearPoint, farPoint - nearPoint, GEOMETRY::V3(0.0f, 1.0f, 0.0f), WorldMatrix.GetRow(3),
                             hit);
}

void NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    if (!TakesPresses())
        return;
    // The hold keeps the item alive for the rest of the handler even if a fired script deletes it.
    const REF_PTR<NODE> hold = HoldForScripts();
    // Children are offered the press from last to first, and the walk stops at the first that sets
    // handled.
    ForEachChildReversed([&](NODE& child) {
        child.OnMouseDown(layer, x, y, handled);
        return !handled;
    });
    // A drag starts only when no child took the press, dragging is enabled, no drag is under way
    // and the item itself is hit.
    if (handled || !bDragEnabled || bDragStarted || !HitTest(x, y))
        return;
    GEOMETRY::V3 hit;
    // If the ray misses the plane, DragPoint keeps its old value, yet the drag still starts.
    if (PointerOnDragPlane(x, y, hit))
        DragPoint = hit;
    bDragging = bDragStarted = true;
}

void NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    if (!TakesPresses())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    ForEachChildReversed([&](NODE& child) {
        child.OnMouseUp(layer, x, y, handled);
        return !handled;
    });
}

// Moves reach every child, handled or not, so that covered items still lose the pointer. A drag
// moves the item's local x and z by the world-space travel of the pointer on the drag plane.
void NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    if (!TakesMoves())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    ForEachChildReversed([&](NODE& child) {
        child.OnMouseMove(layer, x, y, handled);
        return true;
    });
    GEOMETRY::V3 hit;
    if (!bDragging || !PointerOnDragPlane(x, y, hit))
        return;
    // With DragPoint.x at 2 and hit.x at 2.5, Position.x grows by 0.5. Height (y) never changes.
    Position.x -= DragPoint.x - hit.x;
    Position.z -= DragPoint.z - hit.z;
    // The next move measures from this point, so the motion does not build up.
    DragPoint = hit;
}

void NODE::ResetMouseState()
{
    bDragging = bDragStarted = false;
    // Children are reset only while this item is active and not mouse-blocked.
    if (bActive && !bMouseBlocked)
        ForEachChild([](NODE& child) { child.ResetMouseState(); });
}

// --- The item classes' handlers -------------------------------------------------------------------

void NODE::HandleMouseDown(int32_t layer, float x, float y, bool& handled, bool anyItem)
{
    if (!TakesPresses())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    // Calls the base walk directly, so children and drag handling run even if a class overrides
    // OnMouseDown.
    NODE::OnMouseDown(layer, x, y, handled);
    // The press is claimed only on the item's own draw layer, when the item is hit, and, unless
    // anyItem is set, only with mouse interest.
    if (!handled && layer == DrawLayer && (anyItem || HasMouseInterest()) && HitTest(x, y)) {
        bPointerOver = true;
        handled = true;
    }
}

void NODE::HandleMouseUp(int32_t layer, float x, float y, bool& handled, bool anyItem)
{
    if (!TakesPresses())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseUp(layer, x, y, handled);
    if (handled || layer != DrawLayer || !(anyItem || HasMouseInterest()) || !HitTest(x, y))
        return;
    bPointerOver = true;
    handled = true;
    // The press action fires only after the release has been claimed and bPointerOver set.
    FirePressAction();
}

void NODE::FirePressAction()
{
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    const std::string& stopButton = manager.GetStopButtonName();
    // During a replay with a named stop button, only that item fires, with EVENT_UNRECORDED. Every
    // other item fires nothing, not even EVENT_PRESS.
    if (manager.IsScenarioPlaying() && !stopButton.empty()) {
        if (Name == stopButton)
            FireAction(PressAction, EVENT_UNRECORDED, ItemId);
        return;
    }
    FireAction(PressAction, EVENT_PRESS, ItemId);
}

void NODE::HandleMouseMove(int32_t layer, float x, float y, bool& handled, bool anyItem)
{
    if (!TakesMoves())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseMove(layer, x, y, handled);
    // Off the item's layer, or without interest, the hover state is left as it is, and no enter or
    // leave fires.
    if (!(anyItem || HasMouseInterest()) || layer != DrawLayer)
        return;
    if (!handled && HitTest(x, y)) {
        handled = true;
        // Enter fires once per stay: further moves over the item only keep handled set.
        if (!bPointerOver) {
            FireAction(EnterAction, EVENT_ENTER, ItemId);
            bPointerOver = true;
        }
    } else if (bPointerOver) {
        FireAction(LeaveAction, EVENT_LEAVE, ItemId);
        bPointerOver = false;
    }
}

void NODE::EmulateMouseClick()
{
    // Fires the press without a hit test, layer check or stop-button rule, but honours the active
    // and mouse-block flags.
    if (bActive && !bMouseBlocked)
        FireAction(PressAction, EVENT_PRESS, ItemId);
}

// --- Keys -------------------------------------------------------------------------------------------

void NODE::OnKeyDown(int32_t key)
{
    // Keys reach every child, with no handled flag to stop the walk.
    if (TakesKeys())
        ForEachChild([&](NODE& child) { child.OnKeyDown(key); });
}

void NODE::OnKeyUp(int32_t key)
{
    if (TakesKeys())
        ForEachChild([&](NODE& child) { child.OnKeyUp(key); });
}

void NODE::OnChar(int32_t character)
{
    if (TakesKeys())
        ForEachChild([&](NODE& child) { child.OnChar(character); });
}

} // namespace GAME
