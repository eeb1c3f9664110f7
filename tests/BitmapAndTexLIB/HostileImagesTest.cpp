// Files of a few bytes that declare the largest images: each reader refuses them before it
// allocates anything (the record stays without storage, so nothing of the declared size was
// ever asked for), while compact and damaged pictures of real data still decode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReaderTesting.h"
#include "support/ImageWriters.h"

using testing::HasSubstr;

namespace {

constexpr uint16_t SIDE = 16384;

struct HOSTILE_FILE {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
};

std::vector<HOSTILE_FILE> HostileFiles()
{
    std::vector<HOSTILE_FILE> files;
    TESTS::BMP_IMAGE bmp; // a header without rows
    bmp.width = SIDE;
    bmp.height = SIDE;
    files.push_back({"rgb.bmp", TESTS::WriteBmp(bmp), "rgb.bmp: invalid BMP file (dx=16384 dy=16384)\n"});
    bmp.bitCount = 8;
    bmp.palette = {0x102030};
    files.push_back({"indexed.bmp", TESTS::WriteBmp(bmp), "indexed.bmp: invalid BMP file (dx=16384 dy=16384)\n"});

    TESTS::TGA_IMAGE tga;
    tga.width = SIDE;
    tga.height = SIDE;
    tga.pixels = {0x112233};
    files.push_back({"raw.tga", TESTS::WriteTga(tga), "raw.tga: invalid TGA file (dx=16384 dy=16384)\n"});
    tga.imageType = 10;
    tga.pixels.assign(100000, 0x112233); // 782 packets of 128 pixels
    files.push_back({"rle.tga", TESTS::WriteTga(tga), "rle.tga: invalid TGA file (dx=16384 dy=16384)\n"});

    TESTS::GIF_IMAGE gif;
    gif.width = SIDE;
    gif.height = SIDE;
    gif.globalPalette = {0, 0xFFFFFF};
    gif.minCodeSize = 2;
    gif.indices.assign(200000, 1);
    files.push_back({"huge.gif", TESTS::WriteGif(gif), "huge.gif: invalid GIF file (dx=16384 dy=16384)\n"});

    for (bool progressive : {true, false}) {
        std::vector<uint8_t> jpeg =
            TESTS::WriteJpeg(16, 16, TESTS::JPEG_COLOURS::RGB, std::vector<uint8_t>(16 * 16 * 3, 90), 90, progressive);
        TESTS::PatchJpegSize(jpeg, SIDE, SIDE);
        files.push_back(
            {progressive ? "progressive.jpg" : "baseline.jpg", jpeg, "jpg: invalid JPEG file (dx=16384 dy=16384)\n"});
    }

    std::vector<uint8_t> png = TESTS::WritePngOfPixels(2, 2, TESTS::TestPicture(2, 2), true);
    TESTS::PatchPngSize(png, SIDE, SIDE);
    files.push_back({"huge.png", png, "huge.png: png: too little image data for the image size"});
    return files;
}

} // namespace

TEST(HostileImages, HugeSizesFromFewBytesAreRefusedBeforeAllocating)
{
    for (const HOSTILE_FILE& file : HostileFiles()) {
        TESTS::READ_RESULT read = TESTS::ReadAs(file.name, file.bytes);
        EXPECT_FALSE(read.result) << file.name;
        EXPECT_THAT(read.log, HasSubstr(file.line)) << file.name;
        EXPECT_EQ(read.bitmap.Format, 0u) << file.name;
        EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u) << file.name;
    }
}

// The bounds are the formats' own: pictures that compress as far as the format allows pass.
TEST(HostileImages, CompactPicturesStillDecode)
{
    const uint32_t side = 1024;
    TESTS::TGA_IMAGE tga; // packets of 128 pixels, the most a run can hold
    tga.imageType = 10;
    tga.width = side;
    tga.height = side;
    tga.pixels.assign(side * side, 0x445566);
    TESTS::GIF_IMAGE gif;
    gif.width = side;
    gif.height = side;
    gif.globalPalette = {0, 0x445566};
    gif.indices.assign(side * side, 1);
    TESTS::PNG_IMAGE png;
    png.width = side;
    png.height = side;
    png.colorType = 0;
    png.samples.assign(side * side, 0x55);
    png.compressionLevel = 9;
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"flat.tga", TESTS::WriteTga(tga)},
        {"flat.gif", TESTS::WriteGif(gif)},
        {"flat.png", TESTS::WritePng(png)},
        {"flat.jpg",
         TESTS::WriteJpeg(side, side, TESTS::JPEG_COLOURS::GREY, std::vector<uint8_t>(side * side, 0x55), 50)},
    };
    for (const auto& [name, bytes] : files) {
        TESTS::READ_RESULT read = TESTS::ReadAs(name, bytes);
        EXPECT_TRUE(read.result) << name << " of " << bytes.size() << " bytes: " << read.log;
        EXPECT_EQ(read.bitmap.Width, side) << name;
    }
}

// A damaged copy of an uncompressed picture shows the rows it holds while it holds at least
// half of them; with fewer it cannot be the picture its header announces.
TEST(HostileImages, UncompressedFilesMayLackUpToHalfTheirRows)
{
    const std::vector<uint32_t> picture = TESTS::TestPicture(4, 4);
    TESTS::BMP_IMAGE bmp;
    bmp.width = 4;
    bmp.height = 4;
    bmp.pixels = picture;
    TESTS::TGA_IMAGE tga;
    tga.width = 4;
    tga.height = 4;
    tga.pixels = picture;
    struct CASE {
        const char* name;
        std::vector<uint8_t> file;
        size_t header;
    };
    const CASE cases[] = {{"a.bmp", TESTS::WriteBmp(bmp), 54}, {"a.tga", TESTS::WriteTga(tga), 18}};
    for (const CASE& c : cases) {
        const size_t rowBytes = 12; // 4 pixels of 3 bytes, no padding needed
        for (size_t rows : {2, 1}) {
            std::vector<uint8_t> cut(c.file.begin(), c.file.begin() + c.header + rows * rowBytes);
            TESTS::READ_RESULT read = TESTS::ReadAs(c.name, cut);
            EXPECT_FALSE(read.result) << c.name << " " << rows;
            if (rows == 2) {
                // Stored bottom-up: the bottom two rows are there, the top two stay zero.
                const std::vector<uint32_t> pixels = TESTS::PixelsOf(read.bitmap);
                ASSERT_EQ(pixels.size(), 16u) << c.name;
                EXPECT_EQ(pixels[0], 0u) << c.name;
                EXPECT_EQ(pixels[15], 0xFF000000 | picture[15]) << c.name;
            } else {
                EXPECT_THAT(read.log, HasSubstr("invalid")) << c.name;
                EXPECT_EQ(read.bitmap.Pixels.capacity(), 0u) << c.name;
            }
        }
    }
}
