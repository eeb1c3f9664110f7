/*
 * Tests the helpers that bring 32-bit pixel arrays to power-of-two sizes, either by padding or by
 * scaling. Each helper reports the new size through its width and height reference arguments. The
 * tests check the pixels that come back, the messages the scaler writes to the log, and the fatal
 * assertion that other pixel formats trigger.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/FitToPowerOfTwo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

// Every pixel is opaque and numbered from 1, so no source pixel can equal the transparent black 0
// that padding adds.
std::vector<uint32_t> Numbered(int w, int h)
{
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i + 1);
    return pixels;
}

TEST(FitToPowerOfTwo, PaddingPutsThePictureTopLeftOnTransparentBlack)
{
    const std::vector<uint32_t> src = Numbered(3, 5);
    int w = 0, h = 0;
    // A 3 x 5 picture grows to the next powers of two, 4 x 8, which is 32 words.
    const std::vector<uint32_t> padded = PadToPowerOfTwo(RENDER::TFMT_A8R8G8B8, 3, 5, w, h, src);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 8);
    ASSERT_EQ(padded.size(), 32u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(padded[size_t(y) * 4 + x], (x < 3 && y < 5) ? src[size_t(y) * 3 + x] : 0u) << x << "," << y;

    // Sizes that are already powers of two come back with the same pixels.
    EXPECT_EQ(PadToPowerOfTwo(RENDER::TFMT_X8R8G8B8, 4, 2, w, h, Numbered(4, 2)), Numbered(4, 2));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
}

TEST(FitToPowerOfTwo, ScalingReportsInTheLogAndOnStandardOutput)
{
    const std::vector<uint32_t> src(640 * 480, 0xFF102030u);
    int w = 0, h = 0;
    TESTS::LOG_CAPTURE log;
    const std::vector<uint32_t> scaled = ScaleToPowerOfTwo("pics\\wide.png", RENDER::TFMT_X8R8G8B8, 640, 480, w, h, src);
    EXPECT_EQ(log.Text(), "ERROR [pics\\wide.png]: non-power of two bitmap (640 x 480)\n"
                          "[pics\\wide.png]: non-power of two bitmap: scaling [640 x 480] to [512 x 512]\n");
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    ASSERT_EQ(scaled.size(), 512u * 512u);
    // The source is a single colour, so any scaled sample must still be that colour.
    EXPECT_EQ(scaled[1000], 0xFF102030u);
}

TEST(FitToPowerOfTwo, PowerOfTwoSizesComeBackUnchangedAndSilently)
{
    const std::vector<uint32_t> src = Numbered(8, 2);
    int w = 0, h = 0;
    TESTS::LOG_CAPTURE log;
    EXPECT_EQ(ScaleToPowerOfTwo("a", RENDER::TFMT_DXT1, 8, 2, w, h, src), src);  // no scaling, no format check
    EXPECT_EQ(log.Text(), "");
}

TEST(FitToPowerOfTwo, ScaleToSizeUpdatesTheSize)
{
    int w = 8, h = 2;
    // The width and height go in as the old size and come out as the new one.
    const std::vector<uint32_t> scaled = ScaleToSize(RENDER::TFMT_A8R8G8B8, w, h, 4, 4, Numbered(8, 2));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(scaled.size(), 16u);
}

TEST(FitToPowerOfTwo, OnlyThirtyTwoBitPixelsAreScaledOrPadded)
{
    const std::vector<uint32_t> src(15);
    const std::string message =
        "Assertion failed (SourceFormat == RENDER::TFMT_A8R8G8B8 || SourceFormat == RENDER::TFMT_X8R8G8B8)";
    int w = 3, h = 5;
    EXPECT_EQ(TESTS::ExpectFatal([&] { PadToPowerOfTwo(RENDER::TFMT_DXT5, 3, 5, w, h, src); }), message);
    EXPECT_EQ(TESTS::ExpectFatal([&] { ScaleToSize(RENDER::TFMT_R5G6B5, w, h, 4, 4, src); }), message);
    // Here 3 x 5 is not a power of two, so this call reaches the format check that the 8 x 2 DXT1
    // call above passes by.
    EXPECT_EQ(TESTS::ExpectFatal([&] { ScaleToPowerOfTwo("a", RENDER::TFMT_DXT1, 3, 5, w, h, src); }), message);
}

} // namespace
