// The touch panel's flicks through the slide manager's frame, on the script-event recorder: the
// thresholds (bounds included), the direction rules in their order, presses outside, a higher
// layer present, and the panel's own press action.

#include <gtest/gtest.h>

#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::NODE_TOUCH_PANEL;
using GEOMETRY::V3;
using Log = std::vector<std::string>;

class TouchPanelNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(32, 32));
        NODE_TOUCH_PANEL::SetTouchPanelSettings(0.5f, 0.1f);
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
        panel = app.Make<NODE_TOUCH_PANEL>("panel", -0.5f, -0.5f, 1.0f, 1.0f).get();
        panel->ItemId = 3;
        const char* functions[4] = {"Right", "Left", "Up", "Down"};
        for (int flick = 0; flick < NODE_TOUCH_PANEL::FLICK_COUNT; ++flick)
            panel->SetFlickAction(static_cast<NODE_TOUCH_PANEL::FLICK>(flick), "s", functions[flick]);
        slide->Link(panel);
    }
    // A press at `from`, the release at `to` `seconds` later; what the scripts were called with.
    Log Flick(float fromX, float fromY, float toX, float toY, double seconds = 0.2)
    {
        app.Manager.Input.OnLeftButtonDown(fromX, fromY);
        app.RunFrame();
        app.Manager.Input.OnLeftButtonUp(toX, toY);
        app.RunFrame(seconds);
        return app.Scripts.TakeLog();
    }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
    NODE_TOUCH_PANEL* panel = nullptr;
};

TEST_F(TouchPanelNodeTest, FlicksByDurationDistanceAndDirection)
{
    struct CASE {
        const char* name;
        float fromX, fromY, toX, toY;
        double seconds;
        Log fired;
    };
    const CASE cases[] = {
        {"too slow", 0, 0, 0.5f, 0, 0.6, {}},
        {"in time", 0, 0, 0.5f, 0, 0.4, {"s.Right 8 3"}},
        {"at the shortest", 0, 0, 0.1f, 0, 0.2, {"s.Right 8 3"}},
        {"too short", 0, 0, 0.09f, 0, 0.2, {}},
        {"right and up a little", 0, 0, 0.5f, 0.2f, 0.2, {"s.Right 8 3"}},
        {"left", 0, 0, -0.4f, 0.1f, 0.2, {"s.Left 9 3"}},
        {"straight up", 0, 0, 0, 0.5f, 0.2, {"s.Up 10 3"}},
        {"down", 0, 0, 0.1f, -0.4f, 0.2, {"s.Down 11 3"}},
        {"at 45 degrees", 0.3f, 0.3f, 0, 0, 0.2, {"s.Left 9 3"}},
        {"released outside", 0.4f, 0, 0.9f, 0, 0.2, {"s.Right 8 3"}},
        {"pressed outside", 0.9f, 0, 0.2f, 0, 0.2, {}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Flick(c.fromX, c.fromY, c.toX, c.toY, c.seconds), c.fired) << c.name;

    // A range whose action is unset lets the later rules try.
    panel->SetFlickAction(NODE_TOUCH_PANEL::FLICK_LEFT, "", "");
    EXPECT_EQ(Flick(0.3f, 0.3f, 0, 0), Log{"s.Down 11 3"});
    // A disabled panel starts no flick.
    panel->SetTouchPanelEnable(false);
    EXPECT_TRUE(Flick(0, 0, 0.5f, 0).empty());
    panel->SetTouchPanelEnable(true);
    NODE_TOUCH_PANEL::SetTouchPanelSettings(1.0f, 0.3f);
    EXPECT_EQ(Flick(0, 0, 0.5f, 0, 0.8), Log{"s.Right 8 3"});
    EXPECT_TRUE(Flick(0, 0, 0.25f, 0).empty());
}

// The release is offered to a higher layer first: the press stays pending until the offer of the
// panel's own layer. The panel's own press action still fires on a click.
TEST_F(TouchPanelNodeTest, AHigherLayerAndThePanelsPressAction)
{
    REF_PTR<GAME::RECTANGLE_NODE> other = app.Make<GAME::RECTANGLE_NODE>("other", 1.0f, 1.0f);
    other->SetPosition(V3(3, 0, 3));
    other->DrawLayer = 2;
    other->SetPressAction("s", "Other");
    slide->Link(other.get());
    EXPECT_EQ(Flick(0, 0, 0.5f, 0), Log{"s.Right 8 3"});
    EXPECT_FALSE(panel->bPressed);

    panel->SetPressAction("s", "Press");
    EXPECT_EQ(Flick(0, 0, 0.01f, 0), Log{"s.Press 1 3"});
    EXPECT_EQ(Flick(0, 0, 0.3f, 0), (Log{"s.Right 8 3", "s.Press 1 3"}));
}

} // namespace
