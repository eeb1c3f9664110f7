// GAME::TEXT_LAYOUT: the layout engine of the text items. It cuts a UTF-16 text into tokens,
// distributes them into lines (wrapping at spaces for multi-line items in window mode), places
// the lines vertically and the words horizontally (left, centre, right, justified), scrolls a
// single-line edit field to its caret, removes what lies outside the window and writes one
// textured quad per visible character, with kerning, letter spacing, whole-pixel positions and
// clipping to the window.
//
// Layout works in window coordinates (origin at the top-left of the window, or of the box in
// plain mode; x to the right, y downwards, pixels); the quads lie in the item's x-z plane,
// centred on its origin (z upwards, y = 0). Wherever a value becomes a whole number it is
// truncated toward zero (TruncateToInt): positions land on whole pixels exactly where the item
// has always put them, so that texts stay crisp.
//
// The text item (GAME::TEXT_NODE) holds one layout with its text, sizes and options and lays it
// out after every change:
//
//   layout.pFont = font;                     // glyphs of the text loaded (FONT::BuildAtlas)
//   layout.Text = u"Hello";
//   layout.GlyphCount = TEXT_LAYOUT::CountVisibleGlyphs(layout.Text);
//   GEOMETRY::V3 position = item position;
//   if (layout.Layout(position) == TEXT_LAYOUT::LAID_OUT) ... the item moves to `position` in
//   plain mode, and Vertices holds GlyphCount x 6 vertices, two triangles per glyph.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Core/Geometry/V3.h"

namespace GAME {

class FONT;
struct FONT_GLYPH;

enum TEXT_TOKEN_KIND : int16_t {
    TOKEN_WORD = 0,
    TOKEN_SPACE = 1,
    TOKEN_TAB = 2,
    TOKEN_CARET = 3,
    TOKEN_LINE_FEED = 4,
};

// Horizontal alignment codes; any other code starts lines at 0 and is not justified.
enum TEXT_HALIGN : int32_t {
    HALIGN_CENTER = 0,
    HALIGN_LEFT = 1,
    HALIGN_RIGHT = 2,
    HALIGN_JUSTIFY = 3,
};

// Vertical alignment codes; any other code behaves as top.
enum TEXT_VALIGN : int32_t {
    VALIGN_CENTER = 0,
    VALIGN_TOP = 1,
    VALIGN_BOTTOM = 2,
};

// One piece of the text: a word ([First, End) of the text), a space, a tab, the caret or a line
// feed. X and Y are the window coordinates of its top-left, written by line positioning.
struct TEXT_TOKEN {
    int16_t Kind = TOKEN_WORD;
    float X = 0.0f;
    float Y = 0.0f;
    int32_t First = 0;
    int32_t End = 0;
    float Width = 0.0f;

    int32_t Length() const { return End - First; }
};

using TEXT_LINE = std::deque<TEXT_TOKEN>;

// Vertex format 2: position, colour 0xAARRGGBB, texture coordinates.
struct TEXT_VERTEX {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    uint32_t Color = 0;
    float U = 0.0f;
    float V = 0.0f;
};
static_assert(sizeof(TEXT_VERTEX) == 24, "vertex format 2 is 24 bytes");

class TEXT_LAYOUT {
public:
    enum RESULT {
        LAID_OUT,  // Vertices holds the quads of GlyphCount glyphs
        EMPTY_BOX, // plain mode measured a width or height of 0: the box is empty, no glyph left
        NO_GLYPHS, // window mode: no character of a word is left in the window
    };

    static constexpr int32_t kVerticesPerGlyph = 6;

    // The code units that make quads: all but space, line feed and tab.
    static int32_t CountVisibleGlyphs(const std::u16string& text);

    // Lays the whole text out and writes the quads. Plain mode measures the box from the text,
    // keeps the left edge of a left-aligned text and the right edge of a right-aligned one, and
    // gives the item's new position (whole pixels) in `position`. Window mode breaks the text
    // into the window and sets GlyphCount to the characters left in it.
    RESULT Layout(GEOMETRY::V3& position);

    // The steps of Layout.
    void Tokenize();
    void BuildLines(bool wrapping);
    // The top of the first line for a text of this height, by the vertical alignment.
    float FirstLineTop(float textHeight) const;
    // Removes the lines that start at or below the window's bottom (never the first) and those
    // wholly above its top; returns the top of the first remaining line.
    float TrimLines(float y);
    void PositionLine(TEXT_LINE& line, float y, bool last);
    // The characters in the word tokens of all lines.
    int32_t CountLayoutGlyphs() const;

    // Rewrites the texture coordinates of every glyph quad from the font's current atlas
    // rectangles (the font rebuilt its atlas), with the same clipping; positions and colours stay.
    void RefreshTexcoords();

    bool IsEditing() const { return bEditable && bFocused; }

    // The glyph quads the last layout wrote (at most GlyphCount of them).
    size_t QuadCount() const;
    // The colour of glyph quad `quad`'s six vertices. A quad the window hid stays transparent and
    // a quad beyond the vertex array is not written: false for both.
    bool SetQuadColor(size_t quad, uint32_t color);

    // --- The layout state of a text item. ---
    FONT* pFont = nullptr; // held by the item
    bool bWindowMode = false;
    bool bFocused = false;
    bool bMultiLine = true;
    bool bEditable = false;
    std::u16string Text;
    int32_t Cursor = 0; // 0 to the text length
    std::vector<TEXT_TOKEN> Tokens;
    std::deque<TEXT_LINE> Lines;
    std::vector<TEXT_VERTEX> Vertices; // six per glyph quad, in glyph order
    std::vector<bool> QuadShown;       // per glyph quad: not wholly outside the window
    int32_t GlyphCount = 0;
    // Whether the last layout drew every glyph at the size of its coverage image, one atlas texel
    // to a unit with texel edges on the quads' whole-pixel edges (as grid-fitted faces have it).
    bool bTexelPerUnit = false;
    float LetterSpacing = 0.0f;
    float LineSpacing = 0.0f;
    float CaretWidth = 1.0f;
    float CaretHeight = 0.0f;
    float CaretX = 0.0f;
    float CaretY = 0.0f;
    float BoxWidth = 0.0f;
    float BoxHeight = 0.0f;
    float WindowWidth = 0.0f;
    float WindowHeight = 0.0f;
    float ExtentWidth = 0.0f; // the widest line end any layout reached; never lowered
    float ExtentHeight = 0.0f;
    float TextOffset = 0.0f; // top of the first line with top alignment
    int32_t HAlign = HALIGN_LEFT;
    int32_t VAlign = VALIGN_TOP;
    float Color[3] = {0.0f, 0.0f, 0.0f};

private:
    struct QUAD {
        float Left, Right, Top, Bottom; // item x and z of the edges
        float ULeft, VTop, URight, VBottom;
        bool bVisible;
        bool bTexelPerUnit; // the glyph's size is its coverage image's
    };

    float MeasureWord(int32_t first, int32_t end) const;
    float TokenWidth(const TEXT_TOKEN& token) const;
    static float LineWidth(const TEXT_LINE& line);
    void TrimOverflow(TEXT_LINE& line);
    void TrimFront(TEXT_LINE& line);
    void TrimBack(TEXT_LINE& line);
    // The characters of a word across the window's left (right) edge that lie beyond it go, one
    // walk over the word for all of them: measuring the rest of the word again for every
    // character would make a long word cost the square of its length.
    void CutFront(TEXT_TOKEN& token) const;
    void CutBack(TEXT_TOKEN& token) const;
    // Takes the words of tokens [from, to) out of the line, the other tokens keeping their order.
    static void EraseWords(TEXT_LINE& line, size_t from, size_t to);
    // The glyph of the text's code unit `i`, or null.
    const FONT_GLYPH* GlyphAt(int32_t i) const;
    // What code unit `i` adds to a measured word after code unit i - 1 (0 when either has no
    // glyph: such a word measures 0 anyway).
    float StepAfter(int32_t i) const;
    // Calls quad(q) for every character of every word of every line, in glyph order: the quad
    // as Layout writes it (clipped in window mode), or an empty transparent one for a character
    // without a glyph.
    template <class VISIT> void ForEachGlyphQuad(VISIT&& quad) const;
    bool PlaceGlyph(const FONT_GLYPH& glyph, int32_t top, int32_t pen, QUAD& quad) const;
    void ClipToWindow(const FONT_GLYPH& glyph, QUAD& quad) const;
    // Most glyphs of a window lie wholly inside it and need no clipping.
    bool InsideWindow(const QUAD& quad) const
    {
        const float halfWidth = BoxWidth * 0.5f, halfHeight = WindowHeight * 0.5f;
        return quad.Left >= -halfWidth && quad.Right <= halfWidth && quad.Top <= halfHeight &&
               quad.Bottom >= -halfHeight;
    }
    void AppendQuad(const QUAD& quad, uint32_t color);
};

} // namespace GAME
