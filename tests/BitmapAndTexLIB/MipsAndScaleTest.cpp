/*
 * Tests the texture build helpers: resampling, the fixed 2x and 4x reductions, mip chain building
 * and sizing, bleeding colour into transparent pixels, and bicubic resizing. Most expected values
 * are computed with the packed average helpers on chosen source pixels, so a test fails if the
 * wrong pixels contribute, not just if a number differs. The bleed is checked against
 * BleedByCentres, a plain reference loop, on random images from a fixed seed. Size checks that
 * must stop the program go through TESTS::ExpectFatal, which returns the assertion text.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PackedAverage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/ResizeBicubic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/FatalCapture.h"

namespace {

std::vector<uint32_t> Filled(int w, int h, uint32_t value)
{
    // Casting to size_t before multiplying keeps the pixel count out of int arithmetic.
    return std::vector<uint32_t>(static_cast<size_t>(w) * h, value);
}

// Pixels with distinct bytes in every channel, so a wrong source pixel shows.
std::vector<uint32_t> Gradient(int w, int h)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] =
                0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
    return pixels;
}

TEST(Resample, HalvingAndQuarteringAverageTheirSquares)
{
    const std::vector<uint32_t> src = Gradient(8, 4);
    std::vector<uint32_t> half(4 * 2);
    // 8 x 4 to 4 x 2 is an exact halving: destination (2, 1) must be the average of source columns
    // 4 and 5 in rows 2 and 3.
    ResampleBitmap(8, 4, src.data(), 4, 2, half.data());
    EXPECT_EQ(half[1 * 4 + 2], AveragePacked4(src[2 * 8 + 4], src[2 * 8 + 5], src[3 * 8 + 4], src[3 * 8 + 5]));

    std::vector<uint32_t> quarter(2 * 1);
    // 8 x 4 to 2 x 1 is a quarter each way: destination pixel 1 is the 4 x 4 block starting at
    // column 4, with a row stride of 8.
    ResampleBitmap(8, 4, src.data(), 2, 1, quarter.data());
    EXPECT_EQ(quarter[1], AveragePacked4x4(src.data() + 4, 8));
}

TEST(Resample, ReductionUsesOnlyTheNeighbourhoodOfTheMappedPosition)
{
    // 4 x 1 to 2 x 1 is no halving in both directions: pixel 0 averages pixels 0 and 1, pixel 1
    // maps onto the last pixel, and pixel 2 does not contribute.
    const std::vector<uint32_t> src = {0x10101010u, 0x30303030u, 0xFFFFFFFFu, 0x44444444u};
    std::vector<uint32_t> dst(2);
    ResampleBitmap(4, 1, src.data(), 2, 1, dst.data());
    // Each channel of 0x10 and 0x30 averages to 0x20, while 0xFF at pixel 2 would have shown had
    // it been used.
    EXPECT_EQ(dst[0], 0x20202020u);
    EXPECT_EQ(dst[1], 0x44444444u);

    // One column: the pair above each other.
    const std::vector<uint32_t> column = {0x02020202u, 0x04040404u};
    std::vector<uint32_t> one(1);
    ResampleBitmap(1, 2, column.data(), 1, 1, one.data());
    // Per channel (2 + 4) / 2 = 3.
    EXPECT_EQ(one[0], 0x03030303u);
}

TEST(Resample, EnlargingSamplesBilinearlyBetweenCorners)
{
    const std::vector<uint32_t> src = {0xFF000000u, 0xFF0000FEu, 0xFF00FE00u, 0xFF00FEFEu};
    std::vector<uint32_t> dst(9);
    ResampleBitmap(2, 2, src.data(), 3, 3, dst.data());
    EXPECT_EQ(dst[0], src[0]);  // corners map onto corners
    EXPECT_EQ(dst[2], src[1]);
    EXPECT_EQ(dst[8], src[3]);
    // The top edge midpoint lies halfway between blue 0x00 and 0xFE, giving 0x7F; the centre
    // averages all four corners, (0 + 0xFE + 0 + 0xFE) / 4 = 0x7F in both blue and green.
    EXPECT_EQ(dst[1], 0xFF00007Fu);
    EXPECT_EQ(dst[4], 0xFF007F7Fu);
}

TEST(Resample, SizeChecksAreFatal)
{
    uint32_t pixels[16] = {};
    // A 4 x 4 source does not reduce to 2 x 1 by halving, because the height would need to be 2.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Reduce2x(4, 4, pixels, 2, 1, pixels); }),
              "Assertion failed (src_w==dst_w*2 && src_h==dst_h*2)");
    EXPECT_EQ(TESTS::ExpectFatal([&] { Reduce4x(4, 4, pixels, 0, 0, pixels); }),
              "Assertion failed (dst_w>0 && dst_h>0)");
    // 0 == 0 * 2 holds, so the size relation passes and the positivity check is the one that
    // reports.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Reduce2x(0, 0, pixels, 0, 0, pixels); }),
              "Assertion failed (src_w>0 && src_h>0)");
}

TEST(MipChain, NonPowerOfTwoSourceGetsTheNearestBaseAndEveryLevel)
{
    const std::vector<uint32_t> src = Filled(300, 200, 0x80402010u);
    int levels = 0, baseW = 0, baseH = 0;
    std::vector<uint32_t> chain;
    BuildMipChain(300, 200, src.data(), levels, baseW, baseH, chain);
    // 300 and 200 both round to the nearest power of two, 256, and the base is square here.
    EXPECT_EQ(baseW, 256);
    EXPECT_EQ(baseH, 256);
    EXPECT_EQ(levels, 9);
    // Nine levels from 256 down to 1 hold (4^9 - 1) / 3 = 87381 words, and a flat source keeps
    // every word unchanged.
    EXPECT_EQ(chain.size(), 87381u);  // 256^2 + 128^2 + ... + 1
    EXPECT_TRUE(std::all_of(chain.begin(), chain.end(), [](uint32_t p) { return p == 0x80402010u; }));
}

TEST(MipChain, LevelCountsAndTheNarrowTail)
{
    struct CASE {
        int w, h, levels;
        uint64_t words;
    };
    // Once one side reaches 1 it stays 1 while the other keeps halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1
    // is 23 words, and 2048 x 1024 needs twelve levels ending 4 x 2, 2 x 1, 1 x 1, totalling
    // 2796203.
    const CASE cases[] = {{1, 1, 1, 1}, {8, 2, 4, 16 + 4 + 2 + 1}, {2048, 1024, 12, 2796203}, {4096, 4096, 13, 22369621}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(MipChainWords(c.w, c.h), c.words);
    }

    // 8 x 2: 4 x 1 by halving, then 2 x 1 and 1 x 1 by pairs along the row.
    const std::vector<uint32_t> src = Gradient(8, 2);
    int levels = 0, baseW = 0, baseH = 0;
    std::vector<uint32_t> chain;
    BuildMipChain(8, 2, src.data(), levels, baseW, baseH, chain);
    ASSERT_EQ(levels, 4);
    ASSERT_EQ(chain.size(), 23u);
    // Levels lie back to back from largest to smallest: the 8 x 2 base fills words 0 to 15, 4 x 1
    // starts at 16, 2 x 1 at 20 and 1 x 1 at 22, which is row2[2].
    const uint32_t* row4 = chain.data() + 16;
    const uint32_t* row2 = row4 + 4;
    EXPECT_EQ(row2[0], AveragePacked2(row4[0], row4[1]));
    EXPECT_EQ(row2[2], AveragePacked2(row2[0], row2[1]));
}

TEST(MipChain, EitherSideZeroIsFatal)
{
    uint32_t pixel = 0;
    std::vector<uint32_t> chain;
    int levels = 0, w = 0, h = 0;
    EXPECT_EQ(TESTS::ExpectFatal([&] { BuildMipChain(0, 16, &pixel, levels, w, h, chain); }),
              "Assertion failed (w > 0 && h > 0)");
    EXPECT_EQ(TESTS::ExpectFatal([&] { BuildMipChain(16, 0, &pixel, levels, w, h, chain); }),
              "Assertion failed (w > 0 && h > 0)");
}

// The bleeding as a plain loop over centres, column by column, later centres overwriting.
void BleedByCentres(int w, int h, std::vector<uint32_t>& pixels)
{
    // A 7 x 7 square needs three pixels on each side of its centre, so bitmaps narrower or shorter
    // than 7 are left as they are.
    if (w < 7 || h < 7)
        return;
    // Centres run from 3 to size - 4 so their squares stay inside the bitmap; columns outside and
    // rows inside fix which centre is processed last and so wins where squares overlap.
    for (int x = 3; x <= w - 4; ++x)
        for (int y = 3; y <= h - 4; ++y) {
            const uint32_t centre = pixels[size_t(y) * w + x];
            // Only pixels with nonzero alpha are centres; painted pixels keep alpha 0, so they
            // never become centres themselves.
            if ((centre >> 24) == 0)
                continue;
            for (int j = y - 3; j <= y + 3; ++j)
                for (int i = x - 3; i <= x + 3; ++i)
                    if ((pixels[size_t(j) * w + i] >> 24) == 0)
                        pixels[size_t(j) * w + i] = centre & 0x00FFFFFFu;
        }
}

TEST(Bleed, OneCentreFillsItsSquareAndKeepsAlphaZero)
{
    std::vector<uint32_t> pixels = Filled(9, 9, 0x00000000u);
    // The centre at (4, 4) of a 9 x 9 bitmap covers the square from 1 to 7, leaving the outer ring
    // untouched.
    pixels[4 * 9 + 4] = 0x01ABCDEFu;
    pixels[0] = 0x05000000u;  // in the border: filled never, never a centre either
    BleedIntoTransparent(9, 9, pixels.data());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint32_t p = pixels[size_t(y) * 9 + x];
            if (x == 4 && y == 4)
                EXPECT_EQ(p, 0x01ABCDEFu);
            else if (x == 0 && y == 0)
                EXPECT_EQ(p, 0x05000000u);
            else if (x >= 1 && x <= 7 && y >= 1 && y <= 7)
                EXPECT_EQ(p, 0x00ABCDEFu) << x << "," << y;
            else
                EXPECT_EQ(p, 0u) << x << "," << y;
        }
}

TEST(Bleed, LaterCentresWinAndNarrowBitmapsStayUnchanged)
{
    std::vector<uint32_t> pixels = Filled(12, 9, 0u);
    pixels[4 * 12 + 4] = 0xFF111111u;
    // (6, 3) lies in a later column than (4, 4): pixel (3, 4) is in both squares and ends with
    // 0x222222, while (1, 4) is reached only by the first.
    pixels[3 * 12 + 6] = 0xFF222222u;  // the later column overwrites the shared texels
    BleedIntoTransparent(12, 9, pixels.data());
    EXPECT_EQ(pixels[4 * 12 + 3], 0x00222222u);
    EXPECT_EQ(pixels[4 * 12 + 1], 0x00111111u);

    // Width 6 is below 7, so even an opaque pixel changes nothing.
    std::vector<uint32_t> narrow = Filled(6, 100, 0u);
    narrow[50 * 6 + 3] = 0xFFFFFFFFu;
    const std::vector<uint32_t> before = narrow;
    BleedIntoTransparent(6, 100, narrow.data());
    EXPECT_EQ(narrow, before);
}

TEST(Bleed, MatchesTheCentreByCentreFillOnScatteredImages)
{
    // A fixed seed gives the same sizes, from 7 to 46, and the same pixels on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const int w = 7 + int(random() % 40), h = 7 + int(random() % 40);
        std::vector<uint32_t> pixels(size_t(w) * h);
        for (uint32_t& p : pixels)
            p = (random() % 9 == 0) ? (random() | 0x01000000u) : (random() & 0x00FFFFFFu);
        std::vector<uint32_t> expected = pixels;
        BleedByCentres(w, h, expected);
        BleedIntoTransparent(w, h, pixels.data());
        ASSERT_EQ(pixels, expected) << w << " x " << h;
    }
}

TEST(ResizeBicubic, KeepsFlatImagesFlatAndFillsTheWholeTarget)
{
    const std::vector<uint32_t> src = Filled(3, 5, 0x80C04020u);
    std::vector<uint32_t> dst(8 * 4, 0u);
    // Both enlarging and reducing in different directions, 3 x 5 to 8 x 4, must keep a flat colour
    // exact in every channel.
    ResizeBicubic(3, 5, src.data(), 8, 4, dst.data());
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint32_t p) { return p == 0x80C04020u; }));

    // Alpha is a channel like the others: a left-to-right alpha ramp stays a ramp.
    const std::vector<uint32_t> ramp = {0x00FFFFFFu, 0xFFFFFFFFu};
    std::vector<uint32_t> wide(4);
    // The ends keep alpha 0 and 255 and the inner pixels rise between them, while the colour bits
    // of the white input stay white.
    ResizeBicubic(2, 1, ramp.data(), 4, 1, wide.data());
    EXPECT_EQ(wide[0] >> 24, 0u);
    EXPECT_LT(wide[1] >> 24, wide[2] >> 24);
    EXPECT_EQ(wide[3] >> 24, 255u);
    EXPECT_EQ(wide[1] & 0x00FFFFFFu, 0x00FFFFFFu);
}

} // namespace
