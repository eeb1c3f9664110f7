// Every prefix and many damaged copies of a valid file of each format: each read must end
// cleanly (under AddressSanitizer in the sanitizer build) and leave a record that keeps its
// promise: a format means Width x Height pixel words.
#include <gtest/gtest.h>

#include "BitmapAndTexLIB/ReadBitmap.h"
#include "ReaderTesting.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/SampleImages.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace {

// Checks the record's promise: with a nonzero Format the pixel bytes are exactly Width x Height
// words of 4 bytes, and with Format 0 there are none. The product is taken in 64 bits, so huge
// sides from a damaged header are compared rather than wrapped.
void ExpectWholeRecord(const BITMAP_STORAGE& bitmap, const std::string& what)
{
    if (bitmap.Format != 0)
        EXPECT_EQ(bitmap.Pixels.size(), uint64_t(bitmap.Width) * bitmap.Height * 4) << what;
    else
        EXPECT_TRUE(bitmap.Pixels.empty()) << what;
}

// One step of a linear congruential generator modulo 2^32. The low bits of such a generator repeat
// quickly, so only the upper 24 bits are returned. The fixed seeds make every failing round
// repeatable.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

TEST(ReaderRobustness, EveryPrefixOfEveryFormat)
{
    for (const TESTS::SAMPLE_IMAGE& sample : TESTS::SampleImages()) {
        // The whole file must read, so the failures below come from the cut and not from the
        // sample.
        ASSERT_TRUE(TESTS::ReadAs(sample.name, sample.file).result) << sample.name;
        // Lengths 0 to size - 1: the empty file and every strict prefix, one read each.
        for (size_t length = 0; length < sample.file.size(); ++length) {
            std::vector<uint8_t> prefix(sample.file.begin(), sample.file.begin() + length);
            TESTS::READ_RESULT read = TESTS::ReadAs(sample.name, prefix);
            ExpectWholeRecord(read.bitmap, sample.name + " cut at " + std::to_string(length));
        }
    }
}

TEST(ReaderRobustness, DamagedBytesInEveryFormat)
{
    uint32_t state = 2024;
    for (const TESTS::SAMPLE_IMAGE& sample : TESTS::SampleImages()) {
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> damaged = sample.file;
            const int flips = 1 + int(NextRandom(state) % 3);
            // The XOR value is 1 to 255, never 0, so each flip changes the byte it lands on.
            for (int i = 0; i < flips; ++i)
                damaged[NextRandom(state) % damaged.size()] ^= uint8_t(1 + NextRandom(state) % 255);
            TESTS::READ_RESULT read = TESTS::ReadAs(sample.name, damaged);
            ExpectWholeRecord(read.bitmap, sample.name + " round " + std::to_string(round));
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
        // Even rounds cut the file to a shorter length; odd rounds flip one bit among the first
        // 128 bytes, which hold the DDS magic and header.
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
