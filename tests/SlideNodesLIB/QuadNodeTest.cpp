// The quad item without drawing: its hit test on the box of corners 0 and 3, corner moves and
// their task ids, refused corners; and, for the quad and the extended image alike, how a consumer
// keeps its texture and leaves its source.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ImageTesting.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::QUAD_NODE;
using GAME::QUAD_VERTEX;
using GEOMETRY::V3;

QUAD_VERTEX Corner(float x, float z, float u = 0.0f, float v = 0.0f)
{
    QUAD_VERTEX corner;
    corner.Position = V3(x, 0, z);
    corner.Color = 0xFFFFFFFFu;
    corner.Texcoords = {u, v};
    return corner;
}

class QuadNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(64, 64));
        app.OpenPackage(IMAGE_TESTS::ImagePackage());
    }
    bool Hits(QUAD_NODE& quad, const V3& point)
    {
        app.UpdateFrame({&quad});
        float pointer[2];
        app.Camera.Project(pointer, point);
        return quad.HitTest(pointer[0], pointer[1]);
    }
    REF_PTR<GAME::IMAGE_NODE> Image()
    {
        return app.Make<GAME::IMAGE_NODE>("source", IMAGE_TESTS::QUADS, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    TESTS::NODE_TEST_APP app;
};

// Without polygon selection the quad is hit on the screen box spanned by corners 0 and 3, not on
// the quadrilateral; corners 1 and 2 take no part. The box answers without a texture too.
TEST_F(QuadNodeTest, TheHitTestCoversTheBoxOfCornersZeroAndThree)
{
    auto quad = app.Make<QUAD_NODE>("quad");
    EXPECT_FALSE(Hits(*quad, V3())) << "no corners: an empty box";
    quad->SetQuadVertexes(Corner(-1, 1), Corner(-2, -1), Corner(1, 1), Corner(2, -1));
    const struct {
        V3 Point;
        bool Hit;
    } cases[] = {
        {V3(0, 0, 0), true},
        {V3(1.6f, 0, 0.8f), true},    // in the box, outside the slanted right edge
        {V3(-1.6f, 0, -0.8f), false}, // in the quadrilateral, left of corner 0
        {V3(2.5f, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hits(*quad, c.Point), c.Hit) << c.Point.x << ", " << c.Point.z;
    EXPECT_FALSE(quad->HitTestProjected(0.0f, 0.0f, GEOMETRY::MATRIX::Identity)) << "a quad has no width";
}

// A second move of a corner's position stops the first; a texture-coordinate move of the same
// corner runs beside it; both end on their targets.
TEST_F(QuadNodeTest, CornerMovesReplaceTheirOwnKindOnly)
{
    auto quad = app.Make<QUAD_NODE>("quad");
    quad->SetQuadVertexes(Corner(-1, 1), Corner(-1, -1), Corner(1, 1), Corner(1, -1));
    quad->MoveQuadVertexPosition(2, V3(5, 0, 5), 1.0f, 0.0f, 0, 1.0f);
    app.UpdateFrame({quad.get()}, 0.5);
    quad->MoveQuadVertexPosition(2, V3(3, 0, 0), 1.0f, 0.0f, 0, 1.0f);
    quad->MoveQuadVertexTexcoords(2, TEXCOORD2D(0.5f, 0.5f), 1.0f, 0.0f, 1, 2.0f);
    app.UpdateFrame({quad.get()}, 0.1);
    std::vector<int> running;
    for (const REF_PTR<CORE::ATASK>& task : quad->Tasks)
        running.push_back(task->Id);
    EXPECT_EQ(running, (std::vector<int>{GAME::TASK_ID_QUAD_POSITION + 2, GAME::TASK_ID_QUAD_TEXCOORDS + 2}));
    app.UpdateFrame({quad.get()}, 1.0);
    EXPECT_EQ(quad->Corners[2].Position, V3(3, 0, 0));
    EXPECT_EQ(quad->Corners[2].Texcoords, TEXCOORD2D(0.5f, 0.5f));
    EXPECT_TRUE(quad->Tasks.empty());
    EXPECT_THAT(quad->CornerChanged, testing::Each(false)) << "cleared by the rebuild";
}

// A move without duration or delay sets the corner at once and raises its flag until the next
// update builds the quad again; a corner outside 0 to 3 is refused and makes no task.
TEST_F(QuadNodeTest, InstantMovesAndRefusedCorners)
{
    auto quad = app.Make<QUAD_NODE>("quad");
    quad->MoveQuadVertexPosition(1, V3(-1, 0, -1), 0.0f, 0.0f, 0, 1.0f);
    EXPECT_EQ(quad->Corners[1].Position, V3(-1, 0, -1));
    EXPECT_TRUE(quad->CornerChanged[1]);
    app.UpdateFrame({quad.get()});
    EXPECT_FALSE(quad->CornerChanged[1]);

    for (int corner : {-1, 4}) {
        TESTS::LOG_CAPTURE log;
        quad->MoveQuadVertexPosition(corner, V3(), 1.0f, 0.0f, 0, 1.0f);
        quad->MoveQuadVertexTexcoords(corner, TEXCOORD2D(), 1.0f, 0.0f, 0, 1.0f);
        EXPECT_THAT(log.Text(), testing::HasSubstr("quad: MoveQuadVertexTexcoords: no corner " +
                                                   std::to_string(corner) + " (corners are 0 to 3)"));
    }
    EXPECT_TRUE(quad->Tasks.empty());
}

// For both consumer kinds: forgetting the source keeps the texture; releasing the consumer takes
// it off the source's list and drops the texture without unloading what the source still holds.
TEST_F(QuadNodeTest, ConsumersKeepTheirTextureAndLeaveTheirSource)
{
    using MAKE = std::function<REF_PTR<GAME::NODE>()>;
    const struct {
        const char* Name;
        MAKE Make;
    } consumers[] = {
        {"quad", [&] { return REF_PTR<GAME::NODE>(app.Make<QUAD_NODE>("quad").get()); }},
        {"extended image",
         [&] { return REF_PTR<GAME::NODE>(app.Make<GAME::IMAGE_WS_NODE>("view", 1.0f, 1.0f, 0, 0, 1, 1).get()); }},
    };
    for (const auto& c : consumers) {
        REF_PTR<GAME::IMAGE_NODE> image = Image();
        REF_PTR<GAME::NODE> consumer = c.Make();
        image->SetQuadSourceFromImage(consumer.get());
        consumer->SetSourceNode(image.get());
        RENDER::TEXTURE* texture = image->pCurrentTexture.get();
        const uint32_t refs = texture->GetRefs();

        consumer->SetSourceNode(nullptr);
        EXPECT_EQ(texture->GetRefs(), refs) << c.Name << ": the texture stays";
        ASSERT_EQ(image->Consumers.size(), 1u) << c.Name << ": so does the consumer entry";

        consumer->SetSourceNode(image.get());
        consumer->ReleaseResources();
        EXPECT_TRUE(image->Consumers.empty()) << c.Name;
        EXPECT_EQ(texture->GetRefs(), refs - 1) << c.Name;
        EXPECT_EQ(image->pCurrentTexture, texture) << c.Name;
        image->ReleaseResources();
    }
}

} // namespace
