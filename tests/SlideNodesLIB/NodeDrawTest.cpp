// Items drawn for real: test quads through the headless renderer, read back. Where they land,
// layer order, the opacity rule, freezing, the pick pass into a selection target, and
// DrawScreenQuad.

#include <gtest/gtest.h>

#include <algorithm>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/ClipNode.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/ScreenQuad.h"
#include "support/ColorCompare.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GEOMETRY::V3;
using TESTS::TEST_NODE;
using TESTS::TEST_QUAD_NODE;

constexpr int32_t SIZE = 64;
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00, WHITE = 0xFFFFFFFF;

class NodeDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(SIZE, SIZE));
        root = app.Make<TEST_NODE>("root", GAME::NODE_TYPE_DUMMY);
    }
    // A clip item under the parent whose plane 0, when given, goes through three points in the
    // item's space.
    GAME::CLIP_NODE* Clip(GAME::NODE* parent, const std::vector<V3>& points = {})
    {
        REF_PTR<GAME::CLIP_NODE> clip = app.Make<GAME::CLIP_NODE>("clip");
        if (!points.empty()) {
            clip->SetClipPlaneByPoints(0, points[0], true, points[1], true, points[2], true);
            clip->SetClipPlaneEnable(0, true);
        }
        parent->Link(clip.get());
        return clip.get();
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<TEST_NODE> root;
};

// A quad under a moved parent lands, in both of its directions, where ProjectToScreen puts its
// world position; a little beyond its corners there is nothing.
TEST_F(NodeDrawTest, AQuadLandsWhereTheCameraProjectsItsWorldPoint)
{
    REF_PTR<TEST_NODE> parent = app.Make<TEST_NODE>("parent", GAME::NODE_TYPE_DUMMY);
    root->Link(parent.get());
    parent->SetPosition(V3(0.5f, 0, 0.5f));
    app.AddQuad(parent.get(), 0.5f, RED, V3(0.7f, 0, -1.3f));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    const V3 centre(1.2f, 0, -0.8f);
    EXPECT_EQ(app.RgbAt(pixels, centre), 0xFF0000u);
    for (const V3& outside : {V3(1.2f, 0, -0.4f), V3(1.2f, 0, -1.2f), V3(0.8f, 0, -0.8f), V3(1.6f, 0, -0.8f)})
        EXPECT_EQ(app.RgbAt(pixels, outside), 0u) << outside.x << "," << outside.z;
    int32_t x = 0, y = 0;
    app.ScreenPoint(centre, x, y);
    EXPECT_EQ(x, 41); // (1.2 / 4 + 1) x 32, z downwards on the screen
    EXPECT_EQ(y, 38);
}

// Layers beat tree order (a layer-1 item listed first still covers layer 0; a layer-2 child of a
// layer-0 parent covers both); within a layer, later siblings cover earlier ones.
TEST_F(NodeDrawTest, LayersDrawInAscendingOrderAndLaterSiblingsOnTop)
{
    app.AddQuad(root.get(), 2.0f, GREEN, V3(), 1);
    TEST_QUAD_NODE* big = app.AddQuad(root.get(), 3.0f, RED, V3());
    app.AddQuad(big, 1.0f, BLUE, V3(), 2);
    app.AddQuad(root.get(), 1.0f, YELLOW, V3(-1.1f, 0, 0.9f));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_EQ(app.RgbAt(pixels, V3(0, 0, 0)), 0x0000FFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(0.75f, 0, 0)), 0x00FF00u);
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.1f, 0, 0.9f)), 0xFFFF00u);
    EXPECT_EQ(app.RgbAt(pixels, V3(1.25f, 0, -1.25f)), 0xFF0000u);
}

// A parent's own transparency fades the parent only.
TEST_F(NodeDrawTest, AChildOfATransparentParentIsDrawnAtFullColour)
{
    TEST_QUAD_NODE* parent = app.AddQuad(root.get(), 3.0f, WHITE, V3());
    parent->Transparency = 0.2f;
    app.AddQuad(parent, 1.0f, RED, V3());
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_TRUE(TESTS::ColorNear(app.RgbAt(pixels, V3(1, 0, 1)), 0x333333u, 1));
    EXPECT_EQ(app.RgbAt(pixels, V3()), 0xFF0000u);
}

TEST_F(NodeDrawTest, AFrozenSubtreeDrawsNothingAndIsNotCounted)
{
    TEST_QUAD_NODE* frozen = app.AddQuad(root.get(), 2.0f, RED, V3(-1, 0, 0));
    app.AddQuad(frozen, 1.0f, BLUE, V3(0, 0, 0.5f));
    app.AddQuad(root.get(), 1.0f, GREEN, V3(1, 0, 0));
    frozen->bFrozen = true;
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_EQ(app.RgbAt(pixels, V3(-1, 0, 0)), 0u);
    EXPECT_EQ(app.RgbAt(pixels, V3(-1, 0, 0.5f)), 0u);
    EXPECT_EQ(app.RgbAt(pixels, V3(1, 0, 0)), 0x00FF00u);
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().DrawnItems, 1);
}

// Pickable items paint exactly their pick ID into the selection target; a transparent item does
// on layer 0 but not on layer 1.
TEST_F(NodeDrawTest, ThePickPassPaintsEachPickIdAtItsItem)
{
    const V3 places[] = {V3(-1.5f, 0, 1), V3(1.5f, 0, 1), V3(-1.5f, 0, -1), V3(1.5f, 0, -1)};
    std::vector<TEST_QUAD_NODE*> quads;
    for (const V3& place : places) {
        TEST_QUAD_NODE* quad = app.AddQuad(root.get(), 1.0f, WHITE, place);
        quad->bPolygonSelection = true;
        quad->SetPressAction("s", "OnPress");
        quads.push_back(quad);
    }
    quads[2]->Transparency = 0.0f;
    quads[3]->Transparency = 0.0f;
    quads[3]->DrawLayer = 1;
    app.DrawFrame({root.get()});
    const TESTS::PIXELS pick = app.PickFrame({root.get()});
    for (size_t i = 0; i < 3; ++i) {
        int32_t x = 0, y = 0;
        app.ScreenPoint(places[i], x, y);
        EXPECT_EQ(pick.At(x, y), quads[i]->PickId) << i;
    }
    EXPECT_EQ(app.RgbAt(pick, places[3]), 0u);
    EXPECT_EQ(app.RgbAt(pick, V3(0, 0, 0)), 0u);
    EXPECT_EQ(pick.At(0, 0), 0u);
}

// The plane (b - a) x (c - a) keeps the half of a quad on its side, in the colour pass and in
// the pick pass; the reversed point order keeps the other half. The clip item follows its world
// matrix.
TEST_F(NodeDrawTest, AClipItemKeepsTheHalfOnThePlanesInnerSide)
{
    const V3 a(0, 0, 0), b(0, 1, 0), c(0, 0, 1); // normal +x
    for (const bool reversed : {false, true}) {
        REF_PTR<TEST_NODE> scene = app.Make<TEST_NODE>("scene", GAME::NODE_TYPE_DUMMY);
        GAME::CLIP_NODE* clip = Clip(scene.get(), reversed ? std::vector<V3>{a, c, b} : std::vector<V3>{a, b, c});
        clip->SetPosition(V3(-0.5f, 0, 0));
        TEST_QUAD_NODE* quad = app.AddQuad(clip, 2.0f, RED, V3(0.5f, 0, 0)); // at the world's origin
        quad->bPolygonSelection = true;
        quad->SetPressAction("s", "OnPress");
        // The quad covers pixels 24 to 39; the plane stands at x = -0.5, pixel 28.
        const int32_t left = reversed ? 24 : 28, right = reversed ? 28 : 40;
        const TESTS::PIXELS pixels = app.DrawFrame({scene.get()});
        const TESTS::PIXELS pick = app.PickFrame({scene.get()});
        for (int32_t y = 0; y < SIZE; ++y) {
            for (int32_t x = 0; x < SIZE; ++x) {
                const bool kept = x >= left && x < right && y >= 24 && y < 40;
                ASSERT_EQ(pixels.RgbAt(x, y), kept ? 0xFF0000u : 0u) << x << "," << y << " " << reversed;
                ASSERT_EQ(pick.At(x, y), kept ? quad->PickId : 0u) << x << "," << y << " " << reversed;
            }
        }
        EXPECT_TRUE(app.ClipContexts.IsEmpty());
    }
}

// Nested clip items: the inner item's planes alone cut its subtree; after it, the outer item's
// planes are in force again for its later children. An inner item without planes cuts nothing.
TEST_F(NodeDrawTest, NestedClipItemsApplyTheInnermostPlanesOnly)
{
    GAME::CLIP_NODE* outer = Clip(root.get(), {V3(0, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}); // keeps x > 0
    GAME::CLIP_NODE* inner = Clip(outer, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});      // keeps z > 0
    app.AddQuad(inner, 2.0f, RED, V3(-1.5f, 0, 0));
    GAME::CLIP_NODE* open = Clip(outer);
    app.AddQuad(open, 1.0f, BLUE, V3(-1.5f, 0, -2.0f));
    app.AddQuad(outer, 2.0f, GREEN, V3(1.0f, 0, 1.5f));
    app.AddQuad(outer, 2.0f, YELLOW, V3(0, 0, -1.5f));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.5f, 0, 0.5f)), 0xFF0000u);  // x < 0 drawn: the outer plane is off
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.5f, 0, -0.5f)), 0u);        // z < 0 cut by the inner plane
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.5f, 0, -2.0f)), 0x0000FFu); // no plane at all inside `open`
    EXPECT_EQ(app.RgbAt(pixels, V3(0.5f, 0, 1.5f)), 0x00FF00u);
    EXPECT_EQ(app.RgbAt(pixels, V3(0.5f, 0, -1.5f)), 0xFFFF00u); // z < 0 drawn: the inner plane is gone
    EXPECT_EQ(app.RgbAt(pixels, V3(-0.5f, 0, -1.5f)), 0u);       // x < 0 cut by the outer plane again
    EXPECT_TRUE(app.ClipContexts.IsEmpty());

    // Frozen, a clip item still pushes and pops its context.
    outer->bFrozen = true;
    EXPECT_EQ(app.DrawFrame({root.get()}).RgbAt(SIZE / 2, SIZE / 2), 0u);
    EXPECT_TRUE(app.ClipContexts.IsEmpty());
}

TEST_F(NodeDrawTest, DrawScreenQuadDrawsATintedTextureOrNothing)
{
    RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
    RENDER::TEXTURE_DESC desc;
    desc.Format = RENDER::TFMT_A8R8G8B8;
    desc.Width = desc.Height = 1;
    desc.Levels = 1;
    desc.Name = "white";
    RENDER::TEXTURE* texture = nullptr;
    render->CreateTexture(texture, desc);
    const uint32_t white = 0xFFFFFFFF;
    dynamic_cast<RENDER::TEXTURE2D*>(texture)->SetLevelData(0, 1, 1, 4, &white);

    // The left half of the target in clip space.
    struct VERTEX {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    const VERTEX corners[4] = {
        {-1, 1, 0.5f, WHITE, 0, 0}, {0, 1, 0.5f, WHITE, 1, 0}, {-1, -1, 0.5f, WHITE, 0, 1}, {0, -1, 0.5f, WHITE, 1, 1}};
    RENDER::VB_DESC vbDesc;
    vbDesc.Format = 2;
    vbDesc.MaxVertices = 4;
    RENDER::VERTEXBUFFER* buffer = render->CreateVertexBuffer(&vbDesc);
    std::copy(corners, corners + 4, static_cast<VERTEX*>(buffer->LockOverwrite(0, 4, 0)));
    buffer->Unlock();

    auto draw = [&](float alpha, RENDER::VERTEXBUFFER* vb, RENDER::TEXTURE* tex) {
        app.Camera.ApplyToRender();
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = true;
        render->Clear(&clear);
        GAME::DrawScreenQuad(&app, GEOMETRY::MATRIX::Identity, vb, tex, nullptr, false, false, alpha, 770, 771, false,
                             false, nullptr, 0, V3(0.5f, 1, 0));
        return app.ReadPixels();
    };
    const TESTS::PIXELS drawn = draw(1.0f, buffer, texture);
    EXPECT_TRUE(TESTS::ColorNear(drawn.At(10, 30), 0xFF80FF00u, 1));
    EXPECT_EQ(drawn.RgbAt(50, 30), 0u);
    EXPECT_EQ(draw(0.000009f, buffer, texture).RgbAt(10, 30), 0u);
    EXPECT_EQ(draw(1.0f, buffer, nullptr).RgbAt(10, 30), 0u);
    EXPECT_EQ(draw(1.0f, nullptr, texture).RgbAt(10, 30), 0u);

    render->UnloadVertexBuffer(buffer);
    render->UnloadTexture(texture);
}

} // namespace
