// The line item drawn for real: bands between its point sources through the headless renderer,
// following the sources as they move, its pick colour, copies, and a buffer that cannot be
// locked. Beside it, how the reports of the line and the other items that name themselves show
// an item without a name.

#include <gtest/gtest.h>

#include <functional>

#include "Render/RenderBuffers.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "UnlockableRenderer.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::LINE_NODE;
using GEOMETRY::V3;
using TESTS::TEST_NODE;

constexpr int32_t SIZE = 64;
const V3 RED(1.0f, 0.0f, 0.0f);

class LineNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(SIZE, SIZE));
        root = app.Make<TEST_NODE>("root", GAME::NODE_TYPE_DUMMY);
    }
    // A source item at the position, under the root before any line, so a frame updates it first.
    TEST_NODE* Source(const V3& position)
    {
        REF_PTR<TEST_NODE> source = app.Make<TEST_NODE>("source", GAME::NODE_TYPE_DUMMY);
        source->SetPosition(position);
        root->Children.insert(root->Children.begin(), source);
        source->Parent.reset(root.get());
        return source.get();
    }
    LINE_NODE* Line(float width, const std::vector<V3>& points, const V3& color = RED)
    {
        REF_PTR<LINE_NODE> line = app.Make<LINE_NODE>("line", width, color);
        root->Link(line.get());
        for (const V3& point : points)
            line->AddLinePointSource(Source(point));
        return line.get();
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<TEST_NODE> root;
};

TEST_F(LineNodeTest, ABufferComesWithTheSecondSourceAndGrowsWithEachFurtherOne)
{
    LINE_NODE* line = Line(0.1f, {V3(0, 0, 0)});
    EXPECT_EQ(line->GetVertexBuffer(), nullptr);
    app.UpdateFrame({root.get()});
    EXPECT_FALSE(line->bReadyToDraw);

    line->AddLinePointSource(Source(V3(1, 0, 0)));
    ASSERT_NE(line->GetVertexBuffer(), nullptr);
    EXPECT_EQ(line->GetVertexBuffer()->GetMaxVertices(), 6);
    line->AddLinePointSource(Source(V3(1, 0, 1)));
    EXPECT_EQ(line->GetVertexBuffer()->GetMaxVertices(), 12);
    app.UpdateFrame({root.get()});
    EXPECT_TRUE(line->bReadyToDraw);
    EXPECT_EQ(line->GetPoints(), (std::vector<V3>{V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)}));

    TESTS::LOG_CAPTURE log;
    line->AddLinePointSource(nullptr);
    EXPECT_EQ(line->GetPoints().size(), 3u);
    EXPECT_EQ(log.Count("line line: a point source that does not exist is not added\n"), 1u);
}

// A width-2 band between (-1, 0, 0) and (1, 0, 0) covers z -1 to 1 and nothing beyond its ends;
// the line's own placement does not move it.
TEST_F(LineNodeTest, ASegmentIsABandOfTheWidthAcrossItInTheSlidePlane)
{
    LINE_NODE* line = Line(2.0f, {V3(-1, 0, 0), V3(1, 0, 0)});
    line->SetPosition(V3(3, 0, 3));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    for (const V3& inside : {V3(0, 0, 0), V3(0, 0, 0.9f), V3(0, 0, -0.9f), V3(0.9f, 0, 0), V3(-0.9f, 0, 0.9f)})
        EXPECT_EQ(app.RgbAt(pixels, inside), 0xFF0000u) << inside.x << "," << inside.z;
    for (const V3& outside : {V3(0, 0, 1.15f), V3(0, 0, -1.15f), V3(1.15f, 0, 0), V3(-1.15f, 0, 0)})
        EXPECT_EQ(app.RgbAt(pixels, outside), 0u) << outside.x << "," << outside.z;
}

// Upright segments take the angle -pi/2 whichever way they run: the same band up and down.
TEST_F(LineNodeTest, SegmentsAlongPlusZAndMinusZGiveTheSameBand)
{
    auto frameOf = [&](const V3& from, const V3& to) {
        root->ReleaseResources();
        root = app.Make<TEST_NODE>("root", GAME::NODE_TYPE_DUMMY);
        Line(1.0f, {from, to});
        return app.DrawFrame({root.get()});
    };
    const TESTS::PIXELS up = frameOf(V3(0, 0, -1), V3(0, 0, 1));
    const TESTS::PIXELS down = frameOf(V3(0, 0, 1), V3(0, 0, -1));
    EXPECT_EQ(up.Data, down.Data);
    EXPECT_EQ(app.RgbAt(up, V3(0.4f, 0, 0.9f)), 0xFF0000u);
    EXPECT_EQ(app.RgbAt(up, V3(0.6f, 0, 0)), 0u);
    EXPECT_EQ(app.RgbAt(up, V3(0, 0, 1.15f)), 0u);
}

TEST_F(LineNodeTest, ASourceThatMovesTakesItsPointAlongAtTheNextUpdate)
{
    LINE_NODE* line = Line(0.5f, {V3(-1, 0, 0), V3(1, 0, 0)});
    TEST_NODE* end = static_cast<TEST_NODE*>(root->Children[0].get()); // the last source added
    app.UpdateFrame({root.get()});

    end->SetPosition(V3(1.000004f, 0, 0.000004f));
    app.UpdateFrame({root.get()});
    EXPECT_EQ(line->GetPoints()[1], V3(1, 0, 0)); // below 1e-5: unchanged

    end->SetPosition(V3(1, 0, 1.5f));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_EQ(line->GetPoints()[1], V3(1, 0, 1.5f));
    EXPECT_EQ(app.RgbAt(pixels, V3(0.9f, 0, 1.3f)), 0xFF0000u);
    EXPECT_EQ(app.RgbAt(pixels, V3(0.9f, 0, 0)), 0u);
}

TEST_F(LineNodeTest, ItIsPickedByItsColourAndHitOnlyWithPolygonSelection)
{
    LINE_NODE* line = Line(1.0f, {V3(-1, 0, 0), V3(1, 0, 0)});
    line->SetPressAction("s", "OnPress");
    app.DrawFrame({root.get()});
    EXPECT_FALSE(line->HitTest(0.0f, 0.0f));
    TESTS::PIXELS picked = app.PickFrame({root.get()});
    EXPECT_EQ(picked.At(SIZE / 2, SIZE / 2), 0u);

    line->bPolygonSelection = true;
    app.DrawFrame({root.get()});
    picked = app.PickFrame({root.get()});
    EXPECT_EQ(picked.At(SIZE / 2, SIZE / 2), line->PickId);
    EXPECT_EQ(picked.At(2, 2), 0u);
}

// A copy takes the width alone and draws nothing until it has sources; then in white.
TEST_F(LineNodeTest, ACopyKeepsTheWidthButNeitherSourcesNorColour)
{
    LINE_NODE* line = Line(2.0f, {V3(-1, 0, 0), V3(1, 0, 0)}, V3(0, 1, 0));
    REF_PTR<GAME::NODE> made;
    line->CreateInstance(made);
    LINE_NODE* copy = app.Keep(static_cast<LINE_NODE*>(made.get())).get();
    copy->CopyFrom(line, nullptr, "copy", "s");
    EXPECT_EQ(copy->GetWidth(), 2.0f);
    EXPECT_TRUE(copy->GetPoints().empty());

    line->bFrozen = true;
    root->Link(copy);
    copy->AddLinePointSource(Source(V3(-1, 0, 0)));
    copy->AddLinePointSource(Source(V3(1, 0, 0)));
    const TESTS::PIXELS pixels = app.DrawFrame({root.get()});
    EXPECT_EQ(app.RgbAt(pixels, V3(0, 0, 0.8f)), 0xFFFFFFu);
}

// A create function called without the item's name makes an item named "" (CreateLine('S', '')).
// The reports that name such an item say so rather than naming nothing. Where the refusal needs a
// smaller device, the renderer is told that the device indexes fewer vertices.
TEST_F(LineNodeTest, ReportsShowAnItemWithoutANameAsSuch)
{
    using GAME::GRADIENT_NODE;
    using GAME::QUAD_NODE;
    using GAME::TIMELINE_NODE;
    auto unnamed = [&] { return app.Make<TEST_NODE>("", GAME::NODE_TYPE_DUMMY); };
    struct CASE {
        const char* what;
        int32_t maxVertices; // the vertices the device indexes; 0: its own answer
        std::function<void()> refused;
        std::string line;
    };
    const CASE cases[] = {
        {"a line's point source that does not exist", 0,
         [&] { app.Make<LINE_NODE>("", 0.1f, RED)->AddLinePointSource(nullptr); },
         "line (an item without a name): a point source that does not exist is not added\n"},
        {"a line's second source, beyond the device", 5,
         [&] {
             auto line = app.Make<LINE_NODE>("", 0.1f, RED);
             line->AddLinePointSource(Source(V3(0, 0, 0)));
             line->AddLinePointSource(Source(V3(1, 0, 0)));
         },
         "line (an item without a name): a point source more needs 6 vertices, more than the renderer makes; it "
         "is not added\n"},
        {"a timeline of no year", 0, [&] { app.Make<TIMELINE_NODE>("", 4.0f, 2.0f, 2000, 2000); },
         "timeline (an item without a name): the years 2000 to 2000 are no span of 1 to 5000 years; it shows "
         "nothing\n"},
        // A year takes 13 ticks and the bar, 84 vertices; its days 354 ticks more.
        {"a timeline's year, beyond the device", 83, [&] { app.Make<TIMELINE_NODE>("", 4.0f, 2.0f, 2000, 2001); },
         "timeline (an item without a name): its 13 year and month ticks need more vertices than the renderer "
         "makes; it shows nothing\n"},
        {"a timeline's days, beyond the device", 84, [&] { app.Make<TIMELINE_NODE>("", 4.0f, 2.0f, 2000, 2001); },
         "timeline (an item without a name): its 354 day ticks need more vertices than the renderer makes; days "
         "are not shown\n"},
        {"a quad's fifth corner", 0,
         [&] { app.Make<QUAD_NODE>("")->MoveQuadVertexPosition(4, V3(), 1.0f, 0.0f, 0, 1.0f); },
         "node: (an item without a name): MoveQuadVertexPosition: no corner 4 (corners are 0 to 3)\n"},
        {"a gradient's fifth colour", 0,
         [&] { app.Make<GRADIENT_NODE>("", 1.0f, 1.0f, std::vector<V3>(4, V3(1, 1, 1)))->SetColor(0, 0, 0, 4); },
         "node: SetColor: gradient (an item without a name) has no colour 4\n"},
        {"the mask of an item without one", 0, [&] { GAME::MASK_BASE_NODE::Cast(unnamed().get(), "SetMaskEnable"); },
         "node: SetMaskEnable: item (an item without a name) has no mask\n"},
        {"an item under itself", 0,
         [&] {
             auto item = unnamed();
             item->Link(item.get());
         },
         "node: cannot link (an item without a name) under (an item without a name): it would contain itself\n"},
        {"an item under a named child of its own", 0,
         [&] {
             auto item = unnamed();
             auto child = app.Make<TEST_NODE>("child", GAME::NODE_TYPE_DUMMY);
             item->Link(child.get());
             child->Link(item.get());
         },
         "node: cannot link (an item without a name) under child: it would contain itself\n"},
    };
    RENDER::RENDER_INTERFACE& render = *app.GetRenderInterface();
    const int32_t deviceVertices = render.MaxVertexCount;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        render.MaxVertexCount = c.maxVertices ? c.maxVertices : deviceVertices;
        TESTS::LOG_CAPTURE log;
        c.refused();
        EXPECT_EQ(log.Count("ERROR ("), 1u) << log.Text();
        EXPECT_EQ(log.Count("): " + c.line), 1u) << log.Text();
        render.MaxVertexCount = deviceVertices;
    }
}

TEST(LineNodeFailures, ABufferThatCannotBeLockedIsFatal)
{
    TESTS::UNLOCKABLE_APP app;
    auto line = app.Make<LINE_NODE>("line", 1.0f, RED);
    auto a = app.Make<TEST_NODE>("a", GAME::NODE_TYPE_DUMMY), b = app.Make<TEST_NODE>("b", GAME::NODE_TYPE_DUMMY);
    line->AddLinePointSource(a.get());
    EXPECT_EQ(TESTS::ExpectFatal([&] { line->AddLinePointSource(b.get()); }), "RenderedVB");
    line->ReleaseResources(); // while the app's renderer stands
}

} // namespace
