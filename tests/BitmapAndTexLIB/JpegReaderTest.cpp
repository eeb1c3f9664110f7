/*
 * Tests the JPEG reader through TESTS::ReadAs, feeding it files built in memory by
 * TESTS::WriteJpeg and checking the result flag, the log text and the bitmap record it fills. Two
 * helpers build flat sample runs and a file whose final scan is copied many times. The cases cover
 * grey, RGB and four-component input, row order across several input chunks, progressive files,
 * refused headers and a cap on the number of scans. Truncated files are each followed by a full
 * read, so a failure must leave nothing behind that spoils the next call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ColorCompare.h"
#include "support/ImageWriters.h"

using testing::AnyOf;
using testing::Each;
using testing::HasSubstr;

namespace {

// Every pixel of the record near `colour`.
void ExpectFlat(const BITMAP_STORAGE& bitmap, uint32_t colour, int tolerance)
{
    // ASSERT inside a void helper only returns from the helper, so the test goes on but is marked
    // failed; the empty check stops an empty record from passing with no pixel compared.
    std::vector<uint32_t> pixels = TESTS::PixelsOf(bitmap);
    ASSERT_FALSE(pixels.empty());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_TRUE(TESTS::ColorNear(pixels[i], colour, tolerance)) << "pixel " << i;
}

// Concatenates count copies of one pixel's samples: Repeat({200, 40, 90}, 256) gives 768 bytes, a
// 16 x 16 RGB image of one colour, and a count of zero gives an empty vector.
std::vector<uint8_t> Repeat(std::vector<uint8_t> sample, size_t count)
{
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < count; ++i)
        samples.insert(samples.end(), sample.begin(), sample.end());
    return samples;
}

// The file with its last scan (from its start-of-scan marker to the end-of-image marker)
// repeated: a progression that goes on and on.
std::vector<uint8_t> WithLastScanRepeated(std::vector<uint8_t> file, int times)
{
    // The search starts on the 0xFF of the final two-byte end-of-image marker and walks back to
    // the last 0xFF 0xDA pair, the start of the final scan.
    size_t scan = file.size() - 2;
    while (scan > 0 && !(file[scan] == 0xFF && file[scan + 1] == 0xDA))
        --scan;
    // The segment stops before the end marker, and each copy is inserted just ahead of it, so the
    // marker stays at the end: times 20 leaves 21 copies of the scan.
    const std::vector<uint8_t> segment(file.begin() + long(scan), file.end() - 2);
    for (int i = 0; i < times; ++i)
        file.insert(file.end() - 2, segment.begin(), segment.end());
    return file;
}

} // namespace

// The grey sample 0x5A appears in all three colour channels, and RGB (200, 40, 90) is 0xC8, 0x28,
// 0x5A; the tolerances allow for lossy coding.
TEST(JpegReader, GreyRgbAndCmykFiles)
{
    TESTS::READ_RESULT grey =
        TESTS::ReadAs("a.jpg", TESTS::WriteJpeg(16, 8, TESTS::JPEG_COLOURS::GREY, Repeat({0x5A}, 16 * 8)));
    EXPECT_TRUE(grey.result) << grey.log;
    EXPECT_EQ(grey.bitmap.Format, 7u);
    EXPECT_EQ(grey.bitmap.Width, 16u);
    EXPECT_EQ(grey.bitmap.Height, 8u);
    ExpectFlat(grey.bitmap, 0xFF5A5A5A, 1);

    TESTS::READ_RESULT rgb =
        TESTS::ReadAs("a.jpeg", TESTS::WriteJpeg(16, 16, TESTS::JPEG_COLOURS::RGB, Repeat({200, 40, 90}, 256)));
    EXPECT_TRUE(rgb.result) << rgb.log;
    EXPECT_EQ(rgb.bitmap.Format, 7u);
    ExpectFlat(rgb.bitmap, 0xFFC8285A, 3);

    // Four components are not converted: the first three become blue, green and red.
    TESTS::READ_RESULT cmyk =
        TESTS::ReadAs("a.jpg", TESTS::WriteJpeg(16, 16, TESTS::JPEG_COLOURS::CMYK, Repeat({10, 80, 160, 40}, 256)));
    // Worked through: samples (10, 80, 160, 40) put 10 (0x0A) in blue, 80 (0x50) in green and 160
    // (0xA0) in red, so the expected pixel is 0xFFA0500A and the fourth sample is dropped.
    EXPECT_TRUE(cmyk.result) << cmyk.log;
    EXPECT_EQ(cmyk.bitmap.Format, 7u);
    ExpectFlat(cmyk.bitmap, 0xFFA0500A, 2);
}

TEST(JpegReader, RowsArriveTopDown)
{
    // A white band on top, a black band at the bottom and noise between them, so that the file
    // comes in several 4096-byte chunks.
    const uint32_t width = 256, height = 128;
    // Rows 0 to 15 are 255, rows 112 to 127 are 0 and the rows between get a hash of x and y,
    // which keeps the coded file large enough to need several reads.
    std::vector<uint8_t> samples(width * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            samples[y * width + x] = y < 16 ? 255 : y >= height - 16 ? 0 : uint8_t((x * 2654435761u ^ y * 40503u) >> 13);
    std::vector<uint8_t> file = TESTS::WriteJpeg(width, height, TESTS::JPEG_COLOURS::GREY, samples, 98);
    // Without more than three 4096-byte chunks the test would not cover reading across chunk
    // boundaries at all.
    ASSERT_GT(file.size(), 3 * 4096u);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.jpg", file);
    ASSERT_TRUE(read.result);
    std::vector<uint32_t> pixels = TESTS::PixelsOf(read.bitmap);
    // Index 0 is the top-left pixel and (height - 1) * width is the first pixel of the bottom row,
    // so white at 0 and black there only hold if rows are stored top first.
    EXPECT_TRUE(TESTS::ColorNear(pixels[0], 0xFFFFFFFF, 2));
    EXPECT_TRUE(TESTS::ColorNear(pixels[(height - 1) * width], 0xFF000000, 2));
}

TEST(JpegReader, ProgressiveFilesDecode)
{
    std::vector<uint32_t> picture = TESTS::TestPicture(40, 24);
    // Quality 100 and the final true ask for a progressive file.
    std::vector<uint8_t> file = TESTS::WriteJpeg(40, 24, TESTS::JPEG_COLOURS::RGB, TESTS::RgbSamplesOf(picture), 100, true);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.jpg", file);
    EXPECT_TRUE(read.result);
    std::vector<uint32_t> pixels = TESTS::PixelsOf(read.bitmap);
    ASSERT_EQ(pixels.size(), picture.size());
    // Index 100 is row 2, column 20 of the 40-wide picture; the expected value is given full alpha
    // and a wide tolerance of 24.
    EXPECT_TRUE(TESTS::ColorNear(pixels[100], 0xFF000000 | picture[100], 24));
}

TEST(JpegReader, NotAJpegAndOversizedHeaders)
{
    // One hundred bytes of 0x42 have no JPEG start marker; an empty input gives the same message
    // below.
    TESTS::READ_RESULT garbage = TESTS::ReadAs("a.jpg", std::vector<uint8_t>(100, 0x42));
    EXPECT_FALSE(garbage.result);
    EXPECT_THAT(garbage.log, HasSubstr("a.jpg: is not a JPEG file\n"));
    EXPECT_EQ(garbage.bitmap.Format, 0u);

    TESTS::READ_RESULT empty = TESTS::ReadAs("a.jpg", {});
    EXPECT_FALSE(empty.result);
    EXPECT_THAT(empty.log, HasSubstr("a.jpg: is not a JPEG file\n"));

    for (bool progressive : {false, true}) {
        std::vector<uint8_t> file =
            TESTS::WriteJpeg(16, 16, TESTS::JPEG_COLOURS::RGB, Repeat({1, 2, 3}, 256), 90, progressive);
        // The frame header is patched to 60000 x 60000 in both baseline and progressive files; a
        // capacity of zero shows the refusal came before any pixel buffer was reserved.
        TESTS::PatchJpegSize(file, 60000, 60000);
        TESTS::READ_RESULT huge = TESTS::ReadAs("a.jpg", file);
        EXPECT_FALSE(huge.result);
        EXPECT_THAT(huge.log, HasSubstr("a.jpg: invalid JPEG file (dx=60000 dy=60000)\n"));
        EXPECT_EQ(huge.bitmap.Format, 0u);
        EXPECT_EQ(huge.bitmap.Pixels.capacity(), 0u);
    }
}

// Each scan passes over the whole image: a file may have a hundred, which is ten times what
// encoders write. The library's warnings go to the log.
TEST(JpegReader, EndlessScansAreRefusedAndWarningsAreLogged)
{
    const std::vector<uint8_t> file =
        TESTS::WriteJpeg(16, 16, TESTS::JPEG_COLOURS::RGB, Repeat({1, 2, 3}, 256), 90, true);
    // Twenty extra copies still decode, and the library's warnings are logged with the "some.jpg:
    // jpeg: " prefix; 150 extra copies pass the limit and the read fails.
    TESTS::READ_RESULT some = TESTS::ReadAs("some.jpg", WithLastScanRepeated(file, 20));
    EXPECT_TRUE(some.result);
    EXPECT_THAT(some.log, HasSubstr("some.jpg: jpeg: "));

    TESTS::READ_RESULT endless = TESTS::ReadAs("endless.jpg", WithLastScanRepeated(file, 150));
    EXPECT_FALSE(endless.result);
    EXPECT_THAT(endless.log, HasSubstr("endless.jpg: error reading JPEG file\n"));
}

TEST(JpegReader, TruncatedFilesEndCleanlyAndTheNextReadWorks)
{
    std::vector<uint32_t> picture = TESTS::TestPicture(64, 64);
    const std::vector<uint8_t> file = TESTS::WriteJpeg(64, 64, TESTS::JPEG_COLOURS::RGB, TESTS::RgbSamplesOf(picture));
    // Lengths of 2 and 20 bytes cut inside the header, a third cuts inside the data and size - 2
    // drops only the end marker; either a partial image or one of two messages is accepted.
    for (size_t length : {size_t(2), size_t(20), file.size() / 3, file.size() - 2}) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + length);
        TESTS::READ_RESULT read = TESTS::ReadAs("a.jpg", cut);
        if (read.result) {
            // The data source ends the image where the data end: the rows that were there.
            EXPECT_EQ(read.bitmap.Width, 64u) << length;
        } else {
            EXPECT_THAT(read.log, AnyOf(HasSubstr("a.jpg: is not a JPEG file\n"), HasSubstr("a.jpg: error reading JPEG file\n")))
                << length;
        }
        // Reading the whole file after each cut shows the failed read left no state behind in the
        // reader.
        TESTS::READ_RESULT next = TESTS::ReadAs("b.jpg", file);
        EXPECT_TRUE(next.result) << "after a cut of " << length;
    }
}
