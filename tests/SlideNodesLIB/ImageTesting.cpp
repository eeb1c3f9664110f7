#include "ImageTesting.h"

#include <vector>

#include "support/ImageWriters.h"
#include "support/WakeupEnvironment.h"

namespace IMAGE_TESTS {
namespace {

// The image readers are wake-up singletons.
testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);

// An 8 x 8 picture whose quadrant (row, column) holds colours[row * 2 + column] (0xAARRGGBB).
std::vector<uint8_t> QuadrantPng(const uint32_t colours[4])
{
    std::vector<uint32_t> pixels(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * 8 + x] = colours[(y / 4) * 2 + x / 4];
    return TESTS::WritePngOfPixels(8, 8, pixels, true);
}

std::vector<uint8_t> BandPng()
{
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
    const uint32_t hole[4] = {RED, opaque | GREEN, opaque | BLUE, opaque | WHITE};
    const uint32_t mask[4] = {WHITE, opaque | WHITE, WHITE, opaque | WHITE};
    TESTS::PACKAGE_WRITER package;
    package.Add(QUADS, QuadrantPng(quads))
        .Add(HOLE, QuadrantPng(hole))
        .Add(LEFT_MASK, QuadrantPng(mask))
        .Add(WIDE, TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 512, 256, 1, std::vector<uint8_t>(512 * 256 / 2))))
        .Add(BAND, BandPng());
    return package;
}

} // namespace IMAGE_TESTS
