/*
 * Tests the BMP reader through TESTS::ReadAs, feeding it files built by TESTS::WriteBmp from a
 * BMP_IMAGE description; Bmp fills in the fields every case sets. Each test checks the result
 * flag, the record's header fields, the pixels as 32-bit words through PixelsOf, and the text the
 * reader logs. The cases cover row order and padding, 15-, 16-bit and bit-field decoding, 32-bit
 * and paletted pixels, rejected headers, size limits, and truncated or misplaced pixel data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ImageWriters.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// Fields not set here, such as compression, masks and palette, keep the defaults of BMP_IMAGE.
TESTS::BMP_IMAGE Bmp(int32_t width, int32_t height, uint16_t bitCount, std::vector<uint32_t> pixels)
{
    TESTS::BMP_IMAGE bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.pixels = std::move(pixels);
    return bmp;
}

} // namespace

TEST(BmpReader, BottomUp24BitRowsArePaddedAndTurnedUpright)
{
    std::vector<uint8_t> file = TESTS::WriteBmp(Bmp(3, 2, 24, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203}));
    // 54 header bytes; a 3-pixel row is 9 bytes padded to 12, and there are two rows, so 78 bytes
    // in all.
    ASSERT_EQ(file.size(), 54u + 2 * 12);  // 9 bytes of pixels and 3 of padding per row
    // The first file row is the picture's bottom row.
    EXPECT_EQ(file[54], 0xCC);

    TESTS::READ_RESULT read = TESTS::ReadAs("a.bmp", file);
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.bitmap.Type, 2u);
    EXPECT_EQ(read.bitmap.Format, 7u);
    EXPECT_EQ(read.bitmap.Width, 3u);
    EXPECT_EQ(read.bitmap.Height, 2u);
    // Pixels come out top row first, each with alpha forced to FF, in the Format 7 record.
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap),
                ElementsAre(0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203));
    EXPECT_THAT(read.log, HasSubstr("a.bmp: Windows BMP, 3x2 24 bit true color\n"));
}

TEST(BmpReader, TopDownRowsKeepTheirOrder)
{
    // A negative height marks top-down rows; the record still reports Height 2.
    TESTS::READ_RESULT read = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(Bmp(1, -2, 24, {0x0000FF, 0x00FF00})));
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.bitmap.Height, 2u);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF0000FF, 0xFF00FF00));
}

TEST(BmpReader, HighColourPixelsLeaveTheLowBitsZero)
{
    // In 5-5-5, each channel of 31 becomes 31 << 3 = 0xF8, leaving the low bits zero.
    TESTS::READ_RESULT rgb555 = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(Bmp(2, 1, 16, {0x7FFF, 0xFFFF})));
    EXPECT_TRUE(rgb555.result);
    // Bit 15 is ignored in 5-5-5.
    EXPECT_THAT(TESTS::PixelsOf(rgb555.bitmap), ElementsAre(0xFFF8F8F8, 0xFFF8F8F8));
    EXPECT_THAT(rgb555.log, HasSubstr("a.bmp: Windows BMP, 2x1 15 bit high color\n"));

    TESTS::BMP_IMAGE bmp = Bmp(2, 1, 16, {0xFFFF, 0x07E0});
    bmp.compression = 3;
    bmp.redMask = 0xF800;
    bmp.greenMask = 0x7E0;
    bmp.blueMask = 0x1F;
    TESTS::READ_RESULT rgb565 = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(bmp));
    EXPECT_TRUE(rgb565.result);
    // With 5-6-5 masks, green 63 becomes 63 << 2 = 0xFC, so 0xFFFF gives F8 FC F8 and 0x07E0 gives
    // pure green FC.
    EXPECT_THAT(TESTS::PixelsOf(rgb565.bitmap), ElementsAre(0xFFF8FCF8, 0xFF00FC00));
    EXPECT_THAT(rgb565.log, HasSubstr("a.bmp: Windows BMP, 2x1 16 bit high color\n"));

    // The same pixels under 5-5-5 bit fields: 0x07E0 & 0x7C00 = 0x0400 leaves red 1, which becomes
    // 0x08, and 0x07E0 & 0x3E0 leaves green 31, which becomes 0xF8. That gives 0xFF08F800.
    bmp.greenMask = 0x3E0;
    bmp.redMask = 0x7C00;
    TESTS::READ_RESULT bitfields555 = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(bmp));
    EXPECT_THAT(TESTS::PixelsOf(bitfields555.bitmap), ElementsAre(0xFFF8F8F8, 0xFF08F800));
}

TEST(BmpReader, ThirtyTwoBitIgnoresTheFourthByte)
{
    // The top byte 0x7F is dropped and replaced by an FF alpha.
    TESTS::READ_RESULT read = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(Bmp(2, 1, 32, {0x00123456, 0x7F654321})));
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.bitmap.Format, 7u);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF123456, 0xFF654321));
    EXPECT_THAT(read.log, HasSubstr("a.bmp: Windows BMP, 2x1 32 bit true color\n"));
}

TEST(BmpReader, PalettedPixelsComeFromThePaletteAtItsUsualPlace)
{
    TESTS::BMP_IMAGE bmp = Bmp(3, 1, 8, {2, 0, 1});
    // Indices 2, 0 and 1 select the third, first and second palette entries, and each entry gains
    // an FF alpha.
    bmp.palette = {0x102030, 0x405060, 0x708090};
    TESTS::READ_RESULT read = TESTS::ReadAs("a.bmp", TESTS::WriteBmp(bmp));
    EXPECT_TRUE(read.result);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF708090, 0xFF102030, 0xFF405060));
    EXPECT_THAT(read.log, HasSubstr("a.bmp: Windows BMP, 3x1 8 bit paletted\n"));
}

TEST(BmpReader, RejectionsAndTheirMessages)
{
    struct CASE {
        const char* what;
        TESTS::BMP_IMAGE bmp;
        const char* message;
    };
    // Returns a copy of the valid image with one field changed, so each case breaks exactly one
    // rule.
    auto with = [](TESTS::BMP_IMAGE bmp, auto change) {
        change(bmp);
        return bmp;
    };
    const TESTS::BMP_IMAGE valid = Bmp(2, 2, 24, {1, 2, 3, 4});
    const CASE cases[] = {
        {"info header", with(valid, [](auto& b) { b.infoSize = 108; }),
         "x.bmp: unsupported BMP file type (BITMAPINFOHEADER failed)\n"},
        {"planes", with(valid, [](auto& b) { b.planes = 2; }), "x.bmp: not a BMP file (biPlanes!=1)\n"},
        {"4 bit", with(valid, [](auto& b) { b.bitCount = 4; }), "x.bmp: unsupported BMP file type (biBitCount==4)\n"},
        {"12 bit", with(valid, [](auto& b) { b.bitCount = 12; }),
         "x.bmp: invalid or unsupported BMP file (biBitCount=12)"},
        {"RLE 8", with(Bmp(2, 2, 8, {0, 0, 0, 0}), [](auto& b) { b.compression = 1; }),
         "x.bmp: unsupported BMP file type (compressed file)\n"},
        {"24 bit bitfields", with(valid, [](auto& b) { b.compression = 3; }),
         "x.bmp: unsupported BMP file type (compressed file)\n"},
        {"16 bit masks",
         with(Bmp(2, 2, 16, {0, 0, 0, 0}),
              [](auto& b) {
                  b.compression = 3;
                  b.redMask = 0xF00;
              }),
         "x.bmp: unsupported high color BMP (invalid masks)\n"},
        {"32 bit masks",
         with(Bmp(2, 2, 32, {0, 0, 0, 0}),
              [](auto& b) {
                  b.compression = 3;
                  b.redMask = 0xFF;
              }),
         "x.bmp: unsupported true color BMP (invalid masks)"},
        {"32 bit RLE", with(Bmp(2, 2, 32, {0, 0, 0, 0}), [](auto& b) { b.compression = 2; }),
         "x.bmp: unsupported BMP file type (compressed file)"},
    };
    for (const CASE& c : cases) {
        TESTS::READ_RESULT read = TESTS::ReadAs("x.bmp", TESTS::WriteBmp(c.bmp));
        // Every header rejection leaves the record untouched: Format 0 and no storage allocated.
        EXPECT_FALSE(read.result) << c.what;
        EXPECT_THAT(read.log, HasSubstr(c.message)) << c.what;
        // The whole header is checked before anything is allocated: no record at all.
        EXPECT_EQ(read.bitmap.Format, 0u) << c.what;
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u) << c.what;
    }

    // Sixty bytes of 'Q' do not start with the BMP signature.
    TESTS::READ_RESULT notBmp = TESTS::ReadAs("x.bmp", std::vector<uint8_t>(60, 'Q'));
    EXPECT_FALSE(notBmp.result);
    EXPECT_THAT(notBmp.log, HasSubstr("x.bmp: not a BMP file\n"));
}

TEST(BmpReader, EmptyAndOversizedImages)
{
    // Width 0: the record keeps the header's (empty) size.
    TESTS::READ_RESULT empty = TESTS::ReadAs("x.bmp", TESTS::WriteBmp(Bmp(0, 2, 24, {})));
    // Width 0 is rejected after the header has been copied in, so Format 7 and Width 0 remain but
    // no pixels are allocated.
    EXPECT_FALSE(empty.result);
    EXPECT_THAT(empty.log, HasSubstr("x.bmp: invalid BMP file (dx=0 dy=2)\n"));
    EXPECT_EQ(empty.bitmap.Format, 7u);
    EXPECT_EQ(empty.bitmap.Width, 0u);
    EXPECT_TRUE(empty.bitmap.Pixels.empty());

    // Sizes no image may have are refused before anything is allocated: no record at all.
    const int32_t sizes[][2] = {{65535, 65535}, {-5, 2}, {16385, 1}, {1, -16385}, {1, INT32_MIN}};
    for (const auto& size : sizes) {
        TESTS::READ_RESULT huge = TESTS::ReadAs("x.bmp", TESTS::WriteBmp(Bmp(size[0], size[1], 24, {})));
        EXPECT_FALSE(huge.result);
        EXPECT_THAT(huge.log, HasSubstr("x.bmp: invalid BMP file (dx="));
        EXPECT_EQ(huge.bitmap.Format, 0u);
        EXPECT_EQ(huge.bitmap.Pixels.capacity(), 0u);
    }
    // The largest allowed side is an image.
    TESTS::READ_RESULT wide = TESTS::ReadAs("x.bmp", TESTS::WriteBmp(Bmp(16384, 1, 8, std::vector<uint32_t>(16384, 0))));
    EXPECT_TRUE(wide.result);
    EXPECT_EQ(wide.bitmap.Width, 16384u);
}

TEST(BmpReader, TruncatedRowsKeepWhatWasRead)
{
    std::vector<uint8_t> file = TESTS::WriteBmp(Bmp(2, 3, 24, {1, 2, 3, 4, 5, 6}));
    // Each 2-pixel row is 6 bytes padded to 8. This keeps one whole file row and the next row's 6
    // pixel bytes without their padding, and the reader counts that second row as read.
    file.resize(54 + 8 + 6);  // the first file row (picture row 2) and the second row's pixels only
    TESTS::READ_RESULT read = TESTS::ReadAs("x.bmp", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("x.bmp: BMP file is truncated (2 of 3 rows read)\n"));
    // File rows run bottom-up, so picture rows 2 and 1 are filled and row 0 stays zero with no
    // alpha.
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0, 0, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006));

    // Pixel data said to lie beyond the file: nothing there can be the picture.
    file = TESTS::WriteBmp(Bmp(2, 1, 24, {1, 2}));
    // Bytes 10 and 11 are the low half of the pixel-data offset in the file header; 0xFFFF points
    // past the end of this small file.
    file[10] = 0xFF;
    file[11] = 0xFF;
    read = TESTS::ReadAs("x.bmp", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("x.bmp: invalid BMP file (dx=2 dy=1)\n"));
    // The failure comes before the reader logs its format line.
    EXPECT_THAT(read.log, Not(HasSubstr("Windows BMP")));
    EXPECT_EQ(read.bitmap.Format, 0u);
}
