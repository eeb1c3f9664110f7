// The action and callback setters, run as Lua text on a headless application whose package
// holds the slide scripts.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace {

using testing::ExitedWithCode;

// Slide S's script notes each call in the global `calls`, with its arguments.
const char* const slideScript = R"(
function CreateSlide(name) end
function Note(what, ...) calls = (calls or '') .. what .. '(' .. table_concat(arg) .. ');' end
function table_concat(t) local s = '' for i = 1, t.n do s = s .. (i > 1 and ',' or '') .. t[i] end return s end
function OnPress(...) Note('press', unpack(arg)) end
function OnTick(...) Note('tick', unpack(arg)) end
)";

class ActionFunctions : public testing::Test {
protected:
    // The package holds only the script of slide S. The fixture builds slide S with dummy item a
    // linked to it, plus a dummy D that is not a slide.
    ActionFunctions() : script(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", slideScript}})
    {
        Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'a') Link('S', 'a', 'S') CreateDummy('D', 'D')");
    }
    // Deinitializes the manager after each test so that nodes created by one test do not outlive
    // it.
    ~ActionFunctions() override { Manager().Deinitialize(); }

    // Any error text from the script fails the test immediately and shows the Lua source that
    // caused it.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // Items are keyed by slide name followed by item name, so item a of slide S is "Sa".
    GAME::NODE* Item(const std::string& key) { return Manager().Registries.Items().at(key).get(); }
    GAME::SLIDE_NODE* Slide() { return Manager().FindSlide("S"); }
    // Reads the log and then clears it, so each check sees only the calls made since the previous
    // one.
    std::string Calls()
    {
        const std::string calls = script.String("calls");
        Run("calls = ''");
        return calls;
    }

    TESTS::SCRIPT_TEST_STATE script;
};

TEST_F(ActionFunctions, MissingItemsOrSlidesChangeNothingAndPushNothing)
{
    const auto items = TESTS::Entries(Manager().Registries.Items());
    const char* const calls[] = {
        "SetActivateAction('S', 'x', 'f')",  "SetDeactivateAction('X', 'a', 'f')", "SetEnterAction('S', 'x', 'f')",
        "SetLeaveAction('S', 'x', 'f')",     "SetPressAction('S', 'x', 'f')",      "SetVideoStartAction('S', 'x', 'f')",
        "SetVideoStopAction('S', 'x', 'f')", "SetMouseDownFunc('X', 'f')",         "SetMouseMoveFunc('X', 'f')",
        "SetMouseUpFunc('X', 'f')",          "SetUpdateFunction('X', 'f')",
    };
    for (const char* call : calls) {
        // Records the Lua stack height before the call so that a setter leaving values behind can
        // be detected.
        const int top = lua_gettop(script.L);
        // select('#', ...) counts the values the setter returns. A count of 0 means it pushed
        // nothing, even for an unknown slide X or item x.
        Run(std::string("n = select('#', ") + call + ")");
        EXPECT_EQ(script.Number("n"), 0) << call;
        EXPECT_EQ(lua_gettop(script.L), top) << call;
    }
    // Entries snapshots the registries. Failed setters must neither add items nor move any item
    // off screen.
    EXPECT_EQ(TESTS::Entries(Manager().Registries.Items()), items);
    EXPECT_EQ(TESTS::Entries(Manager().Registries.OffScreenItems()), decltype(items)());
    // No setter reached item a, so it still has no interest in the pointer.
    EXPECT_FALSE(Item("Sa")->HasMouseInterest());

    // A number as a name: item 12 of slide S, and the function named 7.
    Run("CreateDummy('S', 12) SetPressAction('S', '12', '7') SetUpdateFunction('S', 7)");
    EXPECT_EQ(Item("S12")->PressAction.Function, "7");
    EXPECT_EQ(Slide()->UpdateFunction, "7");
}

TEST_F(ActionFunctions, ItemSettersStoreTheirPairAndOnlyPointerActionsMakeTheItemCatchThePointer)
{
    GAME::NODE* a = Item("Sa");
    const struct {
        const char* setter;
        const GAME::NODE_ACTION* action;
        bool catches;
    } setters[] = {
        {"SetActivateAction", &a->ActivateAction, false}, {"SetDeactivateAction", &a->DeactivateAction, false},
        {"SetPressAction", &a->PressAction, true},        {"SetEnterAction", &a->EnterAction, true},
        {"SetLeaveAction", &a->LeaveAction, true},
    };
    for (const auto& s : setters) {
        Run(std::string(s.setter) + "('S', 'a', 'f')");
        EXPECT_EQ(s.action->Slide, "S") << s.setter;
        EXPECT_EQ(s.action->Function, "f") << s.setter;
        EXPECT_EQ(a->HasMouseInterest(), s.catches) << s.setter;
        // An empty function name unsets the action and withdraws the pointer interest that press,
        // enter or leave had given.
        Run(std::string(s.setter) + "('S', 'a', '')");
        EXPECT_FALSE(s.action->IsSet()) << s.setter;
        EXPECT_FALSE(a->HasMouseInterest()) << s.setter;
    }
}

TEST_F(ActionFunctions, VideoPairsOnVideoItemsAndSlideFunctionsOnSlidesOnly)
{
    // The video settings are set before Initialize, which the video item needs.
    script.app.VideoSettings.nWidth = 16;
    script.app.VideoSettings.nHeight = 16;
    script.app.Initialize();
    // The last two calls target the non-video item a. They must raise no script error.
    Run("CreateVideo('S', 'v', 'videos\\\\none.wmv', 2, 1, 'alpha_in_right_half') "
        "SetVideoStartAction('S', 'v', 'Started') SetVideoStopAction('S', 'v', 'Stopped') "
        "SetVideoStartAction('S', 'a', 'Started') SetVideoStopAction('S', 'a', 'Stopped')");
    auto* video = dynamic_cast<GAME::VIDEO_NODE*>(Item("Sv"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->StartAction.Function, "Started");
    EXPECT_EQ(video->StopAction.Function, "Stopped");
    EXPECT_EQ(video->StartAction.Slide, "S");

    Run("SetMouseDownFunc('S', 'Down') SetMouseUpFunc('S', 'Up') SetMouseMoveFunc('S', 'Move') "
        "SetUpdateFunction('D', 'Tick') SetMouseDownFunc('D', 'Down')");
    EXPECT_EQ(Slide()->MouseDownFunction, "Down");
    EXPECT_EQ(Slide()->MouseUpFunction, "Up");
    EXPECT_EQ(Slide()->MouseMoveFunction, "Move");
    // The video's resources are released before the manager and the application are deinitialized.
    video->ReleaseResources();
    Manager().Deinitialize();
    script.app.Deinitialize();
}

TEST_F(ActionFunctions, PressPassesTheItemIdFromZeroUp)
{
    Run("SetPressAction('S', 'a', 'OnPress')");
    // An item ID of 0 or more is passed to the press function. A negative ID passes no argument at
    // all, so the call is logged as press().
    const std::pair<const char*, const char*> cases[] = {
        {"5", "press(5);"}, {"0", "press(0);"}, {"-1", "press();"}, {"-7", "press();"}};
    for (const auto& [id, call] : cases) {
        Run(std::string("SetItemID('S', 'a', ") + id + ")");
        Item("Sa")->EmulateMouseClick();
        EXPECT_EQ(Calls(), call) << id;
    }
}

// The update function is called once per frame, without arguments, only while the slide is
// active and not frozen.
TEST_F(ActionFunctions, UpdateFunctionRunsOnlyWhileTheSlideIsActiveAndNotFrozen)
{
    // The slide starts inactive, so the first update must not call OnTick.
    Run("SetUpdateFunction('S', 'OnTick') DeactivateSlideItem('S', 'S')");
    Manager().Update(0.1, 0.1);
    EXPECT_EQ(Calls(), "");
    Run("ActivateSlideItem('S', 'S')");
    Manager().Update(0.1, 0.2);
    EXPECT_EQ(Calls(), "tick();");
    Run("FreezeSlide('S')");
    Manager().Update(0.1, 0.3);
    EXPECT_EQ(Calls(), "");
    // Clearing the function with an empty name stops the calls even once the slide is active and
    // unfrozen.
    Run("UnfreezeSlide('S') SetUpdateFunction('S', '')");
    Manager().Update(0.1, 0.4);
    EXPECT_EQ(Calls(), "");
}

TEST(ActionFunctionsFatal, ItemSettersTakeNamesOnlyAndNameThemselves)
{
    TESTS::SCRIPT_TEST_STATE script;
    const char* const setters[] = {"SetPressAction", "SetEnterAction", "SetLeaveAction", "SetActivateAction",
                                   "SetDeactivateAction"};
    // Each argument list is paired with the parameter position that the fatal message must name.
    const std::pair<const char*, int> calls[] = {{"('S', 'a', 12)", 3}, {"(1, 2, 'f')", 2}, {"(true, 'a', 'f')", 1}};
    for (const char* setter : setters) {
        for (const auto& [arguments, position] : calls) {
            // The message is matched as a regular expression, so the star is escaped.
            const std::string message = std::string("error: '") + setter + "' : cannot convert parameter " +
                                        std::to_string(position) + " to 'const char \\*' ";
            EXPECT_EXIT(script.Run(setter + std::string(arguments)), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message)
                << setter << arguments;
        }
    }
    // The other setters test nothing.
    EXPECT_EQ(script.Run("SetVideoStartAction(1, 2, 3) SetMouseDownFunc(1, 2) SetUpdateFunction(true, {})"), "");
}

} // namespace
