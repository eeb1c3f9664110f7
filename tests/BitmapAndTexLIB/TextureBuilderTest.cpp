/*
 * Tests BuildTexture end to end. Each test writes image files into a temporary folder, builds a
 * texture from a key string through the fixture, and checks the resulting TEXTURE_IMAGE's format,
 * level count, data size, sides and texels, and where it matters the captured log or fatal
 * message. The fixture resets the three quality settings in its constructor and destructor, so
 * every test starts at quality 2 with limits 512 and 1024. Helpers compute expected DXT chain
 * sizes and copy leading words out of the built data for comparison.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "BitmapAndTexLIB/TextureKey.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

using testing::HasSubstr;

namespace {

// DXT bytes of a chain: whole 4 x 4 blocks per level.
uint64_t DxtChainBytes(uint32_t w, uint32_t h, uint32_t levels, uint32_t blockBytes)
{
    // Each level is rounded up to whole 4 x 4 blocks, and each side halves down to no less than 1.
    // For 64 x 32 over 7 levels the block counts are 128, 32, 8, 2, 1, 1 and 1, so DXT1 takes 173
    // x 8 = 1384 bytes.
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < levels; ++i, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
        bytes += uint64_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
    return bytes;
}

// The first `count` words of the texture's data (its top level when uncompressed).
std::vector<uint32_t> Words(const TEXTURE_IMAGE& image, size_t count)
{
    std::vector<uint32_t> words(count);
    // A texture with fewer bytes than asked for leaves the words at 0, so a wrong size fails the
    // comparisons instead of reading past the data.
    if (image.Data.size() >= count * 4)
        std::memcpy(words.data(), image.Data.data(), count * 4);
    return words;
}

std::vector<uint32_t> Flat(uint32_t w, uint32_t h, uint32_t value)
{
    return std::vector<uint32_t>(size_t(w) * h, value);
}

// Image files on disk beside a package that does not exist, so the VFS reads them from the
// folder; the builder's quality settings back at their start values around every test.
class TextureBuilder : public testing::Test {
protected:
    TextureBuilder()
    {
        ResetQuality();
        root.OpenPackage(folder / "show.qsx");
    }
    ~TextureBuilder() override { ResetQuality(); }

    // The setters are free functions whose values outlive one fixture, so both the constructor and
    // the destructor call this.
    static void ResetQuality()
    {
        SetTextureQuality(2);
        SetQualityLowTexSizeLim(512);
        SetQualityMiddleTexSizeLim(1024);
    }

    // A 24-bit BMP (the readers give X8R8G8B8).
    void Bmp(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        TESTS::BMP_IMAGE bmp;
        bmp.width = int32_t(w);
        bmp.height = int32_t(h);
        // 24 bits per pixel store no alpha byte; the tests pass words such as 0x123456, and the
        // built colour then has alpha 0xFF.
        bmp.bitCount = 24;
        bmp.pixels = pixels;
        folder.WriteFile(name, TESTS::WriteBmp(bmp));
    }
    // An RGBA PNG (A8R8G8B8).
    void Png(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        folder.WriteFile(name, TESTS::WritePngOfPixels(w, h, pixels, true));
    }

    std::unique_ptr<TEXTURE_IMAGE> Build(const std::string& key, bool skipBleed = false)
    {
        // Bleeding runs unless a test passes true.
        return BuildTexture(key, skipBleed, root);
    }
    // The build with its log; the capture ends before the caller checks anything, so that
    // failure messages reach the test output.
    std::unique_ptr<TEXTURE_IMAGE> BuildLogged(const std::string& key, std::string& log)
    {
        TESTS::LOG_CAPTURE capture;
        std::unique_ptr<TEXTURE_IMAGE> image = Build(key);
        log = capture.Text();
        return image;
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
};

TEST_F(TextureBuilder, FormatsFollowPackingRecipeAndFile)
{
    Bmp("opaque.bmp", 64, 32, TESTS::TestPicture(64, 32));
    Png("alpha.png", 64, 32, TESTS::TestPicture(64, 32));
    Bmp("mask.bmp", 64, 32, TESTS::TestPicture(64, 32, 2));
    folder.WriteFile("photo.jpg", TESTS::WriteJpeg(64, 32, TESTS::JPEG_COLOURS::RGB,
                                                   TESTS::RgbSamplesOf(TESTS::TestPicture(64, 32))));
    TESTS::TGA_IMAGE tga;
    tga.width = 64;
    tga.height = 32;
    tga.pixels = TESTS::TestPicture(64, 32);
    folder.WriteFile("pic.tga", TESTS::WriteTga(tga));

    const uint64_t chainWords = MipChainWords(64, 32);
    struct CASE {
        const char* key;
        RENDER::TFMT format;
        uint32_t levels;
        uint64_t bytes;
        const char* logged;
    };
    // Each row holds a key, its format, its level count, its data bytes and a log fragment. A 64 x
    // 32 chain has 7 levels. The one-level DXT1 row is 16 x 8 blocks of 8 bytes, and the one-level
    // X8R8G8B8 row is 64 x 32 words of 4 bytes. Rows whose sixth key character is '1' get one
    // level; those with 'D' get the whole chain.
    const CASE cases[] = {
        {"2XPLRDN||opaque.bmp", RENDER::TFMT_DXT1, 7, DxtChainBytes(64, 32, 7, 8), ""},
        {"2XCLKDS||opaque.bmp", RENDER::TFMT_DXT1, 7, DxtChainBytes(64, 32, 7, 8),
         "WARNING: A=[KEEP] RGB=opaque.bmp: ARGB bitmap doesn't contain alpha channel\n"},
        {"2X8LRDN||opaque.bmp", RENDER::TFMT_X8R8G8B8, 7, chainWords * 4,
         "2X8LRDN||opaque.bmp: explicit pack is not DXT or DEFAULT\n"},
        {"2XPLR1N||opaque.bmp", RENDER::TFMT_DXT1, 1, 16 * 8 * 8, ""},
        {"2X8LR1N||opaque.bmp", RENDER::TFMT_X8R8G8B8, 1, 64 * 32 * 4, ""},
        {"2APLKDN||alpha.png", RENDER::TFMT_DXT5, 7, DxtChainBytes(64, 32, 7, 16), ""},
        {"2A8LKDN||alpha.png", RENDER::TFMT_A8R8G8B8, 7, chainWords * 4, ""},
        // Targa files count as carrying alpha, whatever the reader found.
        {"2APLKDN||pic.tga", RENDER::TFMT_DXT5, 7, DxtChainBytes(64, 32, 7, 16),
         "WARNING: A=[KEEP] RGB=pic.tga: ARGB bitmap doesn't contain alpha channel\n"},
        {"2A8LKDN||pic.tga", RENDER::TFMT_A8R8G8B8, 7, chainWords * 4, "ARGB bitmap doesn't contain alpha channel"},
        {"2APLKDN||photo.jpg", RENDER::TFMT_DXT1, 7, DxtChainBytes(64, 32, 7, 8),
         "WARNING: A=[KEEP] RGB=photo.jpg: ARGB bitmap doesn't contain alpha channel\n"},
        {"2A8LKDN||photo.jpg", RENDER::TFMT_X8R8G8B8, 7, chainWords * 4, "ARGB bitmap doesn't contain alpha channel"},
        {"2APLWDN|mask.bmp", RENDER::TFMT_DXT5, 7, DxtChainBytes(64, 32, 7, 16), ""},
        {"2APLMDN|mask.bmp|opaque.bmp", RENDER::TFMT_DXT5, 7, DxtChainBytes(64, 32, 7, 16), ""},
        {"2A8LMD1|mask.bmp|opaque.bmp", RENDER::TFMT_A8R8G8B8, 7, chainWords * 4, ""},
        {"2XPLRDN||alpha.png", RENDER::TFMT_DXT1, 7, DxtChainBytes(64, 32, 7, 8),
         "WARNING: A= RGB=alpha.png: RGB bitmap contains alpha channel\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        std::string log;
        const std::unique_ptr<TEXTURE_IMAGE> image = BuildLogged(c.key, log);
        EXPECT_EQ(image->Format, uint32_t(c.format));
        EXPECT_EQ(image->Levels, c.levels);
        EXPECT_EQ(image->Data.size(), c.bytes);
        EXPECT_EQ(image->Width, 64u);
        EXPECT_EQ(image->Height, 32u);
        // An alpha file alone reports no source size.
        const bool alphaOnly = ParseTextureKey(c.key).RGBPath.empty();
        EXPECT_EQ(image->SourceWidth, alphaOnly ? 0u : 64u);
        EXPECT_EQ(image->SourceHeight, alphaOnly ? 0u : 32u);
        EXPECT_EQ(image->Type, 2u);
        EXPECT_EQ(image->Depth, 0u);
        // HasAlpha is expected to stay 0 in every row, including the DXT5 and A8R8G8B8 results.
        EXPECT_EQ(image->HasAlpha, 0u);
        EXPECT_THAT(log, HasSubstr(c.logged));
        // An empty fragment matches any log, so those rows instead demand that no warning appears.
        if (!*c.logged) {
            EXPECT_THAT(log, testing::Not(HasSubstr("WARNING")));
        }
        // Rows whose third key character is 'C' or 'P' must not log the explicit-pack line, and
        // every other row must. This includes the one-level '8' row, whose fragment is empty.
        const bool packingAllowed = c.key[2] == 'C' || c.key[2] == 'P';
        EXPECT_EQ(log.find("explicit pack is not DXT or DEFAULT") == std::string::npos, packingAllowed);
    }
}

TEST_F(TextureBuilder, MergingTakesAlphaFromTheBrightnessOfTheAlphaFile)
{
    Bmp("c.bmp", 4, 4, Flat(4, 4, 0x123456));
    std::vector<uint32_t> mask = Flat(4, 4, 0x646464);  // alpha 100
    mask[5] = 0x285078;                                 // (40 + 2 x 80 + 120) / 4 = 80
    Bmp("m.bmp", 4, 4, mask);

    // The alpha file's brightness becomes the alpha byte over the colour file's RGB: 0x646464
    // gives 100 = 0x64, and the texel in the comment gives 80 = 0x50.
    const std::vector<uint32_t> merged = Words(*Build("2A8LMD1|m.bmp|c.bmp"), 16);
    EXPECT_EQ(merged[0], 0x64123456u);
    EXPECT_EQ(merged[5], 0x50123456u);
    // With an alpha file alone the colour is white, and with a colour file alone the alpha is
    // 0xFF.
    const std::vector<uint32_t> alphaOnly = Words(*Build("2A8LWD1|m.bmp"), 16);
    EXPECT_EQ(alphaOnly[0], 0x64FFFFFFu);
    EXPECT_EQ(alphaOnly[5], 0x50FFFFFFu);
    const std::vector<uint32_t> colourOnly = Words(*Build("2X8LRD1||c.bmp"), 16);
    EXPECT_EQ(colourOnly[0], 0xFF123456u);
}

TEST_F(TextureBuilder, PaddingFitKeepsThePictureTopLeft)
{
    Png("pics/wide.png", 300, 200, Flat(300, 200, 0xFF336699u));
    // The file is written under pics/ but named with a backslash in the key, which still finds it.
    // Bleeding is skipped so the padding keeps its zeros; the next test shows that bleeding fills
    // transparent texels.
    const std::unique_ptr<TEXTURE_IMAGE> image = Build("2A8AKDN||pics\\wide.png", true);
    // Each side is padded up to the next power of two, 300 to 512 and 200 to 256, and the chain
    // down from 512 has 10 levels.
    ASSERT_EQ(image->Width, 512u);
    ASSERT_EQ(image->Height, 256u);
    EXPECT_EQ(image->Levels, 10u);
    EXPECT_EQ(image->Format, uint32_t(RENDER::TFMT_A8R8G8B8));
    EXPECT_EQ(image->SourceWidth, 300u);
    EXPECT_EQ(image->SourceHeight, 200u);
    const std::vector<uint32_t> top = Words(*image, 512 * 256);
    // Source texels keep their places from the top left corner; the column and row just past them,
    // and the far corner, are zero.
    EXPECT_EQ(top[0], 0xFF336699u);
    EXPECT_EQ(top[199 * 512 + 299], 0xFF336699u);
    EXPECT_EQ(top[199 * 512 + 300], 0u);
    EXPECT_EQ(top[200 * 512 + 0], 0u);
    EXPECT_EQ(top[255 * 512 + 511], 0u);
}

TEST_F(TextureBuilder, BleedingFillsTransparentTexelsUnlessSkipped)
{
    std::vector<uint32_t> pixels = Flat(8, 8, 0u);
    pixels[4 * 8 + 4] = 0xFFABCDEFu;
    Png("b.png", 8, 8, pixels);
    // The lone opaque texel sits at (4, 4); with bleeding, its diagonal neighbour takes its colour
    // at alpha 0.
    EXPECT_EQ(Words(*Build("2A8LKDN||b.png", false), 64)[5 * 8 + 5], 0x00ABCDEFu);
    EXPECT_EQ(Words(*Build("2A8LKDN||b.png", true), 64)[5 * 8 + 5], 0u);
    EXPECT_EQ(Words(*Build("2A8LK1N||b.png", false), 64)[5 * 8 + 5], 0u);  // one level: no bleeding
}

TEST_F(TextureBuilder, QualityLimitsTheColourImage)
{
    Bmp("pics/photo.bmp", 2048, 1024, Flat(2048, 1024, 0x808080));
    Bmp("pics/textbox.bmp", 2048, 1024, Flat(2048, 1024, 0x808080));
    Bmp("textbox.bmp", 2048, 1024, Flat(2048, 1024, 0x808080));
    struct CASE {
        const char* name;
        int quality, low, middle;
        const char* key;
        uint32_t w, h;
    };
    // Every picture is grey 0x808080; with an alpha file alone the colour is white.
    const CASE cases[] = {
        {"high quality", 2, 512, 1024, "2X8LR1N||pics\\photo.bmp", 2048, 1024},
        {"low quality", 0, 512, 1024, "2X8LR1N||pics\\photo.bmp", 512, 256},
        {"middle quality", 1, 512, 1024, "2X8LR1N||pics\\photo.bmp", 1024, 512},
        {"a text", 0, 512, 1024, "2X8LR1N||pics\\textbox.bmp", 1024, 512},
        {"a text outside any folder", 0, 512, 1024, "2X8LR1N||textbox.bmp", 512, 256},
        {"a text as the alpha file", 0, 512, 1024, "2A8LM1N|pics\\textbox.bmp|pics\\photo.bmp", 1024, 512},
        {"an alpha file alone", 0, 512, 1024, "2A8LW1N|pics\\photo.bmp", 2048, 1024},
        {"limit rounded down", 0, 300, 1024, "2X8LR1N||pics\\photo.bmp", 256, 128},
        {"limit 0 ignored", 0, 0, 1024, "2X8LR1N||pics\\photo.bmp", 512, 256},
        {"negative limit ignored", 1, 512, -4, "2X8LR1N||pics\\photo.bmp", 1024, 512},
        {"another quality below 2", -1, 512, 1024, "2X8LR1N||pics\\photo.bmp", 2048, 1024},
    };
    // At quality 0 the long side is held to the low limit, and at 1 to the middle limit, with the
    // other side following the aspect: 2048 x 1024 becomes 512 x 256 or 1024 x 512. A textbox
    // picture inside a folder gets the middle limit at quality 0, also when it is the alpha file.
    // An alpha file alone, and quality 2 or -1, keep full size. A limit of 300 acts as 256, and 0
    // or -4 leave the previous limit.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting first makes a refused limit fall back to the start value, not to the previous
        // row's.
        ResetQuality();
        SetTextureQuality(c.quality);
        SetQualityLowTexSizeLim(c.low);
        SetQualityMiddleTexSizeLim(c.middle);
        const std::unique_ptr<TEXTURE_IMAGE> image = Build(c.key);
        EXPECT_EQ(image->Width, c.w);
        EXPECT_EQ(image->Height, c.h);
        // The keys ask for one level, so the data is just the top level in 32-bit words.
        EXPECT_EQ(image->Data.size(), uint64_t(c.w) * c.h * 4);
        const bool alphaOnly = ParseTextureKey(c.key).RGBPath.empty();
        // Only the RGB bytes are compared.
        EXPECT_EQ(Words(*image, 1)[0] & 0x00FFFFFFu, alphaOnly ? 0xFFFFFFu : 0x808080u);
    }
    // A low limit of 1000 is stored as 512, and 0x7FFFFFFF as 1 << 30: in these cases the setting
    // becomes the largest power of two not above it.
    SetQualityLowTexSizeLim(1000);
    EXPECT_EQ(GetQualityLowTexSizeLim(), 512);
    SetQualityMiddleTexSizeLim(0x7FFFFFFF);
    EXPECT_EQ(GetQualityMiddleTexSizeLim(), 1 << 30);
}

TEST_F(TextureBuilder, TexturesTooSmallForBlocksStayThirtyTwoBitWithTheirAlpha)
{
    Bmp("c2.bmp", 2, 2, Flat(2, 2, 0x112233));
    Bmp("m2.bmp", 2, 2, Flat(2, 2, 0x404040));
    {
        std::string log;
        // Two texels a side are less than one 4 x 4 block, so packing is refused with an error and
        // the texture stays A8R8G8B8.
        const std::unique_ptr<TEXTURE_IMAGE> merged = BuildLogged("2APLMDN|m2.bmp|c2.bmp", log);
        EXPECT_THAT(log, HasSubstr("ERROR"));
        EXPECT_THAT(log, HasSubstr("\n(m2.bmp; c2.bmp): invalid texture dimensions for S3TC: 2 x 2\n\n"));
        EXPECT_EQ(merged->Format, uint32_t(RENDER::TFMT_A8R8G8B8));
        // Two levels of 32-bit words take 2 x 2 x 4 + 1 x 1 x 4 = 20 bytes, and the alpha 0x40
        // comes from the 0x404040 alpha file.
        EXPECT_EQ(merged->Levels, 2u);
        EXPECT_EQ(merged->Data.size(), 20u);
        EXPECT_EQ(Words(*merged, 1)[0], 0x40112233u);
    }
    // Without an alpha file the fallback is X8R8G8B8, and alpha reads 0xFF.
    const std::unique_ptr<TEXTURE_IMAGE> colour = Build("2XPLRDN||c2.bmp");
    EXPECT_EQ(colour->Format, uint32_t(RENDER::TFMT_X8R8G8B8));
    EXPECT_EQ(Words(*colour, 1)[0], 0xFF112233u);
}

TEST_F(TextureBuilder, LogOfOneMergedBuild)
{
    // Targa files, whose reader adds no line of its own.
    TESTS::TGA_IMAGE colour;
    colour.width = colour.height = 6;
    colour.pixels = Flat(6, 6, 0x102030);
    folder.WriteFile("c.tga", TESTS::WriteTga(colour));
    TESTS::TGA_IMAGE alpha;
    alpha.width = alpha.height = 4;
    alpha.pixels = Flat(4, 4, 0x808080);
    folder.WriteFile("m.tga", TESTS::WriteTga(alpha));
    std::string log;
    const std::unique_ptr<TEXTURE_IMAGE> image = BuildLogged("2APLMDN|m.tga|c.tga", log);
    // The log is compared whole, carriage returns included, so any change to the wording or order
    // of the progress lines fails here. Only the 6 x 6 colour file is reported and scaled to 8 x
    // 8; the 4 x 4 alpha file raises no line.
    EXPECT_EQ(log, "reading bitmaps...\n"
                          "\r"
                          "ERROR [c.tga]: non-power of two bitmap (6 x 6)\n"
                          "[c.tga]: non-power of two bitmap: scaling [6 x 6] to [8 x 8]\n"
                          "merging bitmaps...\n"
                          "\rconverting to target format...\n"
                          "computing CRC...\n");
    // Width follows the scaled colour file, while SourceWidth keeps its 6 texels.
    EXPECT_EQ(image->Width, 8u);
    EXPECT_EQ(image->Format, uint32_t(RENDER::TFMT_DXT5));
    EXPECT_EQ(image->SourceWidth, 6u);
}

TEST_F(TextureBuilder, BumpAndNormalMaps)
{
    Bmp("flat.bmp", 64, 64, Flat(64, 64, 0x646464));
    std::vector<uint32_t> ramp(64 * 64);
    for (uint32_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (4 * (i % 64)) << 16;  // height 4x / 255 rising to the right
    Bmp("ramp.bmp", 64, 64, ramp);
    Bmp("normals.bmp", 4, 4, Flat(4, 4, 0x0AC8FF));
    Bmp("m.bmp", 4, 4, Flat(4, 4, 0x404040));

    std::string log;
    // A flat height field gives the straight-up normal everywhere, 0x80, 0x80 and 0xFF in R, G and
    // B, and the result is never packed.
    const std::unique_ptr<TEXTURE_IMAGE> flat = BuildLogged("2XPLHDN||flat.bmp", log);
    EXPECT_EQ(flat->Format, uint32_t(RENDER::TFMT_X8R8G8B8));  // never packed
    EXPECT_EQ(flat->Levels, 7u);
    EXPECT_EQ(flat->Data.size(), MipChainWords(64, 64) * 4);
    EXPECT_EQ(flat->SourceWidth, 0u);
    const std::vector<uint32_t> top = Words(*flat, 64 * 64);
    EXPECT_TRUE(std::all_of(top.begin(), top.end(), [](uint32_t p) { return p == 0xFF8080FFu; }));
    EXPECT_THAT(log, testing::StartsWith("reading bumpmap...\n"));
    // The size in the log is the 64 x 64 chain: 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461 words,
    // or 21844 bytes, and 21844 / 1024 = 21.332 K.
    EXPECT_THAT(log, testing::EndsWith("\rcalcing bumpmap...!!!NOS3TC: flat.bmp, 21.332 K\n"
                                              "converting to target format...\ncomputing CRC...\n"));

    // A slope of 4 / 255 per texel at scale 1 tilts the normal a little towards -x.
    const std::string scaled = MakeTextureKey('2', 'X', 'P', 'L', 'H', 'D', 'N', "", "ramp.bmp", 65536);
    EXPECT_EQ(Words(*Build(scaled), 64 * 64)[10], 0xFF8081FEu);

    // A normal map's red and green bytes trade places: 0x0AC8FF comes back as 0xC80AFF, with alpha
    // 0xFF, or the alpha file's 0x40 when one is given.
    const std::unique_ptr<TEXTURE_IMAGE> normal = Build("2XPLN1N||normals.bmp");
    EXPECT_EQ(normal->Format, uint32_t(RENDER::TFMT_X8R8G8B8));
    EXPECT_EQ(normal->Levels, 3u);  // always the whole chain
    EXPECT_EQ(Words(*normal, 1)[0], 0xFFC80AFFu);
    const std::unique_ptr<TEXTURE_IMAGE> withAlpha = Build("2APLNDN|m.bmp|normals.bmp");
    EXPECT_EQ(withAlpha->Format, uint32_t(RENDER::TFMT_A8R8G8B8));
    EXPECT_EQ(Words(*withAlpha, 1)[0], 0x40C80AFFu);
}

TEST_F(TextureBuilder, BumpMapsNeedPowerOfTwoSides)
{
    Bmp("odd.bmp", 6, 4, Flat(6, 4, 0));
    // Each path words its message its own way: bump map, normalmap and normal map.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2XPLHDN||odd.bmp"); }), "odd.bmp: 6 x 4: bump map shall have power-of-two sides\n");
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2XPLNDN||odd.bmp"); }), "odd.bmp: 6 x 4: normalmap shall have power-of-two sides\n");
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2APLNDN|odd.bmp|odd.bmp"); }),
              "odd.bmp: 6 x 4: normal map shall have power-of-two sides\n");
    // An alpha file with no colour file fails the builder's assertion on the colour path instead.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2XPLHDN|odd.bmp"); }), "Assertion failed (Key.RGBPath.length())");
}

TEST_F(TextureBuilder, FalloffCarriesItsValueAsAlpha)
{
    // With no file, the falloff map is 16 x 16 with 5 levels and comes out A8R8G8B8 although the
    // key's third character is '8'; with 'P' it comes out DXT5.
    const std::unique_ptr<TEXTURE_IMAGE> alone = Build("2X8LFDN");
    EXPECT_EQ(alone->Format, uint32_t(RENDER::TFMT_A8R8G8B8));
    EXPECT_EQ(alone->Width, 16u);
    EXPECT_EQ(alone->Levels, 5u);
    EXPECT_EQ(alone->SourceWidth, 16u);
    const std::vector<uint32_t> top = Words(*alone, 256);
    EXPECT_EQ(top[0], 0xFFFFFFFFu);                  // full at the corner, white
    EXPECT_EQ(top[15] >> 24, 0u);                    // cos(pi/2) at the far end of the first row
    EXPECT_EQ(top[255] >> 24, 0u);                   // past a quarter period: clamped at 0
    EXPECT_GT(top[7] >> 24, top[8] >> 24);           // falling along the row
    EXPECT_EQ(Build("2XPLFDN")->Format, uint32_t(RENDER::TFMT_DXT5));

    // A colour image one texel wide has no extent to fall off along that side.
    Bmp("thin.bmp", 1, 8, Flat(1, 8, 0x203040));
    // The one-texel-wide side does not fall off. Alpha runs down the column from 0xFF at the top
    // to 0 at the bottom, while the colour stays.
    const std::unique_ptr<TEXTURE_IMAGE> thin = Build("2X8LF1N||thin.bmp");
    EXPECT_EQ(thin->Width, 1u);
    EXPECT_EQ(thin->Height, 8u);
    const std::vector<uint32_t> column = Words(*thin, 8);
    EXPECT_EQ(column[0], 0xFF203040u);
    EXPECT_EQ(column[7], 0x00203040u);

    // A falloff map of the colour image's sides is fitted as that image is, and named after it.
    Bmp("wide.bmp", 6, 4, Flat(6, 4, 0x203040));
    std::string log;
    // The fitting of the falloff map is logged under its own name, before the colour file's own
    // line.
    BuildLogged("2X8LFDN||wide.bmp", log);
    EXPECT_THAT(log, HasSubstr("ERROR [falloff map of wide.bmp]: non-power of two bitmap (6 x 4)\n"
                               "[falloff map of wide.bmp]: non-power of two bitmap: scaling [6 x 4] to [8 x 4]\n"
                               "ERROR [wide.bmp]: non-power of two bitmap (6 x 4)\n"));
}

TEST_F(TextureBuilder, DdsFilesWholeAndCubeMapsKept)
{
    std::vector<uint8_t> levels(32 + 8, 0x5A);  // 8 x 8 DXT1: 4 blocks, then 4 x 4: 1 block
    folder.WriteFile("flat.dds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 8, 8, 2, levels)));
    // LoadDdsImage keeps the file's block bytes as they are, and the source size equals the stored
    // size.
    const std::unique_ptr<TEXTURE_IMAGE> dds = LoadDdsImage("flat.dds", root);
    EXPECT_EQ(dds->Width, 8u);
    EXPECT_EQ(dds->SourceWidth, 8u);
    EXPECT_EQ(dds->Levels, 2u);
    EXPECT_EQ(dds->Type, 2u);
    EXPECT_EQ(dds->Format, uint32_t(RENDER::TFMT_DXT1));
    EXPECT_EQ(dds->Data, levels);

    // Six faces of one 8 x 8 DXT5 level, each 4 blocks of 16 bytes.
    TESTS::DDS_IMAGE cube = TESTS::DdsOfFourCC("DXT5", 8, 8, 1, std::vector<uint8_t>(6 * 64, 0x11));
    // Caps bit 0x8 and caps2 0xFE00 are the DDS complex flag and the cube-map flag with all six
    // faces. With them, BuildTexture keeps the file as it is: Type 12, its depth of 3 and its
    // bytes.
    cube.caps |= 0x8;
    cube.caps2 = 0xFE00;
    cube.depth = 3;
    folder.WriteFile("sky.dds", TESTS::WriteDds(cube));
    const std::unique_ptr<TEXTURE_IMAGE> kept = Build("2APLKDN||sky.dds");
    EXPECT_EQ(kept->Type, 12u);
    EXPECT_EQ(kept->Format, uint32_t(RENDER::TFMT_DXT5));
    EXPECT_EQ(kept->Depth, 3u);
    EXPECT_EQ(kept->Levels, 1u);
    EXPECT_EQ(kept->SourceWidth, 8u);
    EXPECT_EQ(kept->Data, cube.data);

    EXPECT_EQ(TESTS::ExpectFatal([&] { LoadDdsImage("none.dds", root); }), "none.dds: cant open file,3");
}

TEST_F(TextureBuilder, KeysWithoutUsableFilesAreFatal)
{
    // A key naming no file at all fails an assertion; a named file that is missing reports its
    // name as written, backslash included.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2XPLRDN"); }), "Assertion failed (0)");
    EXPECT_EQ(TESTS::ExpectFatal([&] { Build("2XPLRDN||pics\\none.png"); }), "pics\\none.png: cant open file,3");
    // A keep key without its colour file: an image or picture asked for with no file name.
    {
        TESTS::FATAL_CAPTURE capture;
        TESTS::LOG_CAPTURE log;
        // The empty name is reported as "(no file name given)" both in the fatal message and in
        // the failed-read log line.
        EXPECT_THROW(Build(MakeKeepKey("", 'L')), CORE::FatalError);
        EXPECT_EQ(capture.Last().message, "(no file name given): cant open file,3");
        EXPECT_THAT(log.Text(), HasSubstr(": (no file name given): failed to read file\n"));
    }
}

} // namespace
