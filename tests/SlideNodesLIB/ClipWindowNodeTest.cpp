// The clip window: a child larger than the window drawn and picked only inside it (also inside a
// slide that clips), pointer events kept from the children outside it, its size and its corner
// tasks.
//
// The harness camera stands at (0, -4, 0) looking along +y: the world point (x, 0, z) is at the
// pointer position (x / 4, z / 4).

#include <gtest/gtest.h>

#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::CLIP_WINDOW_NODE;
using GAME::SOLID_NODE;
using GEOMETRY::V3;
using Log = std::vector<std::string>;

constexpr uint32_t RED = 0xFF0000u;
constexpr uint32_t BACKGROUND = 0u;
constexpr uint32_t NOTHING = 0xFF000000u;

class ClipWindowNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
        window = app.Make<CLIP_WINDOW_NODE>("w", V3(-1, 0, -1), V3(1, 0, 1)).get();
        slide->Link(window);
        // A red 4 x 4 solid reacting to the pointer, twice the window's size.
        child = app.Make<SOLID_NODE>("child", 4.0f, 4.0f, V3(1, 0, 0)).get();
        child->SetPressAction("s", "Press");
        child->SetEnterAction("s", "Enter");
        child->SetLeaveAction("s", "Leave");
        window->Link(child);
    }
    float Pointer(float world) { return world / 4; }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
    CLIP_WINDOW_NODE* window = nullptr;
    SOLID_NODE* child = nullptr;
};

// Inside the window the child is drawn and picked; outside it neither. A slide's clip box does
// not cut the window's subtree further.
TEST_F(ClipWindowNodeTest, TheChildIsDrawnAndPickedOnlyInsideTheWindow)
{
    child->bPolygonSelection = true;
    slide->SetSlideClipBoxEnable(true);
    slide->SetClipBox(V3(-0.5f, 0, -0.5f), V3(0.5f, 0, 0.5f));
    app.RunFrame();
    app.Manager.Input.OnLeftButtonDown(2, 2);
    app.RunFrame();
    const TESTS::PIXELS frame = app.ReadPixels();
    struct CASE {
        V3 point;
        bool inside;
    };
    for (const CASE& c : {CASE{V3(0, 0, 0), true}, CASE{V3(0.8f, 0, -0.8f), true}, CASE{V3(1.3f, 0, 0), false},
                          CASE{V3(-0.3f, 0, 1.3f), false}, CASE{V3(-1.8f, 0, -1.8f), false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.z);
        EXPECT_EQ(app.RgbAt(frame, c.point), c.inside ? RED : BACKGROUND);
        EXPECT_EQ(app.Manager.GetPickColor(Pointer(c.point.x), Pointer(c.point.z)), c.inside ? child->PickId : NOTHING);
    }
    // The planes are made for each pass: the window follows its item.
    window->SetPosition(V3(1, 0, 0));
    app.RunFrame();
    EXPECT_EQ(app.RgbAt(app.ReadPixels(), V3(1.8f, 0, 0)), RED);
}

// A click outside the window does not reach the child; inside it does. A move from inside to
// outside makes the hovered child leave.
TEST_F(ClipWindowNodeTest, PointerEventsReachTheChildrenOnlyInsideTheWindow)
{
    const auto click = [this](float x, float y) {
        app.Manager.Input.OnLeftButtonDown(x, y);
        app.Manager.Input.OnLeftButtonUp(x, y);
        app.RunFrame();
    };
    click(Pointer(1.5f), 0);
    EXPECT_TRUE(app.Scripts.TakeLog().empty());
    click(Pointer(0.5f), 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Press 1 -1"});

    app.Manager.Input.OnMouseMove(Pointer(2.5f), 0);
    app.RunFrame();
    app.Scripts.TakeLog();
    app.Manager.Input.OnMouseMove(Pointer(0.5f), 0);
    app.RunFrame();
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Enter 13 -1"});
    app.Manager.Input.OnMouseMove(Pointer(1.5f), 0);
    app.RunFrame();
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Leave 14 -1"});
    EXPECT_FALSE(child->bPointerOver);
}

// The width is taken as twice the maximum x, and the window is centred afterwards; the corner
// tasks move the corners over their time.
TEST_F(ClipWindowNodeTest, ResizeAndCornerTasks)
{
    CLIP_WINDOW_NODE* wide = app.Make<CLIP_WINDOW_NODE>("wide", V3(-100, 0, -50), V3(60, 0, 50)).get();
    wide->ResizeBy(10, 0);
    EXPECT_EQ(wide->MinCorner.x, -65.0f);
    EXPECT_EQ(wide->MaxCorner.x, 65.0f);
    EXPECT_EQ(wide->MinCorner.z, -50.0f);
    wide->ResizeBy(0, -200);
    EXPECT_EQ(wide->GetHeight(), 0.0f);

    window->SetClipBox(V3(-3, 0, -3), V3(3, 0, 3), 1.0f, 0.0f);
    ASSERT_EQ(window->Tasks.size(), 2u);
    app.RunFrame(1.0f);
    app.RunFrame(0.1f);
    EXPECT_NEAR(window->MinCorner.x, -3.0f, 1e-5f);
    EXPECT_NEAR(window->MaxCorner.z, 3.0f, 1e-5f);
    EXPECT_TRUE(window->bMinCornerChanged && window->bMaxCornerChanged);
    EXPECT_EQ(app.RgbAt(app.ReadPixels(), V3(1.8f, 0, 0)), RED);
}

} // namespace
