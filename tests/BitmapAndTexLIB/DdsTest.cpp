/*
 * Tests LoadDDSFile and the DXT decoders. The DdsFile fixture writes each file built by
 * TESTS::WriteDds, from DdsOfFourCC or DdsOfMasks, into a temporary folder, loads it by name
 * through a VFS root, and collects every output with the captured log. Loader tests check reported
 * formats, data sizes for mip chains and cube maps, rejection messages, and which outputs a failed
 * load has already written. Decoder tests trace colour and alpha palettes, whole and clipped
 * blocks, surface descriptors, and the fatal assertion for formats that are not DXT.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"
#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "ReaderTesting.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

using namespace RENDER;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Everything LoadDDSFile writes, from a file written beside an (absent) package.
struct DDS_LOAD {
    // Starting values let a failing load show which outputs it had already written.
    bool result = false;
    uint32_t type = 0;
    TFMT format = TFMT_UNKNOWN;
    uint32_t width = 0, height = 0, depth = 0, mips = 0;
    std::vector<uint8_t> data;
    bool alpha = false;
    std::string log;
};

class DdsFile : public testing::Test {
protected:
    // The root opens the package path once, before any Load, and each load then resolves "tex.dds"
    // through it.
    DdsFile() { root.OpenPackage(folder / "show.qsx"); }

    // Overwrites tex.dds on every call, so one test can load several files; the log covers this
    // call only.
    DDS_LOAD Load(const std::vector<uint8_t>& file)
    {
        folder.WriteFile("tex.dds", file);
        DDS_LOAD load;
        TESTS::LOG_CAPTURE log;
        load.result = LoadDDSFile("tex.dds", load.type, load.format, load.width, load.height, load.depth, load.mips,
                                  load.data, root, load.alpha);
        load.log = log.Text();
        return load;
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
};

TESTS::DDS_IMAGE Cube(const char* fourCC, uint32_t width, uint32_t height, uint32_t mips, size_t dataSize)
{
    // Adds the flags that make LoadDDSFile read six faces, as the 6 * 5488 data size below shows.
    TESTS::DDS_IMAGE dds = TESTS::DdsOfFourCC(fourCC, width, height, mips, std::vector<uint8_t>(dataSize, 0x11));
    dds.caps |= 0x8;
    dds.caps2 = 0xFE00;
    return dds;
}

// One DXT1 colour block.
std::vector<uint8_t> Dxt1Block(uint16_t c0, uint16_t c1, std::vector<uint8_t> rowIndices)
{
    // Both colours are stored little-endian, followed by one index byte per row.
    std::vector<uint8_t> block = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8)};
    block.insert(block.end(), rowIndices.begin(), rowIndices.end());
    return block;
}

} // namespace

TEST_F(DdsFile, DataSizesOfMipChainsAndCubeMaps)
{
    // 43704 is the 256x256, 9-level DXT1 chain worked out in the GetMipChainSize test; the 10
    // extra bytes sit past it.
    DDS_LOAD dxt1 = Load(TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 256, 256, 9, std::vector<uint8_t>(43704 + 10, 7))));
    EXPECT_TRUE(dxt1.result) << dxt1.log;
    EXPECT_EQ(dxt1.type, 2u);
    EXPECT_EQ(dxt1.format, TFMT_DXT1);
    EXPECT_EQ(dxt1.width, 256u);
    EXPECT_EQ(dxt1.mips, 9u);
    EXPECT_FALSE(dxt1.alpha);
    EXPECT_EQ(dxt1.data.size(), 43704u);  // bytes beyond the levels are ignored

    // 32928 = 6 * 5488: exactly six faces of the 64x64, 7-level DXT5 chain.
    DDS_LOAD cube = Load(TESTS::WriteDds(Cube("DXT5", 64, 64, 7, 32928)));
    EXPECT_TRUE(cube.result) << cube.log;
    EXPECT_EQ(cube.type, 12u);
    EXPECT_EQ(cube.format, TFMT_DXT5);
    EXPECT_TRUE(cube.alpha);
    EXPECT_EQ(cube.data.size(), 6u * 5488);

    // A mip count of 0 is loaded as one level; 8x8 DXT3 is 2x2 blocks of 16 bytes, 64 in all.
    DDS_LOAD oneLevel = Load(TESTS::WriteDds(TESTS::DdsOfFourCC("DXT3", 8, 8, 0, std::vector<uint8_t>(64, 1))));
    EXPECT_TRUE(oneLevel.result);
    EXPECT_EQ(oneLevel.mips, 1u);
    EXPECT_EQ(oneLevel.data.size(), 64u);
    EXPECT_FALSE(oneLevel.alpha);
}

TEST_F(DdsFile, FormatsFromMasks)
{
    struct CASE {
        uint32_t bitCount, red, green, blue, alpha;
        TFMT format;
        bool alphaFlag;
    };
    const CASE cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0, TFMT_X8R8G8B8, false},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, TFMT_A8R8G8B8, true},
        {16, 0xF800, 0x7E0, 0x1F, 0, TFMT_R5G6B5, false},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, TFMT_A1R5G5B5, true},
        {16, 0x7C00, 0x3E0, 0x1F, 0, TFMT_X1R5G5B5, false},
        {16, 0xF00, 0xF0, 0xF, 0xF000, TFMT_A4R4G4B4, true},
    };
    for (const CASE& c : cases) {
        DDS_LOAD load = Load(TESTS::WriteDds(
            TESTS::DdsOfMasks(c.bitCount, c.red, c.green, c.blue, c.alpha, 2, 2, std::vector<uint8_t>(16, 0))));
        EXPECT_TRUE(load.result) << load.log;
        EXPECT_EQ(load.format, c.format);
        EXPECT_EQ(load.alpha, c.alphaFlag);
        // A 2x2 level holds 4 pixels at bitCount / 8 bytes each: 16 bytes for 32-bit, 8 for
        // 16-bit, so a 16-bit file uses only half of the 16 bytes supplied.
        EXPECT_EQ(load.data.size(), c.bitCount / 8 * 4u);
    }
}

TEST_F(DdsFile, RejectionsAndTheirMessages)
{
    struct CASE {
        const char* what;
        TESTS::DDS_IMAGE dds;
        const char* message;
    };
    auto with = [](TESTS::DDS_IMAGE dds, auto change) {
        change(dds);
        return dds;
    };
    // 4x4 DXT1 with one level is exactly one 8-byte block, so each case below differs from a load
    // that succeeds.
    const TESTS::DDS_IMAGE valid = TESTS::DdsOfFourCC("DXT1", 4, 4, 1, std::vector<uint8_t>(8, 0));
    const CASE cases[] = {
        {"header size", with(valid, [](auto& d) { d.headerSize = 100; }), " not DDS file: header size is not 124 (0x7C)\n"},
        {"format size", with(valid, [](auto& d) { d.formatSize = 24; }),
         " not DDS file: unknown pixel format structure size (not 32)\n"},
        {"texture cap", with(valid, [](auto& d) { d.caps = 0; }), " not DDS file: flag DDSCAPS_TEXTURE is clear\n"},
        {"DXT2", with(valid, [](auto& d) { d.fourCC = TESTS::FourCCOf("DXT2"); }), " DDS error: unknown RGB format\n"},
        {"24 bit", TESTS::DdsOfMasks(24, 0xFF0000, 0xFF00, 0xFF, 0, 4, 4, {}), " DDS error: unknown RGB format\n"},
        {"14 levels", with(valid, [](auto& d) { d.mipMapCount = 14; }), "DDS error: miplevels >13\n"},
        {"huge level count", with(valid, [](auto& d) { d.mipMapCount = 0xFFFFFFFF; }), "DDS error: miplevels >13\n"},
        {"cube of two sizes", Cube("DXT1", 128, 64, 1, 0), "DDS error: Width != Height in cubemap (128 x 64)\n"},
        {"volume", with(valid, [](auto& d) { d.flags |= 0x800000; d.depth = 4; d.caps |= 0x8; d.caps2 = 0x200000; }),
         " DDS error: volume textures are not supported\n"},
        {"too short", with(valid, [](auto& d) { d.data.resize(7); }), "DDS error: too short file (8 bytes of data expected)\n"},
        {"65535 square", TESTS::DdsOfFourCC("DXT1", 65535, 65535, 1, {}), "DDS error: invalid size (65535 x 65535)\n"},
        {"zero width", TESTS::DdsOfFourCC("DXT1", 0, 4, 1, {}), "DDS error: invalid size (0 x 4)\n"},
    };
    for (const CASE& c : cases) {
        DDS_LOAD load = Load(TESTS::WriteDds(c.dds));
        EXPECT_FALSE(load.result) << c.what;
        EXPECT_THAT(load.log, HasSubstr(c.message)) << c.what;
        // Nothing is allocated for data the file does not hold.
        EXPECT_TRUE(load.data.empty()) << c.what;
    }

    // Files that are no DDS at all are refused silently.
    for (const std::vector<uint8_t>& file : {std::vector<uint8_t>(), std::vector<uint8_t>(127, 0),
                                             std::vector<uint8_t>(200, 'D')}) {
        DDS_LOAD load = Load(file);
        EXPECT_FALSE(load.result);
        EXPECT_EQ(load.log, "");
        EXPECT_EQ(load.format, TFMT_UNKNOWN);
    }
    DDS_LOAD missing;
    // A name that does not exist fails as well.
    EXPECT_FALSE(LoadDDSFile("none.dds", missing.type, missing.format, missing.width, missing.height, missing.depth,
                             missing.mips, missing.data, root, missing.alpha));
}

TEST_F(DdsFile, RejectedFilesKeepWhatWasReadSoFar)
{
    // The 32x16 cube fails after format, width and mips have been filled in, and before type is
    // set, so type keeps its starting 0.
    DDS_LOAD cube = Load(TESTS::WriteDds(Cube("DXT5", 32, 16, 3, 0)));
    EXPECT_EQ(cube.format, TFMT_DXT5);
    EXPECT_EQ(cube.width, 32u);
    EXPECT_EQ(cube.mips, 3u);
    EXPECT_EQ(cube.type, 0u);

    // 8x8 DXT1 needs 2x2 blocks of 8 bytes, 32 in all; with 31 present the load fails, but type is
    // already set.
    DDS_LOAD cut = Load(TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 8, 8, 1, std::vector<uint8_t>(31, 0))));
    EXPECT_EQ(cut.type, 2u);
    EXPECT_EQ(cut.format, TFMT_DXT1);
    EXPECT_EQ(cut.height, 8u);
}

TEST(DxtDecode, ColourPalettes)
{
    uint32_t colours[4];
    std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, {0, 0, 0, 0});  // red over blue
    DxtColourPalette(block.data(), colours);
    // 0xF800 is full red and 0x001F full blue. Entries 2 and 3 mix them two thirds to one third: 2
    // * 255 / 3 = 170 = 0xAA and 85 = 0x55. No alpha byte is set.
    EXPECT_THAT(colours, ElementsAre(0xFF0000u, 0x0000FFu, 0xAA0055u, 0x5500AAu));

    block = Dxt1Block(0x001F, 0xF800, {0, 0, 0, 0});  // c0 <= c1: midpoint and magenta
    DxtColourPalette(block.data(), colours);
    // With c0 <= c1, entry 2 is the midpoint, 255 / 2 rounded down to 0x7F, and entry 3 is
    // 0xFF00FF.
    EXPECT_THAT(colours, ElementsAre(0x0000FFu, 0xFF0000u, 0x7F007Fu, 0xFF00FFu));
}

TEST(DxtDecode, AlphaPalettes)
{
    uint8_t alphas[8];
    const uint8_t falling[8] = {255, 0};
    // When a0 > a1, six steps lie between them, each rounded: 6 * 255 / 7 = 218.6 gives 219, and 5
    // * 255 / 7 = 182.1 gives 182.
    DxtAlphaPalette(falling, alphas);
    EXPECT_THAT(alphas, ElementsAre(255, 0, 219, 182, 146, 109, 73, 36));
    const uint8_t rising[8] = {0, 255};
    // When a0 <= a1, four steps of 255 / 5 = 51 lie between them, and the last two entries are 0
    // and 255.
    DxtAlphaPalette(rising, alphas);
    EXPECT_THAT(alphas, ElementsAre(0, 255, 51, 102, 153, 204, 0, 255));
}

TEST(DxtDecode, Dxt1BlocksAreOpaque)
{
    TFMT format = TFMT_UNKNOWN;
    uint32_t mips = 0;
    std::vector<uint8_t> pixels;
    // The mip count passed in comes back unchanged. Colour 0xFFFF with index 0 everywhere gives 16
    // white words, 64 bytes.
    DecodeDXTToARGB(4, 4, TFMT_DXT1, 3, Dxt1Block(0xFFFF, 0x0000, {0, 0, 0, 0}), format, mips, pixels);
    EXPECT_EQ(format, TFMT_X8R8G8B8);
    EXPECT_EQ(mips, 3u);
    ASSERT_EQ(pixels.size(), 64u);
    BITMAP_STORAGE bitmap;
    bitmap.Pixels = pixels;
    EXPECT_EQ(TESTS::PixelsOf(bitmap), std::vector<uint32_t>(16, 0xFFFFFFFF));

    // The transparent texel of DXT1 comes out as opaque magenta.
    pixels.clear();
    // Equal colours select the c0 <= c1 palette, and 0xFF index bytes choose entry 3 for every
    // texel.
    DecodeDXTToARGB(4, 4, TFMT_DXT1, 1, Dxt1Block(0, 0, {0xFF, 0xFF, 0xFF, 0xFF}), format, mips, pixels);
    bitmap.Pixels = pixels;
    EXPECT_EQ(TESTS::PixelsOf(bitmap), std::vector<uint32_t>(16, 0xFFFF00FF));
}

TEST(DxtDecode, ExplicitAndInterpolatedAlpha)
{
    // DXT3: row 0 nibbles 15, 1, 0, 8; the other rows 0.
    std::vector<uint8_t> dxt3 = {0x1F, 0x80, 0, 0, 0, 0, 0, 0};
    // Each nibble is scaled by 17: 15 gives 0xFF, 1 gives 0x11 and 8 gives 0x88. words[4] starts
    // row 1, whose nibbles are 0.
    std::vector<uint8_t> colour = Dxt1Block(0xFFFF, 0xFFFF, {0, 0, 0, 0});
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    TFMT format = TFMT_UNKNOWN;
    uint32_t mips = 0;
    std::vector<uint8_t> pixels;
    DecodeDXTToARGB(4, 4, TFMT_DXT3, 1, dxt3, format, mips, pixels);
    EXPECT_EQ(format, TFMT_A8R8G8B8);
    BITMAP_STORAGE bitmap;
    bitmap.Pixels = pixels;
    std::vector<uint32_t> words = TESTS::PixelsOf(bitmap);
    EXPECT_THAT(std::vector<uint32_t>(words.begin(), words.begin() + 5),
                ElementsAre(0xFFFFFFFF, 0x11FFFFFF, 0x00FFFFFF, 0x88FFFFFF, 0x00FFFFFF));

    // DXT5: a0 255, a1 0; pixel indices 0, 1, 2, ... 7 on rows 0 and 1, then 7 everywhere.
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i)
        indices |= uint64_t(i < 8 ? i : 7) << (3 * i);
    std::vector<uint8_t> dxt5 = {255, 0};
    for (int i = 0; i < 6; ++i)
        dxt5.push_back(uint8_t(indices >> (8 * i)));
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());
    pixels.clear();
    DecodeDXTToARGB(4, 4, TFMT_DXT5, 1, dxt5, format, mips, pixels);
    EXPECT_EQ(format, TFMT_A8R8G8B8);
    bitmap.Pixels = pixels;
    words = TESTS::PixelsOf(bitmap);
    std::vector<uint32_t> alphas;
    for (uint32_t w : words)
        alphas.push_back(w >> 24);
    // Indices 0 to 7 give the falling palette traced in AlphaPalettes; every later texel uses
    // index 7, which is 36.
    EXPECT_THAT(alphas, ElementsAre(255, 0, 219, 182, 146, 109, 73, 36, 36, 36, 36, 36, 36, 36, 36, 36));
    EXPECT_EQ(words[0] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DxtDecode, PartialBlocksWriteOnlyInsideTheImage)
{
    // 2 x 2 from one block whose rows use indices 0 1 2 3 and 1 0 3 2.
    std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, {0xE4, 0xB1, 0xE4, 0xE4});
    TFMT format;
    uint32_t mips;
    std::vector<uint8_t> pixels;
    DecodeDXTToARGB(2, 2, TFMT_DXT1, 1, block, format, mips, pixels);
    BITMAP_STORAGE bitmap;
    bitmap.Pixels = pixels;
    EXPECT_THAT(TESTS::PixelsOf(bitmap), ElementsAre(0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000));

    // 5 x 5: four blocks, the right and bottom ones clipped to one column and one row.
    std::vector<uint8_t> data;
    // A 5x5 image takes 2x2 blocks in row order: red, green, blue, white. Word 4 lies in the green
    // block, word 20 in the blue one and word 24 in the white one.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (uint16_t c : colours) {
        std::vector<uint8_t> b = Dxt1Block(c, c, {0, 0, 0, 0});
        data.insert(data.end(), b.begin(), b.end());
    }
    pixels.clear();
    DecodeDXTToARGB(5, 5, TFMT_DXT1, 1, data, format, mips, pixels);
    ASSERT_EQ(pixels.size(), 100u);
    bitmap.Pixels = pixels;
    std::vector<uint32_t> words = TESTS::PixelsOf(bitmap);
    EXPECT_EQ(words[0], 0xFFFF0000u);
    EXPECT_EQ(words[4], 0xFF00FF00u);
    EXPECT_EQ(words[4 * 5], 0xFF0000FFu);
    EXPECT_EQ(words[24], 0xFFFFFFFFu);
}

TEST(DxtDecode, SurfaceDescriptors)
{
    std::vector<uint8_t> block = Dxt1Block(0xFFFF, 0, {0, 0, 0, 0});
    DXT_SURFACE_DESC in;
    in.dwSize = 108;
    in.dwWidth = 3;
    in.dwHeight = 2;
    in.lpSurface = block.data();
    in.ddpfPixelFormat.dwFlags = 0x4;
    in.ddpfPixelFormat.dwFourCC = MakeFourCC('D', 'X', 'T', '1');
    // 3 * 2 pixels at four bytes each is 24 bytes.
    EXPECT_EQ(DxtDecodedSize(in), 24u);
    std::vector<uint8_t> target(24, 0xAB);
    DXT_SURFACE_DESC out;
    DxtDecodeSurface(in, out, target.data());
    EXPECT_EQ(out.dwFlags, 0x180Eu);
    EXPECT_EQ(out.dwWidth, 3u);
    // The pitch is 3 pixels * 4 bytes.
    EXPECT_EQ(out.lPitch, 12);
    EXPECT_EQ(out.lpSurface, target.data());
    EXPECT_EQ(out.ddpfPixelFormat.dwFlags, 0x41u);
    EXPECT_EQ(out.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(out.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
    // DXT1 keeps the alpha bytes the destination held.
    EXPECT_EQ(target[3], 0xAB);
    // Colour 0xFFFF decodes to white, and blue is its first byte.
    EXPECT_EQ(target[0], 0xFF);
}

TEST(DxtDecode, OtherFormatsAreABrokenAssumption)
{
    TFMT format;
    uint32_t mips;
    std::vector<uint8_t> pixels;
    // A format that is not DXT reaches the decoder's fatal assertion.
    EXPECT_EQ(TESTS::ExpectFatal([&] {
                  DecodeDXTToARGB(4, 4, TFMT_A8R8G8B8, 1, std::vector<uint8_t>(64), format, mips, pixels);
              }),
              "Assertion failed (0)");
}
