/*
 * Checks ZIP_ISTREAM, which scans a package file for local entry headers and then opens or reads
 * entries by name. The fixture writes bytes built by PACKAGE_WRITER into a temporary folder and
 * scans them into a fresh package; it holds one reference to that package. Tests list names and
 * read entries through it, and the destructor drops the reference. The cases cover which headers
 * are listed and where the scan stops on damaged or cut data. They also check that lying sizes
 * cause a fatal error and a log line when the entry is opened, not when it is scanned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/ZipIStream.h"

using testing::ElementsAre;
using testing::HasSubstr;
using TESTS::PACKAGE_WRITER;
using TESTS::PACKAGE_WRITER_ENTRY;

namespace {

class VfsPackage : public testing::Test {
protected:
    ~VfsPackage() override { ReleaseRef(package); }

    // Writes the bytes as a package and scans it.
    VFS::ZIP_ISTREAM& Scan(const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder / "show.qsx";
        TESTS::WriteFileBytes(path, bytes);
        // A package from an earlier Scan in the same test is let go first, so looped cases each
        // start with a fresh table.
        ReleaseRef(package);
        package = TakeRef(new VFS::ZIP_ISTREAM());
        // A failed scan is only recorded, and the package is still returned, so the test goes on
        // against whatever table it holds.
        EXPECT_TRUE(package->ScanPackage(path));
        return *package;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < package->GetEntryCount(); ++i)
            names.push_back(package->GetEntryName(i));
        return names;
    }

    std::string ReadText(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        // A failed read is recorded with its name, but the bytes are still turned into text.
        EXPECT_TRUE(package->ReadEntry(name, bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ZIP_ISTREAM* package = nullptr;
};

// Builds an entry whose stated compressed or uncompressed size can be set apart from its real
// content, for the damaged-size cases.
PACKAGE_WRITER_ENTRY Lying(const std::string& name, const std::string& content, std::optional<uint32_t> compressed,
                           std::optional<uint32_t> uncompressed)
{
    PACKAGE_WRITER_ENTRY entry;
    entry.name = name;
    entry.content = TESTS::BytesOf(content);
    entry.compressedSize = compressed;
    entry.uncompressedSize = uncompressed;
    return entry;
}

} // namespace

TEST_F(VfsPackage, ListsExactlyTheLocalEntriesBeforeACentralDirectory)
{
    PACKAGE_WRITER writer;
    // Only the local headers before the central directory are listed; the directory adds no names
    // of its own.
    writer.Add("scripts\\init.lua", "print('hi')").Add("text\\a.xml", "<a/>").AddCentralDirectory();
    Scan(writer.Bytes());
    EXPECT_THAT(Names(), ElementsAre("scripts\\init.lua", "text\\a.xml"));
    EXPECT_EQ(ReadText("text\\a.xml"), "<a/>");
    // The recorded data offset must match where the writer placed the second entry's data.
    EXPECT_EQ(package->GetEntry(1).dataOffset, writer.GetDataOffset(1));
}

TEST_F(VfsPackage, OpenEntryMatchesWithoutRegardToCaseAndTheFirstEntryWins)
{
    PACKAGE_WRITER writer;
    // The first two names differ only in case. The lookup ignores case and returns the first
    // stored match.
    writer.Add("Scripts\\Init.lua", "first").Add("scripts\\init.lua", "second").Add("other", "x");
    Scan(writer.Bytes());
    EXPECT_EQ(package->GetEntryCount(), 3u);
    VFS::DATA_ISTREAM* stream = package->OpenEntry("scripts\\init.lua");
    ASSERT_NE(stream, nullptr);
    // The caller receives the stream holding one reference, which it releases after reading.
    EXPECT_EQ(stream->GetRefs(), 1u);
    EXPECT_EQ(stream->GetName(), "Scripts\\Init.lua"); // named as stored
    EXPECT_EQ(std::string(stream->GetBegin(), stream->GetEnd()), "first");
    stream->Release();
    EXPECT_EQ(package->OpenEntry("scripts/init.lua"), nullptr); // callers turn '/' into '\'
    EXPECT_EQ(package->OpenEntry("scripts\\init.lu"), nullptr);
}

TEST_F(VfsPackage, EntriesThatAreNotListed)
{
    // A 2047-byte name is listed but a 2048-byte name is not, and an entry with empty content is
    // skipped as well. The scan carries on past both to the later entries.
    const std::string name2047(2047, 'n');
    const std::string name2048(2048, 'm');
    PACKAGE_WRITER writer;
    writer.Add("before", "1").Add(name2048, "long").Add("empty.txt", "").Add(name2047, "2047").Add("after", "2");
    Scan(writer.Bytes());
    EXPECT_THAT(Names(), ElementsAre("before", name2047, "after"));
    EXPECT_EQ(ReadText("after"), "2");
    std::vector<uint8_t> untouched = {7};
    // Reading an unlisted name returns false and leaves the caller's vector as it was.
    EXPECT_FALSE(package->ReadEntry("empty.txt", untouched));
    EXPECT_THAT(untouched, ElementsAre(7));
}

TEST_F(VfsPackage, HeaderFieldsThatArePassedOver)
{
    PACKAGE_WRITER_ENTRY withExtra;
    withExtra.name = std::string("named\0tail", 10); // the name ends at the zero byte
    withExtra.content = TESTS::BytesOf("payload");
    // 300 bytes of extra field are skipped by their stated length, so the next header is still
    // found.
    withExtra.extra = std::vector<uint8_t>(300, 0xEE);
    withExtra.method = 0; // the method is not looked at: the data are always inflated
    PACKAGE_WRITER writer;
    writer.AddEntry(withExtra).Add("next", "ok");
    Scan(writer.Bytes());
    EXPECT_THAT(Names(), ElementsAre("named", "next"));
    EXPECT_EQ(ReadText("named"), "payload");
    EXPECT_EQ(ReadText("next"), "ok");
}

TEST_F(VfsPackage, TheScanStopsAtTheFirstNonHeaderAndAtTheEndOfTheFile)
{
    // Each tail follows two good entries, and each one stops the scan with exactly those two
    // listed.
    struct CASE {
        const char* what;
        std::vector<uint8_t> tail;
        size_t cutFromEnd;
    } cases[] = {
        {"garbage after the entries", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                       23, 24, 25, 26, 27, 28, 29, 30, 31, 32}, 0},
        {"a header cut short", {0x50, 0x4B, 0x03, 0x04, 20, 0}, 0},
        {"nothing after the entries", {}, 0},
    };
    for (const CASE& c : cases) {
        PACKAGE_WRITER writer;
        writer.Add("a", "1").Add("b", "2").AppendBytes(c.tail);
        Scan(writer.Bytes());
        EXPECT_THAT(Names(), ElementsAre("a", "b")) << c.what;
    }
    // A file cut inside the name of its last header lists the entries before it.
    PACKAGE_WRITER writer;
    writer.Add("a", "1").Add("a much longer name", "2");
    std::vector<uint8_t> bytes = writer.Bytes();
    // The cut falls 33 bytes into the second header: past the fixed 30-byte local header and 3
    // bytes into its 18-byte name.
    bytes.resize(writer.GetHeaderOffset(1) + 33);
    Scan(bytes);
    EXPECT_THAT(Names(), ElementsAre("a"));
}

TEST_F(VfsPackage, LyingSizesEndTheScanCleanly)
{
    // A compressed size that runs past the end (0xFFFFFFFF would wrap a 32-bit offset back into
    // the file) lists the entry, ends the scan, and the entry is damaged when opened.
    for (uint32_t compressed : {0xFFFFFFFFu, 0xFFFFFFF0u, 1000000u}) {
        PACKAGE_WRITER writer;
        // Entry c comes after the liar and is never listed, because the scan ends at the liar.
        writer.Add("a", "1").AddEntry(Lying("liar", "content", compressed, std::nullopt)).Add("c", "3");
        Scan(writer.Bytes());
        EXPECT_THAT(Names(), ElementsAre("a", "liar")) << compressed;
        // The captures are made fresh for each case, so Last() and Text() hold only this read's
        // output.
        TESTS::FATAL_CAPTURE fatal;
        TESTS::LOG_CAPTURE log;
        std::vector<uint8_t> bytes;
        // The thrown message is always the same size assertion; the log line tells the causes
        // apart.
        EXPECT_THROW(package->ReadEntry("liar", bytes), CORE::FatalError);
        EXPECT_EQ(fatal.Last().message, "Assertion failed (fheader.uncompsz==sz)");
        EXPECT_THAT(log.Text(), HasSubstr("vfs: liar: damaged package entry: data runs past the end of the package\n"));
    }
    // A compressed size too small makes the next "header" land inside the data: the scan stops
    // there instead of listing rubbish.
    PACKAGE_WRITER writer;
    // A stated size of 4 for 4000 bytes of content sends the next header search into the data, and
    // the scan stops there.
    writer.Add("a", "1").AddEntry(Lying("short", std::string(4000, 'q'), 4, std::nullopt)).Add("c", "3");
    Scan(writer.Bytes());
    EXPECT_THAT(Names(), ElementsAre("a", "short"));
}

TEST_F(VfsPackage, DamagedEntriesAreFatalWhenOpened)
{
    const std::string content(5000, 'z');
    PACKAGE_WRITER writer;
    // Every lying entry carries the same 5000 bytes. Raw deflate fails inside zlib with -3, and a
    // stated size one too large finds the content short. A size one too small runs out of output
    // buffer, and an empty name is logged with a placeholder.
    writer.AddRawDeflate("raw.txt", content)
        .AddEntry(Lying("bigger.txt", content, std::nullopt, 5001))
        .AddEntry(Lying("smaller.txt", content, std::nullopt, 4999))
        .AddEntry(Lying("huge.txt", content, std::nullopt, 0xFFFFFFF0u))
        .AddEntry(Lying("", content, std::nullopt, 5001))
        .Add("good.txt", content);
    Scan(writer.Bytes());
    struct CASE {
        const char* name;
        const char* line;
    } cases[] = {
        {"raw.txt", "zlib: decompression routine failed (-3)"},
        {"bigger.txt", "vfs: bigger.txt: damaged package entry: content shorter than its stated size\n"},
        {"smaller.txt", "zlib: buffer space is not enough"},
        // Refused before anything is allocated: deflate cannot grow 30 bytes into 4 GiB.
        {"huge.txt", "vfs: huge.txt: damaged package entry: size larger than its data can hold\n"},
        // Stored without a name, asked for by a script that gave none.
        {"", "vfs: (entry without a name): damaged package entry: content shorter than its stated size\n"},
    };
    for (const CASE& c : cases) {
        TESTS::FATAL_CAPTURE fatal;
        TESTS::LOG_CAPTURE log;
        // Opening fails the same way reading does: CORE::FatalError is thrown and a reason is
        // logged.
        EXPECT_THROW(package->OpenEntry(c.name), CORE::FatalError) << c.name;
        EXPECT_EQ(fatal.Last().message, "Assertion failed (fheader.uncompsz==sz)") << c.name;
        EXPECT_THAT(log.Text(), HasSubstr(c.line)) << c.name;
    }
    // The good entry after the damaged ones still reads back whole, so each failure stays with its
    // own entry.
    EXPECT_EQ(ReadText("good.txt"), content);
}

TEST_F(VfsPackage, AFileCutAfterTheScanIsAShortRead)
{
    PACKAGE_WRITER writer;
    writer.Add("a", std::string(3000, 'a')).Add("b", "tail");
    Scan(writer.Bytes());
    std::vector<uint8_t> cut = writer.Bytes();
    // After the scan, the file is rewritten to end three bytes into the first entry's data, while
    // the package still holds the table it built from the full file.
    cut.resize(writer.GetDataOffset(0) + 3);
    TESTS::WriteFileBytes(folder / "show.qsx", cut); // the open descriptor sees the shorter file
    TESTS::FATAL_CAPTURE fatal;
    TESTS::LOG_CAPTURE log;
    std::vector<uint8_t> bytes;
    EXPECT_THROW(package->ReadEntry("a", bytes), CORE::FatalError);
    EXPECT_THAT(log.Text(), HasSubstr("vfs: a: damaged package entry: short read\n"));
}

TEST_F(VfsPackage, AMissingFileGivesAnEmptyTable)
{
    VFS::ZIP_ISTREAM* missing = TakeRef(new VFS::ZIP_ISTREAM());
    EXPECT_FALSE(missing->ScanPackage(folder / "absent.qsx"));
    EXPECT_FALSE(missing->ScanPackage(folder.Path())); // a folder is no package either
    // A failed scan leaves no entries, so opening any name returns null.
    EXPECT_EQ(missing->GetEntryCount(), 0u);
    EXPECT_EQ(missing->OpenEntry("a"), nullptr);
    missing->Release();
}

TEST_F(VfsPackage, OpenedStreamsOutliveThePackage)
{
    PACKAGE_WRITER writer;
    writer.Add("a", "alive");
    Scan(writer.Bytes());
    // The name differs in case from the stored a and still opens.
    VFS::DATA_ISTREAM* stream = package->OpenEntry("A");
    // The package is released before the stream is read, and the stream's bytes remain readable
    // afterwards.
    ReleaseRef(package);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(stream->GetBegin(), stream->GetEnd()), "alive");
    stream->Release();
}
