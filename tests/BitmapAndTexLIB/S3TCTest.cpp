#include "BitmapAndTexLIB/TexBuildHelpers/S3TC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "support/FatalCapture.h"

namespace {

// A smooth picture (DXT's home ground): its colours lie on one line through colour space, as a
// block's palette does, and its alpha is a separate ramp.
std::vector<uint32_t> SmoothPicture(int w, int h)
{
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = uint32_t(x * 6 + y * 3);
            const uint32_t a = uint32_t(255 - x * 8 - y * 4);
            pixels[size_t(y) * w + x] = a << 24 | (40 + v) << 16 | (20 + v / 2) << 8 | (200 - v);
        }
    return pixels;
}

std::vector<uint8_t> Pack(int w, int h, RENDER::TFMT source, int levels, const std::vector<uint32_t>& words,
                          RENDER::TFMT target, int& outLevels, unsigned threads = 0)
{
    std::vector<uint8_t> out;
    CompressS3TC(w, h, source, levels, reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4, target,
                 outLevels, out, threads);
    return out;
}

// The level's pixels decoded back from its blocks.
std::vector<uint32_t> Decode(const uint8_t* blocks, uint64_t bytes, int w, int h, RENDER::TFMT format)
{
    RENDER::TFMT outFormat;
    uint32_t outMips = 0;
    std::vector<uint8_t> pixels;
    DecodeDXTToARGB(uint32_t(w), uint32_t(h), format, 1, std::vector<uint8_t>(blocks, blocks + bytes), outFormat, outMips,
                    pixels);
    std::vector<uint32_t> words(size_t(w) * h);
    std::memcpy(words.data(), pixels.data(), words.size() * 4);
    return words;
}

int LargestChannelError(uint32_t a, uint32_t b, bool withAlpha)
{
    int worst = 0;
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

TEST(S3TC, PackedSizesCountWholeBlocksPerLevel)
{
    const std::vector<uint32_t> chain(16 + 4 + 1, 0xFF808080u);
    int levels = 0;
    EXPECT_EQ(Pack(4, 4, RENDER::TFMT_A8R8G8B8, 3, chain, RENDER::TFMT_DXT5, levels).size(), 48u);
    EXPECT_EQ(levels, 3);
    EXPECT_EQ(Pack(4, 4, RENDER::TFMT_X8R8G8B8, 3, chain, RENDER::TFMT_DXT1, levels).size(), 24u);
    EXPECT_EQ(Pack(4, 4, RENDER::TFMT_A8R8G8B8, 0, chain, RENDER::TFMT_DXT3, levels).size(), 16u);  // 0 is one level
    EXPECT_EQ(levels, 1);
}

// Every level of a chain, from 16 x 8 down to 1 x 1 (the levels below 4 pixels included), comes
// back from the blocks close to what went in. The chain vector holds exactly the chain, so under
// AddressSanitizer a read past a small level is caught.
TEST(S3TC, EveryLevelDecodesBackWithinTolerance)
{
    const std::vector<uint32_t> picture = SmoothPicture(16, 8);
    int levels = 0, w = 0, h = 0;
    std::vector<uint32_t> chain;
    BuildMipChain(16, 8, picture.data(), levels, w, h, chain);
    ASSERT_EQ(levels, 5);

    struct CASE {
        RENDER::TFMT source, target;
        int tolerance;
    };
    for (const CASE& c : {CASE{RENDER::TFMT_X8R8G8B8, RENDER::TFMT_DXT1, 10}, CASE{RENDER::TFMT_A8R8G8B8, RENDER::TFMT_DXT3, 10},
                          CASE{RENDER::TFMT_A8R8G8B8, RENDER::TFMT_DXT5, 10}}) {
        SCOPED_TRACE(int(c.target));
        std::vector<uint32_t> source = chain;
        if (c.target == RENDER::TFMT_DXT1)
            for (uint32_t& p : source)
                p |= 0xFF000000u;  // DXT1 keeps opaque texels opaque only at alpha 255
        int packedLevels = 0;
        const std::vector<uint8_t> packed = Pack(16, 8, c.source, levels, source, c.target, packedLevels);
        ASSERT_EQ(packedLevels, 5);
        const uint64_t blockBytes = c.target == RENDER::TFMT_DXT1 ? 8 : 16;
        ASSERT_EQ(packed.size(), (8 + 2 + 1 + 1 + 1) * blockBytes);

        uint64_t pixelAt = 0, blockAt = 0;
        for (int level = 0, lw = 16, lh = 8; level < levels; ++level, lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1)) {
            SCOPED_TRACE(lw);
            const uint64_t bytes = uint64_t((lw + 3) / 4) * ((lh + 3) / 4) * blockBytes;
            const std::vector<uint32_t> decoded = Decode(packed.data() + blockAt, bytes, lw, lh, c.target);
            for (size_t i = 0; i < decoded.size(); ++i)
                EXPECT_LE(LargestChannelError(decoded[i], source[pixelAt + i], c.target != RENDER::TFMT_DXT1), c.tolerance)
                    << std::hex << decoded[i] << " " << source[pixelAt + i];
            pixelAt += uint64_t(lw) * lh;
            blockAt += bytes;
        }
    }
}

TEST(S3TC, ParallelPackingGivesTheSameBytes)
{
    std::mt19937 random(3);
    std::vector<uint32_t> picture(256 * 128);
    for (uint32_t& p : picture)
        p = random();
    int levels = 0, w = 0, h = 0;
    std::vector<uint32_t> chain;
    BuildMipChain(256, 128, picture.data(), levels, w, h, chain);
    int one = 0, many = 0;
    const std::vector<uint8_t> single = Pack(256, 128, RENDER::TFMT_A8R8G8B8, levels, chain, RENDER::TFMT_DXT5, one, 1);
    const std::vector<uint8_t> parallel = Pack(256, 128, RENDER::TFMT_A8R8G8B8, levels, chain, RENDER::TFMT_DXT5, many, 5);
    EXPECT_EQ(one, many);
    EXPECT_EQ(single, parallel);
}

TEST(S3TC, TexelsBelowHalfAlphaTurnTransparentInDXT1)
{
    std::vector<uint32_t> block(16, 0xFF3060C0u);
    block[5] = 0x10000000u;
    int levels = 0;
    const std::vector<uint8_t> packed = Pack(4, 4, RENDER::TFMT_X8R8G8B8, 1, block, RENDER::TFMT_DXT1, levels);
    // A transparent DXT1 texel is the fourth colour of a block whose first colour is not the
    // larger one; decoding shows it as opaque magenta.
    const std::vector<uint32_t> decoded = Decode(packed.data(), packed.size(), 4, 4, RENDER::TFMT_DXT1);
    EXPECT_EQ(decoded[5], 0xFFFF00FFu);
    EXPECT_LE(LargestChannelError(decoded[0], 0xFF3060C0u, false), 8);
}

TEST(S3TC, SourceAndTargetFormatsMustMatch)
{
    const std::vector<uint32_t> pixels(16);
    int levels = 0;
    const std::string mismatch =
        "Assertion failed ((hasAlpha && itf == RENDER::TFMT_A8R8G8B8) || (!hasAlpha && itf == RENDER::TFMT_X8R8G8B8))";
    EXPECT_EQ(TESTS::ExpectFatal([&] { Pack(4, 4, RENDER::TFMT_A8R8G8B8, 1, pixels, RENDER::TFMT_DXT1, levels); }), mismatch);
    EXPECT_EQ(TESTS::ExpectFatal([&] { Pack(4, 4, RENDER::TFMT_X8R8G8B8, 1, pixels, RENDER::TFMT_DXT5, levels); }), mismatch);
    EXPECT_EQ(TESTS::ExpectFatal([&] { Pack(4, 4, RENDER::TFMT_A8R8G8B8, 1, pixels, RENDER::TFMT_A8R8G8B8, levels); }),
              "Assertion failed (0)");
    // A source shorter than its levels is refused before anything is read.
    EXPECT_EQ(TESTS::ExpectFatal([&] { Pack(4, 4, RENDER::TFMT_A8R8G8B8, 2, pixels, RENDER::TFMT_DXT5, levels); }),
              "Assertion failed (pixelBytes <= sourceBytes)");
}

} // namespace
