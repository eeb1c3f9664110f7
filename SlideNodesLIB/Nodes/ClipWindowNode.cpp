/*
 * Clips its subtree to the box between two corners in its x-z plane. It uses four planes through
 * the camera's eye and the box edges, set again before each pass. The same corners, moved by the
 * world matrix and projected, make the hit test. Presses and releases reach the selection base
 * only over the window, and moves off it reach the base already marked handled.
 */
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "GameCamera.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

void SetWindowClipPlanes(NODE& item, const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, const GEOMETRY::V3& eye)
{
    // Only x and z of the corners are used. The edges lie at y 0 in item space (flag true) while
    // the eye stands in the world (flag false), so each plane passes through the eye and one edge.
    const float x0 = minimum.x, z0 = minimum.z, x1 = maximum.x, z1 = maximum.z;
    const GEOMETRY::V3 topLeft(x0, 0.0f, z1), bottomLeft(x0, 0.0f, z0), topRight(x1, 0.0f, z1),
        bottomRight(x1, 0.0f, z0);
    // The order of the points decides which side of each plane is kept.
    item.SetClipPlaneByPoints(0, topLeft, true, eye, false, bottomLeft, true);
    // Plane 1 holds the eye and the right edge; for the blank window that edge is at x 960, with z
    // from -540 to 540.
    item.SetClipPlaneByPoints(1, topRight, true, bottomRight, true, eye, false);
    item.SetClipPlaneByPoints(2, topLeft, true, topRight, true, eye, false);
    item.SetClipPlaneByPoints(3, bottomLeft, true, eye, false, bottomRight, true);
}

CLIP_WINDOW_NODE::CLIP_WINDOW_NODE(const std::string& name, const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum,
                                   NODE_OWNER* owner)
    : NODESELECTION(NODE_TYPE_CLIP_WINDOW, name, owner), MinCorner(minimum), MaxCorner(maximum)
{
}

// A blank window is 1920 by 1080, centred on the origin.
CLIP_WINDOW_NODE::CLIP_WINDOW_NODE(NODE_OWNER* owner)
    : CLIP_WINDOW_NODE("temp", GEOMETRY::V3(-960.0f, 0.0f, -540.0f), GEOMETRY::V3(960.0f, 0.0f, 540.0f), owner)
{
}

// --- Passes ---------------------------------------------------------------------------------------

template <class PASS> void CLIP_WINDOW_NODE::WithWindowPlanes(PASS&& pass)
{
    // Rebuilt before every pass from the current corners and camera, so animated corners and
    // camera moves change the cut at once.
    SetWindowClipPlanes(*this, MinCorner, MaxCorner, pOwner->GetCamera()->GetRow(3));
    // Only planes 0 to 3 are enabled here; planes 4 and 5 keep whatever state the item has.
    for (int plane = 0; plane < 4; ++plane)
        SetClipPlaneEnable(plane, true);
    WithOwnClipContext(pOwner->GetClipContextStack(), pass);
}

void CLIP_WINDOW_NODE::Render(float parentAlpha, LAYER_MAP& layers)
{
    WithWindowPlanes([&] { NODESELECTION::Render(parentAlpha, layers); });
}

void CLIP_WINDOW_NODE::RenderLayer(int32_t layer)
{
    WithWindowPlanes([&] { NODESELECTION::RenderLayer(layer); });
}

void CLIP_WINDOW_NODE::RenderPick(LAYER_MAP& layers)
{
    WithWindowPlanes([&] { NODESELECTION::RenderPick(layers); });
}

void CLIP_WINDOW_NODE::RenderPickLayer(int32_t layer)
{
    WithWindowPlanes([&] { NODESELECTION::RenderPickLayer(layer); });
}

void CLIP_WINDOW_NODE::SetDragEnable(bool)
{
    NODESELECTION::SetDragEnable(false);
}

// --- Hit tests and pointer ------------------------------------------------------------------------

void CLIP_WINDOW_NODE::WorldCorners(GEOMETRY::V3 corners[4]) const
{
    const float x0 = MinCorner.x, y0 = MinCorner.y, z0 = MinCorner.z, x1 = MaxCorner.x, z1 = MaxCorner.z;
    // All four corners take the minimum's y. They go round the box in order: top left, bottom
    // left, bottom right, top right.
    const GEOMETRY::V3 local[4] = {{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}};
    for (int i = 0; i < 4; ++i)
        corners[i] = WorldMatrix.TransformPoint(local[i]);
}

bool CLIP_WINDOW_NODE::HitTest(float x, float y)
{
    GEOMETRY::V3 corners[4];
    WorldCorners(corners);
    CAMERA* camera = pOwner->GetCamera();
    float screen[4][2];
    for (int i = 0; i < 4; ++i)
        camera->Project(screen[i], corners[i]);
    return PointInQuad(screen[0], screen[1], screen[2], screen[3], x, y);
}

bool CLIP_WINDOW_NODE::HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection)
{
    GEOMETRY::V3 corners[4];
    WorldCorners(corners);
    float screen[4][2];
    for (int i = 0; i < 4; ++i) {
        // Only x and y of the projected point are kept; depth plays no part.
        const GEOMETRY::V3 projected = viewProjection.TransformProjected(corners[i]);
        screen[i][0] = projected.x;
        screen[i][1] = projected.y;
    }
    return PointInQuad(screen[0], screen[1], screen[2], screen[3], x, y);
}

void CLIP_WINDOW_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    // A press outside the window never reaches the selection base or the items inside it.
    if (!bFrozen && bActive && !bMouseBlocked && HitTest(x, y))
        NODESELECTION::OnMouseDown(layer, x, y, handled);
}

void CLIP_WINDOW_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    if (!bFrozen && bActive && !bMouseBlocked && HitTest(x, y))
        NODESELECTION::OnMouseUp(layer, x, y, handled);
}

void CLIP_WINDOW_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen || !bActive)
        return;
    // Off the window, a temporary flag set true goes down, so items inside treat the move as taken
    // while the caller's flag stays as it was. A button inside then shows normal and fires leave.
    if (!handled && !HitTest(x, y)) {
        bool taken = true;
        NODESELECTION::OnMouseMove(layer, x, y, taken);
        return;
    }
    NODESELECTION::OnMouseMove(layer, x, y, handled);
}

// --- Size and corners -----------------------------------------------------------------------------

void CLIP_WINDOW_NODE::ResizeBy(float dw, float dh)
{
    // The box is recentred on the origin whatever its old place. A width of 120 gives x from -60
    // to 60, and a negative sum gives 0. The y values are left alone.
    const float width = std::max(0.0f, GetWidth() + dw);
    MinCorner.x = -width / 2;
    MaxCorner.x = width / 2;
    const float height = std::max(0.0f, GetHeight() + dh);
    MinCorner.z = -height / 2;
    MaxCorner.z = height / 2;
}

void CLIP_WINDOW_NODE::SetClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, float time, float delay)
{
    // Two tasks with the same time and delay, one per corner, each with its own task id.
    SetMinPointClipBox(minimum, time, delay);
    SetMaxPointClipBox(maximum, time, delay);
}

void CLIP_WINDOW_NODE::SetMinPointClipBox(const GEOMETRY::V3& corner, float time, float delay)
{
    // MinCorner is read at each pass, so the clip follows the task as it moves the corner.
    StartTask(new CORE::TTASK<GEOMETRY::V3>(&MinCorner, corner, time, delay, &bMinCornerChanged, 0, 1.0f,
                                            TASK_ID_CLIP_MIN, &Tasks));
}

void CLIP_WINDOW_NODE::SetMaxPointClipBox(const GEOMETRY::V3& corner, float time, float delay)
{
    StartTask(new CORE::TTASK<GEOMETRY::V3>(&MaxCorner, corner, time, delay, &bMaxCornerChanged, 0, 1.0f,
                                            TASK_ID_CLIP_MAX, &Tasks));
}

// --- Copying --------------------------------------------------------------------------------------

void CLIP_WINDOW_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                                const std::string& copySlideName)
{
    // The base copy runs first, then the corners. The planes need no copy because they are rebuilt
    // each pass.
    NODESELECTION::CopyFrom(source, newParent, newName, copySlideName);
    auto* window = dynamic_cast<CLIP_WINDOW_NODE*>(source);
    CORE_ASSERT(window);
    MinCorner = window->MinCorner;
    MaxCorner = window->MaxCorner;
}

void CLIP_WINDOW_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new CLIP_WINDOW_NODE(pOwner));
}

void CLIP_WINDOW_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitClipWindow(this);
}

} // namespace GAME
