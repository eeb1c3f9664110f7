// Pointer and key events: the point-in-quadrilateral test, hit tests through the harness camera,
// the order and guards in which events reach items, drags, hover with enter and leave, presses
// during a scenario replay, and scripts that delete items from inside a handler.
//
// The harness camera stands at (0, -4, 0) looking along +y: the point (x, 0, z) of the world is at
// clip (x / 4, z / 4).

#include <gtest/gtest.h>

#include <cmath>

#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::NODE;
using GAME::RECTANGLE_NODE;
using GEOMETRY::V3;
using TESTS::KEY_NODE;
using Log = std::vector<std::string>;

constexpr float QUARTER_TURN = 1.5707963f;

TEST(PointInQuad, Cases)
{
    struct CASE {
        const char* What;
        float Q[4][2];
        float X, Y;
        bool Inside;
    };
    const float nan = std::nanf("");
    const CASE cases[] = {
        {"inside", {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, 0.3f, -0.7f, true},
        {"outside", {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, 1.2f, 0, false},
        {"on an edge", {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, 1, 0.25f, true},
        {"on a corner", {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, -1, -1, true},
        {"convex, one winding", {{0, 2}, {-1, 0}, {0, -1}, {2, 0}}, 0.5f, 0.5f, true},
        {"convex, other winding", {{2, 0}, {0, -1}, {-1, 0}, {0, 2}}, 0.5f, 0.5f, true},
        {"convex, outside", {{2, 0}, {0, -1}, {-1, 0}, {0, 2}}, 1.2f, 1.2f, false},
        {"two coincident corners", {{-1, 1}, {-1, 1}, {1, -1}, {1, 1}}, 0.5f, 0.5f, false},
        {"all on a line", {{-1, -1}, {0, 0}, {1, 1}, {2, 2}}, 0.5f, 0.5f, false},
        {"NaN point", {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, nan, 0, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(GAME::PointInQuad(c.Q[0], c.Q[1], c.Q[2], c.Q[3], c.X, c.Y), c.Inside) << c.What;
}

class NodeInputTest : public testing::Test {
protected:
    REF_PTR<RECTANGLE_NODE> Rectangle(const std::string& name, float width, float height, GAME::NODE* parent = nullptr)
    {
        REF_PTR<RECTANGLE_NODE> item = app.Make<RECTANGLE_NODE>(name, width, height);
        if (parent)
            parent->Link(item.get());
        return item;
    }
    void UpdateAll() { app.UpdateFrame({slide.get()}); }
    // A click: the press and the release, each offered on one layer, then the drags ended.
    void Click(float x, float y, int32_t layer = 0)
    {
        bool handled = false;
        slide->OnMouseDown(layer, x, y, handled);
        handled = false;
        slide->OnMouseUp(layer, x, y, handled);
        slide->ResetMouseState();
    }
    bool Move(float x, float y, int32_t layer = 0)
    {
        bool handled = false;
        slide->OnMouseMove(layer, x, y, handled);
        return handled;
    }
    const Log& Calls() const { return app.Scripts.Log(); }

    TESTS::NODE_TEST_APP app;
    REF_PTR<GAME::DUMMY_NODE> slide = app.Make<GAME::DUMMY_NODE>("slide");
};

TEST_F(NodeInputTest, RectanglesAreHitInsideTheirProjectedOutline)
{
    REF_PTR<RECTANGLE_NODE> rectangle = Rectangle("r", 2, 1, slide.get());
    REF_PTR<GAME::SMARTOBJECT_NODE> smart = app.Make<GAME::SMARTOBJECT_NODE>("o", 2.0f, 1.0f);
    slide->Link(smart.get());
    UpdateAll();
    struct POINT {
        float X, Y;
        bool Hit;
    };
    // In front of the camera: clip x within 0.25, y within 0.125, edges included.
    for (const POINT& p : {POINT{0, 0, true}, POINT{0.24f, 0.12f, true}, POINT{0.25f, 0, true}, POINT{0.26f, 0, false},
                           POINT{0, -0.13f, false}}) {
        EXPECT_EQ(rectangle->HitTest(p.X, p.Y), p.Hit) << p.X << "," << p.Y;
        EXPECT_EQ(smart->HitTest(p.X, p.Y), p.Hit) << p.X << "," << p.Y;
    }

    // Turned 45 degrees about the camera axis: the rectangle keeps its outline, the smart object
    // takes the box of its projected diagonal.
    for (NODE* item : {static_cast<NODE*>(rectangle.get()), static_cast<NODE*>(smart.get())})
        item->SetRotation(V3(0, QUARTER_TURN / 2, 0));
    UpdateAll();
    struct TURNED {
        float X, Y;
        bool Rectangle, Smart;
    };
    for (const TURNED& p : {TURNED{0, 0, true, true}, TURNED{0.08f, 0.25f, false, true},
                            TURNED{-0.2f, 0.075f, true, false}, TURNED{0.1f, 0.3f, false, false}}) {
        EXPECT_EQ(rectangle->HitTest(p.X, p.Y), p.Rectangle) << p.X << "," << p.Y;
        EXPECT_EQ(smart->HitTest(p.X, p.Y), p.Smart) << p.X << "," << p.Y;
    }
    // A turned square's diagonal corners share an x: its box is empty.
    smart->Width = 1;
    UpdateAll();
    EXPECT_FALSE(smart->HitTest(0, 0));
    EXPECT_TRUE(rectangle->HitTest(0, 0));

    // No width, no hit (facing the camera: turned, a smart object's diagonal still spans a box).
    rectangle->Width = 0;
    smart->Width = 0;
    for (NODE* item : {static_cast<NODE*>(rectangle.get()), static_cast<NODE*>(smart.get())})
        item->SetRotation(V3());
    UpdateAll();
    EXPECT_FALSE(rectangle->HitTest(0, 0));
    EXPECT_FALSE(smart->HitTest(0, 0));
}

TEST_F(NodeInputTest, HitTestProjectedTestsTheDiagonalBoxThroughTheGivenMatrix)
{
    REF_PTR<RECTANGLE_NODE> rectangle = Rectangle("r", 2, 1, slide.get());
    UpdateAll();
    GEOMETRY::MATRIX viewProjection;
    app.Camera.ViewProjectionMatrix(viewProjection);
    EXPECT_TRUE(rectangle->HitTestProjected(0.2f, 0.1f, viewProjection));
    EXPECT_FALSE(rectangle->HitTestProjected(0.3f, 0.1f, viewProjection));
    rectangle->bFrozen = true;
    EXPECT_FALSE(rectangle->HitTestProjected(0.2f, 0.1f, viewProjection));
    rectangle->bFrozen = false;
    rectangle->Width = 0.00001f;
    EXPECT_FALSE(rectangle->HitTestProjected(0, 0, viewProjection));
}

// The pick pass of a frame paints a test quad in its pick ID at the centre: an item with polygon
// selection hits where the colour under the pointer is its own ID, wherever its outline lies.
TEST_F(NodeInputTest, PolygonSelectionComparesThePickColourUnderThePointer)
{
    ASSERT_TRUE(app.StartShow(64, 64));
    GAME::SLIDE_NODE* shown = app.Manager.CreateSlide("shown", GEOMETRY::V3(), false, nullptr);
    REF_PTR<TESTS::TEST_QUAD_NODE> quad = app.Make<TESTS::TEST_QUAD_NODE>("q", 2.0f, 2.0f, 0xFFFF0000u);
    quad->bPolygonSelection = true;
    quad->SetPressAction("shown", "Press");
    shown->Link(quad.get());
    app.Manager.Input.OnLeftButtonUp(0.0f, 0.0f);
    app.RunFrame();

    REF_PTR<RECTANGLE_NODE> rectangle = Rectangle("r", 2, 1, slide.get());
    GAME::SMARTOBJECT_NODE* smart = app.Make<GAME::SMARTOBJECT_NODE>("o", 2.0f, 1.0f).get();
    UpdateAll();
    for (NODE* item : {static_cast<NODE*>(rectangle.get()), static_cast<NODE*>(smart)}) {
        item->bPolygonSelection = true;
        EXPECT_FALSE(item->HitTest(0, 0)); // right on its outline, under another's colour
        item->PickId = quad->PickId;
        EXPECT_TRUE(item->HitTest(0, 0));
        EXPECT_FALSE(item->HitTest(0.9f, 0.9f)); // nothing painted there
    }
}

// Presses go to the children last to first and stop at the first that handles; each item reacts
// only in the offer for its own layer; the press fires on the release.
TEST_F(NodeInputTest, PressesReachTheTopmostItemOfTheOfferedLayer)
{
    REF_PTR<RECTANGLE_NODE> under = Rectangle("under", 2, 2, slide.get());
    REF_PTR<RECTANGLE_NODE> over = Rectangle("over", 2, 2, slide.get());
    REF_PTR<RECTANGLE_NODE> high = Rectangle("high", 2, 2, slide.get());
    high->DrawLayer = 1;
    under->SetPressAction("s", "Under");
    over->SetPressAction("s", "Over");
    high->SetPressAction("s", "High");
    under->ItemId = 1;
    over->ItemId = 2;
    high->ItemId = 3;
    UpdateAll();
    Click(0, 0, 1);
    Click(0, 0, 0);
    EXPECT_EQ(Calls(), (Log{"s.High 1 3", "s.Over 1 2"}));

    // A release alone is a press; a press alone is none.
    app.Scripts.ClearLog();
    bool handled = false;
    slide->OnMouseUp(0, 0.1f, 0.1f, handled);
    EXPECT_TRUE(handled);
    handled = false;
    slide->OnMouseDown(0, 0.1f, 0.1f, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Calls(), (Log{"s.Over 1 2"}));

    // Without any mouse interest an item is never hit by events.
    over->SetPressAction("s", "");
    under->SetPressAction("s", "");
    handled = false;
    slide->OnMouseUp(0, 0, 0, handled);
    EXPECT_FALSE(handled);
}

// The pointer ray meets the horizontal plane through the item: x and z follow the pointer's
// travel on it, y stays; a child that handles the press keeps its parent still.
TEST_F(NodeInputTest, DragsMoveXAndZOnThePlaneThroughTheItem)
{
    REF_PTR<RECTANGLE_NODE> board = Rectangle("board", 4, 4, slide.get());
    REF_PTR<RECTANGLE_NODE> button = Rectangle("button", 1, 1, board.get());
    board->SetDragEnable(true);
    board->SetPosition(V3(0, 2, 0)); // 6 from the camera: clip 0.1 is 0.6 in the world
    button->SetPressAction("s", "OnPress");
    UpdateAll();

    bool handled = false;
    slide->OnMouseDown(0, 0, 0, handled); // on the button
    EXPECT_TRUE(handled);
    EXPECT_FALSE(board->bDragging);
    slide->ResetMouseState();

    // On the board beside the button; a drag starts in whatever layer's offer reaches it.
    handled = false;
    slide->OnMouseDown(3, 0.15f, 0.15f, handled);
    EXPECT_TRUE(board->bDragging && board->bDragStarted);
    EXPECT_FALSE(handled);
    Move(0.25f, 0.1f);
    EXPECT_NEAR(board->GetPosition().x, 0.6f, 1e-4f);
    EXPECT_NEAR(board->GetPosition().z, -0.3f, 1e-4f);
    EXPECT_EQ(board->GetPosition().y, 2.0f);
    UpdateAll();
    Move(0.15f, 0.2f);
    EXPECT_NEAR(board->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(board->GetPosition().z, 0.3f, 1e-4f);

    slide->ResetMouseState();
    EXPECT_FALSE(board->bDragging || board->bDragStarted);
    Move(0.5f, 0.5f);
    EXPECT_NEAR(board->GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(NodeInputTest, HoverFiresEnterAndLeaveAndACoveredItemLeaves)
{
    REF_PTR<RECTANGLE_NODE> first = Rectangle("first", 1, 1, slide.get());
    REF_PTR<RECTANGLE_NODE> second = Rectangle("second", 1, 1, slide.get());
    second->SetPosition(V3(2, 0, 0)); // clip x 0.5
    for (RECTANGLE_NODE* item : {first.get(), second.get()}) {
        item->SetEnterAction("s", item->GetName() + "Enter");
        item->SetLeaveAction("s", item->GetName() + "Leave");
    }
    UpdateAll();
    EXPECT_TRUE(Move(0, 0));
    EXPECT_TRUE(Move(0.05f, 0)); // still over: nothing new
    EXPECT_EQ(Calls(), (Log{"s.firstEnter 13 -1"}));

    // The second item moves over the pointer: offered first, it handles the move; the first leaves.
    second->SetPosition(V3(0, 0, 0));
    UpdateAll();
    Move(0.05f, 0);
    EXPECT_EQ(Calls(), (Log{"s.firstEnter 13 -1", "s.secondEnter 13 -1", "s.firstLeave 14 -1"}));
    EXPECT_FALSE(Move(1, 1));
    EXPECT_EQ(Calls().back(), "s.secondLeave 14 -1");
}

// A mouse-blocked item ignores presses and releases, but still tracks the pointer.
TEST_F(NodeInputTest, AMouseBlockedItemStillHovers)
{
    REF_PTR<RECTANGLE_NODE> item = Rectangle("item", 1, 1, slide.get());
    item->SetPressAction("s", "OnPress");
    item->SetEnterAction("s", "OnEnter");
    item->SetLeaveAction("s", "OnLeave");
    item->bMouseBlocked = true;
    UpdateAll();
    Click(0, 0);
    Move(0, 0);
    Move(1, 1);
    EXPECT_EQ(Calls(), (Log{"s.OnEnter 13 -1", "s.OnLeave 14 -1"}));

    // Under a blocked parent nothing takes presses either; an inactive parent takes no moves.
    item->bMouseBlocked = false;
    slide->bMouseBlocked = true;
    app.Scripts.ClearLog();
    Click(0, 0);
    EXPECT_TRUE(Calls().empty());
    slide->bMouseBlocked = false;
    slide->bActive = false;
    Move(0, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(NodeInputTest, DuringAReplayOnlyTheStopButtonFires)
{
    REF_PTR<RECTANGLE_NODE> stop = Rectangle("stop", 1, 1, slide.get());
    REF_PTR<RECTANGLE_NODE> other = Rectangle("other", 1, 1, slide.get());
    other->SetPosition(V3(2, 0, 0));
    stop->SetPressAction("s", "OnStop");
    other->SetPressAction("s", "OnOther");
    stop->ItemId = 4;
    UpdateAll();
    app.Manager.bScenarioPlaying = true;
    app.Manager.Scenario.StopButton.Function = "stop";
    Click(0.5f, 0);
    Click(0, 0);
    EXPECT_EQ(Calls(), (Log{"s.OnStop -1 4"}));

    // Replaying without a stop button, presses fire as usual.
    app.Manager.Scenario.StopButton.Function.clear();
    Click(0.5f, 0);
    EXPECT_EQ(Calls().back(), "s.OnOther 1 -1");
}

TEST_F(NodeInputTest, EmulateMouseClickFiresOnlyForAnActiveUnblockedItem)
{
    REF_PTR<RECTANGLE_NODE> item = Rectangle("item", 0, 0);
    item->SetPressAction("s", "OnPress");
    item->ItemId = 7;
    item->bFrozen = true; // not looked at
    item->EmulateMouseClick();
    item->bActive = false;
    item->EmulateMouseClick();
    item->bActive = true;
    item->bMouseBlocked = true;
    item->EmulateMouseClick();
    EXPECT_EQ(Calls(), (Log{"s.OnPress 1 7"}));
}

TEST_F(NodeInputTest, KeyEventsReachChildrenInOrderUnlessBlocked)
{
    Log keys;
    REF_PTR<KEY_NODE> a = app.Make<KEY_NODE>("a", &keys), a1 = app.Make<KEY_NODE>("a1", &keys),
                      b = app.Make<KEY_NODE>("b", &keys);
    slide->Link(a.get());
    a->Link(a1.get());
    slide->Link(b.get());
    slide->OnKeyDown(65);
    slide->OnChar(97);
    slide->OnKeyUp(65);
    EXPECT_EQ(keys, (Log{"a down 65", "a1 down 65", "b down 65", "a char 97", "a1 char 97", "b char 97", "a up 65",
                         "a1 up 65", "b up 65"}));
    keys.clear();
    a->bKeyboardBlocked = true;
    b->bFrozen = true;
    slide->OnKeyDown(13);
    EXPECT_EQ(keys, (Log{"a down 13", "b down 13"})); // each is called; neither passes it on
}

// Scripts fired from a press delete the pressed item and its parent: the handlers hold what they
// use (AddressSanitizer checks the memory).
TEST_F(NodeInputTest, APressScriptMayDeleteItsItemAndItsParent)
{
    REF_PTR<GAME::DUMMY_NODE> root(new GAME::DUMMY_NODE("root", &app));
    root->Link(REF_PTR<GAME::DUMMY_NODE>(new GAME::DUMMY_NODE("group", &app)).get());
    NODE* group = root->Children[0].get();
    for (const char* name : {"first", "second"}) {
        REF_PTR<RECTANGLE_NODE> button(new RECTANGLE_NODE(name, 1, 1, &app));
        button->SetPressAction("s", "Delete");
        button->SetEnterAction("s", "Delete");
        group->Link(button.get());
    }
    app.Manager.AddItem(group->Children[1].get(), "s", "second");
    app.Manager.AddItem(group, "s", "group");
    app.Scripts.SetBody("s", "Delete", [&] {
        app.Manager.DeleteSlideItem("second", "s");
        app.Manager.DeleteSlideItem("group", "s");
    });
    root->Update(GEOMETRY::MATRIX::Identity, 0, 0);
    bool handled = false;
    root->OnMouseUp(0, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Delete 1 -1"}));
    EXPECT_TRUE(root->Children.empty());
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, 2); // the slide of the fixture and root
    root->ReleaseResources();
}

} // namespace
