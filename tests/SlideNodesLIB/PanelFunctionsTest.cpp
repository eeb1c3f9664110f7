// The paint and touch panel functions, run as Lua text on a started headless show: a stroke
// painted with a brush added and coloured by script, brushes and their colours, flicks calling
// the functions the setters name, and every name on a missing item or a panel of the other kind.
//
// The paint panel covers the whole 64 x 64 window, so its picture is 64 x 64 and texel (i, j)
// lies under the pointer position (-1 + (i + 0.5) / 32, 1 - (j + 0.5) / 32).
#include <gtest/gtest.h>

#include "Render/RenderTexture.h"
#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ImageWriters.h"

namespace {

using GAME::NODE_PAINT_PANEL;
using GAME::NODE_TOUCH_PANEL;
using testing::ExitedWithCode;

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A w x h brush of full coverage (its first stored byte, blue, is 255).
std::string SolidBrushPng(uint32_t width, uint32_t height)
{
    return Bytes(TESTS::WritePngOfPixels(width, height, std::vector<uint32_t>(width * height, 0xFFFFFFFFu), false));
}

// One white 4 x 4 DXT1 block: colour 0 white, every index 0.
std::string WhiteDxt1()
{
    return Bytes(TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 4, 4, 1, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0})));
}

const char* const slideScript = R"(
function CreateSlide(name) end
function OnRight() flicks = flicks .. 'R' end
function OnLeft() flicks = flicks .. 'L' end
function OnUp() flicks = flicks .. 'U' end
function OnDown() flicks = flicks .. 'D' end
)";

class PanelFunctions : public testing::Test {
protected:
    PanelFunctions()
        : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", slideScript},
                                   {"brushes\\block.png", SolidBrushPng(4, 4)},
                                   {"brushes\\wide.png", SolidBrushPng(40, 20)},
                                   {"brushes\\white.dds", WhiteDxt1()}})
    {
    }
    ~PanelFunctions() override { NODE_TOUCH_PANEL::SetTouchPanelSettings(0.5f, 0.1f); }

    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    NODE_PAINT_PANEL& Paint(const std::string& key) { return dynamic_cast<NODE_PAINT_PANEL&>(*show.Item(key)); }
    NODE_TOUCH_PANEL& Touch(const std::string& key) { return dynamic_cast<NODE_TOUCH_PANEL&>(*show.Item(key)); }
    // The picture's texel under the pointer position.
    uint32_t TexelAt(NODE_PAINT_PANEL& panel, float x, float y)
    {
        const auto* texels = static_cast<const uint32_t*>(panel.pPaintTexture->Lock(0));
        const int i = static_cast<int>((x + 1) * 32), j = static_cast<int>((1 - y) * 32);
        const uint32_t texel = texels[j * 64 + i];
        panel.pPaintTexture->Unlock(0);
        return texel;
    }
    // A press at `from` and, `seconds` later, the release at `to`; the flicks the script saw.
    std::string Flick(float fromX, float fromY, float toX, float toY, double seconds = 0.2)
    {
        Run("flicks = ''");
        show.Manager().Input.OnLeftButtonDown(fromX, fromY);
        show.Frame();
        show.Manager().Input.OnLeftButtonUp(toX, toY);
        show.Frame(seconds);
        return show.script.String("flicks");
    }

    TESTS::SCRIPT_SHOW show;
};

// Every name, on an item that does not exist and on a panel of the other kind: nothing is pushed,
// nothing changes, and no registry gains an entry.
TEST_F(PanelFunctions, MissingItemsAndPanelsOfTheOtherKindAreLeftAlone)
{
    Run("CreatePaintPanel('S', 'paint', -1, 1, 2, 2) CreateTouchPanel('S', 'touch', -1, -1, 2, 2)");
    const char* const calls[] = {
        "AddBrush(S, I, 'pen', 'brushes\\\\block.png')",
        "SelectBrush(S, I, 'pen')",
        "SetBrushColor(S, I, 'pen', 255, 0, 0, 255)",
        "EnablePaint(S, I, false)",
        "ClearPanel(S, I)",
        "ShowPanel(S, I, true)",
        "SetTouchPanelEnable(S, I, false)",
        "SetTouchPanelRightFlick(S, I, 'OnRight')",
        "SetTouchPanelLeftFlick(S, I, 'OnLeft')",
        "SetTouchPanelUpFlick(S, I, 'OnUp')",
        "SetTouchPanelDownFlick(S, I, 'OnDown')",
        "SetTouchPanelSettings(2, 0.5)",
    };
    const size_t items = show.Manager().Registries.Items().size();
    for (const char* item : {"'missing'", "'paint'", "'touch'"}) {
        for (const char* call : calls) {
            if (std::string(call).find("Touch") != std::string::npos && std::string(item) == "'touch'")
                continue; // the touch panel's own functions
            if (std::string(call).find("Touch") == std::string::npos && std::string(item) == "'paint'")
                continue; // the paint panel's own functions
            Run(std::string("S, I = 'S', ") + item + " n = select('#', " + call + ")");
            EXPECT_EQ(show.script.Number("n"), 0) << call << " on " << item;
        }
    }
    EXPECT_EQ(show.Manager().Registries.Items().size(), items);
    EXPECT_EQ(show.Item("Smissing"), nullptr);
    EXPECT_TRUE(Paint("Spaint").Brushes.empty());
    EXPECT_FALSE(Paint("Spaint").bShown);
    EXPECT_TRUE(Touch("Stouch").bEnabled);
    for (const GAME::NODE_ACTION& action : Touch("Stouch").FlickActions)
        EXPECT_TRUE(action.Function.empty());
}

// A brush added, selected and coloured by script; a press and two moves paint the stroke.
TEST_F(PanelFunctions, APressAndTwoMovesPaintTheStrokeInTheBrushColour)
{
    // The panel named by a number, the colour's channels given as numeric strings.
    Run("CreateSlideR('S', 0, 0, 0) CreatePaintPanel('S', 7, -1, 1, 2, 2) Link('S', '7', 'S') "
        "AddBrush('S', 7, 'pen', 'brushes\\\\block.png') SelectBrush('S', '7', 'pen') "
        "SetBrushColor('S', 7, 'pen', '255', 0, 0, '255') ShowPanel('S', 7, true)");
    NODE_PAINT_PANEL& panel = Paint("S7");
    ASSERT_NE(panel.pPaintTexture, nullptr);
    show.Manager().Input.OnLeftButtonDown(-0.5f, 0);
    show.Manager().Input.OnMouseMove(0, 0);
    show.Manager().Input.OnMouseMove(0.5f, 0);
    show.Frame();
    show.Frame();
    for (const float x : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f})
        EXPECT_EQ(TexelAt(panel, x, 0), 0xFFFF0000u) << x;
    EXPECT_EQ(TexelAt(panel, 0.75f, 0), 0u);
    EXPECT_EQ(TexelAt(panel, 0, 0.5f), 0u);
    EXPECT_EQ(show.RgbAt(GEOMETRY::V3(0, 0, 0)), 0xFF0000u) << "the shown panel draws its picture";

    // Paint off: a further move adds nothing. Cleared: the picture is empty again.
    show.Manager().Input.OnLeftButtonUp(0.5f, 0);
    Run("EnablePaint('S', 7, false)");
    show.Manager().Input.OnLeftButtonDown(0, 0.5f);
    show.Manager().Input.OnMouseMove(0.5f, 0.5f);
    show.Frame();
    EXPECT_EQ(TexelAt(panel, 0.25f, 0.5f), 0u);
    Run("ClearPanel('S', 7) ShowPanel('S', 7, false)");
    EXPECT_EQ(TexelAt(panel, 0, 0), 0u);
    EXPECT_FALSE(panel.bShown);
}

// Channels keep their low 8 bits, packed without overflow; a brush of the same name is remade
// with the initial colour; the current brush stays the one selected as brushes are added; the
// mask is the image's size, and a DXT image is decoded before its first bytes are taken.
TEST_F(PanelFunctions, BrushesAndTheirColours)
{
    Run("CreatePaintPanel('S', 'p', -1, 1, 2, 2) AddBrush('S', 'p', 'a', 'brushes\\\\block.png') "
        "SelectBrush('S', 'p', 'a') AddBrush('S', 'p', 'b', 'brushes\\\\wide.png') "
        "AddBrush('S', 'p', 'c', 'brushes\\\\white.dds') SelectBrush('S', 'p', 'none')");
    NODE_PAINT_PANEL& panel = Paint("Sp");
    ASSERT_EQ(panel.Brushes.size(), 3u);
    EXPECT_EQ(panel.GetCurrentBrush()->Name, "a");
    EXPECT_EQ(panel.Brushes[1].Width, 40);
    EXPECT_EQ(panel.Brushes[1].Height, 20);
    EXPECT_EQ(panel.Brushes[2].Coverage, std::vector<uint8_t>(16, 255));

    struct CASE {
        const char* channels;
        float r, g, b, a;
    };
    const CASE cases[] = {
        {"255, 0, 0, 128", 1, 0, 0, 128 / 255.0f},
        {"256, 0, 0, 255", 0, 0, 0, 1},
        {"-1, 2.9, 0, 255", 1, 2 / 255.0f, 0, 1},
    };
    for (const CASE& c : cases) {
        Run(std::string("SetBrushColor('S', 'p', 'b', ") + c.channels + ")");
        const float* color = panel.Brushes[1].Color;
        EXPECT_EQ(color[0], c.r) << c.channels;
        EXPECT_EQ(color[1], c.g) << c.channels;
        EXPECT_EQ(color[2], c.b) << c.channels;
        EXPECT_EQ(color[3], c.a) << c.channels;
    }
    Run("SetBrushColor('S', 'p', 'none', 0, 0, 0, 0) AddBrush('S', 'p', 'b', 'brushes\\\\block.png')");
    ASSERT_EQ(panel.Brushes.size(), 3u);
    EXPECT_EQ(panel.Brushes[1].Width, 4);
    EXPECT_EQ(panel.Brushes[1].Color[0], 0.99999994f);
    EXPECT_EQ(panel.GetCurrentBrush()->Name, "a");
}

// The setters send each direction to the function they name, in the script of the slide given;
// an empty name leaves that direction without an action; the thresholds hold for every panel.
TEST_F(PanelFunctions, FlicksCallTheFunctionsTheSettersName)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateTouchPanel('S', 'touch', -1, -1, 2, 2) Link('S', 'touch', 'S') "
        "SetTouchPanelRightFlick('S', 'touch', 'OnRight') SetTouchPanelLeftFlick('S', 'touch', 'OnLeft') "
        "SetTouchPanelUpFlick('S', 'touch', 'OnUp') SetTouchPanelDownFlick('S', 'touch', 'OnDown')");
    struct CASE {
        const char* name;
        float fromX, fromY, toX, toY;
        double seconds;
        const char* flicks;
    };
    const CASE cases[] = {
        {"right", -0.5f, 0, 0.5f, 0, 0.2, "R"},
        {"right, slightly up (-170 degrees)", -0.5f, 0, 0.5f, 0.17f, 0.2, "R"},
        {"left", 0.5f, 0, -0.5f, 0, 0.2, "L"},
        {"up", 0, -0.5f, 0, 0.5f, 0.2, "U"},
        {"down", 0, 0.5f, 0, -0.5f, 0.2, "D"},
        {"at 45 degrees", 0.5f, 0.5f, 0, 0, 0.2, "L"},
        {"held 0.6 seconds", -0.5f, 0, 0.5f, 0, 0.6, ""},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Flick(c.fromX, c.fromY, c.toX, c.toY, c.seconds), c.flicks) << c.name;

    Run("SetTouchPanelSettings(1, 0.1)");
    EXPECT_EQ(Flick(-0.5f, 0, 0.5f, 0, 0.6), "R") << "a longer press allowed";
    Run("SetTouchPanelLeftFlick('S', 'touch', '')");
    EXPECT_EQ(Flick(0.5f, 0.5f, 0, 0), "D") << "no left action: the down range takes 45 degrees";
    Run("SetTouchPanelEnable('S', 'touch', false)");
    EXPECT_EQ(Flick(-0.5f, 0, 0.5f, 0), "");
    Run("SetTouchPanelEnable('S', 'touch', 0) SetTouchPanelSettings('S', 'touch')");
    EXPECT_EQ(Flick(-0.5f, 0, 0.5f, 0), "") << "enabled by 0, but a limit of 0 seconds read from 'S'";
}

// A name that climbs out of the presentation's folder is never read, though the file is there.
TEST(PanelFunctionsFatal, ABrushOutsideThePresentationCannotBeOpened)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TESTS::SCRIPT_SHOW show(TESTS::SCRIPT_FILES{});
    show.script.folder.WriteFile("b.png", TESTS::WritePngOfPixels(2, 2, std::vector<uint32_t>(4, ~0u), false));
    ASSERT_EQ(show.Run("CreatePaintPanel('S', 'p', -1, 1, 2, 2)"), "");
    EXPECT_EXIT(show.Run("AddBrush('S', 'p', 'pen', '../b.png')"), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS),
                "\\.\\./b\\.png: cant open file,3");
}

} // namespace
