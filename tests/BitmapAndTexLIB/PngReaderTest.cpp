/*
 * Tests the PNG reader by describing small images in TESTS::PNG_IMAGE, writing them with
 * TESTS::WritePng and reading them back through TESTS::ReadAs. A table covers each colour type and
 * bit depth, including palettes and tRNS transparency. Further cases check interlacing, gamma
 * handling, truncated and corrupt data, and refused headers. A failure must log a message from the
 * library and a final "PNG read failed", and leave an empty record, and a full read after a failed
 * one must still succeed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ImageWriters.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Every image built here is 3 x 1; samples give one value per channel per pixel, in 16-bit
// elements so every depth fits.
TESTS::PNG_IMAGE Png(int colorType, int bitDepth, std::vector<uint16_t> samples)
{
    TESTS::PNG_IMAGE png;
    png.width = 3;
    png.height = 1;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    png.samples = std::move(samples);
    return png;
}

TESTS::PNG_IMAGE Paletted(int bitDepth, std::vector<uint16_t> indices, std::vector<uint8_t> alpha = {})
{
    TESTS::PNG_IMAGE png = Png(3, bitDepth, std::move(indices));
    png.palette = {0x112233, 0x445566, 0x778899};
    // The palette is trimmed to 1 << bitDepth entries, so depth 1 keeps only the first two
    // colours.
    png.palette.resize(std::min<size_t>(png.palette.size(), size_t(1) << bitDepth));
    png.paletteAlpha = std::move(alpha);
    return png;
}

// Unused channels default to 0; a grey image uses only the first value.
TESTS::PNG_IMAGE WithTransparentColour(TESTS::PNG_IMAGE png, uint16_t a, uint16_t b = 0, uint16_t c = 0)
{
    png.hasTransparentColour = true;
    png.transparentColour[0] = a;
    png.transparentColour[1] = b;
    png.transparentColour[2] = c;
    return png;
}

} // namespace

TEST(PngReader, EveryColourTypeAndDepth)
{
    struct CASE {
        const char* what;
        TESTS::PNG_IMAGE png;
        uint32_t format;
        std::vector<uint32_t> pixels;
    };
    // Low depths are scaled up: grey 2 value 1 becomes 255 / 3 = 0x55, grey 4 value 8 becomes 8 *
    // 17 = 0x88, and 16-bit samples keep their high byte, so 0x80FF gives 0x80. A tRNS list
    // shorter than the palette leaves the remaining entries opaque, and a transparent colour makes
    // only the matching pixel alpha 0.
    const CASE cases[] = {
        {"grey 1", Png(0, 1, {0, 1, 1}), 7, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"grey 2", Png(0, 2, {0, 1, 3}), 7, {0xFF000000, 0xFF555555, 0xFFFFFFFF}},
        {"grey 4", Png(0, 4, {0, 8, 15}), 7, {0xFF000000, 0xFF888888, 0xFFFFFFFF}},
        {"grey 8", Png(0, 8, {0, 128, 255}), 7, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey 16", Png(0, 16, {0x0000, 0x80FF, 0xFFFF}), 7, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey alpha 8", Png(4, 8, {10, 20, 30, 40, 50, 60}), 6, {0x140A0A0A, 0x281E1E1E, 0x3C323232}},
        {"grey alpha 16", Png(4, 16, {0x0A00, 0x1400, 0x1E00, 0x2800, 0x3200, 0x3C00}), 6,
         {0x140A0A0A, 0x281E1E1E, 0x3C323232}},
        // Filler before the colour: Format 6 with every alpha 255.
        {"RGB 8", Png(2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 6, {0xFF010203, 0xFF040506, 0xFF070809}},
        {"RGB 16", Png(2, 16, {0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800, 0x0900}), 7,
         {0xFF010203, 0xFF040506, 0xFF070809}},
        {"RGBA 8", Png(6, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 6, {0x04010203, 0x08050607, 0x0C090A0B}},
        {"RGBA 16", Png(6, 16, {0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800, 0x0900, 0x0A00, 0x0B00, 0x0CFF}),
         6, {0x04010203, 0x08050607, 0x0C090A0B}},
        {"palette 8", Paletted(8, {2, 0, 1}), 7, {0xFF778899, 0xFF112233, 0xFF445566}},
        {"palette 1", Paletted(1, {1, 0, 1}), 7, {0xFF445566, 0xFF112233, 0xFF445566}},
        {"palette 4 with tRNS", Paletted(4, {0, 1, 2}, {0x00, 0x80}), 6, {0x00112233, 0x80445566, 0xFF778899}},
        {"grey 8 with tRNS", WithTransparentColour(Png(0, 8, {0, 128, 255}), 128), 6,
         {0xFF000000, 0x00808080, 0xFFFFFFFF}},
        {"RGB 8 with tRNS", WithTransparentColour(Png(2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 4, 5, 6), 6,
         {0xFF010203, 0x00040506, 0xFF070809}},
    };
    for (const CASE& c : cases) {
        // Each case is written and read on its own, and Type 2 is expected for every colour type.
        TESTS::READ_RESULT read = TESTS::ReadAs("a.png", TESTS::WritePng(c.png));
        EXPECT_TRUE(read.result) << c.what << ": " << read.log;
        EXPECT_EQ(read.bitmap.Type, 2u) << c.what;
        EXPECT_EQ(read.bitmap.Format, c.format) << c.what;
        EXPECT_EQ(read.bitmap.Width, 3u) << c.what;
        EXPECT_EQ(read.bitmap.Height, 1u) << c.what;
        EXPECT_EQ(TESTS::PixelsOf(read.bitmap), c.pixels) << c.what;
    }
}

TEST(PngReader, InterlacedImagesGiveTheSamePixels)
{
    const std::vector<uint32_t> picture = TESTS::TestPicture(13, 11);
    TESTS::PNG_IMAGE png;
    png.width = 13;
    png.height = 11;
    png.colorType = 6;
    // The packed picture is split into R, G, B, A samples; reading back must give the same packed
    // words exactly, alpha included.
    for (uint32_t p : picture)
        png.samples.insert(png.samples.end(), {uint16_t((p >> 16) & 0xFF), uint16_t((p >> 8) & 0xFF), uint16_t(p & 0xFF),
                                               uint16_t(p >> 24)});
    png.interlaced = true;
    TESTS::READ_RESULT read = TESTS::ReadAs("a.png", TESTS::WritePng(png));
    EXPECT_TRUE(read.result);
    EXPECT_EQ(TESTS::PixelsOf(read.bitmap), picture);
}

TEST(PngReader, GammaNearTheScreensIsLeftAlone)
{
    // With gamma 1 / 2.2 the samples 128, 64, 200 must come back unchanged as 0xFF8040C8.
    TESTS::PNG_IMAGE png = Png(2, 8, {128, 64, 200, 128, 64, 200, 128, 64, 200});
    png.gamma = 1 / 2.2;
    TESTS::READ_RESULT matching = TESTS::ReadAs("a.png", TESTS::WritePng(png));
    EXPECT_THAT(TESTS::PixelsOf(matching.bitmap), ElementsAre(0xFF8040C8, 0xFF8040C8, 0xFF8040C8));

    // A linear file on a 2.2 screen is corrected: the control that gamma is applied at all.
    png.gamma = 1.0;
    TESTS::READ_RESULT linear = TESTS::ReadAs("a.png", TESTS::WritePng(png));
    EXPECT_TRUE(linear.result);
    const uint32_t corrected = TESTS::PixelsOf(linear.bitmap).at(0);
    // Correcting a linear 128 for a 2.2 screen raises red well above 150, while alpha stays
    // opaque.
    EXPECT_GT((corrected >> 16) & 0xFF, 150u);
    EXPECT_EQ(corrected >> 24, 0xFFu);
}

TEST(PngReader, TruncatedFileLogsAndTheNextReadSucceeds)
{
    const std::vector<uint32_t> picture = TESTS::TestPicture(64, 64);
    const std::vector<uint8_t> file = TESTS::WritePngOfPixels(64, 64, picture, true);
    std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() / 2);
    TESTS::READ_RESULT read = TESTS::ReadAs("cut.png", cut);
    EXPECT_FALSE(read.result);
    // The cut file logs both the library's i/o error and the reader's own failure line.
    EXPECT_THAT(read.log, HasSubstr("cut.png: png: read i/o error"));
    EXPECT_THAT(read.log, HasSubstr("cut.png: PNG read failed\n"));
    EXPECT_EQ(read.bitmap.Format, 0u);
    EXPECT_TRUE(read.bitmap.Pixels.empty());

    TESTS::READ_RESULT next = TESTS::ReadAs("whole.png", file);
    EXPECT_TRUE(next.result) << next.log;
    EXPECT_EQ(TESTS::PixelsOf(next.bitmap), picture);
}

TEST(PngReader, CorruptDataIsALibraryError)
{
    std::vector<uint8_t> file = TESTS::WritePngOfPixels(8, 8, TESTS::TestPicture(8, 8), false);
    file[45] ^= 0xFF;  // inside the first IDAT: its checksum no longer matches
    TESTS::READ_RESULT read = TESTS::ReadAs("bad.png", file);
    EXPECT_FALSE(read.result);
    // The library reports the damaged chunk with the "bad.png: png: " prefix, and the record is
    // left with Format 0.
    EXPECT_THAT(read.log, HasSubstr("bad.png: png: "));
    EXPECT_THAT(read.log, HasSubstr("bad.png: PNG read failed\n"));
    EXPECT_EQ(read.bitmap.Format, 0u);
}

TEST(PngReader, NotAPngAndOversizedHeaders)
{
    // Three bytes, too short for a signature, and 64 bytes with the wrong signature give two
    // different messages.
    TESTS::READ_RESULT tiny = TESTS::ReadAs("a.png", {0x89, 'P', 'N'});
    EXPECT_FALSE(tiny.result);
    EXPECT_THAT(tiny.log, HasSubstr("a.png: not a PNG file\n"));

    TESTS::READ_RESULT other = TESTS::ReadAs("a.png", std::vector<uint8_t>(64, 'x'));
    EXPECT_FALSE(other.result);
    EXPECT_THAT(other.log, HasSubstr("a.png: is not a PNG file"));
    EXPECT_EQ(other.bitmap.Format, 0u);

    // Both patched sizes are refused by the library, and a capacity of zero shows no pixel buffer
    // was reserved first.
    for (uint32_t side : {65535u, 16385u}) {
        std::vector<uint8_t> file = TESTS::WritePngOfPixels(2, 2, TESTS::TestPicture(2, 2), true);
        TESTS::PatchPngSize(file, side, side);
        TESTS::READ_RESULT huge = TESTS::ReadAs("a.png", file);
        EXPECT_FALSE(huge.result);
        EXPECT_THAT(huge.log, HasSubstr("a.png: png: "));
        EXPECT_THAT(huge.log, HasSubstr("a.png: PNG read failed\n"));
        EXPECT_EQ(huge.bitmap.Format, 0u);
        EXPECT_EQ(huge.bitmap.Pixels.capacity(), 0u);
    }
}
