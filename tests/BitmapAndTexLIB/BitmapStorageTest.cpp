/*
 * Google Tests for the BITMAP_STORAGE record and the RENDER pixel-format helpers. They cover a
 * fresh record's zero header, FreePixels, how formats map to their alpha and no-alpha twins, and
 * the fatal assertion for codes with no answer. They also check level and mip-chain byte sizes,
 * including saturation at UINT64_MAX, and SetBlankImage with SetPixel and GetPixel.
 * TESTS::ExpectFatal runs a call and returns the text of the fatal error it raises.
 */
#include "BitmapAndTexLIB/BitmapStorage.h"

#include <gtest/gtest.h>

#include "support/FatalCapture.h"

namespace {

TEST(BitmapStorage, FreshRecordHoldsNoImage)
{
    BITMAP_STORAGE bitmap;
    EXPECT_EQ(bitmap.Type, 0u);
    EXPECT_EQ(bitmap.Format, 0u);
    EXPECT_EQ(bitmap.Width, 0u);
    EXPECT_EQ(bitmap.Height, 0u);
    EXPECT_EQ(bitmap.Reserved, 0u);
    EXPECT_TRUE(bitmap.Pixels.empty());
    // A zero capacity shows that construction allocates nothing.
    EXPECT_EQ(bitmap.Pixels.capacity(), 0u);
}

TEST(BitmapStorage, FreePixelsReleasesStorageAndKeepsTheHeader)
{
    BITMAP_STORAGE bitmap;
    bitmap.Type = 2;
    bitmap.Format = 6;
    bitmap.Width = 3;
    bitmap.Height = 5;
    // 3 * 5 pixels at four bytes each, 60 bytes in all.
    bitmap.Pixels.assign(3 * 5 * 4, 0xAB);

    bitmap.FreePixels();

    EXPECT_TRUE(bitmap.Pixels.empty());
    EXPECT_EQ(bitmap.Pixels.capacity(), 0u);  // the memory itself is handed back
    EXPECT_EQ(bitmap.Type, 2u);
    EXPECT_EQ(bitmap.Format, 6u);
    EXPECT_EQ(bitmap.Width, 3u);
    EXPECT_EQ(bitmap.Height, 5u);

    bitmap.FreePixels();  // a record without storage stays as it is
    EXPECT_TRUE(bitmap.Pixels.empty());
    EXPECT_EQ(bitmap.Format, 6u);
}

} // namespace

namespace {

using namespace RENDER;

// Each listed format either has alpha or not; Disable and Enable map a format to its twin, and a
// format that is already in the asked-for state maps to itself.
TEST(PixelFormat, AlphaTwins)
{
    struct CASE {
        TFMT format;
        bool hasAlpha;
    };
    const CASE cases[] = {{TFMT_A1R5G5B5, true}, {TFMT_X1R5G5B5, false}, {TFMT_A4R4G4B4, true},
                          {TFMT_R5G6B5, false},  {TFMT_A8R8G8B8, true},  {TFMT_X8R8G8B8, false},
                          {TFMT_DXT1, false},    {TFMT_DXT3, true},      {TFMT_DXT5, true}};
    for (const CASE& c : cases)
        EXPECT_EQ(HasAlphaChannel(c.format), c.hasAlpha) << c.format;

    EXPECT_EQ(DisableAlphaChannel(TFMT_A1R5G5B5), TFMT_X1R5G5B5);
    EXPECT_EQ(DisableAlphaChannel(TFMT_X1R5G5B5), TFMT_X1R5G5B5);
    EXPECT_EQ(DisableAlphaChannel(TFMT_A8R8G8B8), TFMT_X8R8G8B8);
    EXPECT_EQ(DisableAlphaChannel(TFMT_X8R8G8B8), TFMT_X8R8G8B8);
    EXPECT_EQ(EnableAlphaChannel(TFMT_X1R5G5B5), TFMT_A1R5G5B5);
    EXPECT_EQ(EnableAlphaChannel(TFMT_A1R5G5B5), TFMT_A1R5G5B5);
    // A4R4G4B4 already has alpha, so Enable returns it unchanged; it has no X twin, so Disable is
    // fatal in the next test.
    EXPECT_EQ(EnableAlphaChannel(TFMT_A4R4G4B4), TFMT_A4R4G4B4);
    EXPECT_EQ(EnableAlphaChannel(TFMT_X8R8G8B8), TFMT_A8R8G8B8);
    EXPECT_EQ(EnableAlphaChannel(TFMT_A8R8G8B8), TFMT_A8R8G8B8);
}

TEST(PixelFormat, CodesWithoutAnAnswerAreFatal)
{
    const std::string failed = "Assertion failed (0)";
    EXPECT_EQ(TESTS::ExpectFatal([] { DisableAlphaChannel(TFMT_A4R4G4B4); }), failed);
    EXPECT_EQ(TESTS::ExpectFatal([] { DisableAlphaChannel(TFMT_R5G6B5); }), failed);
    EXPECT_EQ(TESTS::ExpectFatal([] { EnableAlphaChannel(TFMT_R5G6B5); }), failed);
    // Every one of these raw codes makes HasAlphaChannel fail fatally; the code is printed with
    // any failure.
    for (uint32_t code : {0u, 1u, 8u, 11u, 13u, 16u, 37u})
        EXPECT_EQ(TESTS::ExpectFatal([code] { HasAlphaChannel(TFMT(code)); }), failed) << code;
    EXPECT_EQ(TESTS::ExpectFatal([] { GetLevelSize(TFMT_UNKNOWN, 4, 4); }), failed);
}

TEST(PixelFormat, LevelSizes)
{
    struct CASE {
        TFMT format;
        uint32_t width, height;
        uint64_t bytes;
    };
    // Block formats round each side up to whole 4 x 4 blocks: DXT1 2x2 is one 8-byte block, 6x6 is
    // 2x2 blocks = 32, DXT5 1x1 is one 16-byte block, DXT3 5x4 is 2x1 blocks = 32. Other formats
    // are pixels times bytes: 3x5 at 4 bytes is 60, at 2 bytes 30; YUY2 4x2 at 2 bytes is 16; R32F
    // 2x2 at 4 bytes is 16. Overflow cases: UINT32_MAX * 2^30 * 4 = 2^64 - 2^32, still whole,
    // while 2^31 * 2^31 * 4 = 2^64 saturates. DXT1 at UINT32_MAX rounds up to 2^30 blocks a side,
    // 2^60 blocks of 8 bytes.
    const CASE cases[] = {
        {TFMT_DXT1, 2, 2, 8},         {TFMT_DXT1, 6, 6, 32},        {TFMT_DXT5, 1, 1, 16},
        {TFMT_DXT3, 5, 4, 32},        {TFMT_A8R8G8B8, 3, 5, 60},    {TFMT_X8R8G8B8, 1, 1, 4},
        {TFMT_R5G6B5, 3, 5, 30},      {TFMT_A4R4G4B4, 2, 2, 8},     {TFMT_YUY2, 4, 2, 16},
        {TFMT_R32F, 2, 2, 16},        {TFMT_DXT1, 0, 0, 0},
        // 64-bit: sizes past 32 bits come out whole ...
        {TFMT_A8R8G8B8, 65535, 65535, 65535ull * 65535 * 4},
        {TFMT_A8R8G8B8, UINT32_MAX, 1u << 30, UINT64_MAX - UINT32_MAX},
        // ... and sizes past 64 bits stand as the largest value instead of wrapping to a small one.
        {TFMT_A8R8G8B8, 1u << 31, 1u << 31, UINT64_MAX},
        {TFMT_R5G6B5, UINT32_MAX, UINT32_MAX, UINT64_MAX},
        {TFMT_DXT5, UINT32_MAX, UINT32_MAX, UINT64_MAX},
        {TFMT_DXT1, UINT32_MAX, UINT32_MAX, (1ull << 60) * 8},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(GetLevelSize(c.format, c.width, c.height), c.bytes) << c.format << " " << c.width << "x" << c.height;
}

TEST(PixelFormat, MipChainHalvesDownToOnePixel)
{
    // 256 x 256 DXT1 with 9 levels: the 4 x 4, 2 x 2 and 1 x 1 levels take one block each.
    EXPECT_EQ(GetMipChainSize(TFMT_DXT1, 256, 256, 9), 43704u);
    // 64x64 DXT5 with 7 levels: 4096 + 1024 + 256 + 64, plus 16 each for the 4, 2 and 1 levels,
    // gives 5488.
    EXPECT_EQ(GetMipChainSize(TFMT_DXT5, 64, 64, 7), 5488u);
    // A non-square chain keeps its short side at 1: 4x1, 2x1, 1x1.
    EXPECT_EQ(GetMipChainSize(TFMT_A8R8G8B8, 4, 1, 3), (4 + 2 + 1) * 4u);
    // Zero levels contribute nothing.
    EXPECT_EQ(GetMipChainSize(TFMT_A8R8G8B8, 4, 4, 0), 0u);
    // Each level fits in 64 bits, their sum does not: the chain saturates too.
    EXPECT_EQ(GetMipChainSize(TFMT_A8R8G8B8, UINT32_MAX, 1u << 30, 1), UINT64_MAX - UINT32_MAX);
    // The first level is 2^64 - 2^32; adding the second level's bytes passes 2^64, so the sum
    // stops at UINT64_MAX.
    EXPECT_EQ(GetMipChainSize(TFMT_A8R8G8B8, UINT32_MAX, 1u << 30, 2), UINT64_MAX);
}

TEST(BitmapStorage, BlankImageIsZeroWordsOfTheGivenSize)
{
    BITMAP_STORAGE bitmap;
    // 3 x 2 pixels at four bytes give 24 zero bytes. The record stores Format 7 for TFMT_X8R8G8B8.
    bitmap.SetBlankImage(TFMT_X8R8G8B8, 3, 2);
    EXPECT_EQ(bitmap.Type, 2u);
    EXPECT_EQ(bitmap.Format, 7u);
    EXPECT_EQ(bitmap.Width, 3u);
    EXPECT_EQ(bitmap.Height, 2u);
    EXPECT_EQ(bitmap.Pixels, std::vector<uint8_t>(24, 0));
    bitmap.SetPixel(5, 0xAABBCCDD);
    EXPECT_EQ(bitmap.GetPixel(5), 0xAABBCCDDu);
    // Pixel 5 starts at byte 5 * 4 = 20, and its low byte 0xDD is stored first.
    EXPECT_EQ(bitmap.Pixels[20], 0xDD);  // little-endian words: blue first
}

} // namespace
