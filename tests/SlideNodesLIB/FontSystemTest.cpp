/*
 * Covers how the font system finds faces and what it does when it cannot. Scanning installed
 * folders into a registry, loading package faces, choosing a face for a family and style, the
 * fatal messages for missing or unreadable faces, and the effect of Shutdown and Init are each
 * exercised. Every test runs on FontSystemTest, whose UseFontFolders must come before
 * FONTSYSTEM::Init for the folders to be scanned, and whose OpenPackage must come before
 * LoadPackageFonts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

using testing::EndsWith;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace FONT_TESTS {
namespace {

using FontSystem = FontSystemTest;

TEST_F(FontSystem, InjectedFoldersScanToASortedRegistryWhereTheLastFileWins)
{
    const std::vector<uint8_t> dejaVu = FileBytes(kDejaVuSans);
    const std::string a = Temp / "a";
    const std::string b = Temp / "b";
    Temp.WriteFile("a/b.ttf", dejaVu);
    Temp.WriteFile("a/a.TTF", FileBytes(kLiberationSansRegular));
    Temp.WriteFile("a/sub/x.ttf", dejaVu);
    Temp.WriteFile("a/notes.txt", FileBytes(kLiberationSansBold)); // not a font file name
    Temp.WriteFile("a/broken.ttf", "not a font");
    Temp.WriteFile("b/c.otf", dejaVu);
    UseFontFolders({a, b});

    TESTS::LOG_CAPTURE log;
    FONTSYSTEM::Init();

    const FONT_REGISTRY expected = {
        {"Arial", {{"Regular", a + "/a.TTF"}}},
        {"DejaVu Sans", {{"Book", b + "/c.otf"}, {"Regular", b + "/c.otf"}}},
        {"Liberation Sans", {{"Regular", a + "/a.TTF"}}},
    };
    // The registry maps compare by value, so order and every entry must match exactly.
    EXPECT_EQ(FONTSYSTEM::SystemFaces, expected);
    EXPECT_THAT(log.Text(), IsEmpty());
}

TEST_F(FontSystem, OnThisMachineArialIsLiberationSansAndDejaVuBookIsRegular)
{
    // Init here uses the fixture's default folders, and the expected sources are the real
    // installed files.
    FONTSYSTEM::Init();
    GAME::FONT* arial = TakeRef(new GAME::FONT("Arial", "Regular", false, false, 16.0f, nullptr));
    GAME::FONT* dejaVu = TakeRef(new GAME::FONT("DejaVu Sans", "Regular", false, false, 16.0f, nullptr));
    EXPECT_THAT(arial->GetSource(), EndsWith("/LiberationSans-Regular.ttf"));
    EXPECT_THAT(dejaVu->GetSource(), EndsWith("/DejaVuSans.ttf"));
    ReleaseRef(arial);
    ReleaseRef(dejaVu);
}

TEST_F(FontSystem, FaceChoicePrefersThePackageThenTheInstalledFaceThenArialRegular)
{
    Temp.WriteFile("installed/LiberationSans-Regular.ttf", FileBytes(kLiberationSansRegular));
    Temp.WriteFile("installed/DejaVuSans.ttf", FileBytes(kDejaVuSans));
    UseFontFolders({Temp / "installed"});
    FONTSYSTEM::Init();
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\DejaVuSans.ttf", FileBytes(kDejaVuSans));
    OpenPackage(package);
    FONTSYSTEM::LoadPackageFonts(Root);

    const struct {
        const char* family;
        const char* style;
        std::string source;
    } cases[] = {
        {"DejaVu Sans", "Book", "fonts/DejaVuSans.ttf"},
        // The Book-as-Regular alias is made for installed faces only.
        {"DejaVu Sans", "Regular", Temp / "installed/DejaVuSans.ttf"},
        {"Liberation Sans", "Regular", Temp / "installed/LiberationSans-Regular.ttf"},
        {"Arial", "Bold Italic", Temp / "installed/LiberationSans-Regular.ttf"},
        {"No Such Family", "Regular", Temp / "installed/LiberationSans-Regular.ttf"},
    };
    for (const auto& c : cases) {
        GAME::FONT* font = TakeRef(new GAME::FONT(c.family, c.style, false, false, 12.0f, nullptr));
        EXPECT_EQ(font->GetSource(), c.source) << c.family << " " << c.style;
        ReleaseRef(font);
    }
}

TEST_F(FontSystem, NothingToOpenWithoutArialRegularIsFatalAndNamesTheFaceAskedFor)
{
    Temp.WriteFile("installed/DejaVuSans.ttf", FileBytes(kDejaVuSans));
    UseFontFolders({Temp / "installed"});
    FONTSYSTEM::Init();
    const struct {
        const char* family;
        const char* style;
        const char* message;
    } cases[] = {
        {"Arial", "Bold",
         "File couldn't be read: no font face \"Arial\" \"Bold\" in the package or installed, and no \"Arial\" "
         "\"Regular\" face is installed either"},
        // A text that names no font asks for empty names; the quotes show them.
        {"", "",
         "File couldn't be read: no font face \"\" \"\" in the package or installed, and no \"Arial\" "
         "\"Regular\" face is installed either"},
    };
    for (const auto& c : cases) {
        // Constructing the font is the whole call: with only DejaVu installed there is no Arial
        // Regular to fall back to, so the constructor raises the fatal error.
        EXPECT_EQ(TESTS::ExpectFatal([&] { GAME::FONT font(c.family, c.style, false, false, 12.0f, nullptr); }),
                  c.message)
            << c.family << " " << c.style;
    }
}

TEST_F(FontSystem, OpenFailuresAreFatalAndNameWhatWasTried)
{
    // Long enough that FreeType's drivers all see it is no font (a few bytes make some of them
    // report a short read instead).
    const std::string text(200, 'x');
    Temp.WriteFile("text.ttf", text);
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\readme.txt", text);
    OpenPackage(package);
    FONTSYSTEM::Init();
    FONTSYSTEM::LoadPackageFonts(Root);
    const std::string missing = Temp / "missing.ttf";
    const std::string textFile = Temp / "text.ttf";

    // A missing file and a file FreeType cannot parse give different messages, on disk and in the
    // package alike.
    EXPECT_EQ(TESTS::ExpectFatal([&] { FONTSYSTEM::OpenFace(missing); }), "File couldn't be read: " + missing);
    EXPECT_EQ(TESTS::ExpectFatal([&] { FONTSYSTEM::OpenFace(textFile); }), "Font format is unsupported: " + textFile);
    EXPECT_EQ(TESTS::ExpectFatal([] { FONTSYSTEM::OpenMemoryFace("fonts/readme.txt"); }),
              "Font format is unsupported: fonts/readme.txt");
    EXPECT_EQ(TESTS::ExpectFatal([] { FONTSYSTEM::OpenMemoryFace("fonts/absent.ttf"); }),
              "File couldn't be read: fonts/absent.ttf");
}

TEST_F(FontSystem, PackageFacesFirstEntryWinsAndEveryEntryReadKeepsItsBytes)
{
    const std::vector<uint8_t> dejaVu = FileBytes(kDejaVuSans);
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\first.ttf", dejaVu)
        .Add("fonts\\second.ttf", dejaVu)
        .Add("docs\\fonts\\readme.txt", "plain text")
        .Add("fonts\\nofamily.bdf", BdfFont(false))
        .Add("fonts\\bitmap.bdf", BdfFont(true))
        .Add("textures\\a.png", "not read");
    OpenPackage(package);
    FONTSYSTEM::Init();

    TESTS::LOG_CAPTURE log;
    FONTSYSTEM::LoadPackageFonts(Root);

    // first.ttf wins over second.ttf for the same family and style. readme.txt and nofamily.bdf
    // are read but register no face, and textures/a.png is never read since it is outside fonts.
    const FONT_REGISTRY expected = {
        {"DejaVu Sans", {{"Book", "fonts/first.ttf"}}},
        {"Testbit", {{"Regular", "fonts/bitmap.bdf"}}},
    };
    EXPECT_EQ(FONTSYSTEM::PackageFaces, expected);
    std::vector<std::string> read;
    // Entry names are stored with forward slashes, whatever separator the package used.
    for (const auto& [name, bytes] : FONTSYSTEM::PackageFontBytes)
        read.push_back(name);
    EXPECT_THAT(read, UnorderedElementsAre("fonts/first.ttf", "fonts/second.ttf", "docs/fonts/readme.txt",
                                           "fonts/nofamily.bdf", "fonts/bitmap.bdf"));
    // The bytes of "plain text" are kept in full: 10 of them.
    EXPECT_EQ(FONTSYSTEM::PackageFontBytes["docs/fonts/readme.txt"]->size(), 10u);
    EXPECT_THAT(log.Text(), IsEmpty());
}

TEST_F(FontSystem, ShutdownThenInitMakesANewLibraryAndRescansWhilePackageFacesStay)
{
    Temp.WriteFile("one/DejaVuSans.ttf", FileBytes(kDejaVuSans));
    Temp.WriteFile("two/LiberationSans-Regular.ttf", FileBytes(kLiberationSansRegular));
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\bitmap.bdf", BdfFont(true));
    OpenPackage(package);
    UseFontFolders({Temp / "one"});
    FONTSYSTEM::Init();
    FONTSYSTEM::LoadPackageFonts(Root);

    // Shutdown clears the library and the installed registry but leaves PackageFaces as loaded.
    FONTSYSTEM::Shutdown();
    EXPECT_EQ(FONTSYSTEM::Library, nullptr);
    EXPECT_THAT(FONTSYSTEM::SystemFaces, IsEmpty());

    UseFontFolders({Temp / "two"});
    FONTSYSTEM::Init();
    EXPECT_NE(FONTSYSTEM::Library, nullptr);
    // The rescan sees only the new folder, so the DejaVu face from the first folder is gone.
    EXPECT_EQ(FONTSYSTEM::SystemFaces.count("DejaVu Sans"), 0u);
    EXPECT_EQ(FONTSYSTEM::FindFace(FONTSYSTEM::SystemFaces, "Arial", "Regular"),
              Temp / "two/LiberationSans-Regular.ttf");
    EXPECT_EQ(FONTSYSTEM::FindFace(FONTSYSTEM::PackageFaces, "Testbit", "Regular"), "fonts/bitmap.bdf");
}

// A memory face reads the package bytes in place and every face belongs to the library: a font
// keeps working after its bytes were read again and after the font system shut down.
TEST_F(FontSystem, AnOpenFontOutlivesAReloadOfItsBytesAndShutdown)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\DejaVuSans.ttf", FileBytes(kDejaVuSans));
    OpenPackage(package);
    FONTSYSTEM::Init();
    FONTSYSTEM::LoadPackageFonts(Root);
    GAME::FONT* font = TakeRef(new GAME::FONT("DejaVu Sans", "Book", false, false, 20.0f, nullptr));
    ASSERT_EQ(font->GetSource(), "fonts/DejaVuSans.ttf");

    // Reloading the package bytes and shutting down both happen while the font is open; the build
    // afterwards must still render real glyphs.
    FONTSYSTEM::LoadPackageFonts(Root);
    FONTSYSTEM::Shutdown();
    font->BuildAtlas(u"Hello");

    const GAME::FONT_GLYPH* glyph = font->FindGlyph(u'H');
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->Advance, 10.0f);
    EXPECT_GT(glyph->BitmapRows, 10);
    ReleaseRef(font);
}

} // namespace
} // namespace FONT_TESTS
