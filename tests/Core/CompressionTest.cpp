/*
 * Checks Decompress, which inflates a zlib stream into a buffer of fixed size and returns the
 * inflated size, or 0 with a "zlib:" log line on failure. Also checks the CRC-32 and Adler-32
 * helpers, which take a running value so a buffer can be checksummed in pieces. The test support
 * compresses inputs and captures the log text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Compression.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"

using testing::HasSubstr;

namespace {

std::vector<uint8_t> SampleContent()
{
    std::string text;
    // i * 7919 % 1000 scatters the numbers between 0 and 999, so the 500 lines are not all the
    // same.
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + " of the sample\n";
    return TESTS::BytesOf(text);
}

} // namespace

TEST(Decompress, InflatesAZlibStreamToItsSize)
{
    const std::vector<uint8_t> content = SampleContent();
    const std::vector<uint8_t> packed = TESTS::ZlibCompress(content);
    std::vector<uint8_t> out(content.size());
    // With a destination of exactly the content's size, the return is that size.
    EXPECT_EQ(Decompress(out.data(), uint32_t(out.size()), packed.data(), uint32_t(packed.size())), content.size());
    EXPECT_EQ(out, content);
}

TEST(Decompress, FailuresGiveZeroAndTheZlibLines)
{
    const std::vector<uint8_t> content = SampleContent();
    const std::vector<uint8_t> zlib = TESTS::ZlibCompress(content);
    const std::vector<uint8_t> raw = TESTS::RawDeflate(content);
    // The first half of a valid zlib stream, cut partway through.
    std::vector<uint8_t> cut(zlib.begin(), zlib.begin() + zlib.size() / 2);
    struct CASE {
        const char* what;
        const std::vector<uint8_t>* source;
        size_t destinationSize;
        const char* line;
    } cases[] = {
        {"raw deflate", &raw, content.size(), "zlib: decompression routine failed (-3)"},
        {"truncated stream", &cut, content.size(), "zlib: decompression routine failed (-3)"},
        {"destination too small", &zlib, content.size() - 1, "zlib: decompression routine failed (-5)"},
    };
    for (const CASE& c : cases) {
        TESTS::LOG_CAPTURE log;
        std::vector<uint8_t> out(c.destinationSize);
        EXPECT_EQ(Decompress(out.data(), uint32_t(out.size()), c.source->data(), uint32_t(c.source->size())), 0u)
            << c.what;
        EXPECT_THAT(log.Text(), HasSubstr(c.line)) << c.what;
    }
}

TEST(Decompress, ATooSmallBufferNamesBothSizes)
{
    const std::vector<uint8_t> content = SampleContent();
    const std::vector<uint8_t> zlib = TESTS::ZlibCompress(content);
    TESTS::LOG_CAPTURE log;
    std::vector<uint8_t> out(100);
    // The source and destination sizes are logged as "scrsz" and "destsz", spelled as the code
    // writes them.
    Decompress(out.data(), 100, zlib.data(), uint32_t(zlib.size()));
    EXPECT_THAT(log.Text(), HasSubstr("zlib: buffer space is not enough, scrsz= " + std::to_string(zlib.size()) +
                                      ", destsz= 100\n"));
}

TEST(Checksums, MatchTheStandardCheckValuesAndContinue)
{
    const std::string check = "123456789";
    EXPECT_EQ(ComputeCrc32(CRC32_INITIAL, check.data(), check.size()), 0xCBF43926u);
    EXPECT_EQ(ComputeAdler32(ADLER32_INITIAL, check.data(), check.size()), 0x091E01DEu);
    // A running value over the text split in two equals the value over the whole.
    uint32_t crc = ComputeCrc32(CRC32_INITIAL, check.data(), 4);
    uint32_t adler = ComputeAdler32(ADLER32_INITIAL, check.data(), 4);
    EXPECT_EQ(ComputeCrc32(crc, check.data() + 4, 5), 0xCBF43926u);
    EXPECT_EQ(ComputeAdler32(adler, check.data() + 4, 5), 0x091E01DEu);
}
