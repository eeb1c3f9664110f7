// The input binding, blocking and emulation functions, run as Lua text on a headless
// application: bindings and the pointer state it keeps from the slide manager's input
// operations. What the frames do with them is in the application's script-frame tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "support/LogCapture.h"

namespace {

// The slide lives in the one script file, and the fixture builds slide S with dummy item a. Items
// are looked up by slide name plus item name, so "Sa" is the dummy and "SS" is the slide itself.
class InputFunctions : public testing::Test {
protected:
    InputFunctions() : script(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", "function CreateSlide() end"}})
    {
        // A started device: the timeline item makes its buffers at once.
        script.app.VideoSettings.nWidth = 16;
        script.app.VideoSettings.nHeight = 16;
        script.app.Initialize();
        // Every test starts from this slide and item, so "Sa" exists before any call runs.
        Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'a') Link('S', 'a', 'S')");
    }
    ~InputFunctions() override
    {
        // The manager is deinitialized before the application that holds it as a member.
        Manager().Deinitialize();
        script.app.Deinitialize();
    }

    // An empty result means the text ran without error. The ASSERT leaves only Run on failure, not
    // the calling test, which goes on with its later checks.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // at throws std::out_of_range for an unknown key instead of giving null.
    GAME::NODE* Item(const std::string& key) { return Manager().Registries.Items().at(key).get(); }

    TESTS::SCRIPT_TEST_STATE script;
};

// Every name: its count of results, nothing left on the stack, no registry entry made or lost,
// and for a missing slide or item no effect.
TEST_F(InputFunctions, EveryNameGivesItsResultsAndMissingItemsChangeNothing)
{
    // A snapshot taken before the calls, compared afterwards to show that no entry was added or
    // removed.
    const auto items = TESTS::Entries(Manager().Registries.Items());
    // Each call is paired with its count of Lua results. 'x' names a missing item and 'X' a
    // missing slide.
    const std::pair<const char*, int> calls[] = {
        {"BindKey(65, 'S', 'f')", 0},
        {"BindLeftHandSwipe('S', 'f')", 0},
        {"BindMouseLeftClick('S', 'f')", 0},
        {"BindMouseMidClick('S', 'f')", 0},
        {"BindMouseRightClick('S', 'f')", 0},
        {"BindRightHandSwipe('S', 'f')", 0},
        {"BlockKeyboard(0, 0)", 0},
        {"BlockKeyboardItem('S', 'x', 1, 0)", 0},
        {"BlockKeyboardSlide('X', 1, 0)", 0},
        {"BlockMouse(0, 0)", 0},
        {"BlockMouseItem('S', 'x', 1, 0)", 0},
        {"BlockMouseSlide('X', 1, 0)", 0},
        {"DidLeftMouseSwipe()", 1},
        {"EmulateMouseClick('S', 'x')", 0},
        {"GetLeftMousePressedFrameCount()", 1},
        {"GetSavedMouseCoords(0)", 2},
        {"GetSwipeVelocity()", 2},
        {"IsLeftMouseButtonDown()", 1},
        {"IsLeftMouseDoingSwipe()", 1},
        {"IsMouseMoving()", 1},
        {"IsRightMouseButtonDown()", 1},
        {"ProcessMouseMoveEveryFrame(false)", 0},
        {"SendCharEvent(65)", 0},
        {"SendCharEventToItem('S', 'x', 65)", 0},
        {"SendKeyDownEvent(65)", 0},
        {"SendKeyDownEventToItem('S', 'x', 65)", 0},
        {"SendKeyUpEvent(65)", 0},
        {"SendKeyUpEventToItem('S', 'x', 65)", 0},
        {"SetDragEnable('S', 'x', true)", 0},
        {"SetMinSwipeDistance(4)", 0},
        {"SetMouseMoveCoef('S', 'x', 2)", 0},
        {"SetMouseMoveCoef('S', 'a', 2)", 0},
        {"UnbindKey(66)", 0},
        {"UnbindLeftHandSwipe()", 0},
        {"UnbindMouseLeftClick()", 0},
        {"UnbindMouseMidClick()", 0},
        {"UnbindMouseRightClick()", 0},
        {"UnbindRightHandSwipe()", 0},
    };
    for (const auto& [call, results] : calls) {
        const int top = lua_gettop(script.L);
        // select('#', ...) counts every returned value, nils included; for example,
        // GetSavedMouseCoords(0) must give 2.
        Run(std::string("n = select('#', ") + call + ")");
        EXPECT_EQ(script.Number("n"), results) << call;
        // An unchanged stack top shows that each function left nothing behind on the Lua stack.
        EXPECT_EQ(lua_gettop(script.L), top) << call;
    }
    EXPECT_EQ(TESTS::Entries(Manager().Registries.Items()), items);
    EXPECT_TRUE(Manager().Registries.OffScreenItems().empty());
    // The calls that named the missing item 'x' left the real item's flags as they were.
    EXPECT_FALSE(Item("Sa")->bMouseBlocked || Item("Sa")->bKeyboardBlocked || Item("Sa")->bDragEnabled);
    // The three are SendCharEvent, SendKeyDownEvent and SendKeyUpEvent. The ToItem forms aimed at
    // 'x' queue nothing.
    EXPECT_EQ(Manager().Input.KeyEvents.size(), 3u) << "the events without an item are queued";

    // A number as a name and numeric strings as numbers.
    Run("CreateTimeline('S', 12, 2, 1, 1990, 2000) SetMouseMoveCoef('S', 12, '2.5') CreateSolid('S', 'b', 2, 1, 0, 0, "
        "0) "
        "SetDragEnable('S', 'b', 0) "
        "BlockMouseItem('S', 'a', '1', 0)");
    // The numeric name 12 registers the timeline as "S12", and the string '2.5' is read as the
    // number 2.5.
    EXPECT_EQ(dynamic_cast<GAME::TIMELINE_NODE*>(Item("S12"))->GetMouseMoveCoef(), 2.5f);
    EXPECT_TRUE(Item("Sb")->bDragEnabled) << "0 is true";
    EXPECT_TRUE(Item("Sb")->HasMouseInterest());
    // The string '1' counts as a true block flag.
    EXPECT_TRUE(Item("Sa")->bMouseBlocked);
}

TEST_F(InputFunctions, KeyBindingsAndTheirLogLines)
{
    TESTS::LOG_CAPTURE log;
    // A later binding for the same key and direction replaces the earlier one, so the key-up entry
    // for 65 ends as g and the key-down entry as e. 66.9 binds key 66, and a missing or table
    // function leaves the binding empty. For 68, the numbers 1 and 2 become the strings "1" and
    // "2".
    Run("BindKey(65, 'S', 'f') BindKey(65, 'S', 'g') BindKey(65, 'S', 'd', true) BindKey(65, 'S', 'e', true) "
        "BindKey(66.9, 'S') BindKey(67, 'S', {}) BindKey(68, 1, 2, nil)");
    auto& up = Manager().Input.GetBindings().KeyUp;
    auto& down = Manager().Input.GetBindings().KeyDown;
    EXPECT_EQ(up.at(65).Function, "g");
    EXPECT_EQ(down.at(65).Function, "e");
    for (int key : {66, 67})
        EXPECT_TRUE(up.at(key).Slide.empty() && up.at(key).Function.empty()) << key;
    EXPECT_EQ(up.at(68).Slide, "1") << "a nil fourth argument reads as false";
    EXPECT_EQ(up.at(68).Function, "2");

    // UnbindKey(65) and UnbindKey(66, false) clear key-up entries, and UnbindKey(65, true) clears
    // key-down. UnbindKey(69) finds nothing to clear.
    Run("UnbindKey(65) UnbindKey(66, false) UnbindKey(65, true) UnbindKey(69)");
    EXPECT_EQ(up.count(65), 0u);
    EXPECT_EQ(down.count(65), 0u);
    Run("BindKey(65, 'S', 'd', true) UnbindKey(65)");
    EXPECT_EQ(down.count(65), 1u) << "UnbindKey alone leaves the key-down map";
    // Reading starts at the first binding line, so log text from the fixture's setup is ignored.
    // Rebinding key-up 65 logs an UnbindKey line before its BindKey, while the key-down rebinding
    // does not. Among the unbinds, only the two key-up ones that found a binding log a line.
    EXPECT_EQ(log.Text().substr(log.Text().find("BindKey: 65")),
              "BindKey: 65\nUnbindKey: 65\nBindKey: 65\nBindKey: 65\nBindKey: 65\nBindKey: 66\nBindKey: 67\n"
              "BindKey: 68\nUnbindKey: 65\nUnbindKey: 66\nBindKey: 65\n");
}

TEST_F(InputFunctions, ClickAndSwipeBindingsAndBlocks)
{
    TESTS::LOG_CAPTURE log;
    Run("BindMouseLeftClick('S', 'l') BindMouseRightClick('S', 'r') BindMouseMidClick('S', 'm') "
        "BindLeftHandSwipe('S', 'ls') BindRightHandSwipe('S', 'rs') BlockKeyboard(1, 0) BlockMouse(1, 0)");
    EXPECT_EQ(Manager().Input.GetBindings().LeftClick.Function, "l");
    EXPECT_EQ(Manager().Input.GetBindings().RightClick.Function, "r");
    EXPECT_EQ(Manager().Input.GetBindings().MiddleClick.Function, "m");
    EXPECT_EQ(Manager().Input.GetBindings().LeftHandSwipe.Function, "ls");
    EXPECT_EQ(Manager().Input.GetBindings().RightHandSwipe.Slide, "S");
    EXPECT_TRUE(Manager().Input.bKeyboardBlocked);
    EXPECT_TRUE(Manager().Input.bMouseBlocked);
    // BlockKeyboard logs exactly one indented line of its own.
    EXPECT_EQ(log.Count("     BlockKeyboard\n"), 1u);
    Run("UnbindMouseLeftClick() UnbindMouseRightClick() UnbindMouseMidClick() UnbindLeftHandSwipe() "
        "UnbindRightHandSwipe() BlockKeyboardSlide('S', 1, 0) BlockMouseSlide('S', 1, 0) "
        "BlockKeyboardItem('S', 'a', 1, 0)");
    for (const GAME::SLIDE_FUNCTION* binding :
         {&Manager().Input.GetBindings().LeftClick, &Manager().Input.GetBindings().RightClick,
          &Manager().Input.GetBindings().MiddleClick, &Manager().Input.GetBindings().LeftHandSwipe,
          &Manager().Input.GetBindings().RightHandSwipe})
        EXPECT_TRUE(binding->Slide.empty() && binding->Function.empty());
    // Blocking slide S sets both flags on the slide's own entry "SS". The item call blocks only
    // the keyboard of "Sa".
    EXPECT_TRUE(Item("SS")->bKeyboardBlocked && Item("SS")->bMouseBlocked);
    EXPECT_TRUE(Item("Sa")->bKeyboardBlocked);
    EXPECT_FALSE(Item("Sa")->bMouseBlocked);
}

// The pointer state from the manager's input operations (x and y -1 to 1 across the window).
TEST_F(InputFunctions, PressesAndMovesMakeTheDragState)
{
    // One script reads every query into globals. Index 99 is past the path's end and -1 is
    // negative, and both read the last record.
    const char* const state = "down, moving, swiping, count = IsLeftMouseButtonDown(), IsMouseMoving(), "
                              "IsLeftMouseDoingSwipe(), GetLeftMousePressedFrameCount() "
                              "x0, y0 = GetSavedMouseCoords(0) x9, y9 = GetSavedMouseCoords(99) "
                              "xm, ym = GetSavedMouseCoords(-1) vx, vy = GetSwipeVelocity()";
    // No design size yet: no distance, no speed.
    Manager().Input.OnLeftButtonDown(0.0f, 0.0f);
    // Before a design size is set, no distance or speed is measured, so this move leaves moving
    // false and the velocity zero.
    Manager().Input.OnMouseMove(0.5f, 0.0f);
    Run(state);
    EXPECT_FALSE(script.Boolean("moving"));
    EXPECT_EQ(script.Number("vx"), 0);
    EXPECT_EQ(script.Number("vy"), 0);

    Run("SetTargetScreenSize(800, 600)");
    // The new press empties the path, which is why index 0 reads 0, 0.
    Manager().Input.OnLeftButtonDown(0.0f, 0.0f);
    Run(state);
    EXPECT_EQ(script.Number("x0"), 0) << "an empty path gives 0, 0";
    EXPECT_TRUE(script.Boolean("down"));
    EXPECT_FALSE(script.Boolean("moving")) << "kept from the last move";
    for (float x : {0.25f, 0.5f, 0.75f}) {
        // Each move comes 0.1 s later, giving the swipe velocity a time to divide by.
        script.app.dAnimationTime += 0.1;
        Manager().Input.OnMouseMove(x, 0.5f);
    }
    Run(state);
    EXPECT_TRUE(script.Boolean("moving"));
    // The count holds the three moves since the press, not frames of the press.
    EXPECT_EQ(script.Number("count"), 3);
    EXPECT_FALSE(script.Boolean("swiping")) << "three moves are not yet a swipe";
    EXPECT_EQ(script.Number("x0"), 0.25) << "the first move, not the press";
    EXPECT_EQ(script.Number("x9"), 0.75);
    EXPECT_EQ(script.Number("xm"), 0.75);
    EXPECT_LT(script.Number("vx"), 0) << "a drag to the right has a negative speed";

    // The fourth move turns the drag into a swipe.
    Manager().Input.OnMouseMove(1.0f, 0.5f);
    Run(state);
    EXPECT_TRUE(script.Boolean("swiping"));
    // A new press keeps the moving flag until the next move measures again.
    Manager().Input.OnLeftButtonUp(1.0f, 0.5f);
    Manager().Input.OnLeftButtonDown(0.0f, 0.0f);
    Run(state);
    EXPECT_TRUE(script.Boolean("moving"));
    // The press clears the count but keeps the moving flag from the earlier drag.
    EXPECT_EQ(script.Number("count"), 0);
    // A move of zero distance from the press point measures as not moving.
    Manager().Input.OnMouseMove(0.0f, 0.0f);
    Run(state);
    EXPECT_FALSE(script.Boolean("moving"));
    Manager().Input.OnLeftButtonUp(1.0f, 0.5f);
    // The number 1 passed to ProcessMouseMoveEveryFrame reads as true.
    Run("down = IsLeftMouseButtonDown() right = IsRightMouseButtonDown() SetMinSwipeDistance(1e9) "
        "ProcessMouseMoveEveryFrame(1)");
    EXPECT_FALSE(script.Boolean("down"));
    EXPECT_FALSE(script.Boolean("right"));
    EXPECT_EQ(Manager().Input.GetMinSwipeDistance(), 1e9f);
    EXPECT_TRUE(Manager().Input.IsMouseMoveEveryFrame());
}

// Moves without a press collect from the start of the run; the path keeps its first and last
// records within its bound.
TEST_F(InputFunctions, ManyMovesWithoutAPressKeepThePathBounded)
{
    // x cycles from -1 upward in steps of 0.01. The first move records -1, and the last (i =
    // 99999, with 99999 % 200 = 199) records 0.99.
    for (int i = 0; i < 100000; ++i)
        Manager().Input.OnMouseMove(float(i % 200) / 100.0f - 1.0f, 0.0f);
    EXPECT_LE(Manager().Input.GetPointerPath().size(), GAME::SLIDE_INPUT::MAX_POINTER_PATH);
    Run("x0 = GetSavedMouseCoords(0) x9 = GetSavedMouseCoords(1e9)");
    // The first record survives the bound.
    EXPECT_EQ(script.Number("x0"), -1);
    EXPECT_FLOAT_EQ(float(script.Number("x9")), float(99999 % 200) / 100.0f - 1.0f);
    // These moves without a press are also queued as pointer events, and clearing them leaves none
    // behind for teardown.
    Manager().Input.PointerEvents.clear();
}

} // namespace
