/*
 * Checks the glyph atlas a font builds on the headless renderer by comparing each glyph rectangle
 * with FreeType's own rendering from the same font file. It also checks that every texel is white
 * and that texels outside the glyphs have zero alpha, and covers large, one-bit, rebuilt, refused
 * and oversized atlases. Texels reads level 0 back from the device, AreaOf turns a glyph's texture
 * coordinates into a texel rectangle, and ExpectAtlasHoldsFreeTypeCoverage combines both with
 * FREETYPE_REFERENCE. Each FontAtlas test calls StartRenderer before Make, because Make passes the
 * renderer owner that StartRenderer creates. The last test checks ReadGlyphCoverage on its own,
 * with no font or renderer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "FontTesting.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/GlyphCoverage.h"
#include "support/LogCapture.h"

using testing::ElementsAreArray;
using testing::HasSubstr;

namespace FONT_TESTS {
namespace {

// Level 0 of a texture as the device holds it.
std::vector<uint32_t> Texels(RENDER::TEXTURE* texture)
{
    // Only a 2D texture has a width and height to size the copy; any other texture, or a failed
    // Lock, yields an empty vector, which callers' size checks then catch.
    auto* texture2D = dynamic_cast<RENDER::TEXTURE2D*>(texture);
    if (!texture2D)
        return {};
    // Counted in size_t so the product cannot overflow int; a 256 by 128 atlas gives 32768 texels.
    const size_t count = size_t(texture2D->GetWidth()) * size_t(texture2D->GetHeight());
    const auto* bits = static_cast<const uint32_t*>(texture->Lock(0));
    if (!bits)
        return {};
    std::vector<uint32_t> texels(bits, bits + count);
    // The vector is filled before Unlock, so it stays valid after the device takes the memory
    // back.
    texture->Unlock(0);
    return texels;
}

// A glyph's rectangle in texels: its left column, top row, and its size in columns and rows.
struct ATLAS_AREA {
    int64_t x, y, width, rows;
};

ATLAS_AREA AreaOf(const GAME::FONT_GLYPH& glyph, RENDER::TEXTURE2D* atlas)
{
    // Texture coordinates are scaled by the atlas size and rounded to the nearest texel; ULeft
    // 0.25 on a 512-wide atlas gives column 128.
    return {std::lround(glyph.ULeft * atlas->GetWidth()), std::lround(glyph.VTop * atlas->GetHeight()),
            glyph.BitmapWidth, glyph.BitmapRows};
}

// FreeType's own rendering of each code unit, at the font's size, from the same file.
class FREETYPE_REFERENCE {
public:
    FREETYPE_REFERENCE(const std::string& path, float size)
    {
        FT_Init_FreeType(&library);
        EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        // The size is given in 26.6 fixed point at 72 dpi, where one point is one pixel, so 16.0
        // becomes 1024 and matches a 16-pixel font.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
    }
    // FT_Done_FreeType also frees every face made from the library, so the face needs no separate
    // release.
    ~FREETYPE_REFERENCE() { FT_Done_FreeType(library); }

    const FT_Bitmap& Render(char16_t unit)
    {
        EXPECT_EQ(FT_Load_Char(face, unit, FT_LOAD_RENDER), 0);
        // The bitmap lives in the face's glyph slot and is overwritten by the next Render, so each
        // caller finishes with it before rendering another unit.
        return face->glyph->bitmap;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Every glyph rectangle holds FreeType's coverage as alpha, every texel is white, and the texels
// outside the rectangles (the gaps and the unused part) have alpha 0.
void ExpectAtlasHoldsFreeTypeCoverage(const GAME::FONT& font, const std::u16string& text, const std::string& path)
{
    auto* atlas = dynamic_cast<RENDER::TEXTURE2D*>(font.GetAtlas());
    ASSERT_NE(atlas, nullptr);
    const int64_t width = atlas->GetWidth();
    const std::vector<uint32_t> texels = Texels(atlas);
    ASSERT_EQ(int64_t(texels.size()), width * atlas->GetHeight());
    FREETYPE_REFERENCE reference(path, font.GetSize());
    // Marks every texel claimed by a glyph, which lets the loop catch overlapping rectangles and
    // lets the later pass find alpha in the gaps.
    std::vector<bool> inGlyph(texels.size(), false);
    size_t wrongAlpha = 0;
    // A set visits each distinct unit once; "Hello, world!" repeats l and o, and checking a repeat
    // would mark its rectangle twice and fail as an overlap.
    for (const char16_t unit : std::set<char16_t>(text.begin(), text.end())) {
        const GAME::FONT_GLYPH* glyph = font.FindGlyph(unit);
        ASSERT_NE(glyph, nullptr);
        const FT_Bitmap& bitmap = reference.Render(unit);
        ASSERT_EQ(int64_t(bitmap.width), glyph->BitmapWidth);
        ASSERT_EQ(int64_t(bitmap.rows), glyph->BitmapRows);
        const ATLAS_AREA area = AreaOf(*glyph, atlas);
        for (int64_t r = 0; r < area.rows; ++r) {
            for (int64_t k = 0; k < area.width; ++k) {
                // Atlas row area.y + r, column area.x + k; on a 512-wide atlas, glyph row 2 and
                // column 3 of a glyph at (128, 40) is texel 42 * 512 + 131 = 21635.
                const size_t at = size_t((area.y + r) * width + area.x + k);
                ASSERT_FALSE(inGlyph[at]) << "glyphs overlap";
                inGlyph[at] = true;
                // Alpha is the top byte of an A8R8G8B8 texel; 0x80FFFFFF gives 128, which must
                // equal FreeType's coverage byte at that pixel.
                wrongAlpha += texels[at] >> 24 != bitmap.buffer[r * bitmap.pitch + k];
            }
        }
    }
    size_t notWhite = 0;
    size_t gapAlpha = 0;
    for (size_t at = 0; at < texels.size(); ++at) {
        // The low 24 bits are red, green and blue, and every texel, glyph or gap, must have all
        // three at 255.
        notWhite += (texels[at] & 0xFFFFFF) != 0xFFFFFF;
        gapAlpha += !inGlyph[at] && (texels[at] >> 24) != 0;
    }
    EXPECT_EQ(wrongAlpha, 0u);
    EXPECT_EQ(notWhite, 0u);
    EXPECT_EQ(gapAlpha, 0u);
}

// Only the DejaVu folder is registered, so each font these tests make resolves to DejaVu Sans.
class FontAtlas : public FontRenderTest {
protected:
    void SetUp() override
    {
        FontRenderTest::SetUp();
        UseFontFolders({"/usr/share/fonts/truetype/dejavu"});
        FONTSYSTEM::Init();
    }

    GAME::FONT* Make(const char* family, const char* style, float size)
    {
        return TakeRef(new GAME::FONT(family, style, false, false, size, Owner.get()));
    }

    size_t RendererTextures() const { return Owner->D9()->Textures.size(); }
};

TEST_F(FontAtlas, GlyphRectanglesHoldFreeTypeCoverageInWhiteTexels)
{
    StartRenderer();
    GAME::FONT* font = Make("DejaVu Sans", "Book", 16.0f);
    // A new font has no atlas until BuildAtlas has run.
    EXPECT_FALSE(font->IsAtlasReady());
    font->BuildAtlas(u"Hello, world!");
    ASSERT_TRUE(font->IsAtlasReady());
    EXPECT_EQ(font->GetAtlas()->GetPurpose(), "font");
    EXPECT_EQ(font->GetAtlas()->GetFormat(), RENDER::TFMT_A8R8G8B8);
    ExpectAtlasHoldsFreeTypeCoverage(*font, u"Hello, world!", kDejaVuSans);
    ReleaseRef(font);
}

TEST_F(FontAtlas, GlyphsWiderThanOneRowWrapIntoAnAtlasAtMost2048Wide)
{
    StartRenderer();
    GAME::FONT* font = Make("DejaVu Sans", "Book", 48.0f);
    std::u16string text;
    for (char16_t unit = u'!'; unit <= u'~'; ++unit)
        text += unit;
    // The 94 printable ASCII units at 48 pixels are expected to fill more than one row of a
    // 2048-wide atlas.
    font->BuildAtlas(text);

    auto* atlas = dynamic_cast<RENDER::TEXTURE2D*>(font->GetAtlas());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetWidth(), 2048);
    std::set<float> rowTops;
    for (const char16_t unit : text)
        rowTops.insert(font->FindGlyph(unit)->VTop);
    EXPECT_GE(rowTops.size(), 2u);
    // A power of two has a single set bit, so h & (h - 1) is 0; 512 & 511 is 0, while 384 & 383 is
    // 256.
    EXPECT_EQ(atlas->GetHeight() & (atlas->GetHeight() - 1), 0);
    ExpectAtlasHoldsFreeTypeCoverage(*font, text, kDejaVuSans);
    ReleaseRef(font);
}

// A BDF glyph is a 1-bit image, one byte a row: each pixel lands as 0 or 255.
TEST_F(FontAtlas, OneBitGlyphsLandAsExactZeroOr255)
{
    StartRenderer();
    TESTS::PACKAGE_WRITER package;
    package.Add("fonts\\bitmap.bdf", BdfFont(true));
    OpenPackage(package);
    FONTSYSTEM::LoadPackageFonts(Root);
    GAME::FONT* font = Make("Testbit", "Regular", 16.0f);
    font->BuildAtlas(u"AB");

    const GAME::FONT_GLYPH* glyph = font->FindGlyph(u'A');
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(glyph->BitmapWidth, 7);
    ASSERT_EQ(glyph->BitmapRows, 16);
    auto* atlas = dynamic_cast<RENDER::TEXTURE2D*>(font->GetAtlas());
    ASSERT_NE(atlas, nullptr);
    const std::vector<uint32_t> texels = Texels(atlas);
    const ATLAS_AREA area = AreaOf(*glyph, atlas);
    std::vector<uint32_t> landed;
    std::vector<uint32_t> expected;
    for (int64_t r = 0; r < 16; ++r) {
        for (int64_t k = 0; k < 7; ++k) {
            landed.push_back(texels[size_t((area.y + r) * atlas->GetWidth() + area.x + k)]);
            // Bit k counted from the high bit is pixel k of the row (mask 0x80 for k 0, 0x02 for k
            // 6); a set bit gives opaque white, a clear one white with alpha 0.
            expected.push_back(kBdfGlyphA[r] & (0x80 >> k) ? 0xFFFFFFFFu : 0x00FFFFFFu);
        }
    }
    EXPECT_THAT(landed, ElementsAreArray(expected));
    ReleaseRef(font);
}

TEST_F(FontAtlas, RebuildFlagsUsersAndLeavesAHeldAtlasToItsHolder)
{
    StartRenderer();
    GAME::FONT* font = Make("DejaVu Sans", "Book", 16.0f);
    bool first = false;
    bool second = false;
    // Each user is a flag that the font sets when it rebuilds its atlas.
    font->AddUser(&first);
    font->AddUser(&second);
    font->BuildAtlas(u"ab");
    EXPECT_TRUE(first && second);
    // Texture count with the first atlas in place; the later checks are relative to it.
    const size_t textures = RendererTextures();

    // Nobody else holds the atlas: the rebuild gives it back to the renderer.
    first = second = false;
    font->RemoveUser(&second);
    font->BuildAtlas(u"abc");
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // The new atlas replaces the old one, so the count is unchanged, and the removed user is no
    // longer flagged.
    EXPECT_EQ(RendererTextures(), textures);

    // A text still holds it: it stays as it was until that text lets go.
    RENDER::TEXTURE* held = TakeRef(font->GetAtlas());
    const std::vector<uint32_t> before = Texels(held);
    first = false;
    font->BuildAtlas(u"abcd");
    EXPECT_TRUE(first);
    EXPECT_NE(font->GetAtlas(), held);
    // The held atlas and the new one both exist, one more than before.
    EXPECT_EQ(RendererTextures(), textures + 1);
    EXPECT_EQ(Texels(held), before);
    ReleaseRef(held);
    EXPECT_EQ(RendererTextures(), textures);

    // Nothing new: no rebuild, no flag.
    first = false;
    // "dcba" adds no unit that is not already loaded, and an empty text adds nothing, so neither
    // call rebuilds or flags users.
    font->BuildAtlas(u"dcba");
    font->BuildAtlas(u"");
    EXPECT_FALSE(first);
    ExpectAtlasHoldsFreeTypeCoverage(*font, u"abcd", kDejaVuSans);
    ReleaseRef(font);
    // Releasing the font frees its atlas, one texture below the baseline.
    EXPECT_EQ(RendererTextures(), textures - 1);
}

TEST_F(FontAtlas, AnAtlasTheRendererCannotTakeIsLoggedOnceAndLeavesTextsUnready)
{
    // Caps the device at 64 by 64 texels, so eight 36-pixel glyphs are expected not to fit.
    Overrides.editCaps = [](D3DCAPS9* caps) {
        caps->MaxTextureWidth = 64;
        caps->MaxTextureHeight = 64;
    };
    StartRenderer();
    GAME::FONT* font = Make("DejaVu Sans", "Book", 36.0f);
    TESTS::LOG_CAPTURE log;
    font->BuildAtlas(u"ABCDEFGH");
    font->BuildAtlas(u"IJKLMNOP");
    EXPECT_FALSE(font->IsAtlasReady());
    // Two refused builds produce a single log line.
    EXPECT_EQ(log.Count("Font DejaVu Sans Book 36.000: no glyph atlas: larger than the renderer's textures\n"), 1u);
    ReleaseRef(font);
}

// Glyphs larger than the renderer's largest texture are not rendered at all (a script's size
// could otherwise make FreeType draw images of hundreds of megabytes); with no glyph loaded
// there is no atlas.
TEST_F(FontAtlas, NoGlyphLoadedGivesNoAtlas)
{
    StartRenderer();
    // A text that names neither family nor style gets "Arial" (Liberation Sans here); its line
    // says what was not named.
    UseFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"});
    FONTSYSTEM::Init();
    const struct {
        const char* family;
        const char* style;
        const char* line;
    } cases[] = {
        {"DejaVu Sans", "Book", "Font DejaVu Sans Book 20000.000: no glyph atlas: no glyph loaded\n"},
        {"", "", "Font (no font family given) (no style given) 20000.000: no glyph atlas: no glyph loaded\n"},
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps each count to the line of that case's font.
        TESTS::LOG_CAPTURE log;
        GAME::FONT* font = Make(c.family, c.style, 20000.0f);
        font->BuildAtlas(u"AB");
        // With the glyph too large to render, no glyph is loaded, so the unit has no entry.
        EXPECT_EQ(font->FindGlyph(u'A'), nullptr) << c.family;
        EXPECT_FALSE(font->IsAtlasReady()) << c.family;
        EXPECT_EQ(log.Count(c.line), 1u) << log.Text();
        ReleaseRef(font);
    }
}

TEST(GlyphCoverage, ReadsEveryLayoutTopRowFirst)
{
    // Two rows of three pixels, top row first: 255, 0, 128 over 0, 255, 0 (1-bit: 1, 0, 1 over 0, 1, 0).
    const uint8_t grayDown[] = {255, 0, 128, 9, 0, 255, 0, 9}; // pitch 4, padding 9
    const uint8_t grayUp[] = {0, 255, 0, 9, 255, 0, 128, 9};   // pitch -4: bottom row first
    const uint8_t monoDown[] = {0xA0, 0x40};                   // 101, 010
    const uint8_t monoUp[] = {0x40, 0xA0};
    const struct {
        const char* name;
        const uint8_t* buffer;
        int32_t pitch;
        int mode;
        bool read;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"gray down", grayDown, 4, kPixelModeGray, true, {255, 0, 128, 0, 255, 0}},
        {"gray up", grayUp, -4, kPixelModeGray, true, {255, 0, 128, 0, 255, 0}},
        {"mono down", monoDown, 1, kPixelModeMono, true, {255, 0, 255, 0, 255, 0}},
        {"mono up", monoUp, -1, kPixelModeMono, true, {255, 0, 255, 0, 255, 0}},
        {"pitch below width", grayDown, 2, kPixelModeGray, false, {}},
        {"colour image", grayDown, 4, 7, false, {}},
    };
    for (const auto& c : cases) {
        // The vector starts non-empty, so each case shows that a successful read replaces it with
        // exactly width times rows values and a refused read leaves it empty.
        std::vector<uint8_t> coverage = {1, 2, 3};
        // Width 3 and 2 rows for every case; a pitch of 2 cannot hold 3 gray pixels, and mode 7 is
        // neither gray nor mono, so both are refused.
        EXPECT_EQ(ReadGlyphCoverage(c.buffer, 3, 2, c.pitch, c.mode, coverage), c.read) << c.name;
        EXPECT_EQ(coverage, c.expected) << c.name;
    }
}

} // namespace
} // namespace FONT_TESTS
