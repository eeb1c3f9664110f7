// Slides drawn for real: test quads in the slide's containers and own children through the
// headless renderer, read back. The container order, the slide's opacity, the clip box, shifts,
// transparency groups and drawing into a render-target item.

#include <gtest/gtest.h>

#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "support/ColorCompare.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GEOMETRY::V3;
using TESTS::TEST_QUAD_NODE;

constexpr int32_t SIZE = 64;
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00;

class SlideDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(SIZE, SIZE));
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
    }
    // The colour where the camera shows the point of the slide plane (y = 0).
    uint32_t ColorAt(const TESTS::PIXELS& pixels, float x, float z = 0.0f) { return app.RgbAt(pixels, V3(x, 0, z)); }
    TESTS::PIXELS Frame() { return app.DrawFrame({slide}); }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
};

// Background, Content, the slide's own children, Controls: each smaller quad drawn later shows as
// a ring around the next one.
TEST_F(SlideDrawTest, ContainersAndChildrenDrawInTheirOrder)
{
    app.AddQuad(slide->Controls.get(), 1, YELLOW);
    app.AddQuad(slide, 3, BLUE);
    app.AddQuad(slide->Content.get(), 5, GREEN);
    app.AddQuad(slide->Background.get(), 7, RED);
    const TESTS::PIXELS pixels = Frame();
    EXPECT_EQ(ColorAt(pixels, 0), YELLOW & 0xFFFFFF);
    EXPECT_EQ(ColorAt(pixels, 1.0f), BLUE & 0xFFFFFF);
    EXPECT_EQ(ColorAt(pixels, 2.0f), GREEN & 0xFFFFFF);
    EXPECT_EQ(ColorAt(pixels, 3.0f), RED & 0xFFFFFF);
}

// The slide's opacity reaches every container; at 0 the slide draws and picks nothing.
TEST_F(SlideDrawTest, SlideOpacityFadesEverythingAndZeroDrawsNothing)
{
    app.AddQuad(slide->Content.get(), 2, RED);
    app.AddQuad(slide, 1, RED, V3(2, 0, 0));
    slide->SetTransparency(0.5f, 0, 0);
    TESTS::PIXELS pixels = Frame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(pixels, 0) | 0xFF000000u, 0xFF800000u, 2));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(pixels, 2) | 0xFF000000u, 0xFF800000u, 2));

    GAME::NODE* content = slide->Content->Children[0].get();
    content->bPolygonSelection = true; // pickable: it would paint its pick colour
    content->SetPressAction("s", "Press");
    slide->SetTransparency(0.0f, 0, 0);
    pixels = Frame();
    EXPECT_EQ(ColorAt(pixels, 0), 0u);
    EXPECT_EQ(ColorAt(pixels, 2), 0u);
    const TESTS::PIXELS pick = app.PickFrame({slide});
    int32_t x = 0, y = 0;
    app.ScreenPoint(V3(), x, y);
    EXPECT_EQ(pick.At(x, y), 0u);
}

// The clip box cuts a Content quad where the box edges lie as seen from the camera; disabled, it
// cuts nothing.
TEST_F(SlideDrawTest, ClipBoxCutsAtItsEdgesAsSeenFromTheCamera)
{
    app.AddQuad(slide->Content.get(), 6, RED);
    slide->SetClipBox(V3(-1, 5, -0.5f), V3(1, 7, 0.5f));
    EXPECT_EQ(slide->ClipBoxMin.y, 0.0f); // only x and z are set
    slide->SetSlideClipBoxEnable(true);
    TESTS::PIXELS pixels = Frame();
    for (const float inside : {0.0f, -0.9f, 0.9f})
        EXPECT_EQ(ColorAt(pixels, inside), 0xFF0000u) << inside;
    for (const float outside : {-1.2f, 1.2f, 2.5f})
        EXPECT_EQ(ColorAt(pixels, outside), 0u) << outside;
    EXPECT_EQ(ColorAt(pixels, 0, 0.4f), 0xFF0000u);
    EXPECT_EQ(ColorAt(pixels, 0, 0.7f), 0u);
    EXPECT_EQ(ColorAt(pixels, 0, -0.7f), 0u);

    slide->SetSlideClipBoxEnable(false);
    pixels = Frame();
    EXPECT_EQ(ColorAt(pixels, 2.5f), 0xFF0000u);
    EXPECT_EQ(ColorAt(pixels, 0, 0.7f), 0xFF0000u);
}

// Moving the slide moves its own children and its clip box; the containers stay in the slide's
// parent space.
TEST_F(SlideDrawTest, AShiftedSlideMovesItsChildrenAndClipBoxNotContent)
{
    app.AddQuad(slide->Content.get(), 7, RED);
    app.AddQuad(slide, 0.5f, BLUE);
    slide->SetClipBox(V3(-1, 0, -1), V3(1, 0, 1));
    slide->SetSlideClipBoxEnable(true);
    slide->SetPosition(V3(2, 0, 0));
    const TESTS::PIXELS pixels = Frame();
    EXPECT_EQ(ColorAt(pixels, 2), BLUE & 0xFFFFFF);
    EXPECT_EQ(ColorAt(pixels, 1.4f), 0xFF0000u); // Content, inside the moved box
    EXPECT_EQ(ColorAt(pixels, 0.6f), 0u);        // Content, outside it
    EXPECT_EQ(ColorAt(pixels, 0), 0u);
}

// A group at 0.5 halves its members from the next frame; the others keep their look.
TEST_F(SlideDrawTest, TransparencyGroupHalvesItsMembers)
{
    TEST_QUAD_NODE* member = app.AddQuad(slide->Content.get(), 1, RED, V3(-1, 0, 0));
    app.AddQuad(slide->Content.get(), 1, RED, V3(1, 0, 0));
    slide->CreateTransparencyGroup("g");
    GAME::GROUPNODES_TRANSPARENCY* group = slide->GetTransparencyGroup("g");
    group->AddItem(member);
    EXPECT_EQ(ColorAt(Frame(), -1), 0xFF0000u); // a new group has alpha 1
    group->SetTransparencyGroup(0, 0, 0.5f);
    const TESTS::PIXELS pixels = Frame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(pixels, -1) | 0xFF000000u, 0xFF800000u, 2));
    EXPECT_EQ(ColorAt(pixels, 1), 0xFF0000u);
}

// What is drawn between BeginRender and EndRender lands in the target's texture, cleared with the
// target's colour; the back buffer keeps its own.
TEST_F(SlideDrawTest, DrawingBetweenBeginAndEndRenderFillsTheTarget)
{
    REF_PTR<GAME::RENDER_TARGET_NODE> target(new GAME::RENDER_TARGET_NODE("rt", 32, 32, true, false, &app));
    ASSERT_TRUE(target->HasRenderTarget());
    target->SetRenderTargetClearColor(0xFF0000FF);
    TEST_QUAD_NODE* quad = app.AddQuad(slide, 2, RED);
    app.UpdateFrame({slide});
    app.Camera.ApplyToRender();
    target->BeginRender();
    GAME::LAYER_MAP layers;
    quad->Render(1.0f, layers);
    target->EndRender();

    RENDER::TEXTURE* texture = nullptr;
    target->GetTexture(texture);
    ASSERT_NE(texture, nullptr);
    std::vector<uint32_t> pixels(32 * 32);
    ASSERT_TRUE(texture->ReadPixels(pixels, 32, 32));
    ReleaseRef(texture);
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0000FFu);
    target->ReleaseResources();
}

} // namespace
