#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ImageWriters.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

const std::vector<uint32_t> PALETTE = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TESTS::GIF_IMAGE Gif(uint16_t width, uint16_t height, std::vector<uint8_t> indices)
{
    TESTS::GIF_IMAGE gif;
    gif.width = width;
    gif.height = height;
    gif.globalPalette = PALETTE;
    gif.minCodeSize = 2;
    gif.indices = std::move(indices);
    return gif;
}

std::vector<uint32_t> Expected(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette)
{
    std::vector<uint32_t> words;
    for (uint8_t i : indices)
        words.push_back(0xFF000000 | palette[i]);
    return words;
}

} // namespace

TEST(GifReader, DecodesThroughTheGlobalPalette)
{
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0};
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(Gif(4, 2, indices)));
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.bitmap.Type, 2u);
    EXPECT_EQ(read.bitmap.Format, 7u);
    EXPECT_EQ(read.bitmap.Width, 4u);
    EXPECT_EQ(read.bitmap.Height, 2u);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAreArray(Expected(indices, PALETTE)));
}

TEST(GifReader, LongStreamsGrowTheCodeWidthAndClearTheTable)
{
    // Enough varied data to run the table through every width up to 12 bits and past a clear,
    // with repeats that need the code being defined (the KwKwK case).
    const uint16_t width = 300, height = 200;
    std::vector<uint8_t> indices(width * height);
    uint32_t state = 12345;
    for (size_t i = 0; i < indices.size(); ++i) {
        state = state * 1103515245u + 12345u;
        indices[i] = (i / 700) % 3 == 0 ? uint8_t(7) : uint8_t((state >> 16) % 256);
    }
    TESTS::GIF_IMAGE gif = Gif(width, height, indices);
    gif.minCodeSize = 8;
    gif.globalPalette.clear();
    for (uint32_t i = 0; i < 256; ++i)
        gif.globalPalette.push_back(i * 0x010101);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_TRUE(read.result) << read.log;
    EXPECT_EQ(TESTS::PixelsOf(read.bitmap), Expected(indices, gif.globalPalette));
}

TEST(GifReader, InterlacedRowsFollowThePasses)
{
    // Three rows: passes 1 and 3 hold rows 0 and 2, pass 4 holds row 1; the file stores 0, 2, 1.
    TESTS::GIF_IMAGE gif = Gif(2, 3, {1, 1, 2, 2, 3, 3});
    gif.interlaced = true;
    std::vector<uint8_t> file = TESTS::WriteGif(gif);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", file);
    EXPECT_TRUE(read.result);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap),
                ElementsAre(0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF));

    // Without the flag the same stored order lands as it stands: control for the placement.
    file[13 + 4 * 3 + 9] &= ~0x40;
    TESTS::READ_RESULT plain = TESTS::ReadAs("a.gif", file);
    EXPECT_THAT(TESTS::PixelsOf(plain.bitmap),
                ElementsAre(0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00));
}

TEST(GifReader, InterlacedTallImage)
{
    std::vector<uint8_t> indices(20);
    for (size_t row = 0; row < 20; ++row)
        indices[row] = uint8_t(row % 4);
    TESTS::GIF_IMAGE gif = Gif(1, 20, indices);
    gif.interlaced = true;
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_EQ(TESTS::PixelsOf(read.bitmap), Expected(indices, PALETTE));
}

TEST(GifReader, ExtensionsArePassedOverWhole)
{
    TESTS::GIF_IMAGE gif = Gif(2, 1, {3, 1});
    // A comment whose 200-byte sub-block is full of bytes that look like block introducers.
    gif.extensions.push_back({0xFE, std::vector<uint8_t>(200, 0x3B), 255});
    gif.extensions.push_back({0xF9, {0x00, 0x00, 0x00, 0x00}, 255});
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_TRUE(read.result) << read.log;
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF0000FF, 0xFFFF0000));
}

TEST(GifReader, LocalPaletteOverridesTheGlobalOne)
{
    TESTS::GIF_IMAGE gif = Gif(2, 1, {0, 1});
    gif.localPalette = {0x123456, 0x654321};
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF123456, 0xFF654321));

    // Indices no table defines are opaque black.
    TESTS::GIF_IMAGE noTable = Gif(1, 1, {3});
    noTable.globalPalette.clear();
    EXPECT_THAT(TESTS::PixelsOf(TESTS::ReadAs("a.gif", TESTS::WriteGif(noTable)).bitmap), ElementsAre(0xFF000000));
}

TEST(GifReader, DataEndingEarlyLeaveTheRestZero)
{
    // A stream whose end code comes after one and a half rows.
    TESTS::GIF_IMAGE gif = Gif(4, 3, {1, 1, 1, 1, 2, 2});
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_TRUE(read.result);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                                                          0xFF00FF00, 0xFF00FF00, 0, 0, 0, 0, 0, 0));

    // The file itself cut inside the image data: the decoded part stays.
    std::vector<uint8_t> indices(64 * 64);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t((i * 7 + i / 64) % 4);
    std::vector<uint8_t> file = TESTS::WriteGif(Gif(64, 64, indices));
    file.resize(file.size() / 2);
    read = TESTS::ReadAs("a.gif", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("a.gif: GIF file is truncated\n"));
    std::vector<uint32_t> pixels = TESTS::PixelsOf(read.bitmap);
    EXPECT_EQ(pixels.front(), 0xFF000000 | PALETTE[indices.front()]);
    EXPECT_EQ(pixels.back(), 0u);
}

TEST(GifReader, MoreDataThanRowsIsIgnored)
{
    // Six indices for a 2 x 2 image: the surplus row must not be written anywhere.
    TESTS::GIF_IMAGE gif = Gif(2, 2, {1, 1, 2, 2, 3, 3});
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
    EXPECT_TRUE(read.result);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00));
}

TEST(GifReader, RejectionsAndTheirMessages)
{
    std::vector<uint8_t> trailerFirst = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xFE, 1, 'x', 0, 0x3B};
    TESTS::READ_RESULT read = TESTS::ReadAs("a.gif", trailerFirst);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("a.gif: invalid GIF file - piccie inside\n"));
    EXPECT_EQ(read.bitmap.Format, 0u);

    for (uint8_t codeSize : {1, 10}) {
        TESTS::GIF_IMAGE gif = Gif(2, 1, {1, 2});
        std::vector<uint8_t> file = TESTS::WriteGif(gif);
        file[13 + 12 + 10] = codeSize;  // after the screen, the table and the image descriptor
        read = TESTS::ReadAs("a.gif", file);
        EXPECT_FALSE(read.result);
        EXPECT_THAT(read.log, HasSubstr("a.gif: invalid GIF file: bad code size\n"));
        // The whole header is checked before anything is allocated: no record at all.
        EXPECT_EQ(read.bitmap.Format, 0u);
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u);
    }

    for (auto size : {std::pair<uint16_t, uint16_t>{0, 5}, {65535, 65535}, {16385, 1}}) {
        TESTS::GIF_IMAGE gif = Gif(size.first, size.second, {});
        read = TESTS::ReadAs("a.gif", TESTS::WriteGif(gif));
        EXPECT_FALSE(read.result);
        EXPECT_THAT(read.log, HasSubstr("a.gif: invalid GIF file (dx="));
        EXPECT_EQ(read.bitmap.Format, 0u);
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u);
    }
}
