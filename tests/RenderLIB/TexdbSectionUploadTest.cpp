// UploadTexture's walk over the levels: sizes, row pitches and where each level's bytes start,
// and BytesPerPixel. A recording texture stands in for the renderer's, so every call is seen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/RenderTexture.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

using testing::HasSubstr;

namespace {

// Checks that TEXDB_SECTION::UploadTexture hands a texture each mip level with its width, height,
// row pitch and the place its bytes start, and checks which format codes BytesPerPixel answers and
// which stop the program. RECORDING_TEXTURE keeps one LEVEL_CALL per SetLevelData call and turns
// the data pointer into a byte offset from the start of the buffer, so the expected tables hold
// plain numbers. Each parameterized case sizes its buffer with GetMipChainSize, so the data holds
// the whole chain and nothing should be logged. A separate case passes too few bytes and expects
// the upload to stop, with a log line, before the level that does not fit.
struct LEVEL_CALL {
    int32_t level, width, height, pitch;
    int64_t offset;  // of the data pointer from the start of the image

    // EXPECT_EQ on the vectors of calls compares them with this, element by element, over all five
    // fields.
    bool operator==(const LEVEL_CALL& other) const
    {
        return level == other.level && width == other.width && height == other.height && pitch == other.pitch &&
               offset == other.offset;
    }
};

// gtest finds this PrintTo through the argument's namespace and uses it to print a call in a
// failure message instead of raw bytes.
void PrintTo(const LEVEL_CALL& c, std::ostream* out)
{
    *out << "{level " << c.level << ", " << c.width << " x " << c.height << ", pitch " << c.pitch << ", at "
         << c.offset << "}";
}

class RECORDING_TEXTURE : public RENDER::TEXTURE2D {
public:
    // base must be the start of the same buffer that is passed to UploadTexture, or the recorded
    // offsets mean nothing.
    explicit RECORDING_TEXTURE(const uint8_t* base) : base(base) {}

    void Bind(int32_t) override {}
    int32_t GetFormat() override { return 0; }
    int32_t GetLevels() override { return 0; }
    std::string GetPurpose() override { return "recorder"; }
    int32_t GetWidth() override { return 0; }
    int32_t GetHeight() override { return 0; }
    void SetLevelData(int32_t level, int32_t width, int32_t height, int32_t rowPitch, const void* data) override
    {
        // Subtracting two byte pointers gives the offset. For a 4 x 4 DXT1 chain, level 1 starts
        // after the 8-byte block of level 0, so it is recorded at 8.
        calls.push_back({level, width, height, rowPitch, static_cast<const uint8_t*>(data) - base});
    }
    void CopyFrom(RENDER::TEXTURE2D*) override {}
    void CopyFromRenderTarget() override {}

    const uint8_t* base;
    std::vector<LEVEL_CALL> calls;
};

// expected lists the calls in the order UploadTexture should make them. In the table, level n's
// offset is the sum of the sizes of levels 0 to n-1. For DXT5 8 x 4, level 0 is two 16-byte blocks
// (pitch 32), and levels 1 to 3 are one block each, at 32, 48 and 64.
struct UPLOAD_CASE {
    const char* name;
    uint32_t format, width, height, levels;
    std::vector<LEVEL_CALL> expected;
};

void PrintTo(const UPLOAD_CASE& c, std::ostream* out) { *out << c.name; }

class TexdbSectionUpload : public testing::TestWithParam<UPLOAD_CASE> {};

// This is the total size of all levels, the same sum that UploadTexture walks. For DXT1 4 x 4 with
// 3 levels, each level is one 8-byte block, so the total is 24.
uint64_t ChainBytes(const UPLOAD_CASE& c)
{
    return GetMipChainSize(RENDER::TFMT(c.format), c.width, c.height, c.levels);
}

} // namespace

TEST_P(TexdbSectionUpload, EachLevelGetsItsSizePitchAndBytes)
{
    const UPLOAD_CASE& c = GetParam();
    // The buffer is exactly the chain's size, so every level fits and none is left out.
    std::vector<uint8_t> data(ChainBytes(c));
    RECORDING_TEXTURE texture(data.data());
    RENDER::TEXDB_SECTION section;
    TESTS::LOG_CAPTURE log;
    section.UploadTexture(&texture, c.width, c.height, c.levels, c.format, data.data(), data.size());
    EXPECT_EQ(texture.calls, c.expected);
    // An upload whose data ends exactly at the end of the last level must not log anything.
    EXPECT_EQ(log.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexdbSectionUpload,
    testing::Values(
        UPLOAD_CASE{"DXT1_4x4_three_levels_of_one_block",
                    RENDER::TFMT_DXT1, 4, 4, 3, {{0, 4, 4, 8, 0}, {1, 2, 2, 8, 8}, {2, 1, 1, 8, 16}}},
        UPLOAD_CASE{"DXT5_8x4", RENDER::TFMT_DXT5, 8, 4, 4,
                    {{0, 8, 4, 32, 0}, {1, 4, 2, 16, 32}, {2, 2, 1, 16, 48}, {3, 1, 1, 16, 64}}},
        UPLOAD_CASE{"DXT3_6x6_partial_blocks", RENDER::TFMT_DXT3, 6, 6, 1, {{0, 6, 6, 32, 0}}},
        UPLOAD_CASE{"A8R8G8B8_4x2", RENDER::TFMT_A8R8G8B8, 4, 2, 3,
                    {{0, 4, 2, 16, 0}, {1, 2, 1, 8, 32}, {2, 1, 1, 4, 40}}},
        UPLOAD_CASE{"X8R8G8B8_one_level", RENDER::TFMT_X8R8G8B8, 2, 2, 1, {{0, 2, 2, 8, 0}}},
        UPLOAD_CASE{"R5G6B5_2x8", RENDER::TFMT_R5G6B5, 2, 8, 4,
                    {{0, 2, 8, 4, 0}, {1, 1, 4, 2, 32}, {2, 1, 2, 2, 40}, {3, 1, 1, 2, 44}}},
        UPLOAD_CASE{"A4R4G4B4", RENDER::TFMT_A4R4G4B4, 4, 4, 2, {{0, 4, 4, 8, 0}, {1, 2, 2, 4, 32}}}),
    [](const testing::TestParamInfo<UPLOAD_CASE>& info) { return std::string(info.param.name); });

TEST(TexdbSectionUploadLimits, LevelsTheDataDoesNotHoldAreLeftOutWithALine)
{
    // Levels 0 and 1 take 8 bytes each and end at 16. Level 2 would end at 24, but only 4 of its
    // bytes are here.
    std::vector<uint8_t> data(20);  // two DXT1 levels and a half
    RECORDING_TEXTURE texture(data.data());
    RENDER::TEXDB_SECTION section;
    TESTS::LOG_CAPTURE log;
    section.UploadTexture(&texture, 4, 4, 3, RENDER::TFMT_DXT1, data.data(), data.size());
    EXPECT_EQ(texture.calls, (std::vector<LEVEL_CALL>{{0, 4, 4, 8, 0}, {1, 2, 2, 8, 8}}));
    // The line counts the levels from 0, so the third level is "level 2 of 3". It gives that
    // level's own size and the format code.
    EXPECT_THAT(log.Text(), HasSubstr("TexdbSection: [recorder]: 20 bytes of level data end inside level 2 of 3 "
                                      "(1 x 1, format 12); the remaining levels are not uploaded\n"));
}

TEST(TexdbSectionUploadLimits, BytesPerPixelOfEveryFormat)
{
    const struct {
        uint32_t format, bytes;
    } cases[] = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 4}, {7, 4}, {12, 0}, {14, 0}, {15, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RENDER::TEXDB_SECTION::BytesPerPixel(c.format), c.bytes) << c.format;
    // Each of these codes stops the program with a message that ends in the code's number.
    for (uint32_t format : {0u, 1u, 13u, 37u, 112u})
        EXPECT_EQ(TESTS::ExpectFatal([&] { RENDER::TEXDB_SECTION::BytesPerPixel(format); }),
                  "Unknown texture format " + std::to_string(format));
}
