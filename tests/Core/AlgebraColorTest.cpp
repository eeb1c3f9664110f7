/*
 * Checks the colour packers. PackColorARGB takes FRGBA channels on a 0 to 1 scale, multiplies by
 * 255, rounds halves to even and clamps each channel to a byte. PackColorRGB does the same for
 * three channels with a zero top byte, PackColor255 takes channels already on the 0 to 255 scale
 * plus an alpha byte, and FRGBA built from a packed value divides each byte by 255 and packs back
 * to the same value.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "Core/Geometry/Color.h"

namespace {

TEST(ColorPacking, ARGBRoundsAndClampsEachChannel)
{
    const struct {
        FRGBA color;
        uint32_t packed;
    } cases[] = {
        {FRGBA(1, 0.5f, 0, 1), 0xFFFF8000u},    // 127.5 rounds to the even 128
        {FRGBA(2, -1, 0, 0.5f), 0x80FF0000u},   // out-of-range channels clamp
        {FRGBA(0.2f, 0.4f, 0.6f, 0.8f), 0xCC336699u},
        {FRGBA(0, 0, 0, 0), 0x00000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackColorARGB(c.color), c.packed)
            << c.color.r << ", " << c.color.g << ", " << c.color.b << ", " << c.color.a;
}

TEST(ColorPacking, RGBLeavesTheTopByteEmpty)
{
    // 0.5 scales to 127.5, which rounds to 128 (0x80), and 2 clamps to 0xFF.
    EXPECT_EQ(PackColorRGB(1, 0.5f, 2), 0x00FF80FFu);
    EXPECT_EQ(PackColorRGB(-3, 0, 1), 0x000000FFu);
}

TEST(ColorPacking, Scale255RoundsTiesToEvenAndClampsBothWays)
{
    const struct {
        float channel;
        uint32_t byte;
    } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {126.5f, 126}, {127.5f, 128}, {254.5f, 254},
        {254.6f, 255}, {300.0f, 255},
        // Clamped at 0: a negative channel must not spill into the other channels.
        {-1.0f, 0}, {-200.0f, 0},
    };
    for (const auto& c : cases) {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, with the fixed alpha
        // 0x7F on top, so each channel is checked alone in its own byte.
        EXPECT_EQ(PackColor255(c.channel, 0, 0, 0x7F), 0x7F000000u | c.byte << 16) << c.channel;
        EXPECT_EQ(PackColor255(0, c.channel, 0, 0x7F), 0x7F000000u | c.byte << 8) << c.channel;
        EXPECT_EQ(PackColor255(0, 0, c.channel, 0x7F), 0x7F000000u | c.byte) << c.channel;
    }
}

TEST(ColorPacking, PackedColorRoundTrips)
{
    const FRGBA color(0x80FF4001u);
    EXPECT_FLOAT_EQ(color.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 1 / 255.0f);
    EXPECT_EQ(PackColorARGB(color), 0x80FF4001u);
}

} // namespace
