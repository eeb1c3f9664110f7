// Images and pictures on a slide, drawn by the slide manager's frame through the renderer and
// read back at the pixels where the camera shows their points: crop, mask, shifts with and
// without tiling, rotation, the picture's texture rectangle, and the frame's pick pass with
// polygon and opacity-map selection, read through the colour under the pointer.

#include <gtest/gtest.h>

#include <functional>

#include "ImageTesting.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::IMAGE_NODE;
using GEOMETRY::V3;
using namespace IMAGE_TESTS;

constexpr float PI = 3.14159265358979f;
constexpr uint32_t BACKGROUND = 0u;       // the frame's clear colour, the manager's back colour
constexpr uint32_t NOTHING = 0xFF000000u; // the selection target where no item is
constexpr int32_t CLICK = 1;              // a queued button press: the frame's pick pass runs

// Shows the item on a new slide of the app's manager.
void ShowOnSlide(TESTS::NODE_TEST_APP& app, GAME::NODE* item)
{
    app.Manager.CreateSlide("s", V3(), false, nullptr)->Link(item);
}

// A frame of the manager on its slides, read back.
TESTS::PIXELS DrawnFrame(TESTS::NODE_TEST_APP& app)
{
    app.RunFrame();
    return app.ReadPixels();
}

// The centres of a 2 x 2 image's quadrants at the origin: top left, top right, bottom left,
// bottom right.
const V3 QUADRANTS[4] = {V3(-0.5f, 0, 0.5f), V3(0.5f, 0, 0.5f), V3(-0.5f, 0, -0.5f), V3(0.5f, 0, -0.5f)};

class ImageDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        app.OpenPackage(ImagePackage());
    }
    // A 2 x 2 image at the origin of a new slide.
    REF_PTR<IMAGE_NODE> Image(const char* file = QUADS)
    {
        REF_PTR<IMAGE_NODE> image = app.Make<IMAGE_NODE>("image", file, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        ShowOnSlide(app, image.get());
        return image;
    }
    // The colour of the selection target under the point, after a frame that ran the pick pass
    // for a click (the frame before it drew the item: its pick uses that frame's alpha).
    std::vector<uint32_t> PickedAt(const std::vector<V3>& points)
    {
        app.RunFrame();
        app.Manager.PointerEvents.push_back({CLICK, 0.0f, 0.0f});
        app.RunFrame();
        app.Manager.PointerEvents.clear();
        std::vector<uint32_t> colours;
        for (const V3& point : points) {
            float pointer[2];
            app.Camera.Project(pointer, point);
            colours.push_back(app.Manager.GetPickColor(pointer[0], pointer[1]));
        }
        return colours;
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
        EXPECT_EQ(Quadrants(DrawnFrame(app)), c.Shown) << c.Name;
        image->ReleaseResources();
    }
}

// The picture's right and bottom bands reach the quad's right and bottom edges: the texture's
// padding beyond the picture is never shown. The picture is drawn larger than its texture, so
// that no smaller level (where the padding blends in) is sampled.
TEST(PictureDrawTest, APictureShowsItsEdgesNotThePadding)
{
    TESTS::NODE_TEST_APP app;
    ASSERT_TRUE(app.StartShow(512, 512));
    app.OpenPackage(ImagePackage());
    auto picture = app.Keep(new GAME::PICTURE_NODE("p", BAND, 6.0f, 4.0f, &app, false));
    ShowOnSlide(app, picture.get());
    const TESTS::PIXELS pixels = DrawnFrame(app);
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

// With polygon selection and a press action the pick pass paints the pick ID on the image and
// nothing beside it; a fully transparent image is not picked.
TEST_F(ImageDrawTest, ThePickPassPaintsTheImagesPickId)
{
    REF_PTR<IMAGE_NODE> image = Image();
    image->bPolygonSelection = true;
    image->SetPressAction("s", "OnPress");
    EXPECT_EQ(PickedAt({V3(), V3(1.5f, 0, 0)}), (std::vector<uint32_t>{image->PickId, NOTHING}));

    image->Transparency = 0.0f;
    EXPECT_EQ(PickedAt({V3()}), std::vector<uint32_t>{NOTHING});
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
    const std::vector<V3> quadrants(std::begin(QUADRANTS), std::end(QUADRANTS));
    const uint32_t id = image->PickId;
    EXPECT_EQ(PickedAt(quadrants), (std::vector<uint32_t>{NOTHING, id, id, id}));

    image->ImageLayer.SetAnimationTexcoordEnable(true);
    image->ImageLayer.SetTileEnables(true, true);
    image->ImageLayer.ShiftU(0, 0.5f, 0);
    EXPECT_EQ(PickedAt(quadrants), (std::vector<uint32_t>{id, NOTHING, id, id}));
}

} // namespace
