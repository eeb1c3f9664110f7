// Images and pictures drawn for real through the renderer, read back at the pixels where the
// camera shows their points: crop, mask, shifts with and without tiling, rotation, the picture's
// texture rectangle, and the pick pass with polygon and opacity-map selection.

#include <gtest/gtest.h>

#include <functional>

#include "ImageTesting.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::IMAGE_NODE;
using GEOMETRY::V3;
using namespace IMAGE_TESTS;

constexpr float PI = 3.14159265358979f;
constexpr uint32_t BACKGROUND = 0u;

// The centres of a 2 x 2 image's quadrants at the origin: top left, top right, bottom left,
// bottom right.
const V3 QUADRANTS[4] = {V3(-0.5f, 0, 0.5f), V3(0.5f, 0, 0.5f), V3(-0.5f, 0, -0.5f), V3(0.5f, 0, -0.5f)};

class ImageDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(64, 64));
        app.OpenPackage(ImagePackage());
    }
    REF_PTR<IMAGE_NODE> Image(const char* file = QUADS)
    {
        return app.Make<IMAGE_NODE>("image", file, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    uint32_t At(const TESTS::PIXELS& pixels, const V3& point, bool rgb = true)
    {
        int32_t x = 0, y = 0;
        app.ScreenPoint(point, x, y);
        return rgb ? pixels.RgbAt(x, y) : pixels.At(x, y);
    }
    // The colours at the four quadrant centres.
    std::vector<uint32_t> Quadrants(const TESTS::PIXELS& pixels, bool rgb = true)
    {
        std::vector<uint32_t> colours;
        for (const V3& centre : QUADRANTS)
            colours.push_back(At(pixels, centre, rgb));
        return colours;
    }

    TESTS::NODE_TEST_APP app;
};

// Each case changes a fresh image and names the colours then shown at the quadrants' centres.
TEST_F(ImageDrawTest, CropMaskShiftsAndRotationMoveTheQuadrants)
{
    using SETUP = std::function<void(IMAGE_NODE&)>;
    struct CASE {
        const char* Name;
        SETUP Setup;
        std::vector<uint32_t> Shown;
    };
    auto animated = [](IMAGE_NODE& image, bool tiled) {
        image.ImageLayer.SetAnimationTexcoordEnable(true);
        image.ImageLayer.SetTileEnables(tiled, tiled);
    };
    const CASE cases[] = {
        {"plain", [](IMAGE_NODE&) {}, {RED, GREEN, BLUE, WHITE}},
        // The left half of the texture stretched over the whole width.
        {"crop", [](IMAGE_NODE& image) { image.ImageLayer.SetCrop(0, 0, 0.5f, 1); }, {RED, RED, BLUE, BLUE}},
        {"mask",
         [](IMAGE_NODE& image) {
             image.LoadMask(LEFT_MASK);
             image.SetMaskEnable(true);
         },
         {BACKGROUND, GREEN, BACKGROUND, WHITE}},
        // u + 0.5: the halves swap with tiling; without, the right half shows the edge texels.
        {"shift tiled",
         [&](IMAGE_NODE& image) {
             animated(image, true);
             image.ImageLayer.ShiftU(0, 0.5f, 0);
         },
         {GREEN, RED, WHITE, BLUE}},
        {"shift clamped",
         [&](IMAGE_NODE& image) {
             animated(image, false);
             image.ImageLayer.ShiftU(0, 0.5f, 0);
         },
         {GREEN, GREEN, WHITE, WHITE}},
        // A quarter turn about the centre: (u, v) shows (v, 1 - u).
        {"rotate",
         [&](IMAGE_NODE& image) {
             animated(image, false);
             image.ImageLayer.RotateUV(0, PI / 2, 0);
         },
         {BLUE, RED, WHITE, GREEN}},
        // The matrix applies only while the animation is on.
        {"shift disabled", [](IMAGE_NODE& image) { image.ImageLayer.ShiftU(0, 0.5f, 0); }, {RED, GREEN, BLUE, WHITE}},
    };
    for (const CASE& c : cases) {
        REF_PTR<IMAGE_NODE> image = Image();
        c.Setup(*image);
        EXPECT_EQ(Quadrants(app.DrawFrame({image.get()})), c.Shown) << c.Name;
        image->ReleaseResources();
    }
}

// The picture's right and bottom bands reach the quad's right and bottom edges: the texture's
// padding beyond the picture is never shown. The picture is drawn larger than its texture, so
// that no smaller level (where the padding blends in) is sampled.
TEST(PictureDrawTest, APictureShowsItsEdgesNotThePadding)
{
    TESTS::NODE_TEST_APP app;
    ASSERT_TRUE(app.StartRenderer(512, 512));
    app.OpenPackage(ImagePackage());
    auto picture = app.Keep(new GAME::PICTURE_NODE("p", BAND, 6.0f, 4.0f, &app, false));
    const TESTS::PIXELS pixels = app.DrawFrame({picture.get()});
    auto at = [&](const V3& point) {
        int32_t x = 0, y = 0;
        app.ScreenPoint(point, x, y);
        return pixels.RgbAt(x, y);
    };
    EXPECT_EQ(at(V3(2.9f, 0, 1.9f)), RED);
    EXPECT_EQ(at(V3(2.9f, 0, -1.9f)), RED);
    EXPECT_EQ(at(V3(0, 0, -1.9f)), GREEN);
    EXPECT_EQ(at(V3(1.7f, 0, 0)), BLUE);
    EXPECT_EQ(at(V3(3.2f, 0, 0)), BACKGROUND);
}

// With polygon selection and a press action the pick target holds the pick ID on the image and
// nothing beside it; a fully transparent image is not picked.
TEST_F(ImageDrawTest, ThePickPassPaintsTheImagesPickId)
{
    REF_PTR<IMAGE_NODE> image = Image();
    image->bPolygonSelection = true;
    image->SetPressAction("s", "OnPress");
    app.DrawFrame({image.get()});
    TESTS::PIXELS pick = app.PickFrame({image.get()});
    EXPECT_EQ(At(pick, V3(), false), image->PickId);
    EXPECT_EQ(At(pick, V3(1.5f, 0, 0), false), BACKGROUND);
    EXPECT_TRUE(app.Manager.bPickOnClick);

    image->Transparency = 0.0f;
    app.DrawFrame({image.get()});
    pick = app.PickFrame({image.get()});
    EXPECT_EQ(At(pick, V3(), false), BACKGROUND);
}

// With opacity-map selection a transparent quadrant is not picked, and it is still the
// transparent one where the animated texture shows it after a U shift.
TEST_F(ImageDrawTest, OpacityMapSelectionFollowsTheAnimatedTexture)
{
    REF_PTR<IMAGE_NODE> image = Image(HOLE);
    image->bPolygonSelection = true;
    image->bOpacityMapAsSelectionMask = true;
    image->SetPressAction("s", "OnPress");
    image->UpdateShaderData();
    const uint32_t id = image->PickId;
    app.DrawFrame({image.get()});
    EXPECT_EQ(Quadrants(app.PickFrame({image.get()}), false), (std::vector<uint32_t>{BACKGROUND, id, id, id}));

    image->ImageLayer.SetAnimationTexcoordEnable(true);
    image->ImageLayer.SetTileEnables(true, true);
    image->ImageLayer.ShiftU(0, 0.5f, 0);
    app.DrawFrame({image.get()});
    EXPECT_EQ(Quadrants(app.PickFrame({image.get()}), false), (std::vector<uint32_t>{id, BACKGROUND, id, id}));
}

} // namespace
