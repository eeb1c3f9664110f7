/*
 * Checks BYTE_CURSOR, a bounds-checked little-endian reader over a byte buffer. A read that does
 * not fit returns zero, null or empty text, leaves the position where it was and clears Ok, and Ok
 * stays cleared. Sub hands out a cursor over a length-prefixed record and moves the parent past
 * it. Text fields come either in fixed widths or ending at a zero byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/ByteCursor.h"

using CORE::BYTE_CURSOR;

TEST(ByteCursor, ReadsLittleEndianNumbersInOrder)
{
    // Traced: 01; 34 12 is 0x1234; 78 56 34 12 is 0x12345678; 00 00 80 3F is 1.0f; FE FF is
    // 0xFFFE, which is -2 as a signed 16-bit value. That is 13 bytes in all, so the cursor ends at
    // the end.
    const std::vector<uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xFE, 0xFF};
    BYTE_CURSOR cursor(bytes);
    EXPECT_EQ(cursor.U8(), 0x01);
    EXPECT_EQ(cursor.U16(), 0x1234);
    EXPECT_EQ(cursor.U32(), 0x12345678u);
    EXPECT_EQ(cursor.F32(), 1.0f);
    EXPECT_EQ(cursor.I16(), -2);
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_TRUE(cursor.Ok());
}

TEST(ByteCursor, AReadThatDoesNotFitReadsNothingAndTheFailureSticks)
{
    const std::vector<uint8_t> bytes = {1, 2, 3};
    BYTE_CURSOR cursor(bytes);
    EXPECT_EQ(cursor.U16(), 0x0201);
    // U32 needs four bytes at position 2 and only one is left, so the position stays at 2, as the
    // next check shows.
    EXPECT_EQ(cursor.U32(), 0u); // only one byte left
    EXPECT_FALSE(cursor.Ok());
    EXPECT_EQ(cursor.Tell(), 2u);
    EXPECT_EQ(cursor.U8(), 3); // a later read that fits still reads...
    EXPECT_FALSE(cursor.Ok()); // ...but the record stays failed
}

TEST(ByteCursor, HugeCountsFromAFileNeverWrapThePosition)
{
    const std::vector<uint8_t> bytes(16, 0xAA);
    struct CASE {
        uint64_t skipFirst;
        uint64_t count;
    };
    // Each pair overflows a different way: 0 + UINT64_MAX; 8 + (UINT64_MAX - 7), which wraps to 0
    // in 64 bits; 1 + 16 = 17, one byte past 16; and 2^32, which would be 0 if cut to 32 bits.
    for (CASE c : {CASE{0, UINT64_MAX}, CASE{8, UINT64_MAX - 7}, CASE{1, 16}, CASE{0, uint64_t(UINT32_MAX) + 1}}) {
        BYTE_CURSOR cursor(bytes);
        cursor.Skip(c.skipFirst);
        EXPECT_EQ(cursor.Take(c.count), nullptr) << c.skipFirst << "+" << c.count;
        EXPECT_FALSE(cursor.Skip(c.count));
        EXPECT_EQ(cursor.Text(c.count), "");
        EXPECT_EQ(cursor.Tell(), c.skipFirst);
        EXPECT_FALSE(cursor.Ok());
    }
}

TEST(ByteCursor, SubCursorCoversARecordAndTheParentMovesPastIt)
{
    const std::vector<uint8_t> bytes = {3, 0, 0, 0, 'a', 'b', 'c', 9};
    BYTE_CURSOR cursor(bytes);
    // The first four bytes give the record length 3. The record covers "abc" and the parent moves
    // on to the byte 9.
    BYTE_CURSOR record = cursor.Sub(cursor.U32());
    EXPECT_EQ(record.Size(), 3u);
    EXPECT_EQ(record.Text(3), "abc");
    EXPECT_EQ(record.U8(), 0); // the record ends where its size says, not where the data does
    EXPECT_FALSE(record.Ok());
    EXPECT_EQ(cursor.U8(), 9);
    EXPECT_TRUE(cursor.Ok());

    // The parent is at its end, so a sub-cursor of one byte fails and clears Ok on both cursors.
    BYTE_CURSOR tooLong = cursor.Sub(1);
    EXPECT_FALSE(tooLong.Ok());
    EXPECT_FALSE(cursor.Ok());
}

TEST(ByteCursor, TextFields)
{
    const std::vector<uint8_t> bytes = {'a', 'b', 0, 'x', 'y', 'z', 0, 'q'};
    BYTE_CURSOR cursor(bytes);
    // The 'x' at index 3 belongs to the 4-byte field and is skipped over with it.
    EXPECT_EQ(cursor.FixedText(4), "ab"); // the field is 4 bytes, its text ends at the zero
    EXPECT_EQ(cursor.Tell(), 4u);
    // The zero at index 6 is consumed too, which is why the position ends at 7.
    EXPECT_EQ(cursor.ZeroTerminatedText(), "yz");
    EXPECT_EQ(cursor.Tell(), 7u);
    EXPECT_EQ(cursor.ZeroTerminatedText(), ""); // "q" has no terminator
    EXPECT_FALSE(cursor.Ok());
    EXPECT_EQ(cursor.Tell(), 7u);
}

TEST(ByteCursor, SeekAndReadStayInside)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    BYTE_CURSOR cursor(bytes);
    uint8_t out[4] = {};
    // Seeking to exactly the size, the end, is allowed. One byte past it fails and leaves the
    // position unchanged.
    EXPECT_TRUE(cursor.Seek(4));
    EXPECT_FALSE(cursor.Seek(5));
    EXPECT_EQ(cursor.Tell(), 4u);
    EXPECT_TRUE(BYTE_CURSOR(bytes).Read(out, 4));
    EXPECT_EQ(out[3], 4);
    // A null buffer gives an empty cursor whatever size is passed.
    BYTE_CURSOR empty(nullptr, 100);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(empty.Read(out, 1));
}
