// The pie chart item on a generated plate model, through the slide manager's frame and the real
// renderer: the chart's slices where the plate's texture coordinates put them, the pick colour,
// clearing, and the copy and the blank instance with charts of their own.

#include <gtest/gtest.h>

#include "Render/OneFrame.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ColorCompare.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/SceneWriter.h"

namespace {

using GAME::PIECHART_NODE;
using GEOMETRY::V3;

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u, kNoPick = 0xFF000000u;

class PiechartNodeTest : public testing::Test {
protected:
    // "plate.slim": a white 6 x 6 plate under the root, upright in the slide plane with the top of
    // its texture at +z, so that chart texel (u, v) lies at x = (u - 0.5) 6, z = (0.5 - v) 6.
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
        app.Manager.ResolutionScaleCoef = 1.0f;
        REF_PTR<SLIM::XSHADER_BASE> paint = TESTS::UnlitMaterial("Paint", "2XCLRDS||white.png");
        paint->CullMode = 0;
        GEOMETRY::MATRIX upright;
        upright.RotationX(3.14159265f / 2);
        REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
        root->Children.push_back(TESTS::Node(TESTS::PlateMesh("Plate", 6, 6, paint), upright));
        TESTS::PACKAGE_WRITER package;
        package.Add("plate.slim", TESTS::SceneFileBytes(*root));
        package.Add("white.png", TESTS::WritePngOfPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu), false));
        app.OpenPackage(package);
    }
    REF_PTR<PIECHART_NODE> Pie()
    {
        REF_PTR<PIECHART_NODE> pie = app.Make<PIECHART_NODE>("pie", "plate.slim");
        slide->Link(pie.get());
        return pie;
    }
    static V3 AtTexel(int32_t u, int32_t v) { return V3((u / 512.0f - 0.5f) * 6, 0, (0.5f - v / 512.0f) * 6); }
    uint32_t ColorAt(const V3& point) { return app.PixelAt(app.ReadPixels(), point); }
    uint32_t PickAt(const V3& point)
    {
        float clip[2];
        app.Camera.Project(clip, point);
        return app.Manager.GetPickColor(clip[0], clip[1]);
    }
    static RENDER::TEXTURE* ShownTexture(const GAME::OBJ3D_NODE& item)
    {
        return item.MeshRecords.at(0).Material->pDiffuseFrame->GetTexture();
    }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
};

TEST_F(PiechartNodeTest, TheMeshesShowTheBuiltSlicesAndPaintThePickColour)
{
    REF_PTR<PIECHART_NODE> pie = Pie();
    EXPECT_EQ(pie->Type, GAME::NODE_TYPE_PIECHART);
    EXPECT_EQ(GAME::NodeTypeName(pie->Type), "Piechart");
    ASSERT_EQ(pie->MeshRecords.size(), 1u);
    ASSERT_NE(pie->GetChart().GetTexture(), nullptr);
    EXPECT_EQ(ShownTexture(*pie), pie->GetChart().GetTexture());

    pie->AddPie(25, 1, 0, 0);
    pie->AddPie(25, 0, 0, 1);
    pie->BuildPiechart();
    EXPECT_EQ(pie->GetChart().GetSlices().back().Percent, 75.0f);
    app.RunFrame(0.0);
    app.RunFrame(0.0); // the model takes the item's place from the previous update
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(AtTexel(400, 400)), kRed, 1));
    for (const V3& point : {AtTexel(100, 100), AtTexel(400, 100), AtTexel(100, 400)})
        EXPECT_TRUE(TESTS::ColorNear(ColorAt(point), kBlue, 1));

    // Pick colour where the plate covers, nothing beside it.
    pie->SetPressAction("s", "Press");
    app.Manager.Input.PointerEvents.push_back({GAME::INPUT_EVENT::LEFT_DOWN, 0.9f, 0.9f});
    app.RunFrame(0.0);
    EXPECT_EQ(PickAt(AtTexel(400, 400)), pie->PickId);
    EXPECT_EQ(PickAt(V3(3.5f, 0, 0)), kNoPick);

    // Cleared: the slices gone and the plate black; new slices draw alone.
    pie->ClearPiechart();
    EXPECT_TRUE(pie->GetChart().GetSlices().empty());
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(AtTexel(400, 400)), kBlack, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(AtTexel(100, 100)), kBlack, 1));
    pie->AddPie(50, 0, 0, 1);
    pie->AddPie(0, 1, 0, 0);
    pie->BuildPiechart();
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(AtTexel(400, 400)), kBlue, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(AtTexel(100, 100)), kRed, 1));
}

TEST_F(PiechartNodeTest, CopiesAndBlankInstancesHaveChartsOfTheirOwn)
{
    REF_PTR<PIECHART_NODE> pie = Pie();
    pie->AddPie(30, 1, 0, 0);
    pie->AddPie(0, 0, 1, 0);
    pie->BuildPiechart();

    REF_PTR<GAME::NODE> instance;
    pie->CreateInstance(instance);
    REF_PTR<PIECHART_NODE> copy = app.Keep(dynamic_cast<PIECHART_NODE*>(instance.get()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->Type, GAME::NODE_TYPE_PIECHART);
    EXPECT_EQ(copy->Model.get(), nullptr);
    EXPECT_EQ(copy->GetChart().GetTexture(), nullptr);

    struct PIE_VISITOR : GAME::NODE_VISITOR {
        void VisitNode(GAME::NODE*) override {}
        void VisitPiechart(PIECHART_NODE* node) override { pSeen = node; }
        PIECHART_NODE* pSeen = nullptr;
    } visitor;
    copy->AcceptSelf(visitor);
    EXPECT_EQ(visitor.pSeen, copy.get());

    // The copy loads the model anew and shows an empty chart of its own.
    copy->CopyFrom(pie.get(), slide, "copy", "s");
    ASSERT_EQ(copy->MeshRecords.size(), 1u);
    ASSERT_NE(copy->GetChart().GetTexture(), nullptr);
    EXPECT_NE(copy->GetChart().GetTexture(), pie->GetChart().GetTexture());
    EXPECT_EQ(ShownTexture(*copy), copy->GetChart().GetTexture());
    EXPECT_TRUE(copy->GetChart().GetSlices().empty());
    EXPECT_EQ(pie->GetChart().GetSlices().size(), 2u);

    // Released: the model and the chart texture go back.
    copy->ReleaseResources();
    EXPECT_EQ(copy->GetChart().GetTexture(), nullptr);
    EXPECT_TRUE(copy->MeshRecords.empty());
}

} // namespace
