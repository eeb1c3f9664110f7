#include "BitmapAndTexLIB/TexBuildHelpers/PackedAverage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"

#include <gtest/gtest.h>

namespace {

TEST(PowerOfTwo, NearestNextAndTest)
{
    struct CASE {
        int n, nearest, next;
        bool power;
    };
    const CASE cases[] = {
        {0, 0, 0, false},   {1, 1, 1, true},     {2, 2, 2, true},    {3, 4, 4, false},
        {5, 4, 8, false},   {6, 8, 8, false},    {12, 16, 16, false}, {24, 32, 32, false},
        {64, 64, 64, true}, {96, 128, 128, false}, {200, 256, 256, false}, {300, 256, 512, false},
        {480, 512, 512, false}, {640, 512, 1024, false}, {-4, 0, 0, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(NearestPowerOfTwo(c.n), c.nearest);
        if (c.n >= 0) {
            EXPECT_EQ(NextPowerOfTwo(c.n), c.next);
        }
        EXPECT_EQ(power_of_2(c.n), c.power);
    }
}

TEST(PackedAverage, EachChannelHalvesAndRoundsDown)
{
    EXPECT_EQ(AveragePacked2(0xFFFFFFFFu, 0x00000000u), 0x7F7F7F7Fu);
    EXPECT_EQ(AveragePacked2(0x01010101u, 0x01010101u), 0u);
    // Channels stay apart: no bit of one channel leaks into the next.
    EXPECT_EQ(AveragePacked2(0x80FF0102u, 0x80010304u), 0x807F0103u);
    // Diagonals first: (a, d) and (b, c), then those two.
    EXPECT_EQ(AveragePacked4(0x000000FFu, 0x00000000u, 0x00000000u, 0x000000FFu), 0x0000007Fu);
    EXPECT_EQ(AveragePacked4(0x000000FFu, 0x000000FFu, 0x00000000u, 0x00000000u), 0x0000007Eu);

    // Each quadrant of a 4 x 4 block is averaged on its own, then the four quadrant results.
    uint32_t block[16] = {};
    block[0] = block[1] = block[4] = block[5] = 0x40404040u;   // top-left quadrant
    block[10] = block[11] = block[14] = block[15] = 0x80808080u; // bottom-right quadrant
    EXPECT_EQ(AveragePacked4x4(block, 4), AveragePacked4(0x40404040u, 0, 0, 0x80808080u));
    EXPECT_EQ(AveragePacked4x4(block, 4), 0x30303030u);
}

TEST(PackedAverage, BilinearSampleBlendsPerChannelAndRounds)
{
    EXPECT_EQ(BilinearSample(0xFF000000u, 0xFF0000FFu, 0xFF000000u, 0xFF0000FFu, 0.0f, 0.5f), 0xFF000080u);
    EXPECT_EQ(BilinearSample(0x00FF0000u, 0x00FF0000u, 0xFF00FF00u, 0xFF00FF00u, 0.25f, 0.0f), 0x40BF4000u);
    EXPECT_EQ(BilinearSample(0x11223344u, 0u, 0u, 0u, 0.0f, 0.0f), 0x11223344u);
}

} // namespace
