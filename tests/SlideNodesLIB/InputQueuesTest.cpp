// The slide manager's input queues and its key and pointer passes, on the item harness's frame:
// what the input operations queue and track (loading, the pointer path and swipe queries), the
// blocks, the bindings, the order in which key and pointer events reach bindings, slide
// functions and items, the scenario replay rows on the harness's settable replay state, and
// scripts that queue input or delete slides from inside a pass.
//
// The harness camera stands at (0, -4, 0) looking along +y: the world point (x, 0, z) is at the
// pointer position (x / 4, z / 4). A camera-linked slide at (0, 4, 0) shows its items where an
// ordinary slide at the origin shows them.

#include <gtest/gtest.h>

#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::INPUT_EVENT;
using GAME::NODE;
using GAME::RECTANGLE_NODE;
using GAME::SLIDE_NODE;
using GEOMETRY::V3;
using TESTS::KEY_NODE;
using Log = std::vector<std::string>;

constexpr int32_t VK_F5 = 116;

class InputQueuesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartShow(32, 32)); }

    TESTS::TEST_SLIDEMANAGER& Manager() { return app.Manager; }
    // A 1 x 1 rectangle with a press action (slide.Press<name>), linked under the parent.
    RECTANGLE_NODE* Button(NODE* parent, const std::string& slide, const std::string& name, const V3& at = V3(),
                           int32_t layer = 0)
    {
        REF_PTR<RECTANGLE_NODE> item = app.Make<RECTANGLE_NODE>(name, 1.0f, 1.0f);
        item->SetPosition(at);
        item->DrawLayer = layer;
        item->SetPressAction(slide, "Press" + name);
        parent->Link(item.get());
        return item.get();
    }

    TESTS::NODE_TEST_APP app;
};

// --- Queues and pointer path ------------------------------------------------------------------

TEST_F(InputQueuesTest, LoadingQueuesNothingButTheLeftButtonFlagFollows)
{
    Manager().bLoading = true;
    Manager().Timers.IdleTimer.Elapsed = 5.0f;
    Manager().Input.OnLeftButtonDown(0.5f, 0.5f);
    EXPECT_TRUE(Manager().Input.IsLeftMouseButtonDown());
    Manager().Input.OnMouseMove(0.6f, 0.5f);
    Manager().Input.OnRightButtonDown(0, 0);
    Manager().Input.OnMiddleButtonUp(0, 0);
    Manager().Input.OnMouseLeave();
    Manager().Input.SendKeyDownEvent(65);
    Manager().Input.SendCharEvent(65);
    EXPECT_TRUE(Manager().Input.PointerEvents.empty());
    EXPECT_TRUE(Manager().Input.KeyEvents.empty());
    EXPECT_TRUE(Manager().Input.GetPointerPath().empty());
    EXPECT_EQ(Manager().Timers.IdleTimer.Elapsed, 5.0f);
    EXPECT_EQ(Manager().Input.LastMoveEvent.X, 0.0f);
    Manager().Input.OnLeftButtonUp(0.5f, 0.5f);
    EXPECT_FALSE(Manager().Input.IsLeftMouseButtonDown());

    Manager().bLoading = false;
    Manager().Input.OnLeftButtonDown(0.5f, -0.5f);
    Manager().Input.OnMouseMove(0.25f, 0.75f);
    Manager().Input.OnMouseLeave();
    Manager().Input.SendKeyUpEvent(66);
    EXPECT_EQ(Manager().Timers.IdleTimer.Elapsed, 0.0f);
    ASSERT_EQ(Manager().Input.PointerEvents.size(), 3u);
    EXPECT_EQ(Manager().Input.PointerEvents[1].Kind, INPUT_EVENT::MOVE);
    EXPECT_EQ(Manager().Input.PointerEvents[1].Y, 0.75f);
    EXPECT_EQ(Manager().Input.PointerEvents[2].Kind, INPUT_EVENT::LEFT_WINDOW);
    ASSERT_EQ(Manager().Input.KeyEvents.size(), 1u);
    EXPECT_EQ(Manager().Input.KeyEvents[0].Code, 66);
    EXPECT_EQ(Manager().Input.LastMoveEvent.X, 0.25f);
}

// Moves 0, 10, 20 and 30 design units along x from the first move, 0.1 s apart: each move adds
// its distance and time from the first record.
TEST_F(InputQueuesTest, SwipeSumsAndQueries)
{
    Manager().Input.OnLeftButtonDown(0, 0);
    float x = -1, y = -1;
    Manager().Input.GetSwipeVelocity(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    Manager().Input.GetSavedMouseCoords(0, x, y); // empty path
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    struct STEP {
        float Sum;
        bool Moving, Swiping;
    };
    const STEP steps[] = {{0, false, false}, {10, true, false}, {30, true, false}, {60, true, true}};
    const float unit = 2.0f / 1920.0f;
    for (int i = 0; i < 4; ++i) {
        app.Advance(0.1);
        Manager().Input.OnMouseMove(0.1f + 10 * i * unit, 0.2f);
        EXPECT_NEAR(Manager().Input.GetSwipeDistanceSum(), steps[i].Sum, 1e-3f) << i;
        EXPECT_EQ(Manager().Input.IsMouseMoving(), steps[i].Moving) << i;
        EXPECT_EQ(Manager().Input.DidLeftMouseSwipe(), steps[i].Moving) << i;
        EXPECT_EQ(Manager().Input.IsLeftMouseDoingSwipe(), steps[i].Swiping) << i;
        EXPECT_EQ(Manager().Input.GetLeftMousePressedFrameCount(), i + 1);
    }
    // Times 0, 0.1, 0.2 and 0.3 after the first record: 0.6 s; 30 units back to the start.
    EXPECT_NEAR(Manager().Input.GetSwipeTimeSum(), 0.6f, 1e-5f);
    Manager().Input.GetSwipeVelocity(x, y);
    EXPECT_NEAR(x, -50.0f, 1e-2f);
    EXPECT_EQ(y, 0.0f);
    for (const auto& [index, expected] : std::vector<std::pair<int32_t, float>>{{1, 10}, {3, 30}, {4, 30}, {-1, 30}}) {
        Manager().Input.GetSavedMouseCoords(index, x, y);
        EXPECT_NEAR((x - 0.1f) / unit, expected, 1e-2f) << index;
    }

    // The release ends the press; the swipe-done flag goes with its dispatch.
    Manager().Input.OnLeftButtonUp(0, 0);
    EXPECT_FALSE(Manager().Input.IsLeftMouseDoingSwipe());
    EXPECT_TRUE(Manager().Input.DidLeftMouseSwipe());
    app.RunFrame();
    EXPECT_FALSE(Manager().Input.DidLeftMouseSwipe());
    EXPECT_TRUE(Manager().Input.IsMouseMoving()); // until the next press empties the path
}

// A press held for long keeps its first records exactly; the newest move takes the last place.
TEST_F(InputQueuesTest, ThePointerPathKeepsItsFirstRecordsAndItsNewest)
{
    Manager().Input.OnLeftButtonDown(0, 0);
    const int moves = static_cast<int>(GAME::SLIDE_INPUT::MAX_POINTER_PATH) + 100;
    for (int i = 0; i < moves; ++i)
        Manager().Input.OnMouseMove(i * 1e-4f, 0);
    ASSERT_EQ(Manager().Input.GetPointerPath().size(), GAME::SLIDE_INPUT::MAX_POINTER_PATH);
    float x = 0, y = 0;
    Manager().Input.GetSavedMouseCoords(100, x, y);
    EXPECT_EQ(x, 100 * 1e-4f);
    Manager().Input.GetSavedMouseCoords(static_cast<int32_t>(GAME::SLIDE_INPUT::MAX_POINTER_PATH) - 1, x, y);
    EXPECT_EQ(x, (moves - 1) * 1e-4f);
    EXPECT_EQ(Manager().Input.GetLeftMousePressedFrameCount(), moves);
    Manager().Input.OnLeftButtonDown(0, 0);
    EXPECT_TRUE(Manager().Input.GetPointerPath().empty());
    EXPECT_EQ(Manager().Input.GetSwipeDistanceSum(), 0.0f);
}

TEST_F(InputQueuesTest, BlocksHoldUntilTheirTaskEnds)
{
    struct CASE {
        const char* What;
        void (GAME::SLIDE_INPUT::*Block)(float, float);
        bool GAME::SLIDE_INPUT::*Flag;
    };
    for (const CASE& c : {CASE{"keyboard", &GAME::SLIDE_INPUT::BlockKeyboard, &GAME::SLIDE_INPUT::bKeyboardBlocked},
                          CASE{"mouse", &GAME::SLIDE_INPUT::BlockMouse, &GAME::SLIDE_INPUT::bMouseBlocked}}) {
        (Manager().Input.*c.Block)(1.0f, 0.5f);
        EXPECT_TRUE(Manager().Input.*c.Flag) << c.What;
        app.RunFrame(1.0);
        EXPECT_TRUE(Manager().Input.*c.Flag) << c.What;
        (Manager().Input.*c.Block)(1.0f, 0.0f); // replaces the running block
        app.RunFrame(0.9);
        EXPECT_TRUE(Manager().Input.*c.Flag) << c.What;
        app.RunFrame(0.2);
        EXPECT_FALSE(Manager().Input.*c.Flag) << c.What;
        EXPECT_EQ(Manager().Input.GetKeyboardBlockTask(), nullptr);
        EXPECT_EQ(Manager().Input.GetMouseBlockTask(), nullptr);
    }
}

// --- Keys ---------------------------------------------------------------------------------------

// The binding fires before any slide sees the key; camera-linked slides come first, and every
// slide's own children and containers receive every key.
TEST_F(InputQueuesTest, KeysReachTheBindingThenCameraLinkedSlidesThenSlides)
{
    Log keys;
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    SLIDE_NODE* linked = app.SlideAtOrigin("L", true);
    a->Link(app.Make<KEY_NODE>("a", &keys).get());
    a->Content->Link(app.Make<KEY_NODE>("a-content", &keys).get());
    linked->Controls->Link(app.Make<KEY_NODE>("l-controls", &keys).get());
    Manager().Input.BindKey(65, "b", "Up", false);
    Manager().Input.BindKey(65, "b", "Down", true);
    Manager().Input.BindKey(66, "b", "", false); // a binding without a function fires nothing
    Manager().Input.BindKey(67, "", "F", true);
    app.Scripts.SetBody("b", "Up", [&] { keys.push_back("binding up"); });
    app.Scripts.SetBody("b", "Down", [&] { keys.push_back("binding down"); });
    Manager().Input.SendKeyDownEvent(65);
    Manager().Input.SendKeyUpEvent(65);
    Manager().Input.SendCharEvent(97);
    Manager().Input.SendKeyUpEvent(66);
    Manager().Input.SendKeyDownEvent(67);
    app.RunFrame();
    EXPECT_EQ(keys, (Log{"binding down", "l-controls down 65", "a down 65", "a-content down 65", "binding up",
                         "l-controls up 65", "a up 65", "a-content up 65", "l-controls char 97", "a char 97",
                         "a-content char 97", "l-controls up 66", "a up 66", "a-content up 66", "l-controls down 67",
                         "a down 67", "a-content down 67"}));
    EXPECT_EQ(app.Scripts.TakeLog(), (Log{"b.Down 4 -1", "b.Up 5 -1"}));
    EXPECT_TRUE(Manager().Input.KeyEvents.empty());

    // Unbound, a key reaches the slides alone.
    keys.clear();
    Manager().Input.UnbindKey(65, true);
    Manager().Input.SendKeyDownEvent(65);
    app.RunFrame();
    EXPECT_EQ(keys.front(), "l-controls down 65");
    EXPECT_TRUE(app.Scripts.TakeLog().empty());
}

// F5 toggles the statistics on its way up, also while the keyboard is blocked; a key down stops
// a replay, also then. Blocked, nothing else happens.
TEST_F(InputQueuesTest, BlockedKeysStillToggleStatisticsAndStopAReplay)
{
    Log keys;
    app.SlideAtOrigin("A")->Link(app.Make<KEY_NODE>("a", &keys).get());
    Manager().Input.BindKey(VK_F5, "b", "F5", false);
    Manager().Input.bKeyboardBlocked = true;
    Manager().bScenarioPlaying = true;
    Manager().Timers.IdleTimer.Elapsed = 3.0f;
    Manager().Input.SendKeyDownEvent(VK_F5);
    app.RunFrame();
    EXPECT_FALSE(Manager().bStatisticsShown);
    EXPECT_FALSE(Manager().bScenarioPlaying);
    Manager().Input.SendKeyUpEvent(VK_F5);
    app.RunFrame();
    EXPECT_TRUE(Manager().bStatisticsShown);
    EXPECT_EQ(Manager().Timers.IdleTimer.Elapsed, 0.0f);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(app.Scripts.TakeLog().empty());

    Manager().Input.bKeyboardBlocked = false;
    Manager().Input.SendKeyUpEvent(VK_F5);
    app.RunFrame();
    EXPECT_FALSE(Manager().bStatisticsShown);
    EXPECT_EQ(keys, Log{"a up 116"});
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"b.F5 5 -1"});
}

TEST_F(InputQueuesTest, KeyEventsSentToOneItemArriveAtOnce)
{
    Log keys;
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    REF_PTR<KEY_NODE> item = app.Make<KEY_NODE>("k", &keys);
    a->Link(item.get());
    Manager().RegisterItem(item.get(), "A", "k");
    const size_t registered = Manager().Registries.Items().size();
    Manager().SendKeyDownEventToItem("A", "k", 1);
    Manager().SendKeyUpEventToItem("A", "k", 2);
    Manager().SendCharEventToItem("A", "k", 3);
    Manager().SendKeyDownEventToItem("A", "nobody", 4);
    EXPECT_EQ(keys, (Log{"k down 1", "k up 2", "k char 3"}));
    EXPECT_EQ(Manager().Registries.Items().size(), registered);
    EXPECT_TRUE(Manager().Input.KeyEvents.empty());
}

// --- Pointer ------------------------------------------------------------------------------------

// The release: the click binding, the camera-linked slides' mouse-up functions and items, then the
// ordinary slides' functions, and their items only when no camera-linked item took it. An item of
// a container on a layer above 0 is offered the event too.
TEST_F(InputQueuesTest, TheReleaseGoesToTheBindingFunctionsAndItemsInOrder)
{
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    SLIDE_NODE* linked = app.SlideAtOrigin("L", true);
    a->SetMouseUpFunc("Up");
    linked->SetMouseUpFunc("Up");
    a->SetMouseDownFunc("Down");
    Button(a->Content.get(), "A", "a", V3(), 2);
    RECTANGLE_NODE* covering = Button(linked, "L", "l");
    Manager().Input.BindMouseLeftClick("b", "Click");
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(),
              (Log{"A.Down (0, 0)", "b.Click 3 -1", "L.Up (0, 0)", "L.Pressl 1 -1", "A.Up (0, 0)"}));

    covering->SetPosition(V3(2, 0, 0));
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(),
              (Log{"A.Down (0, 0)", "b.Click 3 -1", "L.Up (0, 0)", "A.Up (0, 0)", "A.Pressa 1 -1"}));

    // A binding missing a name fires nothing; during a replay the click binding is silent.
    Manager().Input.BindMouseLeftClick("b", "");
    app.Click(2, 2);
    Manager().Input.BindMouseLeftClick("b", "Click");
    Manager().bScenarioPlaying = true;
    Manager().Scenario.StopButton = {"X", "x"}; // so that the press does not end the replay
    app.Click(2, 2);
    EXPECT_EQ(app.Scripts.TakeLog(),
              (Log{"A.Down (2, 2)", "L.Up (2, 2)", "A.Up (2, 2)", "A.Down (2, 2)", "L.Up (2, 2)", "A.Up (2, 2)"}));
}

TEST_F(InputQueuesTest, RightAndMiddleClicksAndThePointerLeavingTheWindow)
{
    Manager().Input.BindMouseRightClick("b", "Right");
    Manager().Input.BindMouseMidClick("b", "Middle");
    Manager().Input.OnRightButtonDown(0, 0);
    Manager().Input.OnMiddleButtonDown(0, 0);
    app.RunFrame();
    EXPECT_TRUE(Manager().Input.IsRightMouseButtonDown());
    Manager().Input.OnRightButtonUp(0, 0);
    Manager().Input.OnMiddleButtonUp(0, 0);
    app.RunFrame();
    EXPECT_FALSE(Manager().Input.IsRightMouseButtonDown());
    EXPECT_EQ(app.Scripts.TakeLog(), (Log{"b.Right 2 -1", "b.Middle 18 -1"}));

    Manager().Input.bMouseBlocked = true;
    Manager().Input.OnRightButtonDown(0, 0);
    Manager().Input.OnRightButtonUp(0, 0);
    Manager().Input.OnMiddleButtonUp(0, 0);
    app.RunFrame();
    EXPECT_TRUE(app.Scripts.TakeLog().empty());
    Manager().Input.UnbindMouseRightClick();
    Manager().Input.UnbindMouseMidClick();
    Manager().Input.bMouseBlocked = false;
    Manager().Input.OnRightButtonUp(0, 0);
    Manager().Input.OnMiddleButtonUp(0, 0);
    app.RunFrame();
    EXPECT_TRUE(app.Scripts.TakeLog().empty());

    // Leaving the window ends every drag and both buttons, blocked or not.
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    RECTANGLE_NODE* dragged = Button(a->Content.get(), "A", "d");
    dragged->SetDragEnable(true);
    Manager().Input.OnLeftButtonDown(0, 0);
    Manager().Input.OnRightButtonDown(0, 0);
    app.RunFrame();
    ASSERT_TRUE(dragged->bDragging);
    Manager().Input.bMouseBlocked = true;
    Manager().Input.OnMouseLeave();
    app.RunFrame();
    EXPECT_FALSE(dragged->bDragging);
    EXPECT_FALSE(Manager().Input.IsLeftMouseButtonDown());
    EXPECT_FALSE(Manager().Input.IsRightMouseButtonDown());
}

// A drag in Content follows the pointer and ends at the release, also when a camera-linked item
// takes the release.
TEST_F(InputQueuesTest, ADragInContentEndsAtTheRelease)
{
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    RECTANGLE_NODE* dragged = Button(a->Content.get(), "A", "d");
    dragged->SetDragEnable(true);
    Button(app.SlideAtOrigin("L", true), "L", "l", V3(2, 0, 0));
    Manager().Input.OnLeftButtonDown(0, 0);
    app.RunFrame();
    ASSERT_TRUE(dragged->bDragging);
    Manager().Input.OnMouseMove(0.5f, 0);
    app.RunFrame();
    EXPECT_NEAR(dragged->GetPosition().x, 2.0f, 1e-4f);
    Manager().Input.OnLeftButtonUp(0.5f, 0);
    app.RunFrame();
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"L.Pressl 1 -1"});
    EXPECT_FALSE(dragged->bDragging);
    Manager().Input.OnMouseMove(0.75f, 0);
    app.RunFrame();
    EXPECT_NEAR(dragged->GetPosition().x, 2.0f, 1e-4f);
}

// During a replay with a stop button named, a left click reaches among the ordinary slides only
// the button's slide, and a left press does not stop the replay; a right or middle press does.
TEST_F(InputQueuesTest, AReplayWithAStopButton)
{
    SLIDE_NODE* first = app.SlideAtOrigin("A");
    app.SlideAtOrigin("S");
    // Both named "stop": without the slide rule the first slide's item would take the click.
    Button(first, "A", "stop");
    Button(Manager().FindSlide("S"), "S", "stop");
    Manager().bScenarioPlaying = true;
    Manager().Scenario.StopButton = {"S", "stop"};
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"S.Pressstop -1 -1"});
    EXPECT_TRUE(Manager().bScenarioPlaying);

    for (const auto& press : {&GAME::SLIDE_INPUT::OnRightButtonDown, &GAME::SLIDE_INPUT::OnMiddleButtonDown}) {
        Manager().bScenarioPlaying = true;
        (Manager().Input.*press)(0, 0);
        app.RunFrame();
        EXPECT_FALSE(Manager().bScenarioPlaying);
    }
    // Without a stop button a left press stops the replay: the release then fires as usual.
    Manager().bScenarioPlaying = true;
    Manager().Scenario.StopButton = {};
    app.Click(0, 0);
    EXPECT_FALSE(Manager().bScenarioPlaying);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"A.Pressstop 1 -1"});
    EXPECT_EQ(Manager().ScenarioStops, 3);
}

// With the mouse blocked the release is dropped, unless a replay with a stop button runs: then the
// slides' mouse-up functions and drag ends still run, but no item is offered it.
TEST_F(InputQueuesTest, ABlockedReleaseReachesOnlyTheSlidesDuringAReplay)
{
    SLIDE_NODE* a = app.SlideAtOrigin("A");
    a->SetMouseUpFunc("Up");
    RECTANGLE_NODE* dragged = Button(a, "A", "stop");
    dragged->SetDragEnable(true);
    Manager().Input.OnLeftButtonDown(0, 0);
    app.RunFrame();
    ASSERT_TRUE(dragged->bDragging);
    Manager().Input.bMouseBlocked = true;
    Manager().Input.OnLeftButtonUp(0, 0);
    app.RunFrame();
    EXPECT_TRUE(dragged->bDragging);
    EXPECT_TRUE(app.Scripts.TakeLog().empty());

    Manager().bScenarioPlaying = true;
    Manager().Scenario.StopButton = {"A", "stop"};
    Manager().Input.OnLeftButtonUp(0, 0);
    app.RunFrame();
    EXPECT_FALSE(dragged->bDragging);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"A.Up (0, 0)"});
}

// Deinitialize forgets the key and click bindings and the button flags; the swipe bindings and the
// pointer path stay.
TEST_F(InputQueuesTest, DeinitializeForgetsBindingsAndButtons)
{
    Manager().Input.BindKey(1, "s", "f", true);
    Manager().Input.BindKey(2, "s", "f", false);
    Manager().Input.BindMouseLeftClick("s", "f");
    Manager().Input.BindMouseRightClick("s", "f");
    Manager().Input.BindMouseMidClick("s", "f");
    Manager().Input.BindLeftHandSwipe("s", "f");
    Manager().Input.OnLeftButtonDown(0, 0);
    Manager().Input.OnRightButtonDown(0, 0);
    app.RunFrame();
    Manager().Input.OnMouseMove(0.5f, 0);
    Manager().Deinitialize();
    EXPECT_TRUE(Manager().Input.GetBindings().KeyDown.empty());
    EXPECT_TRUE(Manager().Input.GetBindings().KeyUp.empty());
    for (const GAME::SLIDE_FUNCTION* binding :
         {&Manager().Input.GetBindings().LeftClick, &Manager().Input.GetBindings().RightClick,
          &Manager().Input.GetBindings().MiddleClick})
        EXPECT_TRUE(binding->Slide.empty() && binding->Function.empty());
    EXPECT_EQ(Manager().Input.GetBindings().LeftHandSwipe.Function, "f");
    EXPECT_FALSE(Manager().Input.IsLeftMouseButtonDown());
    EXPECT_FALSE(Manager().Input.IsRightMouseButtonDown());
    EXPECT_EQ(Manager().Input.GetPointerPath().size(), 1u);
}

} // namespace
