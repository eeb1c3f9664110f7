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

class ImageDrawTest : public SlideFrameTest {
protected:
    // A 2 x 2 image at the origin of a new slide.
    REF_PTR<IMAGE_NODE> Image(const char* file = QUADS)
    {
        REF_PTR<IMAGE_NODE> image = app.Make<IMAGE_NODE>("image", file, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        ShowOnSlide(image.get());
        return image;
    }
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
        EXPECT_EQ(Quadrants(DrawnFrame()), c.Shown) << c.Name;
        image->ReleaseResources();
    }
}

// The picture's right and bottom bands reach the quad's right and bottom edges: the texture's
// padding beyond the picture is never shown. The picture is drawn larger than its texture, so
// that no smaller level (where the padding blends in) is sampled.
class PictureDrawTest : public SlideFrameTest {
protected:
    PictureDrawTest() : SlideFrameTest(512) {}
};

TEST_F(PictureDrawTest, APictureShowsItsEdgesNotThePadding)
{
    auto picture = app.Keep(new GAME::PICTURE_NODE("p", BAND, 6.0f, 4.0f, &app, false));
    ShowOnSlide(picture.get());
    const TESTS::PIXELS pixels = DrawnFrame();
    EXPECT_EQ(At(pixels, V3(2.9f, 0, 1.9f)), RED);
    EXPECT_EQ(At(pixels, V3(2.9f, 0, -1.9f)), RED);
    EXPECT_EQ(At(pixels, V3(0, 0, -1.9f)), GREEN);
    EXPECT_EQ(At(pixels, V3(1.7f, 0, 0)), BLUE);
    EXPECT_EQ(At(pixels, V3(3.2f, 0, 0)), BACKGROUND);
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
