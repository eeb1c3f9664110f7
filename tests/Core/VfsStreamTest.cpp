/*
 * Tests VFS::DATA_ISTREAM, an in-memory stream that has a name, a position and a reference count,
 * together with VFS::ReadExact. Each test takes a stream from TenByteStream, which holds the bytes
 * 0 to 9, and ends by releasing it. A request that goes past the end must fail fatally, and the
 * message must give the amount that was actually available.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/FatalCapture.h"
#include "vfs/Streams.h"

namespace {

VFS::DATA_ISTREAM* TenByteStream()
{
    // TakeRef gives the caller the single reference that each test later releases.
    return TakeRef(new VFS::DATA_ISTREAM("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

} // namespace

TEST(VfsStream, ReadCopiesWhatIsLeftAndMoves)
{
    VFS::DATA_ISTREAM* stream = TenByteStream();
    uint8_t buffer[16] = {};
    EXPECT_EQ(stream->GetSize(), 10u);
    EXPECT_EQ(stream->Read(buffer, 3), 3u);
    EXPECT_EQ(buffer[2], 2);
    EXPECT_EQ(stream->Tell(), 3u);
    stream->Skip(5);
    // Skipping 5 from position 3 leaves the position at 8, so only 2 bytes remain.
    EXPECT_EQ(stream->Read(buffer, 5), 2u); // at 8 of 10
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(stream->Read(buffer, 5), 0u);
    EXPECT_EQ(stream->Tell(), 10u);
    stream->Rewind();
    EXPECT_EQ(stream->Tell(), 0u);
    EXPECT_EQ(stream->GetName(), "ten.bin");
    EXPECT_EQ(stream->GetBegin()[9], 9);
    EXPECT_EQ(stream->GetEnd() - stream->GetBegin(), 10);
    stream->Release();
}

TEST(VfsStream, SkipUpToTheEndSucceedsAndBeyondItIsFatal)
{
    VFS::DATA_ISTREAM* stream = TenByteStream();
    uint8_t buffer[8];
    stream->Read(buffer, 8);
    stream->Skip(0);
    stream->Skip(2);
    EXPECT_EQ(stream->Tell(), 10u);
    stream->Rewind();
    stream->Read(buffer, 8);
    // A skip past the end fails without moving the position, as the Tell below checks.
    EXPECT_EQ(TESTS::ExpectFatal([&] { stream->Skip(3); }),
              "ten.bin: cant skip 3 bytes (actually can skip 2 bytes)");
    EXPECT_EQ(stream->Tell(), 8u);
    // A count that would wrap a 32-bit position is still beyond the end.
    EXPECT_EQ(TESTS::ExpectFatal([&] { stream->Skip(0xFFFFFFFFu); }),
              "ten.bin: cant skip -1 bytes (actually can skip 2 bytes)");
    stream->Release();
}

TEST(VfsStream, ReadExactStopsOnAShortRead)
{
    VFS::DATA_ISTREAM* stream = TenByteStream();
    uint8_t buffer[16];
    // The first read leaves 4 of 10 bytes, so the second request for 6 falls short.
    VFS::ReadExact(*stream, buffer, 6);
    EXPECT_EQ(TESTS::ExpectFatal([&] { VFS::ReadExact(*stream, buffer, 6); }),
              "ten.bin: cant read 6 bytes (actually can read 4 bytes)\n");
    stream->Release();
}

TEST(VfsStream, AnEmptyStreamStandsForAMissingFile)
{
    // Built with a name only, the stream holds no bytes.
    VFS::DATA_ISTREAM* stream = TakeRef(new VFS::DATA_ISTREAM("nowhere.lua"));
    uint8_t buffer[1];
    EXPECT_EQ(stream->GetSize(), 0u);
    EXPECT_EQ(stream->Read(buffer, 1), 0u);
    EXPECT_EQ(stream->GetName(), "nowhere.lua");
    stream->Release();
}
