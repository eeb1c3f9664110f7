// The pie chart's image: slices drawn into the locked "piechart" texture (exact pixel counts, the
// outline of a single slice with its wrap into the neighbouring rows, percents beyond 100 and
// below 0, clearing, slices whose angles would never end), and the chart shown by a loaded
// plate model through the headless renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Render/OneFrame.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "Render/RenderTexture.h"
#include "Render/ShaderData.h"
#include "RenderLIB/RecordingRenderer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/Piechart.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/SceneWriter.h"
#include "support/TestNodes.h"

namespace {

using GAME::PIECHART;
using GEOMETRY::V3;

constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu;

std::vector<uint32_t> ImageOf(const PIECHART& chart)
{
    RENDER::TEXTURE2D* texture = chart.GetTexture();
    const auto* pixels = static_cast<const uint32_t*>(texture->Lock(0));
    std::vector<uint32_t> image(pixels, pixels + GAME::PIECHART_CANVAS::PIXEL_COUNT);
    texture->Unlock(0);
    return image;
}

size_t CountOf(const std::vector<uint32_t>& image, uint32_t color)
{
    return static_cast<size_t>(std::count(image.begin(), image.end(), color));
}

uint32_t At(const std::vector<uint32_t>& image, int32_t x, int32_t y)
{
    return image[static_cast<size_t>(y) * GAME::PIECHART_CANVAS::SIZE + x];
}

// The pixel at `degrees` around the chart's centre, `radius` out.
uint32_t AtAngle(const std::vector<uint32_t>& image, double degrees, double radius = 200)
{
    const double a = degrees * 3.14159265358979323846 / 180;
    return At(image, 256 + static_cast<int32_t>(radius * std::cos(a)),
              256 + static_cast<int32_t>(radius * std::sin(a)));
}

class PiechartTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(64, 64));
        chart.SetUp(&app, {});
        ASSERT_NE(chart.GetTexture(), nullptr);
    }
    void TearDown() override { chart.Release(&app); }
    void Build(const std::vector<float>& percents, const std::vector<uint32_t>& colors)
    {
        for (size_t i = 0; i < percents.size(); ++i) {
            const FRGBA c(colors[i]);
            chart.AddPie(percents[i], c.r, c.g, c.b);
        }
        chart.BuildPiechart();
    }

    TESTS::NODE_TEST_APP app;
    PIECHART chart;
};

TEST_F(PiechartTest, TheLastSliceTakesWhatTheOthersLeaveAndTheDiscCoversTheImage)
{
    EXPECT_EQ(CountOf(ImageOf(chart), 0u), GAME::PIECHART_CANVAS::PIXEL_COUNT); // built empty
    Build({25, 25}, {RED, BLUE});
    EXPECT_EQ(chart.GetSlices()[1].Percent, 75.0f);
    EXPECT_EQ(chart.GetSlices()[0].a, 1.0f);
    const std::vector<uint32_t> image = ImageOf(chart);
    EXPECT_EQ(At(image, 400, 400), RED);
    for (const auto& [x, y] : {std::pair{100, 100}, {400, 100}, {100, 400}})
        EXPECT_EQ(At(image, x, y), BLUE) << x << "," << y;
    EXPECT_EQ(CountOf(image, RED), 61315u);
    EXPECT_EQ(CountOf(image, BLUE), 183733u);
    EXPECT_EQ(CountOf(image, 0u), 17096u);
}

// One slice is only the circle of radius 300: inside the image where it crosses it, and where it
// leaves at the left or right edge it comes back at the other side of the neighbouring row.
TEST_F(PiechartTest, ASingleSliceIsTheCircleOutlineWrappingIntoTheNeighbouringRows)
{
    Build({40}, {RED});
    const std::vector<uint32_t> image = ImageOf(chart);
    EXPECT_EQ(CountOf(image, RED) + CountOf(image, 0u), image.size());
    EXPECT_EQ(At(image, 256, 256), 0u);
    // The outline reaches x = 256 -+ 301 on row 256, which land in rows 255 and 257.
    EXPECT_EQ(At(image, 467, 255), RED); // (-45, 256)
    EXPECT_EQ(At(image, 45, 257), RED);  // (557, 256)
    EXPECT_EQ(At(image, 466, 255), 0u);
    EXPECT_EQ(At(image, 256 + 180, 256 + 240), RED); // on the circle: 180^2 + 240^2 = 300^2
    EXPECT_EQ(At(image, 256 + 179, 256 + 239), 0u);
}

struct SLICES_CASE {
    const char* Name;
    std::vector<float> Percents;
    double EmptyAngle;  // a sector left black
    double FilledAngle; // and one in the colour of the last slice
    bool LastSliceDrawn;
};

// Percents beyond 100 leave the later slices empty; a negative first slice runs the other way
// round from 0, and the last slice then covers its sector twice, which leaves it black.
TEST_F(PiechartTest, SlicesBeyondOneHundredOrBelowZeroLeaveSectorsAsTheRasteriserFillsThem)
{
    const uint32_t GREEN = 0xFF00FF00u;
    const SLICES_CASE cases[] = {
        {"beyond 100", {80, 80, 0}, -1, 330, false},
        {"negative first", {-10, 0}, 342, 100, true},
    };
    for (const SLICES_CASE& c : cases) {
        chart.ClearPiechart();
        const std::vector<uint32_t> colors = {RED, BLUE, GREEN};
        Build(c.Percents, std::vector<uint32_t>(colors.begin(), colors.begin() + c.Percents.size()));
        const std::vector<uint32_t> image = ImageOf(chart);
        const uint32_t last = colors[c.Percents.size() - 1];
        EXPECT_EQ(CountOf(image, last) > 0, c.LastSliceDrawn) << c.Name;
        if (c.EmptyAngle >= 0) {
            EXPECT_EQ(AtAngle(image, c.EmptyAngle), 0u) << c.Name;
        }
        const uint32_t filler = c.LastSliceDrawn ? last : colors[1];
        EXPECT_EQ(AtAngle(image, c.FilledAngle), filler) << c.Name;
    }
    EXPECT_EQ(chart.GetSlices().back().Percent, 110.0f);
}

TEST_F(PiechartTest, ClearingEmptiesTheImageAndTheSlices)
{
    chart.BuildPiechart();
    EXPECT_EQ(CountOf(ImageOf(chart), 0u), GAME::PIECHART_CANVAS::PIXEL_COUNT);
    Build({25, 25}, {RED, BLUE});
    chart.ClearPiechart();
    EXPECT_TRUE(chart.GetSlices().empty());
    EXPECT_EQ(CountOf(ImageOf(chart), 0u), GAME::PIECHART_CANVAS::PIXEL_COUNT);
    Build({50}, {BLUE});
    const std::vector<uint32_t> image = ImageOf(chart);
    EXPECT_EQ(CountOf(image, RED), 0u);
    EXPECT_EQ(At(image, 467, 255), BLUE);
    EXPECT_EQ(CountOf(image, BLUE) + CountOf(image, 0u), image.size());
}

// Angles that are not finite, or so large that a step of 3/300 radians no longer moves them,
// skip their slice with a log line instead of never ending; the other slices are drawn.
TEST_F(PiechartTest, SlicesWhoseArcWouldNeverEndAreSkipped)
{
    struct CASE {
        std::vector<float> Percents;
        size_t Skipped;
        bool LastFills;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const CASE& c : {CASE{{-1e30f, 1e30f, 0}, 1, true}, CASE{{nan, 10}, 2, false}}) {
        chart.ClearPiechart();
        TESTS::LOG_CAPTURE log;
        Build(c.Percents, {RED, BLUE, 0xFF00FF00u});
        EXPECT_EQ(log.Count("piechart: a slice from"), c.Skipped);
        const std::vector<uint32_t> image = ImageOf(chart);
        EXPECT_EQ(At(image, 256, 256) != 0u, c.LastFills);
    }
}

TEST(PiechartFailures, WithoutATextureNothingIsDrawnButSlicesAreStillCleared)
{
    struct NO_TEXTURE_RENDERER : RenderTest::RECORDING_RENDERER {
        RENDER::TEXTURE2D* CreateDynamicTexture2D(RENDER::TEXTURE2D*& holder, const RENDER::TEXTURE_DESC&) override
        {
            return holder = nullptr;
        }
    };
    struct NO_TEXTURE_APP : TESTS::NODE_TEST_APP {
        RENDER::RENDER_INTERFACE* GetRenderInterface() override { return &Renderer; }
        NO_TEXTURE_RENDERER Renderer;
    } app;
    REF_PTR<RENDER::SHADERDATA> material = new RENDER::SHADERDATA();
    material->pDiffuseFrame = new RENDER::ONE_FRAME(&app);
    PIECHART chart;
    chart.AddPie(50, 1, 0, 0);
    chart.SetUp(&app, {material.get()});
    EXPECT_EQ(chart.GetTexture(), nullptr);
    EXPECT_EQ(material->pDiffuseFrame->GetTexture(), nullptr);
    chart.BuildPiechart();
    chart.ClearPiechart();
    EXPECT_TRUE(chart.GetSlices().empty());
    chart.Release(&app);
}

// An item that draws a loaded model, as the 3D object item will.
class MODEL_ITEM : public TESTS::TEST_NODE {
public:
    MODEL_ITEM(RENDER::RENDEROBJECT* model, GAME::NODE_OWNER* owner)
        : TESTS::TEST_NODE("model", GAME::NODE_TYPE_OBJECT3D, owner), pModel(model)
    {
    }
    void DrawSelf() override
    {
        pModel->UpdateTransforms();
        pModel->SetOpacity(1.0f);
        pModel->Render(0.0);
        pOwner->GetRenderInterface()->Flush();
    }

    RENDER::RENDEROBJECT* pModel;
};

// Every mesh material of a model, in the order of its tree.
void CollectMaterials(RENDER::OBJECT* node, std::vector<RENDER::SHADERDATA*>& out)
{
    if (auto* mesh = dynamic_cast<RENDER::RMESH*>(node->pRenderObject.get())) {
        for (const REF_PTR<RENDER::MATMESH>& part : mesh->Meshes)
            out.push_back(dynamic_cast<RENDER::SHADERDATA*>(part->pMaterial.get()));
    }
    for (const REF_PTR<RENDER::OBJECT>& child : node->Children)
        CollectMaterials(child.get(), out);
}

// A 6 x 6 plate in the slide plane, its texture's top at +z, shows the chart: the lower right
// quarter (around texel (400, 400)) in the first slice, the other quarters in the second.
TEST(PiechartModel, APlateModelShowsTheChartInPlaceOfItsOwnTexture)
{
    TESTS::NODE_TEST_APP app;
    ASSERT_TRUE(app.StartRenderer(128, 128));
    REF_PTR<SLIM::XSHADER_BASE> paint = TESTS::UnlitMaterial("Paint", "2XCLRDS||white.png");
    paint->CullMode = 0;
    GEOMETRY::MATRIX upright;
    upright.RotationX(3.14159265f / 2); // the plate's +y becomes +z
    REF_PTR<SLIM::XOBJECT> plate = TESTS::Node(TESTS::PlateMesh("Plate", 6, 6, paint), upright);
    TESTS::PACKAGE_WRITER package;
    package.Add("plate.slim", TESTS::SceneFileBytes(*plate));
    package.Add("white.png", TESTS::WritePngOfPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu), false));
    app.OpenPackage(package);
    SLIM_LOADER::LOADER loader(&app);
    REF_PTR<RENDER::RENDEROBJECT> model = new RENDER::RENDEROBJECT(&app);
    loader.LoadSlimObject("plate.slim", model.get(), &app.GetFileSystemRoot());
    ASSERT_NE(model->GetRoot(), nullptr);
    std::vector<RENDER::SHADERDATA*> materials;
    CollectMaterials(model->GetRoot(), materials);
    ASSERT_EQ(materials.size(), 1u);

    PIECHART chart;
    chart.AddPie(25, 1, 0, 0);
    chart.AddPie(25, 0, 0, 1);
    chart.SetUp(&app, materials);
    EXPECT_EQ(materials[0]->pDiffuseFrame->GetTexture(), chart.GetTexture());
    auto item = app.Keep(new MODEL_ITEM(model.get(), &app));
    const TESTS::PIXELS pixels = app.DrawFrame({item.get()});
    // Texel (u, v) of the chart lies at x = (u - 0.5) 6, z = (0.5 - v) 6.
    auto colorAt = [&](float u, float v) { return app.RgbAt(pixels, V3((u - 0.5f) * 6, 0, (0.5f - v) * 6)); };
    EXPECT_EQ(colorAt(400 / 512.0f, 400 / 512.0f), 0xFF0000u);
    EXPECT_EQ(colorAt(100 / 512.0f, 100 / 512.0f), 0x0000FFu);
    EXPECT_EQ(colorAt(400 / 512.0f, 100 / 512.0f), 0x0000FFu);
    EXPECT_EQ(colorAt(100 / 512.0f, 400 / 512.0f), 0x0000FFu);

    loader.UnloadSlimObject("", model.get());
    chart.Release(&app);
}

} // namespace
