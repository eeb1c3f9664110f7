// The text layout on real fonts. Most tables use DejaVu Sans Mono at 17 pixels: every glyph
// advances 10 pixels, the space too, and the face has no kerning, so widths are whole tens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Strings.h"
#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/TextLayout.h"
#include "SlideNodesLIB/Fonts/TruncateToInt.h"
#include "support/LogCapture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace FONT_TESTS {
namespace {

// The layout's single-precision conversion answers as the double one for every float, at the
// edges of the 32-bit range above all.
TEST(TruncateToIntTest, SinglePrecisionAgreesWithDoubleAtTheEdges)
{
    const float cases[] = {0.0f,          -0.9f,         2.9f,           -2.9f,
                           2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                           1e30f,         -1e30f,        INFINITY,       -INFINITY,
                           NAN};
    for (const float value : cases) {
        int32_t fromFloat = 7, fromDouble = 7;
        EXPECT_EQ(TruncateToInt(value, fromFloat), TruncateToInt(double(value), fromDouble)) << value;
        EXPECT_EQ(fromFloat, fromDouble) << value;
    }
}

using GAME::TEXT_LAYOUT;

// The fonts make their atlas on a headless renderer, so that glyphs have texture rectangles.
class TextLayoutTest : public FontRenderTest {
protected:
    void SetUp() override
    {
        FontRenderTest::SetUp();
        StartRenderer();
        UseFontFolders({"/usr/share/fonts/truetype/dejavu"});
        FONTSYSTEM::Init();
        Mono = Make("DejaVu Sans Mono", 17.0f);
    }

    void TearDown() override
    {
        for (GAME::FONT*& font : fonts)
            ReleaseRef(font);
        FontRenderTest::TearDown();
    }

    GAME::FONT* Make(const char* family, float size)
    {
        fonts.push_back(TakeRef(new GAME::FONT(family, "Book", false, false, size, Owner.get())));
        return fonts.back();
    }

    // A multi-line window of this size holding the text, aligned left and top.
    TEXT_LAYOUT Window(const std::u16string& text, float width, float height, GAME::FONT* font = nullptr)
    {
        TEXT_LAYOUT layout;
        layout.pFont = font ? font : Mono;
        layout.bWindowMode = true;
        layout.Text = text;
        layout.WindowWidth = width;
        layout.WindowHeight = height;
        return layout;
    }

    // The glyphs of the text loaded, as the text item does before laying out.
    TEXT_LAYOUT::RESULT Run(TEXT_LAYOUT& layout, GEOMETRY::V3* position = nullptr)
    {
        layout.pFont->BuildAtlas(layout.Text);
        layout.GlyphCount = TEXT_LAYOUT::CountVisibleGlyphs(layout.Text);
        GEOMETRY::V3 unused;
        return layout.Layout(position ? *position : unused);
    }

    GAME::FONT* Mono = nullptr;

private:
    std::vector<GAME::FONT*> fonts;
};

// Each line as text: a word as "text@x", a space "_", a tab "T", the caret "|", a line feed "^".
std::vector<std::string> Describe(const TEXT_LAYOUT& layout)
{
    std::vector<std::string> lines;
    for (const GAME::TEXT_LINE& line : layout.Lines) {
        std::string text;
        for (const GAME::TEXT_TOKEN& token : line) {
            if (!text.empty())
                text += ' ';
            switch (token.Kind) {
            case GAME::TOKEN_WORD: {
                const std::u16string word = layout.Text.substr(size_t(token.First), size_t(token.Length()));
                text += STRING::ToNarrow(word) + "@" + STRING::Format("%g", double(token.X));
                break;
            }
            case GAME::TOKEN_SPACE:
                text += "_";
                break;
            case GAME::TOKEN_TAB:
                text += "T";
                break;
            case GAME::TOKEN_CARET:
                text += "|";
                break;
            default:
                text += "^";
                break;
            }
        }
        lines.push_back(text);
    }
    return lines;
}

// The left edge (item x, corner offset taken off) and colour of glyph quad i.
float QuadLeft(const TEXT_LAYOUT& layout, size_t glyph)
{
    return layout.Vertices[glyph * 6].X - 0.5f;
}

float QuadRight(const TEXT_LAYOUT& layout, size_t glyph)
{
    return layout.Vertices[glyph * 6 + 1].X - 0.5f;
}

uint32_t QuadColor(const TEXT_LAYOUT& layout, size_t glyph)
{
    return layout.Vertices[glyph * 6].Color;
}

// Plain mode: the box follows the text; a left-aligned text keeps its left edge, a
// right-aligned text its right edge, a centred one its centre, and the position lands on whole
// pixels (floor(v + 0.5)).
TEST_F(TextLayoutTest, PlainModeKeepsTheAlignedEdge)
{
    struct CASE {
        int32_t align;
        float shift;
    };
    for (const CASE& c : {CASE{GAME::HALIGN_LEFT, -50.0f}, CASE{GAME::HALIGN_RIGHT, 50.0f},
                          CASE{GAME::HALIGN_CENTER, 0.0f}, CASE{GAME::HALIGN_JUSTIFY, 0.0f}}) {
        SCOPED_TRACE(c.align);
        TEXT_LAYOUT layout;
        layout.pFont = Mono;
        layout.HAlign = c.align;
        layout.BoxWidth = 200.0f;
        layout.Text = u"abcdefghijabcdefghij"; // 200 pixels: the box stays
        GEOMETRY::V3 position(300.3f, 7.6f, -4.25f);
        ASSERT_EQ(Run(layout, &position), TEXT_LAYOUT::LAID_OUT);
        EXPECT_EQ(position.x, 300.0f);
        EXPECT_EQ(position.y, 8.0f);
        EXPECT_EQ(position.z, -4.25f);

        layout.Text = u"abcdefghij"; // 100 pixels
        ASSERT_EQ(Run(layout, &position), TEXT_LAYOUT::LAID_OUT);
        EXPECT_EQ(position.x, 300.0f + c.shift);
        EXPECT_EQ(layout.BoxWidth, 100.0f);
        // The box is as tall as the lines, a fraction included.
        EXPECT_EQ(layout.BoxHeight, Mono->GetLineHeight());
        EXPECT_EQ(layout.WindowWidth, 100.0f);
        EXPECT_EQ(layout.GlyphCount, 10);
        EXPECT_EQ(layout.Vertices.size(), 60u);
        // The quads are centred on the item: the first glyph starts at -50 + its bearing (1).
        EXPECT_EQ(QuadLeft(layout, 0), -49.0f);
    }
}

// Words of 40 pixels and spaces of 10 in a window 100 wide: the second space still joins the
// first line (the pen reaches 100), the third word starts the second line.
TEST_F(TextLayoutTest, WindowModeWrapsAtSpaces)
{
    TEXT_LAYOUT layout = Window(u"abcd efgh ijkl", 100.0f, 100.0f);
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("abcd@0 _ efgh@50 _", "ijkl@0"));
    EXPECT_EQ(layout.GlyphCount, 12);
    EXPECT_EQ(layout.BoxWidth, 100.0f);
    EXPECT_EQ(layout.ExtentWidth, 100.0f);
    EXPECT_EQ(layout.ExtentHeight, 2.0f * Mono->GetLineHeight());

    // Line feeds break lines whatever the width; tabs are four spaces wide.
    layout = Window(u"ab\n\tcd", 100.0f, 100.0f);
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("ab@0 ^", "T cd@40"));

    // A single-line item keeps everything on one line and drops the line feeds.
    layout = Window(u"ab\ncd ef", 30.0f, 100.0f);
    layout.bMultiLine = false;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("ab@0 cd@20 _"));
}

// A word wider than the window stands alone on its line; its characters beyond the right edge
// go until the word without its last character fits, so the last one straddles the edge and its
// quad is cut at the pixel, its texture rectangle by the same share.
TEST_F(TextLayoutTest, LoneWideWordIsTrimmedToAStraddlingCharacter)
{
    TEXT_LAYOUT layout = Window(u"abcdefghijklmno pq", 95.0f, 100.0f);
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("abcdefghij@0", "_ pq@10"));
    EXPECT_EQ(layout.Lines[0][0].Width, 100.0f);
    EXPECT_EQ(layout.ExtentWidth, 150.0f);
    ASSERT_EQ(layout.GlyphCount, 12);

    // 'j' advances from 90 to 100 in a window whose right edge is at 47.5 (item x): its pen
    // stands at int(0 - 47.5) + 9 x 10 = 43, and its quad, reaching past the edge, is pulled
    // back to overhang it by less than a pixel.
    const GAME::FONT_GLYPH& j = *Mono->FindGlyph(u'j');
    const float left = QuadLeft(layout, 9);
    const float right = QuadRight(layout, 9);
    EXPECT_EQ(left, std::trunc(43.0f + j.BearingX));
    const float uncut = std::trunc(j.Width + left);
    ASSERT_GT(uncut, 48.0f);
    EXPECT_EQ(right, uncut - std::floor(uncut - 47.5f));
    EXPECT_LT(right - 47.5f, 1.0f);
    const GAME::TEXT_VERTEX& topRight = layout.Vertices[9 * 6 + 1];
    const float share = (uncut - right) / j.Width;
    ASSERT_GT(j.URight, j.ULeft);
    EXPECT_NEAR(topRight.U, j.URight - (j.URight - j.ULeft) * share, 1e-6f);
    EXPECT_NE(QuadColor(layout, 9), 0u);
}

// Justified lines stretch their gaps to the window; a wrapped line keeps its trailing space,
// which counts as a gap too, the last line and lines without gaps stay left-aligned.
TEST_F(TextLayoutTest, JustifiedLinesStretchTheirGaps)
{
    struct CASE {
        const char16_t* text;
        std::vector<std::string> lines;
    };
    const CASE cases[] = {
        {u"ab cd ef gh", {"ab@0 _ cd@33.3333 _ ef@66.6667 _", "gh@0"}},
        {u"abcdefghijkl mn", {"abcdefghijk@0", "_ mn@10"}},
        {u"ab cd\nef gh", {"ab@0 _ cd@30 ^", "ef@0 _ gh@30"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(STRING::ToNarrow(c.text));
        TEXT_LAYOUT layout = Window(c.text, 100.0f, 100.0f);
        layout.HAlign = GAME::HALIGN_JUSTIFY;
        ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
        EXPECT_EQ(Describe(layout), c.lines);
    }
    // Centre and right alignment place each line by its whole width, trailing spaces included.
    TEXT_LAYOUT layout = Window(u"ab cd ef gh", 100.0f, 100.0f);
    layout.HAlign = GAME::HALIGN_CENTER;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("ab@5 _ cd@35 _ ef@65 _", "gh@40"));
    layout.HAlign = GAME::HALIGN_RIGHT;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(Describe(layout), ElementsAre("ab@10 _ cd@40 _ ef@70 _", "gh@80"));
}

// Lines wholly above the window go from the top; lines from the bottom edge down go from the
// bottom, but never the first line.
TEST_F(TextLayoutTest, LinesOutsideTheWindowAreDropped)
{
    const float line = Mono->GetLineHeight();
    struct CASE {
        float offset;
        float windowHeight;
        std::vector<std::string> lines;
        float firstTop;
    };
    const CASE cases[] = {
        {-line - 1.0f, 10.0f * line, {"cd@0 ^", "ef@0 ^", "gh@0 ^", "ij@0"}, -1.0f},
        {-line + 1.0f, 10.0f * line, {"ab@0 ^", "cd@0 ^", "ef@0 ^", "gh@0 ^", "ij@0"}, -line + 1.0f},
        {0.0f, 2.5f * line, {"ab@0 ^", "cd@0 ^", "ef@0 ^"}, 0.0f},
        {0.0f, 2.0f * line, {"ab@0 ^", "cd@0 ^"}, 0.0f},
        {3.0f * line, 2.0f * line, {"ab@0 ^", "cd@0 ^", "ef@0 ^", "gh@0 ^", "ij@0"}, 3.0f * line},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.offset);
        SCOPED_TRACE(c.windowHeight);
        TEXT_LAYOUT layout = Window(u"ab\ncd\nef\ngh\nij", 100.0f, c.windowHeight);
        layout.TextOffset = c.offset;
        ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
        EXPECT_EQ(Describe(layout), c.lines);
        EXPECT_EQ(layout.Lines.front().front().Y, c.firstTop);
        EXPECT_EQ(layout.GlyphCount, int32_t(2 * c.lines.size()));
    }
    // With spacing, the next line starts one line height and one spacing lower.
    TEXT_LAYOUT layout = Window(u"ab\ncd", 100.0f, 100.0f);
    layout.LineSpacing = 5.0f;
    layout.TextOffset = -line - 1.0f;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_EQ(layout.Lines.front().front().Y, 4.0f);
    EXPECT_EQ(layout.ExtentHeight, 2.0f * line + 5.0f);
}

TEST_F(TextLayoutTest, VerticalAlignmentPlacesTheTextInTheWindow)
{
    const float line = Mono->GetLineHeight();
    struct CASE {
        int32_t align;
        float top;
    };
    for (const CASE& c : {CASE{GAME::VALIGN_TOP, 7.0f}, CASE{GAME::VALIGN_CENTER, (100.0f - 2.0f * line) * 0.5f},
                          CASE{GAME::VALIGN_BOTTOM, 100.0f - 2.0f * line}, CASE{9, 7.0f}}) {
        SCOPED_TRACE(c.align);
        TEXT_LAYOUT layout = Window(u"ab\ncd", 100.0f, 100.0f);
        layout.VAlign = c.align;
        layout.TextOffset = 7.0f;
        ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
        EXPECT_EQ(layout.Lines[0][0].Y, c.top);
        EXPECT_EQ(layout.Lines[1][0].Y, c.top + line);
    }
}

// The extent width is the widest line any layout reached: a shorter text keeps it.
TEST_F(TextLayoutTest, ExtentWidthKeepsTheWidestLine)
{
    TEXT_LAYOUT layout = Window(u"abcdefgh", 100.0f, 100.0f);
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_EQ(layout.ExtentWidth, 80.0f);
    layout.Text = u"ab";
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_EQ(layout.ExtentWidth, 80.0f);
}

// Between two glyphs of a word the pen moves by int(advance + pen) plus int(int(letter spacing)
// + kerning); the first glyph of each word starts at the word's x.
TEST_F(TextLayoutTest, KerningAndLetterSpacingApplyWithinAWord)
{
    GAME::FONT* sans = Make("DejaVu Sans", 36.0f);
    TEXT_LAYOUT layout = Window(u"AV AV", 400.0f, 100.0f, sans);
    layout.LetterSpacing = 3.7f;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    const GAME::FONT_GLYPH& a = *sans->FindGlyph(u'A');
    const GAME::FONT_GLYPH& v = *sans->FindGlyph(u'V');
    ASSERT_EQ(sans->GetKerning(a.GlyphIndex, v.GlyphIndex), -2.0f);
    // The word is 25 + 3.7 + 25 + 3.7 - 2 = 55.4 wide; the space 11; the second word at 66.4.
    EXPECT_THAT(Describe(layout), ElementsAre("AV@0 _ AV@66.4"));
    const float penA = -200.0f;
    const float penV = penA + 25.0f + 1.0f; // int(3.7) - 2
    EXPECT_EQ(QuadLeft(layout, 0), std::trunc(a.BearingX + penA));
    EXPECT_EQ(QuadLeft(layout, 1), std::trunc(v.BearingX + penV));
    // The second word starts at int(66.4 - 200), with no kerning across the space.
    EXPECT_EQ(QuadLeft(layout, 2), std::trunc(a.BearingX - 133.0f));
}

// A character whose glyph did not load (here: never asked for) gets a transparent quad of no
// size and moves the pen by nothing; plain mode measures such a text as empty.
TEST_F(TextLayoutTest, CharacterWithoutGlyphMakesAnEmptyQuad)
{
    TEXT_LAYOUT layout = Window(u"aXb", 100.0f, 100.0f);
    Mono->BuildAtlas(u"ab");
    layout.GlyphCount = 3;
    GEOMETRY::V3 position;
    TESTS::LOG_CAPTURE log;
    ASSERT_EQ(layout.Layout(position), TEXT_LAYOUT::LAID_OUT);
    EXPECT_THAT(log.Text(), HasSubstr("Can't find character X in font DejaVu Sans Mono"));
    ASSERT_EQ(layout.Vertices.size(), 18u);
    EXPECT_EQ(QuadColor(layout, 1), 0u);
    EXPECT_EQ(QuadLeft(layout, 1), QuadRight(layout, 1));
    EXPECT_EQ(layout.Vertices[6].Z, layout.Vertices[8].Z);
    // The word measures 0, so it starts at 0; 'b' follows 'a' directly.
    EXPECT_EQ(QuadLeft(layout, 0), -49.0f);
    EXPECT_EQ(QuadLeft(layout, 2), -39.0f);
    EXPECT_NE(QuadColor(layout, 2), 0u);

    TEXT_LAYOUT plain;
    plain.pFont = Mono;
    plain.Text = u"aXb";
    plain.GlyphCount = 3;
    plain.BoxWidth = plain.BoxHeight = 30.0f;
    plain.Vertices.resize(18);
    TESTS::LOG_CAPTURE quiet;
    EXPECT_EQ(plain.Layout(position), TEXT_LAYOUT::EMPTY_BOX);
    EXPECT_EQ(plain.GlyphCount, 0);
    EXPECT_TRUE(plain.Vertices.empty());
    EXPECT_EQ(plain.BoxWidth, 0.0f);
    EXPECT_EQ(plain.BoxHeight, 0.0f);
}

// Quads wholly outside the window keep their place but turn transparent; the window mode with
// a text offset cuts the glyphs of the first line at the window's top edge.
TEST_F(TextLayoutTest, WindowClipsQuads)
{
    TEXT_LAYOUT layout = Window(u"bb", 100.0f, 30.0f);
    layout.TextOffset = -5.0f;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    const GAME::FONT_GLYPH& b = *Mono->FindGlyph(u'b');
    // The line's top is 5 above the window (z = 20 against the edge at 15).
    const float uncutTop = std::trunc(20.0f - Mono->GetAscender() + b.BearingY);
    ASSERT_GT(uncutTop, 16.0f);
    const GAME::TEXT_VERTEX& topLeft = layout.Vertices[0];
    EXPECT_EQ(topLeft.Z - 0.5f, uncutTop - std::floor(uncutTop - 15.0f));
    const float share = std::floor(uncutTop - 15.0f) / b.Height;
    ASSERT_GT(b.VBottom, b.VTop);
    EXPECT_NEAR(topLeft.V, b.VTop + (b.VBottom - b.VTop) * share, 1e-6f);

    // A text offset of a whole window puts the line below it: transparent quads.
    layout.TextOffset = 31.0f;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_EQ(QuadColor(layout, 0), 0u);
    EXPECT_EQ(QuadColor(layout, 1), 0u);
}

// While editing, a caret token stands at the cursor and splits the word it lies in.
TEST_F(TextLayoutTest, TokensWithTheCaret)
{
    struct CASE {
        const char16_t* text;
        int32_t cursor;
        bool editing;
        std::string tokens;
    };
    const CASE cases[] = {
        {u"ab cd", 1, true, "a@0 | b@10 _ cd@30"},
        {u"ab cd", 0, true, "| ab@0 _ cd@30"},
        {u"ab cd", 5, true, "ab@0 _ cd@30 |"},
        {u"ab cd", 3, true, "ab@0 _ | cd@30"},
        {u"", 0, true, "|"},
        {u"ab cd", 1, false, "ab@0 _ cd@30"},
        {u"a\rb\tc", 0, false, "a\rb@0 T c@70"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(STRING::ToNarrow(c.text));
        TEXT_LAYOUT layout = Window(c.text, 200.0f, 100.0f);
        layout.bMultiLine = false;
        layout.bEditable = true;
        layout.bFocused = c.editing;
        layout.Cursor = c.cursor;
        Mono->BuildAtlas(layout.Text);
        layout.Tokenize();
        layout.BuildLines(true);
        EXPECT_THAT(Describe(layout), ElementsAre(c.tokens));
    }
}

// A single-line edit field 100 wide holding 150 pixels of text with the caret at the end shows
// the end of the text: the line moves left by 49, the caret stands at 101.
TEST_F(TextLayoutTest, EditFieldScrollsToTheCaret)
{
    TEXT_LAYOUT layout = Window(u"abcdefghijklmno", 100.0f, 100.0f);
    layout.bMultiLine = false;
    layout.bEditable = layout.bFocused = true;
    layout.Cursor = 15;
    ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);
    EXPECT_EQ(layout.CaretX, 101.0f);
    // The straddling word lost the characters wholly left of the window.
    EXPECT_THAT(Describe(layout), ElementsAre("efghijklmno@-9 |"));
}

// Cutting a long word at the window's edges keeps what measuring the rest of the word again for
// every character cut keeps, on a face with kerning, with and without letter spacing: centred
// and left-aligned lone words, and an edit field scrolled to its caret at the end. With a letter
// spacing of whole 64ths of a pixel (as glyph metrics are) every sum is exact in single precision
// and the places are the same to the bit; with another spacing, measuring again for every cut
// adds up its own rounding, and the places agree to a small part of a pixel.
TEST_F(TextLayoutTest, CuttingALongWordAgreesWithMeasuringItAgain)
{
    GAME::FONT* sans = Make("DejaVu Sans", 36.0f);
    std::u16string word;
    for (int i = 0; i < 60; ++i)
        word += u"AVATAR";
    const int32_t length = int32_t(word.size());
    const float window = 301.0f;
    struct CASE {
        int32_t align;
        float spacing;
        bool editing;
        bool exact = true;
    };
    const CASE cases[] = {
        {GAME::HALIGN_CENTER, 0.0f, false},      {GAME::HALIGN_CENTER, 2.5f, false},
        {GAME::HALIGN_CENTER, -1.0f, false},     {GAME::HALIGN_LEFT, 2.5f, false},
        {GAME::HALIGN_LEFT, 0.0f, true},         {GAME::HALIGN_LEFT, 2.5f, true},
        {GAME::HALIGN_LEFT, -1.0f, true},        {GAME::HALIGN_CENTER, 0.3f, false, false},
        {GAME::HALIGN_LEFT, 0.3f, false, false}, {GAME::HALIGN_LEFT, 0.3f, true, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align << ", spacing " << c.spacing << ", editing "
                                        << c.editing);
        TEXT_LAYOUT layout = Window(word, window, 100.0f, sans);
        layout.HAlign = c.align;
        layout.LetterSpacing = c.spacing;
        if (c.editing) {
            layout.bMultiLine = false;
            layout.bEditable = layout.bFocused = true;
            layout.Cursor = length;
        }
        ASSERT_EQ(Run(layout), TEXT_LAYOUT::LAID_OUT);

        const auto measure = [&](int32_t first, int32_t end) {
            return sans->MeasureText(std::u16string_view(word).substr(size_t(first), size_t(end - first)), c.spacing);
        };
        // Both kinds of line run past the window's right edge: the field before it scrolls.
        float width = measure(0, length);
        float x = c.editing                        ? 0.0f - (width - 1.0f - window)
                  : c.align == GAME::HALIGN_CENTER ? (window - width) * 0.5f
                                                   : 0.0f;
        int32_t first = 0, end = length;
        if (x < 0.0f && x + width >= 0.0f) {
            while (end - first > 1 && x + measure(first, first + 1) < 0.0f) {
                const float before = width;
                ++first;
                width = measure(first, end);
                x += before - width;
            }
        }
        if (!(x + width <= window)) {
            while (end - first > 1 && x + measure(first, end - 1) > window) {
                --end;
                width = measure(first, end);
            }
        }
        ASSERT_FALSE(layout.Lines.empty());
        const GAME::TEXT_TOKEN& token = layout.Lines.front().front();
        ASSERT_EQ(token.Kind, GAME::TOKEN_WORD);
        EXPECT_GT(first + (length - end), 0); // the case does cut
        EXPECT_EQ(token.First, first);
        EXPECT_EQ(token.End, end);
        if (c.exact) {
            EXPECT_EQ(token.X, x);
            EXPECT_EQ(token.Width, width);
        } else {
            EXPECT_NEAR(token.X, x, 0.01f);
            EXPECT_NEAR(token.Width, width, 0.01f);
        }
    }
}

} // namespace
} // namespace FONT_TESTS
