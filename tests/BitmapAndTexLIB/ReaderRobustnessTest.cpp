// Every prefix and many damaged copies of a valid file of each format: each read must end
// cleanly (under AddressSanitizer in the sanitizer build) and leave a record that keeps its
// promise: a format means Width x Height pixel words.
#include <gtest/gtest.h>

#include "BitmapAndTexLIB/ReadBitmap.h"
#include "ReaderTesting.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace {

struct SAMPLE {
    const char* name;
    std::vector<uint8_t> file;
};

std::vector<SAMPLE> Samples()
{
    std::vector<SAMPLE> samples;
    const std::vector<uint32_t> picture = TESTS::TestPicture(13, 7);

    TESTS::BMP_IMAGE bmp;
    bmp.width = 13;
    bmp.height = 7;
    bmp.pixels = picture;
    samples.push_back({"rgb.bmp", TESTS::WriteBmp(bmp)});
    bmp.bitCount = 8;
    bmp.palette = {0x112233, 0x445566};
    for (uint32_t& p : bmp.pixels)
        p &= 0xFF;  // indices beyond the palette's two entries too
    samples.push_back({"indexed.bmp", TESTS::WriteBmp(bmp)});

    TESTS::GIF_IMAGE gif;
    gif.width = 13;
    gif.height = 7;
    gif.globalPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    gif.minCodeSize = 3;
    gif.subBlockSize = 17;
    for (uint32_t p : picture)
        gif.indices.push_back(uint8_t(p % 5));
    gif.extensions.push_back({0xFE, std::vector<uint8_t>(30, 'c'), 7});
    samples.push_back({"plain.gif", TESTS::WriteGif(gif)});
    gif.interlaced = true;
    samples.push_back({"interlaced.gif", TESTS::WriteGif(gif)});

    TESTS::TGA_IMAGE tga;
    tga.imageType = 10;
    tga.depth = 32;
    tga.width = 13;
    tga.height = 7;
    tga.pixels = picture;
    for (size_t i = 0; i < 30; ++i)
        tga.pixels[i] = 0x80FF8000;  // runs for the packets
    samples.push_back({"rle.tga", TESTS::WriteTga(tga)});
    tga.imageType = 9;
    tga.depth = 8;
    tga.mapFirst = 3;
    tga.mapEntrySize = 24;
    tga.colourMap = {0x010101, 0x020202, 0x030303};
    for (uint32_t& p : tga.pixels)
        p &= 7;
    samples.push_back({"indexed.tga", TESTS::WriteTga(tga)});

    samples.push_back({"rgb.jpg", TESTS::WriteJpeg(13, 7, TESTS::JPEG_COLOURS::RGB, TESTS::RgbSamplesOf(picture))});
    samples.push_back(
        {"progressive.jpg", TESTS::WriteJpeg(13, 7, TESTS::JPEG_COLOURS::RGB, TESTS::RgbSamplesOf(picture), 80, true)});

    samples.push_back({"rgba.png", TESTS::WritePngOfPixels(13, 7, picture, true)});
    TESTS::PNG_IMAGE png;
    png.width = 13;
    png.height = 7;
    png.colorType = 3;
    png.bitDepth = 2;
    png.interlaced = true;
    png.palette = {0x102030, 0x405060, 0x708090};
    png.paletteAlpha = {0x40};
    for (uint32_t p : picture)
        png.samples.push_back(uint16_t(p & 3));
    samples.push_back({"indexed.png", TESTS::WritePng(png)});
    return samples;
}

void ExpectWholeRecord(const BITMAP_STORAGE& bitmap, const std::string& what)
{
    if (bitmap.Format != 0)
        EXPECT_EQ(bitmap.Pixels.size(), uint64_t(bitmap.Width) * bitmap.Height * 4) << what;
    else
        EXPECT_TRUE(bitmap.Pixels.empty()) << what;
}

uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

TEST(ReaderRobustness, EveryPrefixOfEveryFormat)
{
    for (const SAMPLE& sample : Samples()) {
        ASSERT_TRUE(TESTS::ReadAs(sample.name, sample.file).result) << sample.name;
        for (size_t length = 0; length < sample.file.size(); ++length) {
            std::vector<uint8_t> prefix(sample.file.begin(), sample.file.begin() + length);
            TESTS::READ_RESULT read = TESTS::ReadAs(sample.name, prefix);
            ExpectWholeRecord(read.bitmap, std::string(sample.name) + " cut at " + std::to_string(length));
        }
    }
}

TEST(ReaderRobustness, DamagedBytesInEveryFormat)
{
    uint32_t state = 2024;
    for (const SAMPLE& sample : Samples()) {
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> damaged = sample.file;
            const int flips = 1 + int(NextRandom(state) % 3);
            for (int i = 0; i < flips; ++i)
                damaged[NextRandom(state) % damaged.size()] ^= uint8_t(1 + NextRandom(state) % 255);
            TESTS::READ_RESULT read = TESTS::ReadAs(sample.name, damaged);
            ExpectWholeRecord(read.bitmap, std::string(sample.name) + " round " + std::to_string(round));
        }
    }
}

TEST(ReaderRobustness, DamagedDdsFilesThroughReadBitmap)
{
    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
    root.OpenPackage(folder / "show.qsx");
    // 13 x 13 DXT5 with three levels: 16, 4 and 1 blocks.
    std::vector<uint8_t> data((16 + 4 + 1) * 16, 0x5A);
    const std::vector<uint8_t> file = TESTS::WriteDds(TESTS::DdsOfFourCC("DXT5", 13, 13, 3, data));
    BITMAP_STORAGE whole;
    folder.WriteFile("t.dds", file);
    ASSERT_TRUE(ReadBitmap("t.dds", whole, root));
    EXPECT_EQ(whole.Width, 13u);
    uint32_t state = 77;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> damaged = file;
        if (round % 2 == 0)
            damaged.resize(NextRandom(state) % file.size());
        else
            damaged[NextRandom(state) % 128] ^= uint8_t(1 << (NextRandom(state) % 8));
        folder.WriteFile("t.dds", damaged);
        BITMAP_STORAGE out;
        TESTS::FATAL_CAPTURE capture;
        try {
            ReadBitmap("t.dds", out, root);
            ExpectWholeRecord(out, "round " + std::to_string(round));
        } catch (const CORE::FatalError&) {
            EXPECT_EQ(capture.Last().message, "t.dds: cant open file,3");
        }
    }
}
