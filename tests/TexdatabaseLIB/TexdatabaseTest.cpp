/*
 * Tests the texture database, whose index texdb\texdb.htc maps text keys to image records, each
 * naming a data file texdb\<crc>.tex. The fixture saves a package to a temporary folder, opens it
 * through VFS::ROOT and then opens the database from that root. Loading reads the record's header
 * and the matching data file, and checks that the file holds every level. Because opening an
 * already open database is fatal, tests that reopen first replace texdb with a fresh TEXDATABASE.
 */
#include "TexdatabaseLIB/Texdatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "support/TexdbWriter.h"
#include "vfs/Root.h"

using testing::HasSubstr;

namespace {

// The source sides are the image sides plus 1 and plus 2, so a test can tell source sizes from
// image sizes. Data holds bytes copies of fill.
TEXTURE_IMAGE Image(uint32_t w, uint32_t h, uint32_t levels, uint32_t format, uint64_t bytes, uint8_t fill)
{
    TEXTURE_IMAGE image;
    image.Width = w;
    image.Height = h;
    image.SourceWidth = w + 1;
    image.SourceHeight = h + 2;
    image.Levels = levels;
    image.Type = 2;
    image.Format = format;
    image.Data.assign(bytes, fill);
    return image;
}

// A 4 x 4 DXT1 texture of 3 levels (one block each) and a 2 x 2 A8R8G8B8 one of 1 level.
const TEXTURE_IMAGE DXT1_IMAGE = Image(4, 4, 3, RENDER::TFMT_DXT1, 24, 0x11);
// Two by two pixels of 4 bytes each make 16 bytes.
const TEXTURE_IMAGE ARGB_IMAGE = Image(2, 2, 1, RENDER::TFMT_A8R8G8B8, 16, 0x22);

class Texdatabase : public testing::Test {
protected:
    // A package holding the given index bytes and data files.
    void Open(const std::vector<uint8_t>& index, const TESTS::TEXDB_WRITER& files)
    {
        TESTS::PACKAGE_WRITER package;
        package.Add("texdb\\texdb.htc", index);
        // Every data file of the writer goes into the package under its CRC in decimal.
        for (const auto& [crc, data] : files.DataFiles())
            package.Add("texdb\\" + std::to_string(crc) + ".tex", data);
        OpenPackage(package);
    }

    void OpenPackage(const TESTS::PACKAGE_WRITER& package)
    {
        const std::string path = folder / "show.qsx";
        package.Save(path);
        root.OpenPackage(path);
        // Must run only once per TEXDATABASE; the test OpeningTwiceIsFatal shows the assertion.
        texdb.OpenTextureDatabase(root);
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
    TEXDB::TEXDATABASE texdb;
};

TEST_F(Texdatabase, KeysFindTheirTexturesExactly)
{
    TESTS::TEXDB_WRITER writer;
    const uint32_t dxtCrc = writer.Add("2XCLKDS||a.png", DXT1_IMAGE);
    writer.Add("2ACLMDS|m.png|b.png", ARGB_IMAGE);
    TESTS::PACKAGE_WRITER package;
    writer.AddTo(package);
    OpenPackage(package);

    EXPECT_TRUE(texdb.Opened());
    ASSERT_TRUE(texdb.HasTexture("2XCLKDS||a.png"));
    const std::unique_ptr<TEXTURE_IMAGE> image = texdb.LoadCachedTexture("2XCLKDS||a.png", root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 4u);
    EXPECT_EQ(image->Height, 4u);
    // The loaded source sizes come from Image's + 1 and + 2, so 4 x 4 gives 5 x 6.
    EXPECT_EQ(image->SourceWidth, 5u);
    EXPECT_EQ(image->SourceHeight, 6u);
    EXPECT_EQ(image->Levels, 3u);
    EXPECT_EQ(image->Type, 2u);
    EXPECT_EQ(image->Format, uint32_t(RENDER::TFMT_DXT1));
    EXPECT_EQ(image->HasAlpha, 0u);
    EXPECT_EQ(image->Data, DXT1_IMAGE.Data);
    EXPECT_EQ(writer.DataFiles().count(dxtCrc), 1u);

    // Both start at 9 so that the call is seen to overwrite them. The result is the 2 x 2 image's
    // source size, 3 x 4.
    uint32_t w = 9, h = 9;
    texdb.GetTextureSize("2ACLMDS|m.png|b.png", w, h);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 4u);

    // One letter off is another texture: a miss everywhere.
    EXPECT_FALSE(texdb.HasTexture("2XCLKDN||a.png"));
    EXPECT_EQ(texdb.LoadCachedTexture("2XCLKDN||a.png", root), nullptr);
    texdb.GetTextureSize("2XCLKDN||a.png", w, h);
    // A missing key sets both sides to 0.
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
}

TEST_F(Texdatabase, TheFirstRecordOfAKeyWins)
{
    TESTS::TEXDB_WRITER writer;
    writer.Add("2XCLKDS||a.png", DXT1_IMAGE);
    writer.Add("2XCLKDS||a.png", ARGB_IMAGE);
    TESTS::PACKAGE_WRITER package;
    writer.AddTo(package);
    OpenPackage(package);

    const std::unique_ptr<TEXTURE_IMAGE> image = texdb.LoadCachedTexture("2XCLKDS||a.png", root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Format, uint32_t(RENDER::TFMT_DXT1));
    EXPECT_EQ(image->Data, DXT1_IMAGE.Data);  // the first record's CRC names the file
}

TEST_F(Texdatabase, EmptyAndMissingIndexes)
{
    TESTS::TEXDB_WRITER writer;
    // The third argument is the CRC that names the data file. IndexBytes takes the record count to
    // write into the index.
    writer.AddRecord("2XCLKDS||a.png", DXT1_IMAGE, 1);
    {
        SCOPED_TRACE("count 0");
        Open(writer.IndexBytes(0), writer);
        EXPECT_TRUE(texdb.Opened());
        EXPECT_FALSE(texdb.HasTexture("2XCLKDS||a.png"));
    }
    {
        SCOPED_TRACE("negative count");
        texdb = TEXDB::TEXDATABASE();
        // With a negative count the database still opens, with no keys, even though a record
        // follows.
        Open(writer.IndexBytes(-5), writer);
        EXPECT_TRUE(texdb.Opened());
        EXPECT_FALSE(texdb.HasTexture("2XCLKDS||a.png"));
    }
    {
        SCOPED_TRACE("no index");
        texdb = TEXDB::TEXDATABASE();
        TESTS::LOG_CAPTURE log;
        TESTS::PACKAGE_WRITER package;
        package.Add("other.txt", "x");
        OpenPackage(package);
        EXPECT_FALSE(texdb.Opened());
        EXPECT_THAT(log.Text(), HasSubstr("Failed to open texdb\n"));
    }
}

TEST_F(Texdatabase, OpeningTwiceIsFatal)
{
    TESTS::TEXDB_WRITER writer;
    Open(writer.IndexBytes(), writer);
    EXPECT_EQ(TESTS::ExpectFatal([&] { texdb.OpenTextureDatabase(root); }), "Assertion failed (!IsOpen)");
}

// Every cut of a two-record index: the records wholly inside the cut are read, nothing past it.
TEST_F(Texdatabase, ShortIndexKeepsTheWholeRecordsBeforeTheCut)
{
    TESTS::TEXDB_WRITER writer;
    writer.Add("2XCLKDS||a.png", DXT1_IMAGE);
    writer.Add("2XCLKDS||b.png", ARGB_IMAGE);
    const std::vector<uint8_t> whole = writer.IndexBytes();
    // The first record ends after the 4-byte count, the 4-byte key length, the 14-byte key and 36
    // more bytes of record.
    const size_t firstEnd = 4 + 4 + 14 + 36;
    // Every cut starts at 4, so the count word is always whole.
    for (size_t cut = 4; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        texdb = TEXDB::TEXDATABASE();
        const std::vector<uint8_t> index(whole.begin(), whole.begin() + long(cut));
        TESTS::LOG_CAPTURE log;
        Open(index, writer);
        EXPECT_TRUE(texdb.Opened());
        EXPECT_EQ(texdb.HasTexture("2XCLKDS||a.png"), cut >= firstEnd);
        EXPECT_FALSE(texdb.HasTexture("2XCLKDS||b.png"));
        // The log names the record that was being read when the bytes ran out.
        EXPECT_THAT(log.Text(), HasSubstr(cut >= firstEnd ? "inside record 2 of 2" : "inside record 1 of 2"));
    }

    // A key length that claims more than the file holds allocates nothing.
    std::vector<uint8_t> lying = whole;
    // Bytes 4 to 7 are the first key's length word.
    lying[4] = lying[5] = lying[6] = lying[7] = 0xFF;
    texdb = TEXDB::TEXDATABASE();
    Open(lying, writer);
    EXPECT_FALSE(texdb.HasTexture("2XCLKDS||a.png"));
}

TEST_F(Texdatabase, DataFilesMustHoldEveryLevel)
{
    // Six faces of 48 bytes: the 4 x 4, 2 x 2 and 1 x 1 levels take one 16-byte DXT5 block each.
    TEXTURE_IMAGE cube = Image(4, 4, 3, RENDER::TFMT_DXT5, 6 * 48, 0x33);
    cube.Type = 12;
    TEXTURE_IMAGE squareless = cube;
    // A height of 8 makes the cube map not square, and such a record is refused.
    squareless.Height = 8;
    struct CASE {
        const char* name;
        TEXTURE_IMAGE header;
        uint64_t fileBytes;
        bool loads;
        const char* error;
    };
    const CASE cases[] = {
        {"exact", DXT1_IMAGE, 24, true, ""},
        {"longer", DXT1_IMAGE, 40, true, ""},
        {"one byte short", DXT1_IMAGE, 23, false, "holds 23 bytes, its levels need 24"},
        {"one byte", ARGB_IMAGE, 1, false, "holds 1 bytes, its levels need 16"},
        {"cube map", cube, 6 * 48, true, ""},
        {"cube map of one face", cube, 48, false, "holds 48 bytes, its levels need 288"},
        {"cube map not square", squareless, 6 * 48, false, "record describes no texture"},
        {"unknown format", Image(4, 4, 1, 99, 64, 0), 64, false, "record describes no texture"},
        {"renderer-only format", Image(4, 4, 1, RENDER::TFMT_R32F, 64, 0), 64, false, "record describes no texture"},
        {"no levels", Image(4, 4, 0, RENDER::TFMT_A8R8G8B8, 64, 0), 64, false, "record describes no texture"},
        {"more levels than the chain", Image(4, 4, 4, RENDER::TFMT_A8R8G8B8, 100, 0), 100, false,
         "record describes no texture"},
        {"huge sides", Image(0x80000000u, 0x80000000u, 1, RENDER::TFMT_A8R8G8B8, 16, 0), 16, false,
         "record describes no texture"},
        {"largest side", Image(16384, 1, 1, RENDER::TFMT_A8R8G8B8, 65536, 0), 65536, true, ""},
        {"zero width", Image(0, 4, 1, RENDER::TFMT_A8R8G8B8, 16, 0), 16, false, "record describes no texture"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        texdb = TEXDB::TEXDATABASE();
        TEXTURE_IMAGE file = c.header;
        // Only the data's length differs from the header, so the size check sees exactly
        // fileBytes.
        file.Data.assign(c.fileBytes, 0x44);
        TESTS::TEXDB_WRITER writer;
        const uint32_t crc = writer.Add("key", file);
        Open(writer.IndexBytes(), writer);
        TESTS::LOG_CAPTURE log;
        const std::unique_ptr<TEXTURE_IMAGE> image = texdb.LoadCachedTexture("key", root);
        EXPECT_EQ(image != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(image->Data.size(), c.fileBytes);
            EXPECT_EQ(log.Text(), "");
        } else {
            EXPECT_THAT(log.Text(), HasSubstr("ERROR"));
            EXPECT_THAT(log.Text(), HasSubstr(c.error));
            // Each error line names the data file by the record's CRC.
            EXPECT_THAT(log.Text(), HasSubstr(TEXDB::TEXDATABASE::DataFileName(crc)));
        }
    }
}

TEST_F(Texdatabase, MissingDataFile)
{
    TESTS::TEXDB_WRITER writer;
    // The package has no data file for this CRC, so loading fails and logs the path.
    writer.AddRecord("key", ARGB_IMAGE, 4294967295u);
    Open(writer.IndexBytes(), writer);
    TESTS::LOG_CAPTURE log;
    EXPECT_EQ(texdb.LoadCachedTexture("key", root), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Failed to open texdb/4294967295.tex\n"));
    // The name uses a forward slash and the CRC in decimal, while package entries are added with
    // backslashes.
    EXPECT_EQ(TEXDB::TEXDATABASE::DataFileName(305419896u), "texdb/305419896.tex");
}

} // namespace
