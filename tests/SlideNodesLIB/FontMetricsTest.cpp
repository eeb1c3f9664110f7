#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "support/LogCapture.h"

using testing::HasSubstr;

namespace FONT_TESTS {
namespace {

// Metrics need no atlas: these fonts have no owner, so BuildAtlas only loads glyphs.
class FontMetrics : public FontSystemTest {
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        UseFontFolders({"/usr/share/fonts/truetype/dejavu"});
        FONTSYSTEM::Init();
    }

    GAME::FONT* Make(const char* family, const char* style, float size, bool flag1 = false, bool flag2 = false)
    {
        GAME::FONT* font = TakeRef(new GAME::FONT(family, style, flag1, flag2, size, nullptr));
        fonts.push_back(font);
        return font;
    }

    void TearDown() override
    {
        for (GAME::FONT*& font : fonts)
            ReleaseRef(font);
        FontSystemTest::TearDown();
    }

    std::vector<GAME::FONT*> fonts;
};

// Values of FreeType 2.12 with DejaVu Sans 2.37 (2048 units per em, scale 1.125 units per 26.6
// step at 36 pixels): 2139 / 64 is not whole, so the line height gains a pixel.
TEST_F(FontMetrics, DejaVuSansAt36Pixels)
{
    GAME::FONT* font = Make("DejaVu Sans", "Book", 36.0f);
    EXPECT_EQ(font->GetAscender(), 33.421875f);
    EXPECT_EQ(font->GetDescender(), -8.484375f);
    EXPECT_EQ(font->GetLineGap(), 0.0f);
    EXPECT_EQ(font->GetLineHeight(), 42.90625f);
    EXPECT_EQ(font->GetSpaceAdvance(), 11.0f);

    font->BuildAtlas(u"AVTo");
    const auto index = [&](char16_t unit) { return font->FindGlyph(unit)->GlyphIndex; };
    EXPECT_EQ(font->GetKerning(index(u'A'), index(u'V')), -2.0f);
    EXPECT_EQ(font->GetKerning(index(u'T'), index(u'o')), -6.0f);
    EXPECT_EQ(font->GetKerning(index(u'o'), index(u'T')), 0.0f);
}

// Liberation Sans (hhea ascender 1854, descender -434, gap 67; OS/2 usWinDescent 434) at 36
// pixels, 1.125 units per 26.6 step. Patched with a line gap of 1000 the gap is over a tenth of
// the line height: the ascender becomes usWinAscent (patched to 2000), or without an OS/2 table
// the ascender plus the gap; the line height stays 3288 units, plus the rounding pixel.
TEST_F(FontMetrics, ALargeLineGapMovesIntoTheAscender)
{
    const struct {
        const char* name;
        bool patchGap;
        bool dropOs2;
        float ascender, descender, lineGap, lineHeight;
    } cases[] = {
        {"unpatched", false, false, 32.59375f, -7.625f, 1.171875f, 42.390625f},
        {"OS2 ascent", true, false, 35.15625f, -7.625f, 0.0f, 58.796875f},
        {"no OS2 table", true, true, 50.171875f, -7.625f, 0.0f, 58.796875f},
    };
    for (const auto& c : cases) {
        Reset();
        FONTSYSTEM::Init();
        std::vector<uint8_t> font = FileBytes(kLiberationSansRegular);
        if (c.patchGap) {
            SetSfntField16(font, "hhea", 8, 1000);
            SetSfntField16(font, "OS/2", 74, 2000);
        }
        if (c.dropOs2)
            RenameSfntTable(font, "OS/2", "OS/3");
        TESTS::PACKAGE_WRITER package;
        package.Add("fonts\\patched.ttf", font);
        OpenPackage(package, std::string(c.name) + ".qsx");
        FONTSYSTEM::LoadPackageFonts(Root);

        GAME::FONT* patched = Make("Liberation Sans", "Regular", 36.0f);
        ASSERT_EQ(patched->GetSource(), "fonts/patched.ttf") << c.name;
        EXPECT_EQ(patched->GetAscender(), c.ascender) << c.name;
        EXPECT_EQ(patched->GetDescender(), c.descender) << c.name;
        EXPECT_EQ(patched->GetLineGap(), c.lineGap) << c.name;
        EXPECT_EQ(patched->GetLineHeight(), c.lineHeight) << c.name;
    }
}

// At 2048 pixels DejaVu Sans's design units are pixels: whole metrics, no rounding pixel.
TEST_F(FontMetrics, WholeMetricsKeepTheLineHeight)
{
    GAME::FONT* font = Make("DejaVu Sans", "Book", 2048.0f);
    EXPECT_EQ(font->GetAscender(), 1901.0f);
    EXPECT_EQ(font->GetDescender(), -483.0f);
    EXPECT_EQ(font->GetLineHeight(), 2384.0f);
}

TEST_F(FontMetrics, MeasureTextTakesTheWidestLineWithSpacingAndKerning)
{
    GAME::FONT* font = Make("DejaVu Sans", "Book", 36.0f);
    font->BuildAtlas(u"AVTo x");
    const auto advance = [&](char16_t unit) { return font->FindGlyph(unit)->Advance; };
    const float av = advance(u'A') + advance(u'V') + 2 * 2.0f - 2.0f;
    const float to = advance(u'T') + advance(u'o') + 2 * 2.0f - 6.0f;

    EXPECT_EQ(font->MeasureText(u"AV\nTo", 2.0f), std::max(av, to));
    EXPECT_EQ(font->MeasureText(u"To\nAV", 2.0f), std::max(av, to));
    // A space counts with the font's space advance; a line feed breaks the kerning pair.
    EXPECT_EQ(font->MeasureText(u"x x", 0.0f), 2 * advance(u'x') + 11.0f);
    EXPECT_EQ(font->MeasureText(u"T\no", 0.0f), std::max(advance(u'T'), advance(u'o')));
    EXPECT_EQ(font->MeasureText(u"", 2.0f), 0.0f);
}

TEST_F(FontMetrics, MeasuringACharacterWithoutAGlyphLogsAndGivesZero)
{
    // A text that names no font gets "Arial" (Liberation Sans here); its line says none was named.
    UseFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"});
    FONTSYSTEM::Init();
    const struct {
        const char* family;
        const char* style;
        const char* line;
    } cases[] = {
        {"DejaVu Sans", "Book", "Can't find character Z in font DejaVu Sans, h = 36.000, w = 400, 001\n"},
        {"", "Regular", "Can't find character Z in font (no font family given), h = 36.000, w = 400, 001\n"},
    };
    for (const auto& c : cases) {
        GAME::FONT* font = Make(c.family, c.style, 36.0f, false, true);
        font->BuildAtlas(u"ab");
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(font->MeasureText(u"abZ", 1.0f), 0.0f) << c.family;
        EXPECT_THAT(log.Text(), HasSubstr(c.line));
    }
}

TEST_F(FontMetrics, TextHeightCountsLinesAndTheSpacingBetweenThem)
{
    GAME::FONT* font = Make("DejaVu Sans", "Book", 36.0f);
    const float line = 42.90625f;
    EXPECT_EQ(font->TextHeight(u"", 5.0f), line);
    EXPECT_EQ(font->TextHeight(u"one line", 5.0f), line);
    EXPECT_EQ(font->TextHeight(u"a\nb\nc", 5.0f), 3 * line + 10.0f);
    EXPECT_EQ(font->TextHeight(u"\n", 0.0f), 2 * line);
}

// Sizes come from scripts: one that has no 26.6 value is a size error, logged, not a crash.
TEST_F(FontMetrics, ASizeWithoutAnIntegerValueIsASizeError)
{
    for (const float size : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e12f, -1e12f}) {
        TESTS::LOG_CAPTURE log;
        GAME::FONT* font = Make("DejaVu Sans", "Book", size);
        font->BuildAtlas(u"a");
        EXPECT_THAT(log.Text(), HasSubstr("FT_Set_Char_Size error /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
            << size;
    }
}

TEST_F(FontMetrics, MatchesNamesFlagsAndSizeWithinATolerance)
{
    GAME::FONT* font = Make("DejaVu Sans", "Book", 20.0f, true, false);
    EXPECT_TRUE(font->Matches("DejaVu Sans", "Book", true, false, 20.000001f));
    EXPECT_FALSE(font->Matches("DejaVu Sans", "Book", true, false, 20.0001f));
    EXPECT_FALSE(font->Matches("DejaVu Sans", "Bold", true, false, 20.0f));
    EXPECT_FALSE(font->Matches("DejaVu Serif", "Book", true, false, 20.0f));
    EXPECT_FALSE(font->Matches("DejaVu Sans", "Book", false, false, 20.0f));
    EXPECT_FALSE(font->Matches("DejaVu Sans", "Book", true, true, 20.0f));
}

} // namespace
} // namespace FONT_TESTS
