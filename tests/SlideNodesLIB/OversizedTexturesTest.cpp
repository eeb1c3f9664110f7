// Script calls that ask for a texture or a vertex buffer the renderer cannot make, run as Lua text
// on a started headless show: each is refused with one error line, the item is not made (or keeps
// what it had), no fatal report is made and the next frame still draws the control item. Beside
// them, sizes the device can make still work.
//
// The paint panel sizes its texture by the display mode; the show tells it the mode a player
// window of 1280 x 720 has, while it draws into its 64 x 64 back buffer. Where the device's own
// limit is out of reach of a test (a line of millions of points), the renderer is told that the
// device indexes fewer vertices, as a smaller device would report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SelectionTarget.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using GAME::LINE_NODE;
using GAME::NODE_PAINT_PANEL;
using GAME::PICTURE_NODE;
using GAME::RENDER_TARGET_NODE;
using GAME::TEXT_NODE;
using GAME::TIMELINE_NODE;

TESTS::SCRIPT_FILES Files()
{
    return {{"scripts\\slides\\S.lua", "function CreateSlide(name) end"},
            // 9000 texels wide, 16384 once widened to a power of two: above the renderer's 8192.
            {"pics\\wide.png", TESTS::TwoColourPng(9000, 4, 0xFFFF0000u, 0xFF00FF00u)},
            {"pics\\small.png", TESTS::TwoColourPng(8, 4, 0xFFFF0000u, 0xFF00FF00u)}};
}

// The text and number forms up to their text, and the colour after it.
const std::string textHead = "'Arial', true, false, false, 20, 'regular', 100, 40, 'left', 'top'";
const std::string numberHead =
    "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 255, 255, 255, 0, 0, false, 0, 0, 0, 5, 0, 0";
// More glyphs than a buffer of the device's 8388608 vertices holds at six a glyph.
const std::string hugeText = "string.rep('a', 1500000)";

class OversizedTextures : public TESTS::SCRIPT_SHOW_TEST {
protected:
    OversizedTextures() : SCRIPT_SHOW_TEST(Files()), previous(CORE::SetFatalHandler(TESTS::FatalAsScriptError))
    {
        Render().VideoSettings.nWidth = 1280;
        Render().VideoSettings.nHeight = 720;
        Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'control', 2, 2, 255, 0, 0) Link('S', 'control', 'S')");
    }
    ~OversizedTextures() override { CORE::SetFatalHandler(previous); }

    RENDER::RENDER_INTERFACE& Render() { return *show.script.app.GetRenderInterface(); }
    bool Registered(const std::string& key) { return show.Item(key) != nullptr; }

    // The call runs without a script error (a fatal report among them) and logs exactly one error
    // line, holding `error`; a frame afterwards still shows the control item.
    void ExpectRefused(const std::string& call, const std::string& error)
    {
        SCOPED_TRACE(call);
        {
            TESTS::LOG_CAPTURE log;
            EXPECT_EQ(show.Run(call), "");
            EXPECT_EQ(log.Count("ERROR ("), 1u) << log.Text();
            EXPECT_EQ(log.Count(error), 1u) << log.Text();
        }
        RunFrame();
        EXPECT_EQ(ColorAt(0.0f), 0xFF0000u);
    }

    // A fresh log before and after (a fatal report leaves the log closed to later lines).
    TESTS::FATAL_CAPTURE capture;
    CORE::FATAL_HANDLER previous;
};

TEST_F(OversizedTextures, RefusedWithOneErrorLineAndTheShowGoesOn)
{
    struct CASE {
        std::string setup;                  // what stands before the call
        std::string call;                   // asks for what the renderer cannot make
        std::string error;                  // the fragment of its error line
        std::function<bool()> leftAsItWas;  // the item not made, or as it was
        int32_t maxVertices = 0;            // the vertices the device indexes; 0: its own answer
    };
    const std::vector<CASE> cases = {
        // 640 x 36000; then 640 x 9000, which the device takes but the renderer's textures do not.
        {"", "CreatePaintPanel('S', 'A', 2, 1e9, 1, 100)", "paint panel [A]: a paint texture of 640 x 36000",
         [&] { return !Registered("SA"); }},
        {"", "CreatePaintPanel('S', 'B', 2, 1e9, 1, 25)", "paint panel [B]: a paint texture of 640 x 9000",
         [&] { return !Registered("SB"); }},
        {"", "CreatePaintPanel('S', 'C', -1, 1, 0/0, 1)", "paint panel [C]: a paint texture of",
         [&] { return !Registered("SC"); }},
        {"", "CreatePaintPanel('S', 'D', -1, 1, 0, 1)", "paint panel [D]: a paint texture of 0 x 360",
         [&] { return !Registered("SD"); }},
        // A name already held keeps its panel.
        {"CreatePaintPanel('S', 'E', -1, 1, 0.5, 0.5)", "CreatePaintPanel('S', 'E', -1, 1, 1, 1e6)",
         "paint panel [E]", [&] { return Item<NODE_PAINT_PANEL>("SE")->TextureWidth == 320; }},
        {"", "CreateRenderTarget('R1', 9000, 16)", "render target [R1]: size 9000 x 16 refused",
         [&] { return OffScreen<RENDER_TARGET_NODE>("R1") == nullptr; }},
        {"", "CreateRenderTarget('R2', 0/0, 16)", "render target [R2]: size 0 x 16 refused",
         [&] { return OffScreen<RENDER_TARGET_NODE>("R2") == nullptr; }},
        {"CreateRenderTarget('R3', 32, 32)", "CreateRenderTarget('R3', 16, -5, 1, 1)",
         "render target [R3]: size 16 x -5 refused",
         [&] { return OffScreen<RENDER_TARGET_NODE>("R3")->HasRenderTarget(); }},
        {"", "CreateText('S', 'T', " + textHead + ", " + hugeText + ", 255, 255, 255)",
         "text: [T]: 1500000 glyphs need a glyph buffer of 9000000 vertices", [&] { return !Registered("ST"); }},
        {"", "CreateTextEdit('S', 'U', " + textHead + ", " + hugeText + ", 255, 255, 255)",
         "text: [U]: 1500000 glyphs", [&] { return !Registered("SU"); }},
        {"CreateText('S', 'V', " + textHead + ", 'Hi', 255, 255, 255)", "SetText('S', 'V', " + hugeText + ")",
         "text: [V]: 1500000 glyphs", [&] { return Item<TEXT_NODE>("SV")->GetText() == u"Hi"; }},
        {"", "CreateNumber('S', 'N', " + numberHead + ", '', " + hugeText + ")", "text: [N]: 1500001 glyphs",
         [&] { return !Registered("SN"); }},
        // Years and months fit (732 vertices); with the day ticks (21930 vertices) they would not,
        // so days never show, even zoomed in.
        {"", "CreateTimeline('S', 'Y', 2, 1, 2000, 2010) SetScaleCoef('S', 'Y', 3)",
         "timeline Y: its 3533 day ticks need more vertices than the renderer makes",
         [&] {
             const TIMELINE_NODE* timeline = Item<TIMELINE_NODE>("SY");
             return timeline->GetDayTicks().empty() && timeline->GetVertexBuffer() != nullptr;
         },
         10000},
        {"CreateDummy('S', 'p1') CreateDummy('S', 'p2') CreateDummy('S', 'p3') CreateDummy('S', 'p4') "
         "CreateLine('S', 'L', 0.1, 255, 0, 0) AddLinePointSource('S', 'L', 'p1') "
         "AddLinePointSource('S', 'L', 'p2') AddLinePointSource('S', 'L', 'p3')",
         "AddLinePointSource('S', 'L', 'p4')", "line L: a point source more needs 18 vertices",
         [&] { return Item<LINE_NODE>("SL")->GetPoints().size() == 3; }, 12},
        // The texture section widens the image to 16384 and makes no texture of it; the picture
        // stays without one and shows nothing.
        {"", "CreatePicture('S', 'P', 'pics\\\\wide.png', 2, 1, false)", "the renderer made no texture (16384 x 4",
         [&] { return Item<PICTURE_NODE>("SP")->pTexture == nullptr; }},
    };
    const int32_t deviceVertices = Render().MaxVertexCount;
    ASSERT_EQ(deviceVertices, 8388608); // what the device reports: its MaxVertexIndex + 1
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.setup);
        Render().MaxVertexCount = c.maxVertices ? c.maxVertices : deviceVertices;
        ExpectRefused(c.call, c.error);
        EXPECT_TRUE(c.leftAsItWas());
        Render().MaxVertexCount = deviceVertices;
    }
}

// The same kinds of call at sizes the device can make: made, and drawn where they are shown.
TEST_F(OversizedTextures, SizesTheDeviceMakesStillWork)
{
    TESTS::LOG_CAPTURE log;
    Run("CreatePaintPanel('S', 'A', -1, 1, 0.1, 22) "  // 64 x 7920: the largest height below 8192 here
        "CreateRenderTarget('R', 8192, 4) "
        "CreateText('S', 'T', " + textHead + ", string.rep('a', 1000), 255, 255, 255) "
        "CreateTimeline('S', 'Y', 2, 1, 1990, 2000) SetScaleCoef('S', 'Y', 3) "
        "CreatePicture('S', 'P', 'pics\\\\small.png', 2, 1, false)");
    RunFrame();
    EXPECT_EQ(log.Count("ERROR ("), 0u) << log.Text();
    EXPECT_EQ(Item<NODE_PAINT_PANEL>("SA")->TextureHeight, 7920);
    EXPECT_TRUE(Item<NODE_PAINT_PANEL>("SA")->HasPaintTexture());
    EXPECT_TRUE(OffScreen<RENDER_TARGET_NODE>("R")->HasRenderTarget());
    EXPECT_EQ(Item<TEXT_NODE>("ST")->GetText().size(), 1000u);
    EXPECT_FALSE(Item<TIMELINE_NODE>("SY")->GetDayTicks().empty());
    EXPECT_NE(Item<PICTURE_NODE>("SP")->pTexture, nullptr);
    EXPECT_EQ(ColorAt(0.0f), 0xFF0000u);
}

// The selection target's height is stored by the script and used when the manager starts: one the
// device cannot make is logged and clamped to its largest side, and the target is made. The device
// here reports textures of at most 256 texels a side.
TEST_F(OversizedTextures, SelectionTargetHeightBeyondTheDeviceIsClamped)
{
    const int height = GAME::SELECTION_TARGET::GetSelectionSurfHeight();
    const int32_t deviceSide = Render().MaxTextureSide;
    Render().MaxTextureSide = 256;
    Run("SetSelectionSurfHeight(1e9)");
    {
        TESTS::LOG_CAPTURE log;
        Manager().Selection.CreateSelectionTarget(GAME::SELECTION_TARGET::GetSelectionSurfHeight());
        EXPECT_EQ(log.Count("ERROR ("), 1u) << log.Text();
        EXPECT_EQ(log.Count("selection target: height 1000000000 is outside 1 to 256; 256 is used\n"), 1u);
    }
    EXPECT_EQ(Manager().Selection.GetHeight(), 256);
    EXPECT_NE(Manager().Selection.GetTexture(), nullptr);
    Render().MaxTextureSide = deviceSide;
    GAME::SELECTION_TARGET::SetSelectionSurfHeight(height);
    Manager().Selection.CreateSelectionTarget(height);
    EXPECT_EQ(Manager().Selection.GetHeight(), height);
}

} // namespace
