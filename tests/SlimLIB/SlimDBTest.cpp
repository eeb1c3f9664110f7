// Scene database containers: the header checks, the section checksums and tables of contents,
// lookups, scene loading through the presentation's files, writing, and truncated or damaged
// files reported cleanly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "Core/ByteWriter.h"
#include "Core/Compression.h"
#include "Core/NewBug/NewBug.h"
#include "SlimLIB/SlimDB.h"
#include "SlimLIB/XObject.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/SceneWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing::HasSubstr;

struct RAW_ENTRY {
    std::string Name;
    uint32_t Offset;
    uint32_t Size;
    uint32_t RecordSize = 0; // 0: name length + 21
};

// A container laid out as the writer lays it out, but with the VTOC records given as they are
// (in their order, with their sizes) and section 1 empty unless given.
Bytes RawContainer(const Bytes& data, const std::vector<RAW_ENTRY>& entries, const Bytes& data1 = {},
                   const std::vector<RAW_ENTRY>& entries1 = {})
{
    uint32_t header[SLIM::SLIMDB::HEADER_WORDS] = {SLIM::SLIMDB::MAGIC, SLIM::SLIMDB::HEADER_SIZE};
    CORE::BYTE_WRITER body;
    const Bytes* datas[2] = {&data, &data1};
    const std::vector<RAW_ENTRY>* tables[2] = {&entries, &entries1};
    for (uint32_t s = 0; s < 2; ++s) {
        Bytes vtoc;
        for (const RAW_ENTRY& e : *tables[s]) {
            CORE::BYTE_WRITER record;
            const uint32_t natural = static_cast<uint32_t>(e.Name.size() + 21);
            record.U32(e.RecordSize ? e.RecordSize : natural)
                .U32(e.Offset)
                .U32(e.Size)
                .U32(0)
                .U32(0)
                .Text(e.Name)
                .U8(0);
            // A record claiming fewer bytes than its name needs is written that short.
            const size_t kept = std::min<size_t>(record.Size(), e.RecordSize ? e.RecordSize : natural);
            vtoc.insert(vtoc.end(), record.Data().begin(), record.Data().begin() + static_cast<std::ptrdiff_t>(kept));
        }
        header[1 + s] = SLIM::SLIMDB::HEADER_SIZE + static_cast<uint32_t>(body.Size());
        header[3 + s] = static_cast<uint32_t>(datas[s]->size());
        header[9 + s] = header[1 + s] + header[3 + s];
        header[11 + s] = static_cast<uint32_t>(vtoc.size());
        const uint32_t crc = ComputeCrc32(CRC32_INITIAL, datas[s]->data(), datas[s]->size());
        const uint32_t adler = ComputeAdler32(ADLER32_INITIAL, datas[s]->data(), datas[s]->size());
        header[13 + s] = ComputeCrc32(crc, vtoc.data(), vtoc.size());
        header[15 + s] = ComputeAdler32(adler, vtoc.data(), vtoc.size());
        body.Bytes(*datas[s]).Bytes(vtoc);
    }
    CORE::BYTE_WRITER file;
    for (uint32_t word : header)
        file.U32(word);
    file.Bytes(body.Data());
    return file.Take();
}

void PutWord(Bytes& file, uint32_t word, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[word * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

class SlimDBTest : public testing::Test {
protected:
    SlimDBTest() { root.OpenPackage(folder / "show.qsx"); } // no package: files come from its folder

    // Opens the file of these bytes as the scene loader does; the log lines in `logged`.
    bool Open(const Bytes& file, SLIM::SLIMDB& database)
    {
        folder.WriteFile(database.GetFileName(), file);
        TESTS::LOG_CAPTURE log;
        const bool opened = database.Open(root);
        logged = log.Text();
        return opened;
    }

    // Open and LoadScene; the scene's root name, or "" when either failed.
    std::string LoadScene(const Bytes& file)
    {
        SLIM::SLIMDB database("m.slim");
        if (!Open(file, database))
            return "";
        TESTS::LOG_CAPTURE log;
        REF_PTR<SLIM::XOBJECT> scene;
        const bool loaded = database.LoadScene(scene);
        logged += log.Text();
        return loaded ? scene->GetName() : "";
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
    std::string logged;
};

TEST_F(SlimDBTest, WrittenScenesLoadFromDiskAndFromAPackage)
{
    REF_PTR<SLIM::XOBJECT> scene = TESTS::SceneNode("Scene");
    scene->Children.push_back(TESTS::Node(TESTS::CubeMesh("Cube", 1.0f, TESTS::UnlitMaterial("m", "a.png"))));
    const Bytes file = TESTS::SceneFileBytes(*scene);
    EXPECT_EQ(LoadScene(file), "Scene") << logged;

    TESTS::PACKAGE_WRITER package;
    package.Add("models\\cube.slim", file);
    package.Save(folder / "packed.qsx");
    VFS::ROOT packed;
    packed.OpenPackage(folder / "packed.qsx");
    SLIM::SLIMDB database("models/cube.slim");
    ASSERT_TRUE(database.Open(packed));
    REF_PTR<SLIM::XOBJECT> loaded;
    ASSERT_TRUE(database.LoadScene(loaded));
    EXPECT_EQ(TESTS::NodeRecord(*loaded), TESTS::NodeRecord(*scene));
}

TEST_F(SlimDBTest, TheWriterSortsEntriesAndRewritesExistingFiles)
{
    const std::string path = folder / "two.slim";
    {
        SLIM::SLIMDB database(path);
        ASSERT_TRUE(database.OpenForWriting());
        database.Put(0, "b", {1, 2, 3});
        database.Put(0, "a", {4});
        database.Put(1, "other", {5, 6});
        ASSERT_TRUE(database.Commit());
        const uint32_t* header = database.GetHeader();
        EXPECT_EQ(header[1], 68u);
        EXPECT_EQ(header[9], 68u + 4); // the VTOC right behind the data
        EXPECT_EQ(header[11], (1u + 21) * 2);
        EXPECT_EQ(header[2], header[9] + header[11]); // section 1 right behind it
        EXPECT_EQ(database.GetSection(0).Entries[0].Name, "a");
    }
    {
        SLIM::SLIMDB database(path);
        ASSERT_TRUE(database.OpenForWriting()); // sections read back from the file
        database.Put(0, "b", {7});              // replaced, not added
        database.Close();
    }
    SLIM::SLIMDB database("two.slim");
    ASSERT_TRUE(database.Open(root));
    Bytes found;
    database.Find("b", found);
    EXPECT_EQ(found, Bytes{7});
    database.Find("a", found);
    EXPECT_EQ(found, Bytes{4});
    EXPECT_EQ(database.GetSection(0).Data.size(), 2u);
    database.Find("other", found);
    EXPECT_TRUE(found.empty()); // section 1 is not searched
    EXPECT_EQ(TESTS::ReadFileText(path).size(), 68u + 2 + 44 + 2 + 26);
}

TEST_F(SlimDBTest, HeaderSizesAndMissingFiles)
{
    SLIM::SLIMDB missing("absent.slim");
    TESTS::LOG_CAPTURE log;
    EXPECT_FALSE(missing.Open(root));
    EXPECT_THAT(log.Text(), HasSubstr("absent.slim: failed to open SlimDB [readonly, full preload], GLE=2\n"));

    SLIM::SLIMDB shortFile("short.slim");
    EXPECT_FALSE(Open(Bytes(67, 0), shortFile));
    EXPECT_THAT(logged, HasSubstr("short.slim: slimdb FILE HEADER is too short\n"));

    Bytes bare(68, 0);
    PutWord(bare, 0, SLIM::SLIMDB::MAGIC);
    EXPECT_EQ(LoadScene(bare), "");
    EXPECT_THAT(logged, HasSubstr("m.slim: scene not found\n"));
    PutWord(bare, 0, 0xAA55FEEE);
    EXPECT_EQ(LoadScene(bare), "");
    EXPECT_THAT(logged, HasSubstr("m.slim: invalid header\n"));
}

// A scene asked for without a file name ("SetEnvObject" called with none) finds nothing, or an
// entry stored without a name: the lines say so instead of naming nothing.
TEST_F(SlimDBTest, AFileWithoutANameIsReportedAsSuch)
{
    Bytes bare(68, 0);
    PutWord(bare, 0, SLIM::SLIMDB::MAGIC);
    const struct {
        const char* what;
        bool entryWithoutName;
        Bytes content;
        const char* line;
    } cases[] = {
        {"found nowhere", false, {}, "(no file name given): failed to open SlimDB [readonly, full preload], GLE=2\n"},
        {"too short", true, Bytes(67, 1), "(no file name given): slimdb FILE HEADER is too short\n"},
        {"no scene", true, bare, "(no file name given): scene not found\n"},
    };
    for (const auto& c : cases) {
        TESTS::PACKAGE_WRITER package;
        if (c.entryWithoutName)
            package.Add("", c.content);
        package.Save(folder / "show.qsx");
        root.OpenPackage(folder / "show.qsx");
        SLIM::SLIMDB database("");
        TESTS::LOG_CAPTURE log;
        REF_PTR<SLIM::XOBJECT> scene;
        EXPECT_FALSE(database.Open(root) && database.LoadScene(scene)) << c.what;
        EXPECT_THAT(log.Text(), HasSubstr("): " + std::string(c.line))) << c.what;
    }
}

// Each offset/size pair, the reserved ones too, must end inside the file without wrapping.
TEST_F(SlimDBTest, EveryOffsetSizePairIsCheckedAgainstTheFileSize)
{
    const Bytes valid = TESTS::SceneFileBytes(*TESTS::SceneNode("n"));
    const uint32_t fileSize = static_cast<uint32_t>(valid.size());
    const uint32_t pairs[6][2] = {{1, 3}, {2, 4}, {5, 7}, {6, 8}, {9, 11}, {10, 12}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        struct CASE {
            uint32_t Offset, Size;
            bool Valid;
        };
        const CASE cases[] = {{fileSize - 10, 10, true}, {fileSize - 10, 11, false}, {0xFFFFFFF0u, 0x20, false}};
        for (const CASE& c : cases) {
            Bytes file = valid;
            PutWord(file, pair[0], c.Offset);
            PutWord(file, pair[1], c.Size);
            SLIM::SLIMDB database("pairs.slim");
            EXPECT_EQ(Open(file, database), c.Valid) << c.Offset << " + " << c.Size;
            EXPECT_EQ(logged.find("pairs.slim: invalid header\n") == std::string::npos, c.Valid);
        }
    }
}

TEST_F(SlimDBTest, AChangedByteFailsTheChecksumsOfSectionZeroOnly)
{
    const Bytes data = TESTS::NodeRecord(*TESTS::SceneNode("n"));
    const Bytes file =
        RawContainer(data, {{"DefaultObject", 0, static_cast<uint32_t>(data.size())}}, {9, 9}, {{"x", 0, 2}});
    const uint32_t vtoc1Offset = static_cast<uint32_t>(file.size()) - 22;
    Bytes sectionOneChanged = file;
    sectionOneChanged[vtoc1Offset - 1] ^= 1;
    EXPECT_EQ(LoadScene(sectionOneChanged), "n");

    for (size_t at : {size_t{68}, size_t{68} + data.size() + 3}) { // data, then VTOC
        Bytes changed = file;
        changed[at] ^= 0x10;
        EXPECT_EQ(LoadScene(changed), "");
        const uint32_t storedCrc = ComputeCrc32(CRC32_INITIAL, &file[68], data.size() + 34);
        const uint32_t storedAdler = ComputeAdler32(ADLER32_INITIAL, &file[68], data.size() + 34);
        const uint32_t crc = ComputeCrc32(CRC32_INITIAL, &changed[68], data.size() + 34);
        const uint32_t adler = ComputeAdler32(ADLER32_INITIAL, &changed[68], data.size() + 34);
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "m.slim: slimdb VTOC is corrupted; expected CRC32=0x%08X Adler=0x%08X; actual CRC32=0x%08X "
                      "Adler=0x%08X; %d bytes\n",
                      crc, adler, storedCrc, storedAdler, static_cast<int>(data.size() + 34));
        EXPECT_THAT(logged, HasSubstr(expected));
        EXPECT_THAT(logged, HasSubstr("m.slim: scene not found\n"));
    }
}

TEST_F(SlimDBTest, BrokenTablesOfContentsFailTheWholeSection)
{
    const Bytes data(40, 0);
    const std::vector<std::vector<RAW_ENTRY>> broken = {
        {{"a", 0, 4, 19}},                     // record shorter than its fixed part
        {{"a", 0, 4, 23}},                     // record past the VTOC's end
        {{"a", 30, 11}},                       // entry past the data
        {{"ok", 0, 4}, {"b", 0xFFFFFFFFu, 2}}, // entry wrapping around
    };
    for (const auto& entries : broken) {
        SLIM::SLIMDB database("toc.slim");
        ASSERT_TRUE(Open(RawContainer(data, entries), database));
        TESTS::LOG_CAPTURE log;
        Bytes found;
        database.Find("ok", found);
        EXPECT_TRUE(found.empty());
        EXPECT_THAT(log.Text(), HasSubstr("toc.slim: slimdb VTOC is corrupted; "));
        EXPECT_TRUE(database.GetSection(0).Entries.empty());
        EXPECT_FALSE(database.IsOpen());
    }
    // A record of exactly 20 bytes has an empty name; the last byte of a record ends its name.
    SLIM::SLIMDB database("toc.slim");
    ASSERT_TRUE(Open(RawContainer(data, {{"abc", 2, 3, 23}, {"", 0, 1, 20}}), database));
    Bytes found;
    database.Find("ab", found);
    EXPECT_EQ(found.size(), 3u);
    ASSERT_EQ(database.GetSection(0).Entries.size(), 2u);
    EXPECT_EQ(database.GetSection(0).Entries[1].Name, "");
}

TEST_F(SlimDBTest, LookupsStopAtTheFirstGreaterName)
{
    const Bytes data = TESTS::NodeRecord(*TESTS::SceneNode("n"));
    const uint32_t size = static_cast<uint32_t>(data.size());
    EXPECT_EQ(LoadScene(RawContainer(data, {{"Aaa", 0, 1}, {"DefaultObject", 0, size}})), "n");
    EXPECT_EQ(LoadScene(RawContainer(data, {{"Zeta", 0, 1}, {"DefaultObject", 0, size}})), "");
    EXPECT_THAT(logged, HasSubstr("m.slim: scene not found\n"));
    // An entry of size 0 is as good as none.
    EXPECT_EQ(LoadScene(RawContainer(data, {{"DefaultObject", 0, 0}})), "");
}

// Whatever is cut off a valid file, opening and loading it reports the damage and never reads
// past what is there: a header error for a cut file, a fatal scene report for a cut record.
TEST_F(SlimDBTest, EveryTruncationIsReportedCleanly)
{
    REF_PTR<SLIM::XOBJECT> scene = TESTS::SceneNode("Scene");
    REF_PTR<SLIM::XOBJECT> plate =
        TESTS::Node(TESTS::PlateMesh("Plate", 1.0f, 1.0f, TESTS::UnlitMaterial("m", "a.png")));
    plate->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(1, {1, 0, 0}).Build("Slide"));
    plate->Attributes.push_back(new SLIM::XCOLLISIONABB());
    scene->Children.push_back(plate);
    const Bytes file = TESTS::SceneFileBytes(*scene);
    const uint32_t channels = CORE::GetLogChannelMask();
    CORE::SetLogChannelMask(0); // a header error for each length
    for (size_t length = 0; length < file.size(); ++length) {
        TESTS::WriteFileBytes(folder / "m.slim",
                              Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)));
        SLIM::SLIMDB database("m.slim");
        EXPECT_FALSE(database.Open(root)) << length;
    }
    CORE::SetLogChannelMask(channels);

    const Bytes record = TESTS::NodeRecord(*scene);
    const SLIM::SCENE_FILE_SCOPE scope("cut.slim");
    for (size_t length = 0; length < record.size(); ++length) {
        const std::string message =
            TESTS::ExpectFatal([&] { SLIM::ReadXObject(record.data(), static_cast<uint32_t>(length)); });
        EXPECT_EQ(message.rfind("slim: cut.slim: ", 0), 0u) << length << ": " << message;
    }
}

} // namespace
