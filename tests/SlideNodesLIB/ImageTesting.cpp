/*
 * Builds the image package that the slide tests open, and a fixture that draws items on slides and
 * reads the results back. The PNGs are written from pixel arrays and the DDS from a zero-filled
 * DXT1 block array. SetUp must start the show before it opens the package, since it asserts on the
 * start. DrawnFrame samples drawn colours, while PickedAt runs two frames around a queued click
 * and then samples the selection target. Both are sampled at world points the camera projects, and
 * Quadrants does this at the four QUADRANTS centres.
 */
#include "ImageTesting.h"

#include <vector>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ImageWriters.h"
#include "support/WakeupEnvironment.h"

namespace IMAGE_TESTS {
namespace {

// The image readers are wake-up singletons.
testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);

// An 8 x 8 picture whose quadrant (row, column) holds colours[row * 2 + column] (0xAARRGGBB).
std::vector<uint8_t> QuadrantPng(const uint32_t colours[4])
{
    // Each pixel takes its quadrant's colour, with y / 4 giving the row and x / 4 the column. For
    // example, (x 5, y 2) reads colours[0 * 2 + 1], the top-right colour.
    std::vector<uint32_t> pixels(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * 8 + x] = colours[(y / 4) * 2 + x / 4];
    return TESTS::WritePngOfPixels(8, 8, pixels, true);
}

std::vector<uint8_t> BandPng()
{
    // A pixel at x >= 240 is red whatever its row, so red wins the bottom-right corner. For
    // example, (250, 180) is red and (100, 180) is green, while (100, 100) stays blue.
    constexpr uint32_t width = 300, height = 200;
    std::vector<uint32_t> pixels(width * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[y * width + x] = 0xFF000000u | (x >= 240 ? RED : y >= 160 ? GREEN : BLUE);
    return TESTS::WritePngOfPixels(width, height, pixels, false);
}

} // namespace

TESTS::PACKAGE_WRITER ImagePackage()
{
    const uint32_t opaque = 0xFF000000u;
    const uint32_t quads[4] = {opaque | RED, opaque | GREEN, opaque | BLUE, opaque | WHITE};
    // RED carries no alpha bits, so the top-left quadrant has alpha 0.
    const uint32_t hole[4] = {RED, opaque | GREEN, opaque | BLUE, opaque | WHITE};
    // Indices 0 and 2 are the left column: white with alpha 0 there, and opaque white on the
    // right.
    const uint32_t mask[4] = {WHITE, opaque | WHITE, WHITE, opaque | WHITE};
    TESTS::PACKAGE_WRITER package;
    package.Add(QUADS, QuadrantPng(quads))
        .Add(HOLE, QuadrantPng(hole))
        .Add(LEFT_MASK, QuadrantPng(mask))
        .Add(WIDE, TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 512, 256, 1, std::vector<uint8_t>(512 * 256 / 2))))
        .Add(BAND, BandPng());
    return package;
}

// The order matches the colour arrays above: negative x is left and positive z is the top row.
const GEOMETRY::V3 QUADRANTS[4] = {GEOMETRY::V3(-0.5f, 0, 0.5f), GEOMETRY::V3(0.5f, 0, 0.5f),
                                   GEOMETRY::V3(-0.5f, 0, -0.5f), GEOMETRY::V3(0.5f, 0, -0.5f)};

void SlideFrameTest::SetUp()
{
    ASSERT_TRUE(app.StartShow(side, side));
    app.OpenPackage(ImagePackage());
}

void SlideFrameTest::ShowOnSlide(GAME::NODE* item)
{
    // Each call makes another slide named "s" at the origin and links the item under it.
    app.Manager.CreateSlide("s", GEOMETRY::V3(), false, nullptr)->Link(item);
}

TESTS::PIXELS SlideFrameTest::DrawnFrame()
{
    app.RunFrame();
    return app.ReadPixels();
}

std::vector<uint32_t> SlideFrameTest::PickedAt(const std::vector<GEOMETRY::V3>& points)
{
    // The first frame draws the items, and their pick reads that frame's alpha. The click is
    // queued only after it, so the second frame runs the pick pass. The queue is then cleared so
    // later frames do not see the click again.
    constexpr int32_t CLICK = 1; // a queued button press: the frame's pick pass runs
    app.RunFrame();
    app.Manager.Input.PointerEvents.push_back({CLICK, 0.0f, 0.0f});
    app.RunFrame();
    app.Manager.Input.PointerEvents.clear();
    std::vector<uint32_t> colours;
    for (const GEOMETRY::V3& point : points) {
        float pointer[2];
        // Project writes the point's pointer coordinates into the two floats that GetPickColor
        // reads.
        app.Camera.Project(pointer, point);
        colours.push_back(app.Manager.GetPickColor(pointer[0], pointer[1]));
    }
    return colours;
}

uint32_t SlideFrameTest::At(const TESTS::PIXELS& pixels, const GEOMETRY::V3& point, bool rgb)
{
    return rgb ? app.RgbAt(pixels, point) : app.PixelAt(pixels, point);
}

std::vector<uint32_t> SlideFrameTest::Quadrants(const TESTS::PIXELS& pixels, bool rgb)
{
    std::vector<uint32_t> colours;
    for (const GEOMETRY::V3& centre : QUADRANTS)
        colours.push_back(At(pixels, centre, rgb));
    return colours;
}

} // namespace IMAGE_TESTS
