// The record conventions every scene record follows: sized strings, counts checked against the
// bytes left, nested records, revisions, and the fatal scene report naming the file.

#include <gtest/gtest.h>

#include <vector>

#include "Core/ByteWriter.h"
#include "SlimLIB/Records.h"
#include "support/FatalCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SlimRecords, SizedStringsReadTheirTextAndMovePastTheirBytes)
{
    struct CASE {
        Bytes Record;
        std::string Text;
        uint32_t End;
    };
    const CASE cases[] = {
        {{0, 0, 0, 0}, "", 4},    // no bytes follow
        {{1, 0, 0, 0, 0}, "", 5}, // only the zero byte
        {{4, 0, 0, 0, 'a', 'b', 'c', 0}, "abc", 8},
        {{3, 0, 0, 0, 'a', 'b', 'x', 9}, "ab", 7}, // the last stored byte is never text
    };
    for (const CASE& c : cases) {
        uint32_t offset = 0;
        EXPECT_EQ(SLIM::ReadSizedString(c.Record.data(), offset, static_cast<uint32_t>(c.Record.size())), c.Text);
        EXPECT_EQ(offset, c.End) << c.Text;
    }
    CORE::BYTE_WRITER out;
    SLIM::WriteString(out, "abc");
    EXPECT_EQ(out.Data(), (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0}));
    EXPECT_EQ(SLIM::StringSize("abc"), 8u);
}

TEST(SlimRecords, ShortfallsAreFatalSceneReportsNamingFileAndRecord)
{
    const SLIM::SCENE_FILE_SCOPE scope("models/broken.slim");
    // A string whose length runs past the record.
    const Bytes longString = {9, 0, 0, 0, 'a', 0};
    EXPECT_EQ(TESTS::ExpectFatal([&] {
                  uint32_t offset = 0;
                  SLIM::ReadSizedString(longString.data(), offset, static_cast<uint32_t>(longString.size()));
              }),
              "slim: models/broken.slim: string: 9 bytes needed at offset 4, 2 left\n");
    // A count of four billion four-byte elements in an eight-byte record is refused before anything
    // is sized by it.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xEE, 1, 2, 3, 4};
    const std::string message = TESTS::ExpectFatal([&] {
        SLIM::RECORD_READER in("XRMESH", hugeCount.data(), hugeCount.size());
        in.Count(4);
    });
    EXPECT_EQ(message, "slim: models/broken.slim: XRMESH: a count of 4009754623 at offset 0 runs past the "
                       "record's 8 bytes\n");
    const Bytes nested = {5, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_NE(TESTS::ExpectFatal([&] {
                  SLIM::RECORD_READER in("XOBJECT", nested.data(), nested.size());
                  in.Nested();
              }).find("XOBJECT: a count of 5"),
              std::string::npos);
}

TEST(SlimRecords, AFileWithoutANameIsNamedAsSuchInSceneReports)
{
    const SLIM::SCENE_FILE_SCOPE scope(""); // an entry stored without a name
    const Bytes longString = {9, 0, 0, 0, 'a', 0};
    EXPECT_EQ(TESTS::ExpectFatal([&] {
                  uint32_t offset = 0;
                  SLIM::ReadSizedString(longString.data(), offset, static_cast<uint32_t>(longString.size()));
              }),
              "slim: (no file name given): string: 9 bytes needed at offset 4, 2 left\n");
}

TEST(SlimRecords, ARevisionAboveTheNewestIsTheUnknownRevisionReport)
{
    const Bytes record = {4, 0, 0, 0};
    EXPECT_EQ(TESTS::ExpectFatal([&] {
                  SLIM::RECORD_READER in("XRMESH", record.data(), record.size());
                  in.Revision(3);
              }),
              "slim: XRMESH: unknown rev 4\n");
}

} // namespace
