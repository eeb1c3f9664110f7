/*
 * Checks the TGA reader by writing small synthetic files with TESTS::WriteTga and reading them
 * through TESTS::ReadAs, which gives a result flag, the log text and the decoded bitmap record.
 * The cases cover both row orders, 32-, 24-, 16- and 8-bit pixels, colour-mapped images, the
 * run-length types, truncated data that keeps the pixels already decoded, and header rejections
 * that happen before any pixels are allocated. Tga fills in the few header fields each case needs,
 * and every other TGA_IMAGE field keeps its default.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ImageWriters.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Pixels are listed top row first as ARGB values; the checks on file[18] below show WriteTga
// storing them in whatever row order the descriptor asks for.
TESTS::TGA_IMAGE Tga(uint8_t type, uint8_t depth, uint16_t width, uint16_t height, std::vector<uint32_t> pixels)
{
    TESTS::TGA_IMAGE tga;
    tga.imageType = type;
    tga.depth = depth;
    tga.width = width;
    tga.height = height;
    tga.pixels = std::move(pixels);
    return tga;
}

// Six pixels for a 3 by 2 image, each with a different alpha byte, including 0x00 and 0xFF, so a
// dropped or swapped alpha channel shows up as a mismatch.
const std::vector<uint32_t> PICTURE = {0x80112233, 0x00445566, 0xFF778899, 0x12AABBCC, 0x34DDEEFF, 0x56010203};

} // namespace

TEST(TgaReader, EveryRowOrderGivesTheSameRecord)
{
    // 32-bit keeps the file's alpha; descriptor bits 4 and 5 only change how the file stores it.
    std::vector<uint32_t> reference;
    // The low nibble 8 gives eight attribute bits; bit 5 (0x20) stores rows top-down and bit 4
    // (0x10) stores each row right to left, so the four values cover every storage order.
    for (uint8_t descriptor : {0x08, 0x28, 0x18, 0x38}) {
        TESTS::TGA_IMAGE tga = Tga(2, 32, 3, 2, PICTURE);
        tga.descriptor = descriptor;
        std::vector<uint8_t> file = TESTS::WriteTga(tga);
        TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", file);
        EXPECT_TRUE(read.result) << int(descriptor);
        EXPECT_EQ(read.bitmap.Format, 6u);
        EXPECT_EQ(TESTS::PixelsOf(read.bitmap), PICTURE) << int(descriptor);
        // Byte 18 is the first pixel byte after the 18-byte header, and its first byte is blue:
        // 0xCC belongs to 0x12AABBCC, the left pixel of the bottom row.
        if (descriptor == 0x08) {
            EXPECT_EQ(file[18], 0xCC) << "bottom-up storage begins with the bottom row";
        }
        // 0x33 is the blue byte of 0x80112233, the top-left pixel.
        if (descriptor == 0x28) {
            EXPECT_EQ(file[18], 0x33) << "top-down storage begins with the top row";
        }
    }
}

TEST(TgaReader, PixelDepths)
{
    // 24-bit files carry no alpha, so the record uses format 7 and every pixel comes back opaque
    // whatever alpha PICTURE held.
    TESTS::READ_RESULT rgb = TESTS::ReadAs("a.tga", TESTS::WriteTga(Tga(2, 24, 3, 2, PICTURE)));
    EXPECT_TRUE(rgb.result);
    EXPECT_EQ(rgb.bitmap.Format, 7u);
    EXPECT_THAT(TESTS::PixelsOf(rgb.bitmap),
                ElementsAre(0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203));

    // Each five-bit channel is shifted left by three with no low bits filled: 31 becomes 0xF8, so
    // white reads 0xF8F8F8 and 0x7C00, red only, reads 0xF80000. The top bit of 0xFFFF does not
    // make the pixel transparent.
    TESTS::READ_RESULT high = TESTS::ReadAs("a.tga", TESTS::WriteTga(Tga(2, 16, 2, 1, {0xFFFF, 0x7C00})));
    EXPECT_TRUE(high.result);
    EXPECT_THAT(TESTS::PixelsOf(high.bitmap), ElementsAre(0xFFF8F8F8, 0xFFF80000));

    // Type 3 copies the grey byte into red, green and blue with opaque alpha, so 0x7F gives
    // 0xFF7F7F7F.
    TESTS::READ_RESULT grey = TESTS::ReadAs("a.tga", TESTS::WriteTga(Tga(3, 8, 2, 1, {0x00, 0x7F})));
    EXPECT_TRUE(grey.result);
    EXPECT_THAT(TESTS::PixelsOf(grey.bitmap), ElementsAre(0xFF000000, 0xFF7F7F7F));
}

TEST(TgaReader, ColourMapsFillTheirSlots)
{
    struct CASE {
        uint8_t entrySize;
        std::vector<uint32_t> entries;
        uint32_t second;  // the colour of map entry 1
    };
    const CASE cases[] = {
        {24, {0x102030, 0x405060}, 0xFF405060},
        {32, {0x00102030, 0x00405060}, 0xFF405060},  // the fourth byte is no alpha
        {16, {0x0000, 0x7C1F}, 0xFFF800F8},
        {15, {0x0000, 0x03E0}, 0xFF00F800},
    };
    for (const CASE& c : cases) {
        // With the map starting at index 5, pixel value 5 picks entry 0 and 6 picks entry 1, while
        // 4 lies below the map and 200 lies past its two entries.
        TESTS::TGA_IMAGE tga = Tga(1, 8, 4, 1, {5, 6, 4, 200});
        tga.mapFirst = 5;
        tga.mapEntrySize = c.entrySize;
        tga.colourMap = c.entries;
        TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", TESTS::WriteTga(tga));
        EXPECT_TRUE(read.result) << int(c.entrySize);
        std::vector<uint32_t> pixels = TESTS::PixelsOf(read.bitmap);
        ASSERT_EQ(pixels.size(), 4u);
        EXPECT_EQ(pixels[1], c.second) << int(c.entrySize);
        // Slots outside the map (below its first index, beyond its end) are zero.
        EXPECT_EQ(pixels[2], 0u);
        EXPECT_EQ(pixels[3], 0u);
    }
}

TEST(TgaReader, RunLengthPacketsRunAcrossRows)
{
    // Rows of 3: the run of five equal pixels covers the end of the first stored row.
    const std::vector<uint32_t> picture = {0x00000A, 0x00000B, 0x00000C, 0x000007, 0x000007, 0x000007,
                                           0x000007, 0x000007, 0x00000D};
    // Type 10 is run-length true colour; descriptor 0x20 stores the top row first, so the packets
    // follow the picture order.
    TESTS::TGA_IMAGE tga = Tga(10, 24, 3, 3, picture);
    tga.descriptor = 0x20;
    std::vector<uint8_t> file = TESTS::WriteTga(tga);
    // Top-down storage: row 0 (three literals, one packet), then a run of 5 across rows 1 and 2.
    EXPECT_EQ(file[18], 0x02);
    // The next header follows one header byte and 9 pixel bytes (three pixels of 3 bytes); 0x84
    // has the high bit set, a run of 4 + 1 = 5 pixels.
    EXPECT_EQ(file[18 + 1 + 9], 0x84);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", file);
    EXPECT_TRUE(read.result) << read.log;
    std::vector<uint32_t> expected;
    for (uint32_t p : picture)
        expected.push_back(0xFF000000 | p);
    EXPECT_EQ(TESTS::PixelsOf(read.bitmap), expected);

    // Paletted and grey run-length types.
    TESTS::TGA_IMAGE paletted = Tga(9, 8, 4, 2, {1, 1, 1, 1, 1, 0, 0, 1});
    paletted.mapEntrySize = 24;
    paletted.colourMap = {0x000011, 0x000022};
    read = TESTS::ReadAs("a.tga", TESTS::WriteTga(paletted));
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF000022, 0xFF000022, 0xFF000022, 0xFF000022, 0xFF000022,
                                                          0xFF000011, 0xFF000011, 0xFF000022));
    // Type 11 is run-length grey, expanding each byte as the raw grey type does.
    read = TESTS::ReadAs("a.tga", TESTS::WriteTga(Tga(11, 8, 2, 2, {9, 9, 9, 8})));
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF090909, 0xFF090909, 0xFF090909, 0xFF080808));
}

TEST(TgaReader, TruncatedDataKeepWhatWasDecoded)
{
    // A run-length file cut inside its last packet, and a raw file cut inside its first row.
    TESTS::TGA_IMAGE tga = Tga(10, 24, 2, 2, {0x01, 0x02, 0x03, 0x03});
    std::vector<uint8_t> file = TESTS::WriteTga(tga);
    // Dropping two bytes leaves the last pixel with only one of its three bytes, so that slot
    // stays zero while everything before it is kept.
    file.resize(file.size() - 2);
    TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("a.tga: TGA file is truncated\n"));
    // Bottom-up storage: the bottom row came first and survived, then one pixel of the top row.
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF000001, 0, 0xFF000003, 0xFF000003));

    file = TESTS::WriteTga(Tga(2, 24, 2, 1, {0x01, 0x02}));
    // The header plus 4 bytes holds the first 3-byte pixel whole and one byte of the second, which
    // therefore stays zero.
    file.resize(18 + 4);
    read = TESTS::ReadAs("a.tga", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(TESTS::PixelsOf(read.bitmap), ElementsAre(0xFF000001, 0));

    // A colour map said to reach beyond the file leaves no room for the pixels.
    TESTS::TGA_IMAGE paletted = Tga(1, 8, 1, 1, {0});
    paletted.mapEntrySize = 24;
    paletted.colourMap = {0x010203};
    file = TESTS::WriteTga(paletted);
    // Bytes 5 and 6 hold the colour map length; 255 entries of 3 bytes need 765 bytes, far more
    // than the file has.
    file[5] = 0xFF;  // map length 255
    read = TESTS::ReadAs("a.tga", file);
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.log, HasSubstr("a.tga: invalid TGA file (dx=1 dy=1)\n"));
    EXPECT_EQ(read.bitmap.Format, 0u);
}

TEST(TgaReader, RejectionsAndTheirMessages)
{
    struct CASE {
        TESTS::TGA_IMAGE tga;
        const char* message;
    };
    // Copies a base image and applies one tweak, so each rejection differs from a plain header in
    // a single field.
    auto with = [](TESTS::TGA_IMAGE tga, auto change) {
        change(tga);
        return tga;
    };
    // Each header is wrong in one way: the depth does not suit the image type, the descriptor
    // claims attribute bits the depth cannot hold, a paletted type has no map, or the map entries
    // are 8 bits. The pixel data is left empty because the reader refuses from the header alone.
    const CASE cases[] = {
        {Tga(1, 24, 2, 2, {}), "a.tga: invalid true color (24 bit) TGA image type\n"},
        {Tga(3, 32, 2, 2, {}), "a.tga: invalid true color (32 bit) TGA image type\n"},
        {Tga(3, 16, 2, 2, {}), "a.tga: invalid high color TGA image type\n"},
        {Tga(2, 8, 2, 2, {}), "a.tga: unsupported TGA image type\n"},
        {Tga(2, 15, 2, 2, {}), "a.tga: unsupported TGA file color depth (15)\n"},
        {with(Tga(2, 24, 2, 2, {}), [](auto& t) { t.descriptor = 0x01; }), "a.tga: unsupported true color TGA file\n"},
        {with(Tga(2, 16, 2, 2, {}), [](auto& t) { t.descriptor = 0x08; }), "a.tga: unsupported high color TGA file\n"},
        {with(Tga(1, 8, 2, 2, {}), [](auto& t) { t.descriptor = 0x02; }),
         "a.tga: unsupported paletted/grayscale TGA file\n"},
        {Tga(1, 8, 2, 2, {}), "a.tga: invalid paletted TGA file\n"},
        {with(Tga(1, 8, 2, 2, {}), [](auto& t) { t.mapEntrySize = 8; t.colourMap = {1}; }),
         "a.tga: invalid TGA palette format\n"},
    };
    for (const CASE& c : cases) {
        TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", TESTS::WriteTga(c.tga));
        EXPECT_FALSE(read.result) << c.message;
        EXPECT_THAT(read.log, HasSubstr(c.message));
        // The whole header is checked before anything is allocated: no record at all.
        EXPECT_EQ(read.bitmap.Format, 0u) << c.message;
        // Zero capacity shows the pixel vector was never reserved, not merely emptied after a
        // failed read.
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u) << c.message;
    }
}

TEST(TgaReader, ImpossibleSizesAreRefusedBeforeAllocating)
{
    // Both sides at their maximum, a zero width, a zero height and a very wide but short image;
    // each is refused with a dx/dy message and no pixel storage is reserved.
    for (auto size : {std::pair<uint16_t, uint16_t>{65535, 65535}, {0, 4}, {4, 0}, {16385, 2}}) {
        TESTS::READ_RESULT read = TESTS::ReadAs("a.tga", TESTS::WriteTga(Tga(2, 24, size.first, size.second, {})));
        EXPECT_FALSE(read.result);
        EXPECT_THAT(read.log, HasSubstr("a.tga: invalid TGA file (dx="));
        EXPECT_EQ(read.bitmap.Format, 0u);
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u);
    }
    // Ten bytes cannot hold the 18-byte header, which is reported as truncation rather than as an
    // invalid file.
    TESTS::READ_RESULT shortHeader = TESTS::ReadAs("a.tga", std::vector<uint8_t>(10, 2));
    EXPECT_FALSE(shortHeader.result);
    EXPECT_THAT(shortHeader.log, HasSubstr("a.tga: TGA file is truncated\n"));
}
