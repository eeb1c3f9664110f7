// Text creation, the item tree, action setters and input functions over the frames of a started
// headless show: what reaches the screen, which item a click reaches, and what the key and
// pointer passes call. The camera sees the world point (x, 0, z) at clip (x / 4, z / 4).
#include <gtest/gtest.h>

#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace {

using GEOMETRY::V3;

// Slide S's functions note their calls, with their arguments, in the global `calls`.
const char* const slideScript = R"(
function CreateSlide() end
function Note(what, ...) local s = what .. '(' for i = 1, arg.n do s = s .. (i > 1 and ',' or '') .. arg[i] end calls = (calls or '') .. s .. ');' end
function PressA(...) Note('A', unpack(arg)) end
function PressB(...) Note('B', unpack(arg)) end
function EnterA(...) Note('enterA', unpack(arg)) end
function LeaveA(...) Note('leaveA', unpack(arg)) end
function OnDown(...) Note('down') end
function OnUp(...) Note('up') end
function OnClick(...) Note('click') end
function Again() Note('again') SendKeyUpEvent(67) end
function Kill(x, y) Note('kill') DeleteSlideItem('', 'T') DeleteSlideItem('', 'S') end
)";

class ItemScriptFrames : public testing::Test {
protected:
    ItemScriptFrames()
        : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", slideScript},
                                   {"scripts\\slides\\T.lua", "function CreateSlide() end"}})
    {
        Run("CreateSlideR('S', 0, 0, 0)");
    }

    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    std::string Calls()
    {
        const std::string calls = show.script.String("calls");
        Run("calls = ''");
        return calls;
    }
    // A press and a release at the world point, one frame each.
    void Click(const V3& point)
    {
        float x = 0.0f, y = 0.0f;
        show.PointerAt(point, x, y);
        show.Manager().Input.OnLeftButtonDown(x, y);
        show.Frame();
        show.Manager().Input.OnLeftButtonUp(x, y);
        show.Frame();
    }
    // Two overlapping solids under S: a red, then b green on top.
    void RedUnderGreen()
    {
        Run("CreateSolid('S', 'a', 2, 2, 255, 0, 0) CreateSolid('S', 'b', 2, 2, 0, 255, 0) Link('S', 'a', 'S') "
            "Link('S', 'b', 'S')");
    }

    TESTS::SCRIPT_SHOW show;
};

// The glyph drawn at about its own pixel size: on slide T, 300 units from the camera.
TEST_F(ItemScriptFrames, ARedTextReadsBackRed)
{
    Run("CreateSlideR('T', 0, 296, 0) CreateText('T', 'h', 'Arial', true, false, false, 200, 'bold', 0, 0, 'center', "
        "'center', 'H', 255, 0, 0) Link('T', 'h', 'T')");
    show.Frame();
    int red = 0, other = 0;
    for (float x = -280.0f; x <= 280.0f; x += 9.375f) {
        for (float z = -280.0f; z <= 280.0f; z += 9.375f) {
            const uint32_t rgb = show.RgbAt(V3(x, 296, z));
            red += (rgb >> 16) > 0xE0 && (rgb & 0xFFFF) < 0x2020;
            other += ((rgb >> 8) & 0xFF) > 0x40 || (rgb & 0xFF) > 0x40;
        }
    }
    EXPECT_GT(red, 20) << "the glyph's strokes";
    EXPECT_EQ(other, 0) << "nothing but red on black";
}

// The end of the children's list is the top of the pile, and a higher layer above both.
TEST_F(ItemScriptFrames, OverlappingItemsSwapByOrderAndByDrawLayer)
{
    RedUnderGreen();
    show.Frame();
    EXPECT_EQ(show.RgbAt(V3()), 0x00FF00u);
    Run("MoveItemToEnd('S', 'a')");
    show.Frame();
    EXPECT_EQ(show.RgbAt(V3()), 0xFF0000u);

    Run("SetDrawLayer('S', 'b', 3, 1, 2)");
    for (int frame = 0; frame < 140; ++frame)
        show.Frame(0.02);
    EXPECT_EQ(show.RgbAt(V3()), 0xFF0000u) << "2.8 seconds on";
    for (int frame = 0; frame < 20; ++frame)
        show.Frame(0.02);
    EXPECT_EQ(show.RgbAt(V3()), 0x00FF00u) << "3.2 seconds on";
}

TEST_F(ItemScriptFrames, AnEmptiedPressActionLetsTheClickThroughAndTheIdGoesWithThePress)
{
    RedUnderGreen();
    Run("SetPressAction('S', 'a', 'PressA') SetPressAction('S', 'b', 'PressB') SetItemID('S', 'b', 5)");
    Click(V3());
    EXPECT_EQ(Calls(), "B(5);");
    Run("SetPressAction('S', 'b', '')");
    Click(V3());
    EXPECT_EQ(Calls(), "A();");
    Run("SetItemID('S', 'a', 0) EmulateMouseClick('S', 'a')");
    EXPECT_EQ(Calls(), "A(0);") << "at once, with ID 0";
}

TEST_F(ItemScriptFrames, BlockingAnItemStopsItsPressesForTheTimeButNotItsEnterAndLeave)
{
    RedUnderGreen();
    Run("SetPressAction('S', 'b', 'PressB') SetEnterAction('S', 'b', 'EnterA') SetLeaveAction('S', 'b', 'LeaveA') "
        "BlockMouseItem('S', 'b', 1, 0)");
    float x = 0.0f, y = 0.0f;
    show.PointerAt(V3(), x, y);
    show.Manager().Input.OnMouseMove(x, y);
    show.Frame();
    Click(V3());
    show.Manager().Input.OnMouseMove(1.0f, 1.0f);
    show.Frame();
    EXPECT_EQ(Calls(), "enterA();leaveA();") << "blocked: no press, but hover";
    for (int frame = 0; frame < 50; ++frame)
        show.Frame(0.02);
    Click(V3());
    EXPECT_EQ(Calls(), "B();");
}

TEST_F(ItemScriptFrames, ClickBindingsAndSlideMouseFunctions)
{
    RedUnderGreen();
    Run("BindMouseLeftClick('S', 'OnClick') SetMouseDownFunc('S', 'OnDown') SetMouseUpFunc('S', 'OnUp')");
    Click(V3());
    EXPECT_EQ(Calls(), "down();click();up();");
    Run("UnbindMouseLeftClick() BlockMouse(2, 0) BlockMouse(0.5, 0)");
    Click(V3());
    EXPECT_EQ(Calls(), "") << "the mouse is blocked";
    for (int frame = 0; frame < 30; ++frame)
        show.Frame(0.02);
    Click(V3());
    EXPECT_EQ(Calls(), "down();up();") << "the later, shorter block decides";
}

// The mouse-down function of the first slide deletes it and the next slide while the pass walks
// them.
TEST_F(ItemScriptFrames, AMouseDownFunctionDeletingSlides)
{
    Run("CreateSlideR('T', 0, 0, 0) CreateSolid('T', 'a', 2, 2, 255, 0, 0) Link('T', 'a', 'T') "
        "SetMouseDownFunc('S', 'Kill') SetMouseDownFunc('T', 'Kill')");
    Click(V3());
    EXPECT_EQ(Calls(), "kill();");
    EXPECT_TRUE(show.Manager().Slides.empty());
    EXPECT_EQ(show.Item("SS"), nullptr);
    show.Frame();
}

TEST_F(ItemScriptFrames, KeyBindingsFireOnTheirEdge)
{
    Run("BindKey(65, 'S', 'OnDown', true) BindKey(65, 'S', 'PressA') BindKey(65, 'S', 'OnUp') BindKey(66) "
        "BindKey(68, '', 'OnUp')");
    for (int key : {65, 66, 68}) {
        show.Manager().Input.SendKeyDownEvent(key);
        show.Manager().Input.SendKeyUpEvent(key);
    }
    show.Frame();
    EXPECT_EQ(Calls(), "down();up();") << "bindings without both names fire nothing";

    Run("UnbindKey(65) SendKeyDownEvent(65) SendKeyUpEvent(65)");
    show.Frame();
    EXPECT_EQ(Calls(), "down();");
    Run("UnbindKey(65, true) SendKeyDownEvent(65)");
    show.Frame();
    EXPECT_EQ(Calls(), "");

    // F5 toggles the statistics while the keyboard is blocked; the bindings wait.
    Run("BindKey(65, 'S', 'OnUp') BlockKeyboard(1, 0) SendKeyUpEvent(65) SendKeyUpEvent(116)");
    const bool shown = show.Manager().bStatisticsShown;
    show.Frame();
    EXPECT_NE(show.Manager().bStatisticsShown, shown);
    EXPECT_EQ(Calls(), "");
}

// What a key function queues during the key pass goes with that pass: no endless loop.
TEST_F(ItemScriptFrames, AKeyUpFunctionSendingItsKeyAgain)
{
    Run("BindKey(67, 'S', 'Again') SendKeyUpEvent(67)");
    show.Frame();
    EXPECT_EQ(Calls(), "again();");
    show.Frame();
    show.Frame();
    EXPECT_LE(show.Manager().Input.KeyEvents.size(), 1u);
}

// The senders to an item call it at once, without a frame.
TEST_F(ItemScriptFrames, SendersToAnItemCallItAtOnce)
{
    Run("CreateTextEdit('S', 'field', 'Arial', true, false, false, 1, 'regular', 4, 1, 'left', 'center', 'ab', 255, "
        "255, 255, 0, 0, false, 0, 0, 0, true) Link('S', 'field', 'S') SendCharEventToItem('S', 'field', 67) "
        "SendKeyDownEventToItem('S', 'field', 37) SendCharEventToItem('S', 'field', 68) "
        "SendCharEventToItem('S', 'missing', 68)");
    auto* field = dynamic_cast<GAME::TEXT_NODE*>(show.Item("Sfield"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), u"abDC");
    EXPECT_TRUE(show.Manager().Input.KeyEvents.empty());
}

} // namespace
