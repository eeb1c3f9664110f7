// What the player says about a file it is asked to play before it opens it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Orvanta/PackageCheck.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"

namespace {

// Checks that PackageProblem gives an empty string for a readable package and, for each kind of
// broken file, a message naming what is wrong. Header and data offsets are taken from the writer
// before its central directory is added, so copies cut by Prefix end at a known place. Prefix
// keeps at most `size` bytes, or the whole buffer if it is shorter. Each case is written into one
// temporary folder and then checked by its path.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t size)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
}

TEST(PackageCheck, NamesWhatIsWrongWithTheFile)
{
    TESTS::PACKAGE_WRITER writer;
    writer.Add("scripts\\init.lua", "function Initialize(s) end");
    writer.Add("images\\a.png", std::string(300, 'x'));
    const size_t secondHeader = writer.GetHeaderOffset(1);
    const size_t secondData = writer.GetDataOffset(1);
    // The entries without a central directory: the no-directory case expects no problem for them.
    const std::vector<uint8_t> entries = writer.Bytes();
    writer.AddCentralDirectory();
    const std::vector<uint8_t> whole = writer.Bytes();
    TESTS::PACKAGE_WRITER unnamed;
    // An entry with an empty name, so a file cut inside its data is reported as an entry stored
    // without a name.
    unnamed.Add("", std::string(300, 'x'));
    const size_t unnamedData = unnamed.GetDataOffset(0);

    TESTS::TEMP_FOLDER folder;
    // Writing a file inside makes folder.qsx a directory; that case and missing.qsx are never
    // written by the loop.
    folder.WriteFile("folder.qsx/inside", "x");
    struct CASE {
        const char* name;
        bool written;
        std::vector<uint8_t> bytes;
        std::string problem;
    };
    const CASE cases[] = {
        {"whole.qsx", true, whole, ""},
        {"no-directory.qsx", true, entries, ""},
        {"missing.qsx", false, {}, "does not exist"},
        {"folder.qsx", false, {}, "is a folder, not a package"},
        {"empty.qsx", true, {}, "is empty, not a package"},
        {"text.qsx", true, TESTS::BytesOf("function Initialize(s) end"), "is not a package (no ZIP entry at its start)"},
        {"tiny.qsx", true, TESTS::BytesOf("ab"), "is not a package (no ZIP entry at its start)"},
        {"signature.qsx", true, Prefix(whole, 3),
         "is truncated: the file ends after 3 bytes, inside the entry header at byte 0"},
        {"cut-header.qsx", true, Prefix(whole, secondHeader + 10),
         "is truncated: the file ends after " + std::to_string(secondHeader + 10) +
             " bytes, inside the entry header at byte " + std::to_string(secondHeader)},
        {"cut-data.qsx", true, Prefix(whole, secondData + 5),
         "is truncated: the file ends after " + std::to_string(secondData + 5) + " bytes, inside the entry \"images\\a.png\""},
        {"cut-unnamed.qsx", true, Prefix(unnamed.Bytes(), unnamedData + 5),
         "is truncated: the file ends after " + std::to_string(unnamedData + 5) +
             " bytes, inside an entry stored without a name"},
    };
    // For example, if the second header starts at byte 80, cut-header keeps 90 bytes and expects
    // "ends after 90 bytes, inside the entry header at byte 80".
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = folder / test.name;
        if (test.written)
            folder.WriteFile(test.name, test.bytes);
        EXPECT_EQ(PackageProblem(path), test.problem);
    }
    // PackageRefusal puts the path and a colon before the problem text.
    EXPECT_EQ(PackageRefusal("/a/b.qsx", "does not exist"), "/a/b.qsx: does not exist");
}

} // namespace
