/*
 * Tests the list of bitmap readers and the ReadBitmap entry points built on it. ReaderList holds
 * five readers in a fixed order, and a further reader object joins the end of it while it lives.
 * ChosenBy reproduces the selection: the first reader in the list whose extension match or content
 * probe accepts a file. The ReadBitmapTest fixture opens a VFS::ROOT on a package path in a
 * temporary folder, so names resolve to package entries or to files beside it. Cases check fatal
 * errors with their logged cause, DDS data decoded to 32-bit pixels, and truncated files that
 * still give an image.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <typeinfo>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/BmpFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/GifFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/JpegFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/PngFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/TgaFileFormat.h"
#include "BitmapAndTexLIB/ReadBitmap.h"
#include "ReaderTesting.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// A reader that answers nothing itself: its questions go to the interface.
class SILENT_READER : public BITMAPIO::BITMAP_FILE_FORMAT {
public:
    // Only names the extensions; Probe and Read are left to the base class, whose versions assert.
    SILENT_READER() : BITMAP_FILE_FORMAT(".tst", "") {}
};

// Walks ReaderList in order and returns the first taker's main Extension, so a ".jpeg" name
// reports ".jpg"; byContent chooses the content probe over the ending, and "none" means no reader
// accepted.
std::string ChosenBy(const std::string& name, const std::vector<uint8_t>& bytes, bool byContent)
{
    // Which reader claims a file: the record tells by what it was filled with is too indirect,
    // so look the reader up the way ChooseReader does.
    for (BITMAPIO::BITMAP_FILE_FORMAT* reader : BITMAPIO::ReaderList())
        if (byContent ? reader->Probe(name, bytes) : BITMAPIO::MatchesExtension(*reader, name))
            return reader->Extension;
    return "none";
}

const std::vector<uint8_t>& SmallPng()
{
    // Static, so the file is built once and shared by every test: one opaque pixel and one
    // half-transparent one.
    static const std::vector<uint8_t> png = TESTS::WritePngOfPixels(2, 1, {0xFF102030, 0x80405060}, true);
    return png;
}

// A presentation folder with an (absent) package; files lie beside it.
class ReadBitmapTest : public testing::Test {
protected:
    // No package exists yet; tests that need one save it and open it again.
    ReadBitmapTest() { root.OpenPackage(folder / "show.qsx"); }

    TESTS::TEMP_FOLDER folder;
    // Declared after folder, so root is destroyed before the temporary folder it reads from.
    VFS::ROOT root;
};

} // namespace

TEST(ReaderRegistry, FiveReadersInTheirOrder)
{
    std::vector<std::string> extensions;
    for (BITMAPIO::BITMAP_FILE_FORMAT* reader : BITMAPIO::ReaderList())
        extensions.push_back(std::string(reader->Extension) + "|" + reader->AlternateExtension);
    EXPECT_THAT(extensions, ElementsAre(".gif|", ".bmp|", ".jpg|.jpeg", ".png|", ".tga|"));
    const auto& readers = BITMAPIO::ReaderList();
    ASSERT_EQ(readers.size(), 5u);
    // typeid on a reference to the polymorphic base gives the dynamic type, checking the first and
    // last readers are GIF and TGA objects.
    const BITMAPIO::BITMAP_FILE_FORMAT& first = *readers[0];
    const BITMAPIO::BITMAP_FILE_FORMAT& last = *readers[4];
    EXPECT_EQ(typeid(first), typeid(BITMAPIO::GIF_BITMAP_FILE_FORMAT));
    EXPECT_EQ(typeid(last), typeid(BITMAPIO::TGA_BITMAP_FILE_FORMAT));
}

TEST(ReaderRegistry, ReadersJoinAndLeaveTheList)
{
    TESTS::LOG_CAPTURE log;
    {
        // While this second BMP reader lives it is the sixth and last entry; leaving the scope
        // removes it again.
        BITMAPIO::BMP_BITMAP_FILE_FORMAT second;
        EXPECT_EQ(BITMAPIO::ReaderList().size(), 6u);
        EXPECT_EQ(BITMAPIO::ReaderList().back(), &second);
    }
    EXPECT_EQ(BITMAPIO::ReaderList().size(), 5u);
    // The marker line is logged exactly once while the extra reader comes and goes.
    EXPECT_EQ(log.Count("===========vnbcvgcn==========\n"), 1u);
}

TEST(ReaderRegistry, TheInterfaceItselfAnswersNothing)
{
    SILENT_READER reader;
    BITMAP_STORAGE out;
    // Probe and Read each stop on an assertion in the base class's header, at two different
    // places.
    TESTS::FATAL_REPORT probe = TESTS::ExpectFatalReport([&] { reader.Probe("a.tst", {}); });
    EXPECT_EQ(probe.message, "Assertion failed (0)");
    EXPECT_THAT(probe.source, HasSubstr("BitmapFileFormat.h(19)"));
    TESTS::FATAL_REPORT read = TESTS::ExpectFatalReport([&] { reader.Read("a.tst", {}, out); });
    EXPECT_THAT(read.source, HasSubstr("BitmapFileFormat.h(20)"));
}

TEST(ReaderRegistry, EndingsAreComparedByteForByte)
{
    struct CASE {
        const char* name;
        const char* reader;
    };
    // Endings are matched case-sensitively and only at the very end of the whole name: "x.JPG",
    // "x.bmpx" and "dir.png/x" find no reader, while ".jpg" alone does.
    const CASE cases[] = {
        {"x.jpeg", ".jpg"}, {"x.jpg", ".jpg"},  {".jpg", ".jpg"},  {"x.JPG", "none"}, {"x.gif", ".gif"},
        {"x.tga", ".tga"},  {"x.bmpx", "none"}, {"g", "none"},     {"", "none"},      {"dir.png/x", "none"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(ChosenBy(c.name, {}, false), c.reader) << c.name;
}

TEST(ReaderRegistry, ContentProbes)
{
    TESTS::GIF_IMAGE gif;
    gif.width = 1;
    gif.height = 1;
    gif.minCodeSize = 2;
    gif.indices = {0};
    TESTS::BMP_IMAGE bmp;
    bmp.width = 1;
    bmp.height = 1;
    bmp.pixels = {0};
    const std::vector<uint8_t> jpeg = TESTS::WriteJpeg(8, 8, TESTS::JPEG_COLOURS::GREY, std::vector<uint8_t>(64, 9));
    EXPECT_EQ(ChosenBy("x", TESTS::WriteGif(gif), true), ".gif");
    EXPECT_EQ(ChosenBy("x", TESTS::WriteBmp(bmp), true), ".bmp");
    EXPECT_EQ(ChosenBy("x", jpeg, true), ".jpg");
    EXPECT_EQ(ChosenBy("x", SmallPng(), true), ".png");
    // The TGA reader takes every file of more than 18 bytes; shorter ones nobody takes.
    EXPECT_EQ(ChosenBy("x", std::vector<uint8_t>(19, 0x55), true), ".tga");
    // Eighteen bytes is one too few for the TGA reader, which takes any longer file.
    EXPECT_EQ(ChosenBy("x", std::vector<uint8_t>(18, 0x55), true), "none");

    BITMAP_STORAGE out;
    TESTS::LOG_CAPTURE log;
    // A name without an ending is still read when content probing is asked for; ten bytes of 1
    // satisfy no probe and are logged as unknown.
    EXPECT_TRUE(BITMAPIO::ChooseReader("noext", SmallPng(), out, true));
    EXPECT_FALSE(BITMAPIO::ChooseReader("tiny", std::vector<uint8_t>(10, 1), out, true));
    EXPECT_THAT(log.Text(), HasSubstr("tiny: unknown file format\n"));
}

TEST(ReaderRegistry, ProbesThatDeclineWithAMessage)
{
    TESTS::BMP_IMAGE bmp;
    bmp.width = 4;
    bmp.height = 4;
    // With an info header size of 12 the BMP probe declines, and a changed GIF version makes the
    // GIF probe decline; each logs why, and both files then fall through to the TGA reader.
    bmp.infoSize = 12;
    bmp.pixels.assign(16, 0);
    std::vector<uint8_t> gif = TESTS::WriteGif(TESTS::GIF_IMAGE{});
    gif[4] = '0';  // "GIF80a"
    TESTS::LOG_CAPTURE log;
    EXPECT_EQ(ChosenBy("old.bmp", TESTS::WriteBmp(bmp), true), ".tga");
    EXPECT_EQ(ChosenBy("odd.gif", gif, true), ".tga");
    EXPECT_THAT(log.Text(), HasSubstr("old.bmp: unsupported BMP file type (BITMAPINFOHEADER failed)\n"));
    EXPECT_THAT(log.Text(), HasSubstr("odd.gif: unknown GIF file format version\n"));
}

TEST_F(ReadBitmapTest, ReadsByTheNameFromPackageOrDisk)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("textures\\p.png", SmallPng());
    package.Save(folder / "show.qsx");
    // The package is saved after the fixture opened the path, so it is opened again to see the
    // entry.
    root.OpenPackage(folder / "show.qsx");

    BITMAP_STORAGE out;
    // A forward-slash name finds the entry stored with a backslash.
    EXPECT_TRUE(ReadBitmap("textures/p.png", out, root));
    EXPECT_EQ(out.Format, 6u);
    EXPECT_THAT(TESTS::PixelsOf(out), ElementsAre(0xFF102030, 0x80405060));

    folder.WriteFile("disk.png", SmallPng());
    BITMAP_STORAGE fromDisk;
    // ReadBitmapFile with true reads a file lying beside the package on disk.
    EXPECT_TRUE(BITMAPIO::ReadBitmapFile("disk.png", fromDisk, true, root));
    EXPECT_EQ(fromDisk.Width, 2u);
}

TEST_F(ReadBitmapTest, NothingReadIsFatal)
{
    // Even a valid JPEG is not read under an upper-case ending.
    folder.WriteFile("x.JPG", TESTS::WriteJpeg(8, 8, TESTS::JPEG_COLOURS::GREY, std::vector<uint8_t>(64, 9)));
    folder.WriteFile("junk.png", std::vector<uint8_t>(40, 'j'));
    // A header the reader refuses leaves no record, whatever part of it is refused.
    TESTS::TGA_IMAGE paletteType;
    paletteType.imageType = 1; // paletted type for a 24-bit image
    paletteType.width = 3;
    paletteType.height = 2;
    paletteType.pixels.assign(6, 0);
    folder.WriteFile("bad.tga", TESTS::WriteTga(paletteType));
    struct CASE {
        const char* name;
        const char* logged;
    };
    const CASE cases[] = {
        {"x.JPG", "x.JPG: unknown file format\n"},
        {"missing.png", "missing.png: failed to read file\n"},
        {"junk.png", "junk.png: is not a PNG file"},
        {"bad.tga", "bad.tga: invalid true color (24 bit) TGA image type\n"},
    };
    for (const CASE& c : cases) {
        // Both captures are created per case, so Last() and Text() hold only this case's reports.
        TESTS::FATAL_CAPTURE capture;
        TESTS::LOG_CAPTURE log;
        BITMAP_STORAGE out;
        // Every cause ends in the same FatalError, "<name>: cant open file,3" raised in
        // ReadBitmap.cpp; only the log line before it tells the causes apart.
        EXPECT_THROW(ReadBitmap(c.name, out, root), CORE::FatalError) << c.name;
        EXPECT_EQ(capture.Last().message, std::string(c.name) + ": cant open file,3");
        EXPECT_THAT(capture.Last().source, HasSubstr("ReadBitmap.cpp"));
        EXPECT_THAT(log.Text(), HasSubstr(c.logged));
    }
}

// A script function called without its file name asks for ""; a package may even hold an entry
// stored without a name. The reports say so instead of naming nothing.
TEST_F(ReadBitmapTest, AnEmptyNameIsReportedAsNoFileNameGiven)
{
    struct CASE {
        const char* what;
        bool entryWithoutName;
        const char* logged;
    };
    // With no entry the empty name is not found at all; a nameless entry is found, but its bytes,
    // without an ending, are not recognised. Both reports use "(no file name given)" in place of
    // the name.
    const CASE cases[] = {
        {"found nowhere", false, "): (no file name given): failed to read file\n"},
        {"an entry without a name", true, "): (no file name given): unknown file format\n"},
    };
    for (const CASE& c : cases) {
        TESTS::PACKAGE_WRITER package;
        if (c.entryWithoutName)
            package.Add("", SmallPng());
        package.Save(folder / "show.qsx");
        root.OpenPackage(folder / "show.qsx");
        TESTS::FATAL_CAPTURE capture;
        TESTS::LOG_CAPTURE log;
        BITMAP_STORAGE out;
        EXPECT_THROW(ReadBitmap("", out, root), CORE::FatalError) << c.what;
        EXPECT_EQ(capture.Last().message, "(no file name given): cant open file,3") << c.what;
        EXPECT_THAT(log.Text(), HasSubstr(c.logged)) << c.what;
    }
}

TEST_F(ReadBitmapTest, AReaderThatGaveUpAfterTheHeaderLeavesABlankImage)
{
    // A 3 x 2 picture whose second file row is missing: the bottom row and a zero top row.
    TESTS::TGA_IMAGE tga;
    tga.width = 3;
    tga.height = 2;
    tga.pixels = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> file = TESTS::WriteTga(tga);
    // Nine bytes is one row of three 3-byte pixels; the read still succeeds, the surviving row
    // comes out opaque and the missing row stays zero, alpha included.
    file.resize(file.size() - 9);
    folder.WriteFile("cut.tga", file);
    BITMAP_STORAGE out;
    EXPECT_TRUE(ReadBitmap("cut.tga", out, root));
    EXPECT_EQ(out.Format, 7u);
    EXPECT_THAT(TESTS::PixelsOf(out), ElementsAre(0, 0, 0, 0xFF000004, 0xFF000005, 0xFF000006));

    TESTS::BMP_IMAGE bmp;
    // A width of zero still reads successfully, leaving a record with no pixels.
    bmp.width = 0;
    bmp.height = 5;
    folder.WriteFile("empty.bmp", TESTS::WriteBmp(bmp));
    BITMAP_STORAGE empty;
    EXPECT_TRUE(ReadBitmap("empty.bmp", empty, root));
    EXPECT_EQ(empty.Format, 7u);
    EXPECT_EQ(empty.Width, 0u);
    EXPECT_TRUE(empty.Pixels.empty());
}

TEST_F(ReadBitmapTest, DdsNamesAreDecodedToPixels)
{
    // A 4 x 4 DXT5 texture with two levels: its top level, with the file's alpha.
    std::vector<uint8_t> data = {0x80, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // 32 bytes are two 16-byte blocks, one for the 4 x 4 level and one for the level below; only
    // the top level's 16 pixels are returned.
    data.resize(32, 0);
    folder.WriteFile("tex.dds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT5", 4, 4, 2, data)));
    BITMAP_STORAGE out;
    EXPECT_TRUE(ReadBitmap("tex.dds", out, root));
    EXPECT_EQ(out.Type, 2u);
    EXPECT_EQ(out.Format, 6u);
    EXPECT_EQ(out.Width, 4u);
    EXPECT_EQ(TESTS::PixelsOf(out), std::vector<uint32_t>(16, 0x80FF0000));

    // A cube map gives its first face, and keeps its type.
    TESTS::DDS_IMAGE cube = TESTS::DdsOfFourCC("DXT1", 4, 4, 1, {});
    // The cap and caps2 bits mark a cube map; six one-block faces follow, the first differing from
    // the other five, so the pixels show which face was read.
    cube.caps |= 0x8;
    cube.caps2 = 0xFE00;
    for (uint16_t colour : {0x07E0, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800})
        cube.data.insert(cube.data.end(), {uint8_t(colour), uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0});
    folder.WriteFile("sky.dds", TESTS::WriteDds(cube));
    BITMAP_STORAGE sky;
    EXPECT_TRUE(ReadBitmap("sky.dds", sky, root));
    // The cube map keeps Type 12, where a plain texture gives 2.
    EXPECT_EQ(sky.Type, 12u);
    EXPECT_EQ(sky.Format, 7u);
    EXPECT_EQ(TESTS::PixelsOf(sky), std::vector<uint32_t>(16, 0xFF00FF00));
}

TEST_F(ReadBitmapTest, UncompressedDdsFilesAreWidenedTo32Bits)
{
    struct CASE {
        const char* what;
        TESTS::DDS_IMAGE dds;
        uint32_t format;
        uint32_t pixel;
    };
    auto bytes = [](std::initializer_list<uint8_t> b) { return std::vector<uint8_t>(b); };
    // Bytes are read as a little-endian word and each masked field is widened to 8 bits: 0x7C10
    // under A1R5G5B5 gives alpha 0, red 0x1F as 0xFF, green 0 and blue 16 as 0x84. 0x8321 under
    // A4R4G4B4 repeats each nibble, giving 0x88332211, and a zero alpha mask gives opaque 0xFF.
    const CASE cases[] = {
        {"A8R8G8B8", TESTS::DdsOfMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 1, 1, bytes({1, 2, 3, 4})), 6, 0x04030201},
        {"X8R8G8B8", TESTS::DdsOfMasks(32, 0xFF0000, 0xFF00, 0xFF, 0, 1, 1, bytes({1, 2, 3, 4})), 7, 0xFF030201},
        {"R5G6B5", TESTS::DdsOfMasks(16, 0xF800, 0x7E0, 0x1F, 0, 1, 1, bytes({0xFF, 0xFF})), 7, 0xFFFFFFFF},
        {"A1R5G5B5", TESTS::DdsOfMasks(16, 0x7C00, 0x3E0, 0x1F, 0x8000, 1, 1, bytes({0x10, 0x7C})), 6, 0x00FF0084},
        {"X1R5G5B5", TESTS::DdsOfMasks(16, 0x7C00, 0x3E0, 0x1F, 0, 1, 1, bytes({0x1F, 0x00})), 7, 0xFF0000FF},
        {"A4R4G4B4", TESTS::DdsOfMasks(16, 0xF00, 0xF0, 0xF, 0xF000, 1, 1, bytes({0x21, 0x83})), 6, 0x88332211},
    };
    for (const CASE& c : cases) {
        folder.WriteFile("rgb.dds", TESTS::WriteDds(c.dds));
        BITMAP_STORAGE out;
        EXPECT_TRUE(ReadBitmap("rgb.dds", out, root)) << c.what;
        EXPECT_EQ(out.Format, c.format) << c.what;
        EXPECT_THAT(TESTS::PixelsOf(out), ElementsAre(c.pixel)) << c.what;
    }
}

// A DDS file too short for its data shows the black of zero data at the header's size (its
// data are never allocated), with one line naming it: the show goes on.
TEST_F(ReadBitmapTest, ATruncatedDdsIsABlackImageOfItsSize)
{
    struct CASE {
        const char* what;
        TESTS::DDS_IMAGE dds;
        uint32_t format;
        uint32_t pixel;
    };
    // An 8 x 8 DXT5 cube map of six faces needs far more than the 100 bytes given.
    TESTS::DDS_IMAGE cube = TESTS::DdsOfFourCC("DXT5", 8, 8, 1, std::vector<uint8_t>(100, 0xAB));
    cube.caps |= 0x8;
    cube.caps2 = 0xFE00;
    const CASE cases[] = {
        {"DXT1", TESTS::DdsOfFourCC("DXT1", 64, 32, 1, std::vector<uint8_t>(100, 0xAB)), 7, 0xFF000000},
        {"DXT5 cube map", cube, 6, 0},
        {"A8R8G8B8", TESTS::DdsOfMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 40, 24, {}), 6, 0},
        {"R5G6B5", TESTS::DdsOfMasks(16, 0xF800, 0x7E0, 0x1F, 0, 5, 3, {1, 2, 3}), 7, 0xFF000000},
    };
    for (const CASE& c : cases) {
        folder.WriteFile("short.dds", TESTS::WriteDds(c.dds));
        BITMAP_STORAGE out;
        TESTS::LOG_CAPTURE log;
        EXPECT_TRUE(ReadBitmap("short.dds", out, root)) << c.what;
        // A cube map keeps its Type even when it is too short to read.
        EXPECT_EQ(out.Type, c.dds.caps2 ? 12u : 2u) << c.what;
        EXPECT_EQ(out.Format, c.format) << c.what;
        EXPECT_EQ(out.Width, c.dds.width) << c.what;
        EXPECT_EQ(out.Height, c.dds.height) << c.what;
        // The record has the header's full size at 4 bytes per pixel, and both its first and last
        // pixels are zero black, opaque for the formats without alpha.
        ASSERT_EQ(out.Pixels.size(), uint64_t(c.dds.width) * c.dds.height * 4) << c.what;
        EXPECT_EQ(out.GetPixel(0), c.pixel) << c.what;
        EXPECT_EQ(out.GetPixel(uint64_t(c.dds.width) * c.dds.height - 1), c.pixel) << c.what;
        // The short file is reported by exactly one log line giving the size that was read.
        EXPECT_EQ(log.Count("short.dds: DDS file too short, read as a black image of " + std::to_string(c.dds.width) +
                            "x" + std::to_string(c.dds.height) + "\n"),
                  1u)
            << c.what;
    }
}

TEST_F(ReadBitmapTest, DdsFilesThatYieldNoImage)
{
    // Three hundred 't' bytes under a .dds name are not taken as DDS data and end in the fatal
    // error.
    folder.WriteFile("text.dds", std::vector<uint8_t>(300, 't'));
    // Two characters are no DDS name: the file goes to the readers, and none takes "ds".
    folder.WriteFile("ds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 4, 4, 1, std::vector<uint8_t>(8))));
    for (const char* name : {"text.dds", "ds"}) {
        BITMAP_STORAGE out;
        EXPECT_EQ(TESTS::ExpectFatal([&] { ReadBitmap(name, out, root); }), std::string(name) + ": cant open file,3");
    }
    // Three are: the same file named "dds" is decoded.
    folder.WriteFile("dds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 4, 4, 1, std::vector<uint8_t>(8))));
    BITMAP_STORAGE out;
    EXPECT_TRUE(ReadBitmap("dds", out, root));
    // Eight zero bytes are a single DXT1 block that decodes to 16 opaque black pixels.
    EXPECT_EQ(TESTS::PixelsOf(out), std::vector<uint32_t>(16, 0xFF000000));
}
