// The paint panel through the slide manager's frame: stamps into its texture from presses,
// strokes and edges with generated brushes, the blend of one partly covering stamp, brushes
// replaced, what it shows once shown, and its pick colour.
//
// The panel covers the whole 64 x 64 window, so its texture is 64 x 64: texel (i, j) lies under
// pointer position (-1 + (i + 0.5) / 32, 1 - (j + 0.5) / 32). A brush of w x h pixels stamped
// there starts at texel (i - w / 2, j - h / 2).

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "Render/RenderTexture.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::NODE_PAINT_PANEL;
using GEOMETRY::V3;

constexpr int32_t SIDE = 64;

// A w x h brush image whose first stored byte (blue) is the coverage given for each pixel.
std::vector<uint8_t> BrushPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& coverage)
{
    std::vector<uint32_t> pixels(coverage.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | coverage[i];
    return TESTS::WritePngOfPixels(width, height, pixels, false);
}

float PointerX(float texel)
{
    return -1.0f + (texel + 0.5f) / 32.0f;
}
float PointerY(float texel)
{
    return 1.0f - (texel + 0.5f) / 32.0f;
}

class PaintPanelNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(SIDE, SIDE));
        TESTS::PACKAGE_WRITER package;
        package.Add("brushes\\dot.png", BrushPng(2, 2, {255, 0, 0, 0}))
            .Add("brushes\\half.png", BrushPng(2, 2, {128, 255, 255, 255}))
            .Add("brushes\\line.png", BrushPng(1, 3, {255, 255, 255}))
            .Add("brushes\\block.png", BrushPng(4, 4, std::vector<uint8_t>(16, 255)));
        app.OpenPackage(package);
        panel = app.Make<NODE_PAINT_PANEL>("panel", -1.0f, 1.0f, 2.0f, 2.0f).get();
        app.Manager.CreateSlide("s", V3(), false, nullptr)->Link(panel);
    }
    void Brush(const char* file)
    {
        panel->AddBrush("pen", file);
        panel->SelectBrush("pen");
        panel->SetBrushColor("pen", 0xFFFF0000u);
    }
    // The painted texels, 0xAARRGGBB by index (row * 64 + column).
    std::map<int, uint32_t> Painted()
    {
        std::map<int, uint32_t> painted;
        const auto* texels = static_cast<const uint32_t*>(panel->pPaintTexture->Lock(0));
        for (int i = 0; i < SIDE * SIDE; ++i)
            if (texels[i] != 0)
                painted[i] = texels[i];
        panel->pPaintTexture->Unlock(0);
        return painted;
    }

    TESTS::NODE_TEST_APP app;
    NODE_PAINT_PANEL* panel = nullptr;
};

// A 2 x 2 brush stamps one texel (its last row and column never): one press one texel, a drag
// pair 11 texels from p to q in the next update; a 1 x n brush nothing; at the edge only the
// part inside.
TEST_F(PaintPanelNodeTest, StampsFromPressesAndStrokes)
{
    ASSERT_EQ(panel->TextureWidth, SIDE);
    ASSERT_EQ(panel->TextureHeight, SIDE);
    Brush("brushes\\dot.png");
    app.Click(PointerX(6), PointerY(9));
    EXPECT_EQ(Painted(), (std::map<int, uint32_t>{{8 * SIDE + 5, 0xFFFF0000u}}));

    panel->ClearPanel();
    app.Manager.Input.OnLeftButtonDown(PointerX(11), PointerY(20));
    app.Manager.Input.OnMouseMove(PointerX(21), PointerY(20));
    app.RunFrame();
    EXPECT_EQ(Painted().size(), 1u);
    app.RunFrame();
    std::map<int, uint32_t> stroke;
    for (int column = 10; column <= 20; ++column)
        stroke[19 * SIDE + column] = 0xFFFF0000u;
    EXPECT_EQ(Painted(), stroke);
    // The release drops the stroke: later moves paint nothing.
    app.Manager.Input.OnLeftButtonUp(PointerX(21), PointerY(20));
    app.Manager.Input.OnMouseMove(PointerX(21), PointerY(40));
    app.RunFrame();
    app.RunFrame();
    EXPECT_EQ(Painted(), stroke);

    panel->ClearPanel();
    Brush("brushes\\line.png");
    app.Click(0, 0);
    EXPECT_TRUE(Painted().empty());

    Brush("brushes\\block.png");
    app.Click(PointerX(0), PointerY(0));
    std::map<int, uint32_t> corner;
    for (int index : {0, 1, SIDE, SIDE + 1})
        corner[index] = 0xFFFF0000u;
    EXPECT_EQ(Painted(), corner);
}

// Coverage 128 of opaque red over transparent black blends every channel, alpha included. A
// brush added again under its name is the new image with the default colour.
TEST_F(PaintPanelNodeTest, PartialCoverageAndReplacedBrushes)
{
    Brush("brushes\\half.png");
    app.Click(PointerX(5), PointerY(5));
    EXPECT_EQ(Painted(), (std::map<int, uint32_t>{{4 * SIDE + 4, 0x80800000u}}));

    panel->AddBrush("other", "brushes\\line.png");
    ASSERT_EQ(panel->GetCurrentBrush()->Name, "pen");
    panel->AddBrush("pen", "brushes\\dot.png");
    EXPECT_EQ(panel->Brushes.size(), 2u);
    EXPECT_EQ(panel->GetCurrentBrush()->Width, 2);
    EXPECT_EQ(panel->GetCurrentBrush()->Coverage, (std::vector<uint8_t>{255, 0, 0, 0}));
    uint32_t bits = 0;
    std::memcpy(&bits, &panel->GetCurrentBrush()->Color[0], sizeof(bits));
    EXPECT_EQ(bits, 0x3F7FFFFFu);
}

// Nothing is shown before ShowPanel(true), though painting works; then the centre of a painted
// 3 x 3 block shows the brush colour. With polygon selection the pick pass paints the pick ID and
// the hit test reads it.
TEST_F(PaintPanelNodeTest, ShownOnlyOnceShownAndPickedByItsColour)
{
    Brush("brushes\\block.png");
    app.Click(0, 0); // the block covers texels 30 to 32 in both directions
    ASSERT_EQ(Painted().size(), 9u);
    app.RunFrame();
    EXPECT_EQ(app.ReadPixels().RgbAt(31, 31), 0u);
    panel->SetShown(true);
    app.RunFrame();
    EXPECT_EQ(app.ReadPixels().RgbAt(31, 31), 0xFF0000u);
    EXPECT_EQ(app.ReadPixels().RgbAt(20, 20), 0u);

    panel->bPolygonSelection = true;
    app.RunFrame();
    app.Manager.Input.OnMouseMove(0.5f, 0.5f);
    app.RunFrame();
    EXPECT_EQ(app.Manager.GetPickColor(0.5f, 0.5f), panel->PickId);
    EXPECT_TRUE(panel->HitTest(0.5f, 0.5f));
    panel->PickId = 0xFF123456u;
    EXPECT_FALSE(panel->HitTest(0.5f, 0.5f));
}

// A panel whose texture would have no texel, or more than the renderer's largest texture has in a
// side, gets no texture (one line) and paints and draws nothing; pointer events still pass.
TEST_F(PaintPanelNodeTest, ATextureThatCannotBeMadeIsRefused)
{
    for (float width : {0.0f, -1.0f, 4096.0f}) {
        TESTS::LOG_CAPTURE log;
        NODE_PAINT_PANEL* empty = app.Make<NODE_PAINT_PANEL>("empty", -1.0f, 1.0f, width, 2.0f).get();
        EXPECT_EQ(log.Count("paint panel [empty]: a paint texture of "), 1u) << width;
        EXPECT_EQ(empty->pPaintTexture, nullptr);
        EXPECT_EQ(empty->pGeometry, nullptr);
        app.Manager.FindSlide("s")->Link(empty);
        empty->AddBrush("pen", "brushes\\dot.png");
        empty->SelectBrush("pen");
        empty->SetShown(true);
        app.Click(0, 0);
        app.RunFrame();
        EXPECT_FALSE(empty->bReadyToDraw);
    }
}

} // namespace
