// The slide functions, run as Lua text on a headless application whose package holds the slide
// scripts.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/LogCapture.h"

namespace {

using testing::ExitedWithCode;

// A slide script whose global functions append "<function>:<slide>;" to the global `calls`.
std::string SlideScript(const std::string& slide, const std::string& deactivate = "")
{
    // Each generated function appends to the global `calls`; the `or ''` lets the first note work
    // while `calls` is still nil.
    const std::string note = "calls = (calls or '') .. ";
    // CreateSlide also notes the name it was given in parentheses, so "CreateSlide:A(A);" shows
    // that script A was called with its own slide name. In Deactivate the extra Lua text runs
    // after the note, so the note is logged even if that text deletes slides.
    return "function CreateSlide(name) " + note + "'CreateSlide:" + slide + "(' .. name .. ');' end\n" +
           "function Activate() " + note + "'Activate:" + slide + ";' end\n" + "function Deactivate() " + note +
           "'Deactivate:" + slide + ";' " + deactivate + " end\n" + "function SetDefaultState() " + note +
           "'Default:" + slide + ";' end\n" + "function Hello() " + note + "'Hello:" + slide + ";' end\n";
}

// A registry's keys and what they hold, to compare before and after.

TESTS::SCRIPT_FILES Slides(const std::string& deactivateOfA = "")
{
    TESTS::SCRIPT_FILES files;
    // Only A's Deactivate gets the extra text; B, C and K stay plain, and each file goes in under
    // the backslash path `scripts\slides\<name>.lua`.
    for (const char* slide : {"A", "B", "C", "K"})
        files[std::string("scripts\\slides\\") + slide + ".lua"] =
            SlideScript(slide, slide[0] == 'A' ? deactivateOfA : "");
    return files;
}

class SlideFunctions : public testing::Test {
protected:
    // The script state is built on a package holding these four slide scripts; subclasses pass Lua
    // text to append to A's Deactivate.
    explicit SlideFunctions(const std::string& deactivateOfA = "") : script(Slides(deactivateOfA)) {}

    // A non-empty result from script.Run is an error text: it fails the assertion and is printed
    // with the Lua that caused it.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // Takes the calls noted so far.
    std::string Calls()
    {
        // Reading and then clearing `calls` means each Calls() returns only what was noted since
        // the previous one.
        const std::string calls = script.String("calls");
        Run("calls = ''");
        return calls;
    }
    void MakeSlides()
    {
        // A at (1, 2, 3) and B at the origin go into the ordinary slide list; K goes only into the
        // camera-linked list.
        Run("CreateSlideR('A', 1, 2, 3) CreateSlideR('B', 0, 0, 0) CreateSlideLinkToCam('K', 0, 0, 0)");
    }

    TESTS::SCRIPT_TEST_STATE script;
};

TEST_F(SlideFunctions, CreatingASlideListsRegistersAndBuildsItThroughItsScript)
{
    // select('#', ...) counts the values CreateSlideR leaves for Lua; 0 means the binding pushes
    // nothing.
    Run("results = select('#', CreateSlideR('A', 1, 2, 3)) CreateSlideLinkToCam('K', 0, 0, 0)");
    EXPECT_EQ(Calls(), "CreateSlide:A(A);CreateSlide:K(K);");
    EXPECT_EQ(script.Number("results"), 0) << "no stray result";
    ASSERT_EQ(Manager().Slides.size(), 1u);
    ASSERT_EQ(Manager().CameraLinkedSlides.size(), 1u);
    // Registry keys are the slide name followed by the item name, and a slide is filed under its
    // own name twice ("AA", and "Ad" for item d of slide A).
    EXPECT_EQ(Manager().Registries.Items().at("AA").get(), Manager().Slides[0].get());
    EXPECT_EQ(Manager().Registries.Items().at("KK").get(), Manager().CameraLinkedSlides[0].get());

    Run("x, y, z = GetSlidePositionX('A'), GetSlidePositionY('A'), GetSlidePositionZ('A')");
    EXPECT_EQ(script.Number("x"), 1);
    EXPECT_EQ(script.Number("y"), 2);
    EXPECT_EQ(script.Number("z"), 3);
}

TEST_F(SlideFunctions, ASlideOfTheSameNameIsListedAgainAndTakesTheKey)
{
    // The second slide named A does not replace the first in the list; both stay, but the key "AA"
    // and the position getters now reach the newer one (x 5).
    Run("CreateSlideR('A', 0, 0, 0) CreateSlideR('A', 5, 0, 0)");
    ASSERT_EQ(Manager().Slides.size(), 2u);
    EXPECT_EQ(Manager().Registries.Items().at("AA").get(), Manager().Slides[1].get());
    Run("x = GetSlidePositionX('A')");
    EXPECT_EQ(script.Number("x"), 5);
}

TEST_F(SlideFunctions, DeactivateAndSetDefaultReachTheirSlidesInListOrder)
{
    MakeSlides();
    Calls();
    TESTS::LOG_CAPTURE log;
    Run("n = select('#', DeactivateAllSlides()) + select('#', SetDefaultAllSlides()) + select('#', "
        "DeactivateSlide('K'))");
    // DeactivateAllSlides walks only the ordinary list (A, B); SetDefaultAllSlides also reaches
    // the camera-linked K after them; DeactivateSlide finds K by name.
    EXPECT_EQ(Calls(), "Deactivate:A;Deactivate:B;Default:A;Default:B;Default:K;Deactivate:K;");
    EXPECT_EQ(script.Number("n"), 0) << "no stray results";
    EXPECT_EQ(log.Count("====== DeactivateAllSlides\n"), 1u);
    EXPECT_EQ(log.Count("====== SetDefaultAllSlides\n"), 1u);
    EXPECT_EQ(log.Count("====== DeactivateSlide K\n"), 1u);

    // CallSlideFunction runs the named global of that slide's script, for camera-linked slides as
    // well.
    Run("CallSlideFunction('B', 'Hello') CallSlideFunction('K', 'Hello')");
    EXPECT_EQ(Calls(), "Hello:B;Hello:K;");
}

// A "Deactivate" that deletes the slides after its own: the loop stops at the list's new end
// (under AddressSanitizer: no read past it).
class SlideFunctionsDeleting : public SlideFunctions {
protected:
    // A's Deactivate deletes B and C, both listed after A, while DeactivateAllSlides is still
    // walking the list.
    SlideFunctionsDeleting() : SlideFunctions("DeleteSlide('B') DeleteSlide('C')") {}
};

TEST_F(SlideFunctionsDeleting, ADeactivateDeletingTheFollowingSlidesEndsTheLoop)
{
    Run("CreateSlideR('A', 0, 0, 0) CreateSlideR('B', 0, 0, 0) CreateSlideR('C', 0, 0, 0)");
    Calls();
    Run("DeactivateAllSlides()");
    // Only A is deactivated: the deleted slides are neither called nor left in the list or the
    // registry.
    EXPECT_EQ(Calls(), "Deactivate:A;");
    ASSERT_EQ(Manager().Slides.size(), 1u);
    EXPECT_EQ(Manager().Registries.Items().count("BB"), 0u);
    EXPECT_EQ(Manager().Registries.Items().count("CC"), 0u);
}

TEST_F(SlideFunctions, ActivationAtOnceOrAfterADelayThatALaterOneReplaces)
{
    TESTS::LOG_CAPTURE log;
    // With no delay, or a delay of 0, the script's Activate runs at once, though no slide C or B
    // exists.
    Run("ActivateSlide('C') ActivateSlide('B', 0)");
    EXPECT_EQ(Calls(), "Activate:C;Activate:B;") << "no slide needed: only its script";
    EXPECT_EQ(log.Count("====== ActivateSlide C\n"), 1u);

    Run("ActivateSlide('A', 2) ActivateSlide('B', 2)");
    EXPECT_EQ(Calls(), "");
    Manager().Update(1.0, 1.0);
    EXPECT_EQ(Calls(), "");
    Manager().Update(1.5, 2.5);
    EXPECT_EQ(Calls(), "Activate:B;") << "the second delayed call replaced the first";
    // Nothing at time 3.5 either, so the replaced activation of A is dropped, not postponed.
    Manager().Update(1.0, 3.5);
    EXPECT_EQ(Calls(), "");
}

TEST_F(SlideFunctions, SlideNumbersAndTheScriptsNavigationValues)
{
    MakeSlides();
    Run("current = GetCurrentSlideNumber() SetCurrentSlideNumber(2.7) current2 = GetCurrentSlideNumber() "
        "SetInfoSlidesCount(4) SetNavigationMethod(-3.9) info, nav = GetInfoSlidesCount(), GetNavigationMethod()");
    // The current slide number starts at -1.
    EXPECT_EQ(script.Number("current"), -1);
    EXPECT_EQ(script.Number("current2"), 2);
    EXPECT_EQ(script.Number("info"), 4);
    // Numbers passed from Lua are cut toward zero: 2.7 gives 2 and -3.9 gives -3.
    EXPECT_EQ(script.Number("nav"), -3);

    Run("fresh = GetSlideNumber('B') unnumbered = GetSlideNameByNumber(-1) "
        "SetSlideNumber('B', 7) SetSlideNumber('K', 8) b = GetSlideNumber('B') "
        "seven, eight = GetSlideNameByNumber(7), GetSlideNameByNumber(8)");
    EXPECT_EQ(script.Number("fresh"), -1);
    // An existing slide without a number reports -1, and asking for number -1 returns the first
    // listed slide that has it, A.
    EXPECT_EQ(script.String("unnumbered"), "A");
    EXPECT_EQ(script.Number("b"), 7);
    EXPECT_EQ(script.String("seven"), "B");
    // K's number is stored, but name lookup by number searches only the ordinary list.
    EXPECT_EQ(script.String("eight"), "") << "camera-linked slides are not searched";
}

TEST_F(SlideFunctions, SavedStatesAreCountedAsANumber)
{
    MakeSlides();
    TESTS::LOG_CAPTURE log;
    Run("before = WasSaved('A') SaveSlide('A') after = WasSaved('A') kind = type(after) "
        "LoadSlide('A') ClearSave('A') cleared = WasSaved('A')");
    EXPECT_EQ(script.Number("before"), 0);
    EXPECT_EQ(script.Number("after"), 1);
    // WasSaved answers a Lua number (0 or 1), not a boolean.
    EXPECT_EQ(script.String("kind"), "number");
    EXPECT_EQ(script.Number("cleared"), 0);
    // EXPECT_GE, since WasSaved runs three times in the Lua text above and logs each time.
    for (const char* line : {"====== SaveSlide begin A\n", "====== SaveSlide end A\n", "====== LoadSlide begin A\n",
                             "====== LoadSlide end A\n", "====== ClearSave A\n", "====== WasSaved A\n"})
        EXPECT_GE(log.Count(line), 1u) << line;
}

TEST_F(SlideFunctions, FreezingDropsTasksAndUnfreezingKeepsThemDropped)
{
    MakeSlides();
    Run("CreateDummy('A', 'd')");
    GAME::NODE* item = Manager().Registries.Items().at("Ad").get();
    GAME::NODE* slide = Manager().Registries.Items().at("AA").get();
    // Starts a five-second transparency task so that the item has a task for the freeze to drop.
    item->SetTransparency(0.0f, 5.0f, 0.0f);
    ASSERT_FALSE(item->Tasks.empty());
    Run("Freeze('A', 'd') FreezeSlide('A')");
    EXPECT_TRUE(item->bFrozen);
    EXPECT_TRUE(slide->bFrozen);
    EXPECT_TRUE(item->Tasks.empty());
    Run("Unfreeze('A', 'd') UnfreezeSlide('A') active = IsSlideActive('A')");
    EXPECT_FALSE(item->bFrozen);
    EXPECT_FALSE(slide->bFrozen);
    // Unfreezing does not bring the dropped task back, and a frozen-then-unfrozen slide still
    // counts as active.
    EXPECT_TRUE(item->Tasks.empty());
    EXPECT_TRUE(script.Boolean("active"));
}

TEST_F(SlideFunctions, ShiftsMoveOrdinarySlidesOnly)
{
    MakeSlides();
    // The shift of all slides moves A from x 1 to 11 and B from 0 to 10, and B's own shift adds y
    // 5; K, camera-linked, moves with neither call.
    Run("ShiftAllSlides(10, 0, 0, 0) ShiftSlide('B', 0, 5, 0, 0) ShiftSlide('K', 0, 5, 0, 0)");
    Manager().Update(0.1, 0.1);
    Run("ax, bx, by, kx, ky = GetSlidePositionX('A'), GetSlidePositionX('B'), GetSlidePositionY('B'), "
        "GetSlidePositionX('K'), GetSlidePositionY('K')");
    EXPECT_EQ(script.Number("ax"), 11);
    EXPECT_EQ(script.Number("bx"), 10);
    EXPECT_EQ(script.Number("by"), 5);
    EXPECT_EQ(script.Number("kx"), 0);
    EXPECT_EQ(script.Number("ky"), 0);
}

TEST_F(SlideFunctions, AMissingSlideOrItemChangesNothingAndGettersGiveDefaults)
{
    MakeSlides();
    // Slide Q does not exist, yet the dummy is filed under "QQ", the key a slide Q would have.
    Run("CreateDummy('A', 'd') CreateDummy('Q', 'Q')");
    struct CASE {
        const char* call;
        int results;
        const char* first; // tostring of the first result
    };
    const CASE cases[] = {
        {"CancelDelayedActions('A', 'x')", 0, "nil"},
        {"ClearSave('X')", 0, "nil"},
        {"DeleteSlide('X')", 0, "nil"},
        {"Freeze('A', 'x')", 0, "nil"},
        {"FreezeSlide('X')", 0, "nil"},
        {"Unfreeze('A', 'x')", 0, "nil"},
        {"UnfreezeSlide('X')", 0, "nil"},
        {"GetSlideNameByNumber(99)", 1, ""},
        {"GetSlideNumber('X')", 1, "0"},
        {"GetSlideNumber('Q')", 1, "0"}, // an item, not a slide, under a slide's key
        {"WasSaved('Q')", 1, "0"},
        {"SetSlideNumber('X', 3)", 0, "nil"},
        {"GetSlidePositionX('X')", 1, "0"},
        {"GetSlidePositionY('X')", 1, "0"},
        {"GetSlidePositionZ('X')", 1, "0"},
        {"IsSlideActive('X')", 1, "false"},
        {"LoadSlide('X')", 0, "nil"},
        {"SaveSlide('X')", 0, "nil"},
        {"WasSaved('X')", 1, "0"},
        {"ShiftSlide('X', 1, 1, 1, 0)", 0, "nil"},
    };
    // Snapshots of both registries' keys and entries, to prove that no failing call adds, removes
    // or replaces one.
    const auto items = TESTS::Entries(Manager().Registries.Items());
    const auto offscreen = TESTS::Entries(Manager().Registries.OffScreenItems());
    for (const CASE& c : cases) {
        const int top = lua_gettop(script.L);
        // Each call runs twice: once to count its results, once inside extra parentheses so that
        // tostring sees only the first result (nil when there is none).
        Run(std::string("n = select('#', ") + c.call + ") first = tostring((" + c.call + "))");
        EXPECT_EQ(script.Number("n"), c.results) << c.call;
        EXPECT_EQ(script.String("first"), c.first) << c.call;
        // An unchanged stack height shows the binding leaves no stray values behind on the Lua
        // stack.
        EXPECT_EQ(lua_gettop(script.L), top) << c.call;
        EXPECT_EQ(TESTS::Entries(Manager().Registries.Items()), items) << c.call;
        EXPECT_EQ(TESTS::Entries(Manager().Registries.OffScreenItems()), offscreen) << c.call;
    }
}

TEST_F(SlideFunctions, SlideCreationTestsItsArgumentTypesLastFirst)
{
    // Arguments are checked from the last one back: CreateSlideR(1, '0', 0) has no fourth
    // argument, so parameter 4 is reported before the bad ones earlier. Errors name 'CreateSlide'
    // even for CreateSlideR.
    const std::pair<const char*, const char*> cases[] = {
        {"CreateSlideR('A', 0, 0, '1')", "error: 'CreateSlide' : cannot convert parameter 4 to 'float' "},
        {"CreateSlideR(1, '0', 0)", "error: 'CreateSlide' : cannot convert parameter 4 to 'float' "},
        {"CreateSlideR(1, 0, '0', 0)", "error: 'CreateSlide' : cannot convert parameter 3 to 'float' "},
        {"CreateSlideR('A', '0', 0, 0)", "error: 'CreateSlide' : cannot convert parameter 2 to 'float' "},
        {"CreateSlideR(12, 0, 0, 0)", "error: 'CreateSlide' : cannot convert parameter 1 to 'const char \\*' "},
        {"CreateSlideLinkToCam('K', 0, 0, nil)",
         "error: 'CreateSlideLinkToCam' : cannot convert parameter 4 to 'float' "},
        {"CreateSlideLinkToCam(true, 0, 0, 0)",
         "error: 'CreateSlideLinkToCam' : cannot convert parameter 1 to 'const char \\*' "},
    };
    // EXPECT_EXIT runs each call in a child process that must exit with the fatal status, and it
    // matches the message as a regular expression, hence the escaped `\\*`.
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

} // namespace
