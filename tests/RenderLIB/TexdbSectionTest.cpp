// The texture section on the real renderer: the keys it makes, what it shares and forgets,
// the texture cache against building, the folder search of scene keys and the reloads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "RenderLIB/DX9/D9Render.h"
#include "TexdbSectionFixture.h"
#include "support/ColorCompare.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"

using testing::HasSubstr;
using TESTS::ColorNear;

namespace TEXDB_SECTION_TESTS {

namespace {

// DXT1 keeps 5-6-5 bits of a colour; the flat colours here are exact in it.
const int kDxtTolerance = 0;

class TexdbSection : public SectionTest {};

// A cache entry for the key that cannot be used, and what the cache logs about it.
struct BROKEN_CACHE_CASE {
    // The name also becomes the suffix of the instantiated test's name.
    const char* name;
    std::function<void(TESTS::TEXDB_WRITER&, const std::string& key)> damage;
    // A piece of the line the cache logs, looked for anywhere in the captured text.
    const char* cacheLine;
};

// This lets gtest print a failing parameter by its name instead of by its bytes.
void PrintTo(const BROKEN_CACHE_CASE& c, std::ostream* out) { *out << c.name; }

class TexdbSectionBrokenCache : public SectionTest, public testing::WithParamInterface<BROKEN_CACHE_CASE> {};

} // namespace

TEST_F(TexdbSection, EachLoadingOperationEntersItsOwnKey)
{
    package.Add("pics\\photo.png", FlatPng(8, 8, kRed)).Add("pics\\mask.png", FlatPng(8, 8, kWhite));
    OpenShow();
    struct CASE {
        const char* name;
        std::function<RENDER::TEXTURE*()> load;
        const char* key;
    };
    // The keys show that each operation makes its own prefix and that paths are lowered and given
    // backslashes: "Pics/Photo.png" becomes "pics\\photo.png". With both files, the mask's path
    // comes before the photo's.
    const CASE cases[] = {
        {"picture, packed", [&] { return LoadPicture("Pics/Photo.png", true); }, "2ACAKDS||pics\\photo.png"},
        {"picture, not packed", [&] { return LoadPicture("pics\\photo.png", false); }, "2A8AKDS||pics\\photo.png"},
        {"colour file", [&] { return LoadTexture("PICS/photo.png", ""); }, "2XCLKDS||pics\\photo.png"},
        {"colour and alpha files", [&] { return LoadTexture("pics/photo.png", "pics/mask.png"); },
         "2ACLMDS|pics\\mask.png|pics\\photo.png"},
        {"alpha file alone", [&] { return LoadTexture("", "pics/mask.png"); }, "2ACLWDS|pics\\mask.png"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        RENDER::TEXTURE* texture = c.load();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Section().GetTextureKey(texture), c.key);
        EXPECT_EQ(texture->GetRefs(), 2u); // the caller's and the map's
        EXPECT_EQ(texture->GetPurpose(), "2d");
        // Every case starts from an empty map, so that no colour file is shared between them.
        Section().Clear();
        EXPECT_EQ(Section().GetTextureKey(texture), "");
        EXPECT_EQ(texture->GetRefs(), 1u);
    }
}

TEST_F(TexdbSection, LoadingTwiceGivesTheSameTextureWithTheIndexSize)
{
    package.Add("pics\\photo.png", FlatPng(6, 3, kRed));
    OpenShow();
    uint32_t width = 0, height = 0;
    RENDER::TEXTURE* first = LoadTexture("pics/photo.png", "", &width, &height);
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 3u);
    // The 7s show that the second call writes both sizes.
    width = height = 7;
    RENDER::TEXTURE* second = LoadTexture("pics/photo.png", "", &width, &height);
    EXPECT_EQ(second, first);
    // Two holdings by the test plus the map's.
    EXPECT_EQ(first->GetRefs(), 3u);
    // The second answer is the cache index's, which lacks the key.
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);

    // After Clear the key is unknown again: the next load makes a second texture.
    Section().Clear();
    RENDER::TEXTURE* third = LoadTexture("pics/photo.png", "", &width, &height);
    // The first texture still lives through the test's holdings but is no longer in the map.
    EXPECT_NE(third, first);
    EXPECT_EQ(third->GetRefs(), 2u);
    EXPECT_EQ(width, 6u);
}

TEST_F(TexdbSection, AColourFileLoadedUnderAnotherKeyIsShared)
{
    package.Add("pics\\a.png", FlatPng(4, 4, kRed)).Add("pics\\ba.png", FlatPng(4, 4, kGreen));
    // A scene key naming a.png.bak, served by the cache.
    texdb.Add("2XCLRDS||pics\\a.png.bak", FlatImage(4, 4, kBlue, 4, 4));
    OpenShow();

    // ba.png is loaded first, so that a lookup of a.png that matched on the name alone would
    // wrongly return it.
    RENDER::TEXTURE* onBa = LoadTexture("pics/ba.png", "");
    RENDER::TEXTURE* a = LoadTexture("pics/a.png", "");
    EXPECT_NE(a, onBa) << "the folder separator precedes the name: ba.png does not contain \\a.png";
    Section().Clear();

    RENDER::TEXTURE* picture = LoadPicture("pics/a.png", true);
    // A plain colour load of a file already loaded as a picture returns the picture's texture.
    EXPECT_EQ(LoadTexture("pics/a.png", ""), picture);
    EXPECT_EQ(Section().GetTextureKey(picture), "2ACAKDS||pics\\a.png") << "the map is not changed";
    Section().Clear();

    RENDER::TEXTURE* bak = LoadByKey("2XCLRDS||pics\\a.png.bak");
    // The loaded key's path contains "\\a.png", so it is shared. The blue colour shows that it is
    // the cached texture, not one built from the red a.png.
    EXPECT_EQ(LoadTexture("pics/a.png", ""), bak);
    EXPECT_EQ(TopLeftColour(bak), kBlue);
}

TEST_F(TexdbSection, ReleaseForgetsAKeyOnlyForItsLastHolder)
{
    package.Add("pics\\photo.png", FlatPng(4, 4, kRed));
    OpenShow();
    RENDER::TEXTURE* first = LoadTexture("pics/photo.png", "");
    RENDER::TEXTURE* second = LoadTexture("pics/photo.png", "");
    ASSERT_EQ(first, second);

    // At this point the references are the two loads plus the map's.
    Section().ReleaseTexture(first);  // two holders: nothing happens
    EXPECT_EQ(Section().GetTextureKey(first), "2XCLKDS||pics\\photo.png");
    // The references go from 3 to 2: the second holding and the map's.
    GiveBack(first);
    EXPECT_EQ(second->GetRefs(), 2u);
    EXPECT_EQ(LoadTexture("pics/photo.png", ""), second) << "a later load finds the entry";
    GiveBack(second);

    // `held` now has one entry for this texture, and the map's reference goes with the key, so no
    // holder remains.
    GiveBack(second);  // the last holder: the key goes with it
    RENDER::TEXTURE* found = nullptr;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Section().FindTexture(found, "2XCLKDS||pics\\photo.png", nullptr, nullptr,
                                                             nullptr, nullptr); }),
              "Cannot find texture: 2XCLKDS||pics\\photo.png");
}

TEST_F(TexdbSection, TexturesTheSectionDidNotLoadHaveNoKey)
{
    OpenShow();
    RENDER::D9RENDER* d9 = owner->D9();
    // The white texture belongs to the renderer. The section has no key for it, and neither it nor
    // null changes any count.
    EXPECT_EQ(Section().GetTextureKey(d9->pWhiteTexture.get()), "");
    const uint32_t refs = d9->pWhiteTexture->GetRefs();
    Section().ReleaseTexture(d9->pWhiteTexture.get());
    Section().ReleaseTexture(nullptr);
    EXPECT_EQ(d9->pWhiteTexture->GetRefs(), refs);
}

TEST_F(TexdbSection, FindTextureGivesTheLoadedTextureItsPathsAndTheIndexSize)
{
    const std::string key = "2ACLMDS|pics\\mask.png|pics\\photo.png";
    package.Add("pics\\photo.png", FlatPng(4, 4, kRed)).Add("pics\\mask.png", FlatPng(4, 4, kWhite));
    // The cache entry stores a 4x4 image but a 40x30 source size, which is what FindTexture
    // reports.
    texdb.Add(key, FlatImage(4, 4, kGreen, 40, 30));
    OpenShow();
    RENDER::TEXTURE* loaded = LoadTexture("pics/photo.png", "pics/mask.png");

    RENDER::TEXTURE* found = nullptr;
    std::string rgb, alpha;
    uint32_t width = 0, height = 0;
    Section().FindTexture(found, key, &rgb, &alpha, &width, &height);
    // FindTexture adds a reference, so the found texture is held and given back like a loaded one,
    // making three: the load, the find and the map.
    Keep(found);
    EXPECT_EQ(found, loaded);
    EXPECT_EQ(loaded->GetRefs(), 3u);
    EXPECT_EQ(rgb, "pics\\photo.png");
    EXPECT_EQ(alpha, "pics\\mask.png");
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 30u);
}

// A script that names no image (a missing argument reads as "") stops the show with a report that
// says what was missing, not with an empty name or the keep key's marker.
TEST_F(TexdbSection, RequestsThatNameNothingSayWhatWasMissing)
{
    OpenShow();
    const struct {
        const char* what;
        std::function<void()> request;
        const char* message;
    } cases[] = {
        {"texture key",
         [&] {
             RENDER::TEXTURE* found = nullptr;
             Section().FindTexture(found, "", nullptr, nullptr, nullptr, nullptr);
         },
         "Cannot find texture: (no texture key given)"},
        {"image file", [&] { LoadTexture("", ""); }, "(no file name given): cant open file,3"},
        {"picture file", [&] { LoadPicture("", true); }, "(no file name given): cant open file,3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TESTS::ExpectFatal(c.request), c.message) << c.what;
}

TEST_F(TexdbSection, TheCacheServesItsKeysAndOnlyThoseExactly)
{
    package.Add("pics\\photo.png", FlatPng(8, 8, kRed));
    texdb.Add("2XCLKDS||pics\\photo.png", FlatImage(4, 2, kBlue, 40, 30));
    texdb.Add("2XCLRD1||scene\\wall.png", FlatImage(2, 2, kGreen, 2, 2));
    OpenShow();

    uint32_t width = 0, height = 0;
    RENDER::TEXTURE* cached = LoadTexture("pics/photo.png", "", &width, &height);
    EXPECT_EQ(cached->GetFormat(), RENDER::TFMT_X8R8G8B8);
    // The cached level reaches the device byte for byte. The source-size arguments of FlatImage do
    // not affect Data, so 0, 0 is enough here.
    EXPECT_EQ(LevelBytes(cached, 0), FlatImage(4, 2, kBlue, 0, 0).Data);
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 30u);

    // The picture's key differs from the cached one: it is built from the file.
    RENDER::TEXTURE* built = LoadPicture("pics/photo.png", false, &width, &height);
    EXPECT_NE(built, cached);
    EXPECT_EQ(built->GetFormat(), RENDER::TFMT_A8R8G8B8) << "kept in the format the reader gives";
    EXPECT_EQ(TopLeftColour(built), kRed);
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 8u);

    // A scene key served by the cache needs no file at all.
    RENDER::TEXTURE* wall = LoadByKey("2XCLRD1||scene\\wall.png");
    EXPECT_EQ(TopLeftColour(wall), kGreen);
}

TEST_P(TexdbSectionBrokenCache, IsBuiltFromTheFileInstead)
{
    const std::string key = "2XCLKDS||pics\\photo.png";
    package.Add("pics\\photo.png", FlatPng(8, 4, kRed));
    // The damage must be written before OpenShow copies the cache into the package.
    GetParam().damage(texdb, key);
    OpenShow();

    // Capture starts after the show is opened, so the text holds only the load's lines.
    TESTS::LOG_CAPTURE log;
    uint32_t width = 0, height = 0;
    RENDER::TEXTURE* texture = LoadTexture("pics/photo.png", "", &width, &height);
    ASSERT_NE(texture, nullptr);
    EXPECT_THAT(log.Text(), HasSubstr(GetParam().cacheLine));
    EXPECT_THAT(log.Text(), HasSubstr("TexdbSection: [" + key + "]: cached texture unusable, building it\n"));
    EXPECT_EQ(texture->GetFormat(), RENDER::TFMT_DXT5) << "built: the PNG reader's 32-bit pixels pack to DXT5";
    // 8x4 gives four levels: 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(texture->GetLevels(), 4);
    EXPECT_TRUE(ColorNear(TopLeftColour(texture), kRed, kDxtTolerance));
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(Section().GetTextureKey(texture), key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexdbSectionBrokenCache,
    testing::Values(
        BROKEN_CACHE_CASE{"data_file_shorter_than_its_levels",
                          [](TESTS::TEXDB_WRITER& writer, const std::string& key) {
                              TEXTURE_IMAGE lying = FlatImage(4, 4, kBlue, 4, 4);
                              // One 4x4 X8R8G8B8 level is 64 bytes; three levels need 64 + 16 + 4
                              // = 84, the figure in the expected line.
                              lying.Levels = 3;  // the file holds one
                              writer.Add(key, lying);
                          },
                          "holds 64 bytes, its levels need 84"},
        BROKEN_CACHE_CASE{"data_file_missing",
                          [](TESTS::TEXDB_WRITER& writer, const std::string& key) {
                              // The record names data file 12345, and the expected line reports
                              // that file as failing to open.
                              writer.AddRecord(key, FlatImage(4, 4, kBlue, 4, 4), 12345);
                          },
                          "Failed to open texdb/12345.tex"},
        BROKEN_CACHE_CASE{"record_describing_no_texture",
                          [](TESTS::TEXDB_WRITER& writer, const std::string& key) {
                              TEXTURE_IMAGE odd = FlatImage(4, 4, kBlue, 4, 4);
                              // Only the format differs from a usable FlatImage record.
                              odd.Format = 37;
                              writer.Add(key, odd);
                          },
                          "record describes no texture"}),
    [](const testing::TestParamInfo<BROKEN_CACHE_CASE>& info) { return std::string(info.param.name); });

TEST_F(TexdbSection, SceneKeysFindTheirFilesInTheLastFolderThatHoldsThem)
{
    // wood.png four times: in the package's textures folder, beside it in a model's folder, at
    // the top of the show, and outside the show's folder.
    package.Add("textures\\wood.png", FlatPng(4, 4, kGreen));
    WriteBeside("models/car/wood.png", FlatPng(4, 4, kBlue));
    WriteBeside("wood.png", FlatPng(4, 4, kRed));
    folder.WriteFile("wood.png", FlatPng(4, 4, kWhite));
    OpenShow();
    // Only the file name in the key's path is looked for; the drive and folders it names are not.
    const std::string key = "2XPERDN||C:\\art\\maps\\wood.png";

    struct CASE {
        std::vector<std::string> folders;
        uint32_t colour;
    };
    // The most recently added folder that holds the file wins. Without a match the top of the show
    // is used (red), and the white copy outside the show is never chosen.
    const CASE cases[] = {
        {{}, kRed},
        {{"textures/"}, kGreen},
        {{"textures/", "models/car/"}, kBlue},
        {{"models/car/", "textures/"}, kGreen},
        {{"nothing/"}, kRed},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.folders.empty() ? "no folders" : c.folders.back());
        for (const std::string& f : c.folders)
            Section().AddFolder(f);
        RENDER::TEXTURE* texture = LoadByKey(key);
        EXPECT_EQ(Section().GetTextureKey(texture), key) << "entered under the key as the scene gives it";
        EXPECT_EQ(texture->GetLevels(), 1) << "scene textures have one level";
        EXPECT_EQ(texture->GetFormat(), RENDER::TFMT_DXT1);
        EXPECT_TRUE(ColorNear(TopLeftColour(texture), c.colour, kDxtTolerance));
        // Folders and map are reset so that each case searches and builds afresh.
        while (!Section().GetFolders().empty())
            Section().RemoveLastFolder();
        Section().Clear();
    }
}

TEST_F(TexdbSection, AFolderThatLeavesTheShowIsRefusedWithALine)
{
    WriteBeside("wood.png", FlatPng(4, 4, kRed));
    folder.WriteFile("wood.png", FlatPng(4, 4, kWhite));
    OpenShow();
    Section().AddFolder("../");
    TESTS::LOG_CAPTURE log;
    RENDER::TEXTURE* texture = LoadByKey("2XCLRDS||wood.png");
    // The refused folder is skipped, and the file is taken from the top of the show (red), not
    // from outside it (white).
    EXPECT_THAT(log.Text(), HasSubstr("vfs: ../wood.png: refused: the name leaves the package folder\n"));
    EXPECT_TRUE(ColorNear(TopLeftColour(texture), kRed, kDxtTolerance));
}

TEST_F(TexdbSection, ReloadTextureRebuildsFromFilesBesideThePackageOnly)
{
    package.Add("pics\\packed.png", FlatPng(4, 4, kRed));
    texdb.Add("2XCLKDS||pics\\packed.png", FlatImage(4, 4, kBlue, 4, 4));
    WriteBeside("pics/live.png", FlatPng(4, 4, kRed));
    OpenShow();
    RENDER::TEXTURE* live = LoadTexture("pics/live.png", "");
    RENDER::TEXTURE* packed = LoadTexture("pics/packed.png", "");
    ASSERT_TRUE(ColorNear(TopLeftColour(live), kRed, kDxtTolerance));
    ASSERT_EQ(TopLeftColour(packed), kBlue);

    // A package entry is no file beside the package: nothing is rebuilt (the cached blue stays).
    Section().ReloadTexture("pics/packed.png", "");
    EXPECT_EQ(TopLeftColour(packed), kBlue);

    WriteBeside("pics/live.png", FlatPng(8, 8, kGreen));
    // The rebuild happens in place: the same texture pointer gets the new 8x8 green level, keeps
    // its key and gains no reference.
    Section().ReloadTexture("pics/live.png", "");
    EXPECT_TRUE(ColorNear(TopLeftColour(live), kGreen, kDxtTolerance));
    EXPECT_EQ(static_cast<RENDER::TEXTURE2D*>(live)->GetWidth(), 8);
    EXPECT_EQ(live->GetRefs(), 2u);
    EXPECT_EQ(Section().GetTextureKey(live), "2XCLKDS||pics\\live.png");
}

TEST_F(TexdbSection, ReloadPictureReportsTheNewSourceSize)
{
    WriteBeside("pics/live.png", FlatPng(4, 4, kRed));
    OpenShow();
    RENDER::TEXTURE* picture = LoadPicture("pics/live.png", false);
    ASSERT_EQ(TopLeftColour(picture), kRed);

    uint32_t width = 99, height = 99;
    // No loaded picture has this path, so the size outputs are left alone.
    Section().ReloadPicture("pics/other.png", &width, &height);
    EXPECT_EQ(width, 99u) << "nothing matched: the size stays";

    WriteBeside("pics/live.png", FlatPng(6, 2, kGreen));
    Section().ReloadPicture("pics/live.png", &width, &height);
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(TopLeftColour(picture), kGreen);
    // The new 6-wide source is stored 8 wide, and the reported width stays 6.
    EXPECT_EQ(static_cast<RENDER::TEXTURE2D*>(picture)->GetWidth(), 8) << "padded to powers of two";
}

TEST_F(TexdbSection, DdsFilesAreLoadedWholeExceptThroughSceneKeys)
{
    // Every byte is 0x1F, so each little-endian 16-bit word is 0x1F1F.
    const std::vector<uint8_t> pixels(4 * 4 * 2, 0x1F);  // R5G6B5 words 0x1F1F
    package.Add("pics\\photo.dds", TESTS::WriteDds(TESTS::DdsOfMasks(16, 0xF800, 0x07E0, 0x001F, 0, 4, 4, pixels)));
    OpenShow();
    EXPECT_EQ(LoadPicture("pics/photo.dds", true)->GetFormat(), RENDER::TFMT_R5G6B5);
    Section().Clear();
    EXPECT_EQ(LoadTexture("pics/photo.dds", "")->GetFormat(), RENDER::TFMT_R5G6B5);
    Section().Clear();
    Section().AddFolder("pics/");
    // The folder "pics/" supplies photo.dds for the key's art path, and the file is packed as a
    // one-level DXT1 instead of being kept as stored.
    RENDER::TEXTURE* built = LoadByKey("2XCLRDS||art\\photo.dds");
    EXPECT_EQ(built->GetFormat(), RENDER::TFMT_DXT1) << "read as an image and packed";
    EXPECT_EQ(built->GetLevels(), 1);
}

TEST_F(TexdbSection, FileExistsAsksThePackageOnly)
{
    package.Add("pics\\packed.png", FlatPng(4, 4, kRed));
    WriteBeside("pics/live.png", FlatPng(4, 4, kRed));
    OpenShow();
    EXPECT_TRUE(Section().FileExists("pics/packed.png"));
    // A file written beside the package does not count.
    EXPECT_FALSE(Section().FileExists("pics/live.png"));
}

} // namespace TEXDB_SECTION_TESTS
