// GAME::CLIP_WINDOW_NODE (type 29, "ClipWindow"): an invisible container that shows its children
// only through a rectangular window. Everything its subtree draws, in the colour and the pick
// pass, is cut to what the main camera sees through the window, and pointer presses and releases
// reach the children only inside it. The window is a box in the item's local space whose x and z
// extents form the rectangle; scripts set and animate its corners.
//
// The cut is made with four user clip planes through the window's edges and the camera's
// position, set again before each pass, so it follows the window in perspective. Only the
// innermost clip context cuts: inside the window an enclosing slide's clip box does not apply.
//
//   auto window = app.Make<GAME::CLIP_WINDOW_NODE>("w", GEOMETRY::V3(-1, 0, -1), GEOMETRY::V3(1, 0, 1));
//   window->Link(child);
//   window->SetClipBox(GEOMETRY::V3(-2, 0, -1), GEOMETRY::V3(2, 0, 1), 0.5f, 0.0f);   // animated
#pragma once

#include <string>

#include "Core/Geometry/V3.h"
#include "SlideNodesLIB/Nodes/NodeSelection.h"

namespace GAME {

class CLIP_WINDOW_NODE : public NODESELECTION {
public:
    static constexpr int TASK_ID_CLIP_MIN = 19;
    static constexpr int TASK_ID_CLIP_MAX = 20;

    CLIP_WINDOW_NODE(const std::string& name, const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum,
                     NODE_OWNER* owner);
    // A blank window "temp" of the design screen, (-960, 0, -540) to (960, 0, 540).
    explicit CLIP_WINDOW_NODE(NODE_OWNER* owner);

    // The four passes run with the window's planes in force.
    void RenderLayer(int32_t layer) override;
    void Render(float parentAlpha, LAYER_MAP& layers) override;
    void RenderPickLayer(int32_t layer) override;
    void RenderPick(LAYER_MAP& layers) override;
    void DrawSelf() override {}
    void DrawPickSelf() override {}
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    // The window's outline projected with the main camera (polygon selection plays no part).
    bool HitTest(float x, float y) override;
    // The same with the given matrix.
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    // Presses and releases reach the children only inside the window. A move outside reaches
    // them as taken by another item, so that hovered children leave; the caller's flag stays.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    // The window taken as centred on the origin: twice the maximum x and z.
    float GetWidth() const override { return 2.0f * MaxCorner.x; }
    float GetHeight() const override { return 2.0f * MaxCorner.z; }
    // The item base's copy (the name stays the blank's), then both corners.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // The window centred on the origin afterwards, w = max(0, GetWidth + dw), then the height.
    void ResizeBy(float dw, float dh) override;

    // Corner tasks (ids 19 and 20), smoothstep, started at the application's time.
    void SetClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, float time, float delay);
    void SetMinPointClipBox(const GEOMETRY::V3& corner, float time, float delay);
    void SetMaxPointClipBox(const GEOMETRY::V3& corner, float time, float delay);

    GEOMETRY::V3 MinCorner;
    GEOMETRY::V3 MaxCorner;
    bool bMinCornerChanged = false;
    bool bMaxCornerChanged = false;

private:
    // Planes 0-3 through the window's edges and the camera, then one pass inside the context.
    template <class PASS> void WithWindowPlanes(PASS&& pass);
    // The corners (x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1) in world space.
    void WorldCorners(GEOMETRY::V3 corners[4]) const;
};

// Planes 0-3 of the item through the edges of the local rectangle minimum-maximum (x and z; y
// takes no part) and the eye, each keeping the inside: left, right, upper, lower edge.
void SetWindowClipPlanes(NODE& item, const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, const GEOMETRY::V3& eye);

} // namespace GAME
