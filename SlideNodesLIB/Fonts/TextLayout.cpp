#include "SlideNodesLIB/Fonts/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "Core/Geometry/Color.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/TruncateToInt.h"

namespace GAME {
namespace {

// int() of the layout; false for NaN and values beyond the 32-bit range.
bool Int(float value, int32_t& result)
{
    return TruncateToInt(value, result);
}

bool IsGap(char16_t unit)
{
    return unit == u' ' || unit == u'\n' || unit == u'\t';
}

TEXT_TOKEN Token(int16_t kind, int32_t first = 0, int32_t end = 0)
{
    TEXT_TOKEN token;
    token.Kind = kind;
    token.First = first;
    token.End = end;
    return token;
}

} // namespace

int32_t TEXT_LAYOUT::CountVisibleGlyphs(const std::u16string& text)
{
    return int32_t(std::count_if(text.begin(), text.end(), [](char16_t unit) { return !IsGap(unit); }));
}

// --- Layout -----------------------------------------------------------------------------------------

TEXT_LAYOUT::RESULT TEXT_LAYOUT::Layout(GEOMETRY::V3& position)
{
    bTexelPerUnit = false; // until glyph quads are laid out
    if (!pFont)
        return NO_GLYPHS;
    if (!bWindowMode) {
        int32_t width = 0, height = 0;
        if (!Int(pFont->MeasureText(Text, LetterSpacing), width) || !Int(pFont->TextHeight(Text, LineSpacing), height))
            width = height = 0;
        if (width == 0 || height == 0) {
            // Nothing of the previous layout may stay behind a glyph count that no longer fits it.
            BoxWidth = BoxHeight = 0.0f;
            GlyphCount = 0;
            Vertices.clear();
            QuadShown.clear();
            return EMPTY_BOX;
        }
        const float shift = (BoxWidth - float(width)) * 0.5f;
        if (HAlign == HALIGN_LEFT)
            position.x -= shift;
        else if (HAlign == HALIGN_RIGHT)
            position.x += shift;
        position.x = std::floor(position.x + 0.5f);
        position.y = std::floor(position.y + 0.5f);
        BoxWidth = float(width);
        BoxHeight = float(height);
        Tokenize();
        BuildLines(false);
    } else {
        Tokenize();
        BuildLines(true);
        BoxWidth = WindowWidth;
        BoxHeight = WindowHeight;
        GlyphCount = CountLayoutGlyphs();
        if (GlyphCount == 0)
            return NO_GLYPHS;
    }
    // Every quad is written: the vertices are appended rather than cleared first.
    Vertices.clear();
    Vertices.reserve(size_t(GlyphCount) * kVerticesPerGlyph);
    QuadShown.assign(size_t(GlyphCount), false);
    const uint32_t color = PackColorARGB(FRGBA(Color[0], Color[1], Color[2], 1.0f));
    size_t quadIndex = 0;
    bTexelPerUnit = true;
    ForEachGlyphQuad([&](const QUAD& quad) {
        if (quadIndex < QuadShown.size()) {
            AppendQuad(quad, quad.bVisible ? color : 0u);
            QuadShown[quadIndex] = quad.bVisible;
            bTexelPerUnit = bTexelPerUnit && quad.bTexelPerUnit;
        }
        ++quadIndex;
    });
    return LAID_OUT;
}

size_t TEXT_LAYOUT::QuadCount() const
{
    return std::min(Vertices.size() / kVerticesPerGlyph, size_t(std::max(GlyphCount, 0)));
}

bool TEXT_LAYOUT::SetQuadColor(size_t quad, uint32_t color)
{
    if (quad >= QuadCount() || quad >= QuadShown.size() || !QuadShown[quad])
        return false;
    TEXT_VERTEX* vertices = &Vertices[quad * kVerticesPerGlyph];
    for (int32_t k = 0; k < kVerticesPerGlyph; ++k)
        vertices[k].Color = color;
    return true;
}

template <class VISIT> void TEXT_LAYOUT::ForEachGlyphQuad(VISIT&& visit) const
{
    for (const TEXT_LINE& line : Lines) {
        for (const TEXT_TOKEN& token : line) {
            if (token.Kind != TOKEN_WORD)
                continue;
            int32_t top = 0, p0 = 0;
            const bool placed = Int(BoxHeight * 0.5f - token.Y, top) && Int(token.X - BoxWidth * 0.5f, p0);
            int32_t kerning = 0;
            uint32_t previous = 0;
            for (int32_t i = token.First; i < token.End; ++i) {
                QUAD quad{};
                const FONT_GLYPH* glyph =
                    placed && size_t(i) < Text.size() ? pFont->FindGlyph(Text[size_t(i)]) : nullptr;
                if (glyph) {
                    // Between the glyphs of one word only: letter spacing and kerning.
                    int32_t kerned = 0;
                    if (previous != 0 && Int(float(kerning) + pFont->GetKerning(previous, glyph->GlyphIndex), kerned))
                        kerning = kerned;
                    int32_t pen = 0;
                    if (TruncateToInt(double(p0) + double(kerning), pen)) {
                        if (!PlaceGlyph(*glyph, top, pen, quad))
                            quad = QUAD{};
                        int32_t next = 0;
                        if (Int(glyph->Advance + float(pen), next))
                            p0 = next;
                    }
                    previous = glyph->GlyphIndex;
                    if (!Int(LetterSpacing, kerning))
                        kerning = 0;
                }
                visit(quad);
            }
        }
    }
}

bool TEXT_LAYOUT::PlaceGlyph(const FONT_GLYPH& glyph, int32_t top, int32_t pen, QUAD& quad) const
{
    int32_t left = 0, right = 0, qtop = 0, bottom = 0;
    if (!Int(glyph.BearingX + float(pen), left) || !Int(glyph.Width + float(left), right) ||
        !Int(float(top) - pFont->GetAscender() + glyph.BearingY, qtop) || !Int(float(qtop) - glyph.Height, bottom))
        return false;
    const bool texelPerUnit = glyph.Width == float(glyph.BitmapWidth) && glyph.Height == float(glyph.BitmapRows);
    quad = QUAD{float(left), float(right), float(qtop),   float(bottom), glyph.ULeft,
                glyph.VTop,  glyph.URight, glyph.VBottom, true,          texelPerUnit};
    if (bWindowMode && !InsideWindow(quad))
        ClipToWindow(glyph, quad);
    return true;
}

// A quad wholly outside the window stays where it is, transparent; a quad across an edge is
// pulled in by the whole pixels it overhangs, its texture rectangle cut by the same share.
void TEXT_LAYOUT::ClipToWindow(const FONT_GLYPH& glyph, QUAD& quad) const
{
    const float halfWidth = BoxWidth * 0.5f;
    const float halfHeight = WindowHeight * 0.5f;
    if ((quad.Left < -halfWidth && quad.Right < -halfWidth) || (quad.Left > halfWidth && quad.Right > halfWidth) ||
        (quad.Top > halfHeight && quad.Bottom > halfHeight) || (quad.Top < -halfHeight && quad.Bottom < -halfHeight)) {
        quad.bVisible = false;
        return;
    }
    // Both cuts of an axis take their share of the whole rectangle.
    const float uSpan = quad.URight - quad.ULeft;
    const float vSpan = quad.VBottom - quad.VTop;
    const float uPerPixel = glyph.Width > 0.0f ? uSpan / glyph.Width : 0.0f;
    const float vPerPixel = glyph.Height > 0.0f ? vSpan / glyph.Height : 0.0f;
    if (quad.Left < -halfWidth) {
        const float cut = std::floor(-halfWidth - quad.Left);
        quad.Left += cut;
        quad.ULeft += uPerPixel * cut;
    }
    if (quad.Right > halfWidth) {
        const float cut = std::floor(quad.Right - halfWidth);
        quad.Right -= cut;
        quad.URight -= uPerPixel * cut;
    }
    if (quad.Top > halfHeight) {
        const float cut = std::floor(quad.Top - halfHeight);
        quad.Top -= cut;
        quad.VTop += vPerPixel * cut;
    }
    if (quad.Bottom < -halfHeight) {
        const float cut = std::floor(-halfHeight - quad.Bottom);
        quad.Bottom += cut;
        quad.VBottom -= vPerPixel * cut;
    }
}

// Two triangles: top-left, top-right, bottom-left; top-right, bottom-right, bottom-left. The
// corners lie half a pixel in, where the renderer's pixel centres put whole texels on pixels.
void TEXT_LAYOUT::AppendQuad(const QUAD& quad, uint32_t color)
{
    const float left = quad.Left + 0.5f, right = quad.Right + 0.5f;
    const float top = quad.Top + 0.5f, bottom = quad.Bottom + 0.5f;
    const TEXT_VERTEX v[kVerticesPerGlyph] = {
        {left, 0.0f, top, color, quad.ULeft, quad.VTop},         {right, 0.0f, top, color, quad.URight, quad.VTop},
        {left, 0.0f, bottom, color, quad.ULeft, quad.VBottom},   {right, 0.0f, top, color, quad.URight, quad.VTop},
        {right, 0.0f, bottom, color, quad.URight, quad.VBottom}, {left, 0.0f, bottom, color, quad.ULeft, quad.VBottom},
    };
    for (const TEXT_VERTEX& vertex : v) // each a plain copy; a ranged insert calls memmove per quad
        Vertices.push_back(vertex);
}

void TEXT_LAYOUT::RefreshTexcoords()
{
    if (!pFont)
        return;
    size_t at = 0;
    ForEachGlyphQuad([&](const QUAD& quad) {
        if (at + kVerticesPerGlyph <= Vertices.size()) {
            TEXT_VERTEX* v = &Vertices[at];
            v[0].U = v[2].U = v[5].U = quad.ULeft;
            v[1].U = v[3].U = v[4].U = quad.URight;
            v[0].V = v[1].V = v[3].V = quad.VTop;
            v[2].V = v[4].V = v[5].V = quad.VBottom;
        }
        at += kVerticesPerGlyph;
    });
}

// --- Tokens -----------------------------------------------------------------------------------------

// A caret token stands at the cursor while editing, splitting a word when the cursor lies
// inside one.
void TEXT_LAYOUT::Tokenize()
{
    Tokens.clear();
    const bool editing = IsEditing();
    if (editing && Cursor == 0)
        Tokens.push_back(Token(TOKEN_CARET));
    int32_t wordStart = -1;
    const auto endWord = [&](int32_t end) {
        if (wordStart >= 0)
            Tokens.push_back(Token(TOKEN_WORD, wordStart, end));
        wordStart = -1;
    };
    const int32_t length = int32_t(Text.size());
    for (int32_t i = 0; i < length; ++i) {
        const char16_t unit = Text[size_t(i)];
        if (IsGap(unit)) {
            endWord(i);
            Tokens.push_back(Token(unit == u' ' ? TOKEN_SPACE : unit == u'\n' ? TOKEN_LINE_FEED : TOKEN_TAB));
        } else if (wordStart < 0) {
            wordStart = i;
        }
        if (editing && Cursor == i + 1) {
            endWord(i + 1);
            Tokens.push_back(Token(TOKEN_CARET));
        }
    }
    endWord(length);
    if (editing && Tokens.empty())
        Tokens.push_back(Token(TOKEN_CARET));
}

float TEXT_LAYOUT::MeasureWord(int32_t first, int32_t end) const
{
    return pFont->MeasureText(std::u16string_view(Text).substr(size_t(first), size_t(end - first)), LetterSpacing);
}

float TEXT_LAYOUT::TokenWidth(const TEXT_TOKEN& token) const
{
    switch (token.Kind) {
    case TOKEN_WORD:
        return MeasureWord(token.First, token.End);
    case TOKEN_SPACE:
        return pFont->GetSpaceAdvance();
    case TOKEN_TAB:
        return 4.0f * pFont->GetSpaceAdvance();
    default:
        return 0.0f;
    }
}

float TEXT_LAYOUT::LineWidth(const TEXT_LINE& line)
{
    float width = 0.0f;
    for (const TEXT_TOKEN& token : line)
        width += token.Width;
    return width;
}

int32_t TEXT_LAYOUT::CountLayoutGlyphs() const
{
    int32_t count = 0;
    for (const TEXT_LINE& line : Lines)
        for (const TEXT_TOKEN& token : line)
            if (token.Kind == TOKEN_WORD)
                count += token.Length();
    return count;
}

// --- Lines ------------------------------------------------------------------------------------------

void TEXT_LAYOUT::BuildLines(bool wrapping)
{
    for (TEXT_TOKEN& token : Tokens)
        token.Width = TokenWidth(token);
    Lines.clear();
    Lines.emplace_back();
    if (!bMultiLine) {
        for (const TEXT_TOKEN& token : Tokens)
            if (token.Kind != TOKEN_LINE_FEED)
                Lines.front().push_back(token);
    } else {
        float x = 0.0f;
        for (const TEXT_TOKEN& token : Tokens) {
            TEXT_LINE& line = Lines.back();
            switch (token.Kind) {
            case TOKEN_SPACE:
            case TOKEN_TAB:
                line.push_back(token);
                x += token.Width;
                break;
            case TOKEN_LINE_FEED:
                line.push_back(token);
                Lines.emplace_back();
                x = 0.0f;
                break;
            case TOKEN_WORD:
                if (!wrapping || x + token.Width <= WindowWidth) {
                    line.push_back(token);
                    x += token.Width;
                } else if (line.empty()) {
                    // A word wider than the window stands alone on its line.
                    line.push_back(token);
                    Lines.emplace_back();
                    x = 0.0f;
                } else {
                    Lines.emplace_back().push_back(token);
                    x = token.Width;
                }
                break;
            default:
                line.push_back(token);
                break;
            }
        }
    }
    for (const TEXT_LINE& line : Lines)
        BoxWidth = std::max(BoxWidth, LineWidth(line));
    const float lines = float(Lines.size());
    ExtentHeight = lines * pFont->GetLineHeight() + (lines - 1.0f) * LineSpacing;
    if (!wrapping) {
        WindowWidth = BoxWidth;
        WindowHeight = BoxHeight = ExtentHeight;
    }
    float y = TrimLines(FirstLineTop(ExtentHeight));
    const size_t count = Lines.size();
    for (size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        PositionLine(Lines[i], y, last);
        y += pFont->GetLineHeight() + (last ? 0.0f : LineSpacing);
    }
}

float TEXT_LAYOUT::FirstLineTop(float textHeight) const
{
    if (VAlign == VALIGN_CENTER)
        return (WindowHeight - textHeight) * 0.5f;
    if (VAlign == VALIGN_BOTTOM)
        return WindowHeight - textHeight;
    return TextOffset;
}

float TEXT_LAYOUT::TrimLines(float y)
{
    const float lineHeight = pFont->GetLineHeight();
    float top = y;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (top >= WindowHeight) {
            if (i != 0)
                Lines.erase(Lines.begin() + std::ptrdiff_t(i), Lines.end());
            break;
        }
        top += lineHeight + LineSpacing;
    }
    while (!Lines.empty() && y + lineHeight < 0.0f) {
        Lines.pop_front();
        y += LineSpacing + lineHeight;
    }
    return y;
}

void TEXT_LAYOUT::PositionLine(TEXT_LINE& line, float y, bool last)
{
    const float lineWidth = LineWidth(line);
    float x = HAlign == HALIGN_CENTER  ? (WindowWidth - lineWidth) * 0.5f
              : HAlign == HALIGN_RIGHT ? WindowWidth - lineWidth
                                       : 0.0f;
    float words = 0.0f;
    int32_t gaps = 0;
    for (TEXT_TOKEN& token : line) {
        switch (token.Kind) {
        case TOKEN_WORD:
            token.X = x;
            token.Y = y;
            x += token.Width;
            words += token.Width;
            break;
        case TOKEN_SPACE:
            x += token.Width;
            gaps += 1;
            break;
        case TOKEN_TAB:
            x += token.Width;
            gaps += 4;
            break;
        case TOKEN_CARET:
            token.X = CaretX = x;
            token.Y = CaretY = y;
            break;
        default:
            break;
        }
    }
    float lineEnd = x;

    // A single-line edit field scrolls to keep its caret in view.
    if (bEditable && !bMultiLine) {
        const float caret = CaretX;
        const float scroll = caret > WindowWidth ? caret - CaretWidth - WindowWidth : caret < 0.0f ? caret : 0.0f;
        for (TEXT_TOKEN& token : line)
            if (token.Kind == TOKEN_WORD || token.Kind == TOKEN_CARET)
                token.X -= scroll;
        CaretX -= scroll;
    }

    if (!bEditable && HAlign == HALIGN_JUSTIFY && gaps > 0 && !last && line.back().Kind != TOKEN_LINE_FEED) {
        const float unit = (WindowWidth - words) / float(gaps);
        x = 0.0f;
        for (TEXT_TOKEN& token : line) {
            if (token.Kind == TOKEN_WORD) {
                token.X = x;
                token.Y = y;
                x += token.Width;
            } else if (token.Kind == TOKEN_SPACE) {
                x += unit;
            } else if (token.Kind == TOKEN_TAB) {
                x += 4.0f * unit;
            } else {
                x += token.Width;
            }
        }
        lineEnd = x;
    }

    ExtentWidth = std::max(ExtentWidth, lineEnd);
    if (lineEnd > WindowWidth)
        TrimOverflow(line);
}

// Words of one character are never cut and end the trimming on their side.
void TEXT_LAYOUT::TrimOverflow(TEXT_LINE& line)
{
    TrimFront(line);
    TrimBack(line);
}

// The words before the first one that reaches into the window (or has one character) lie wholly
// left of it and go; the one across the edge loses the characters left of it.
void TEXT_LAYOUT::TrimFront(TEXT_LINE& line)
{
    size_t stop = 0;
    for (; stop < line.size(); ++stop) {
        TEXT_TOKEN& token = line[stop];
        if (token.Kind != TOKEN_WORD)
            continue;
        if (token.X >= 0.0f || token.Length() == 1)
            break;
        if (token.X + token.Width < 0.0f)
            continue;
        CutFront(token);
        break;
    }
    EraseWords(line, 0, stop);
}

// From the back: the words beyond the window's right edge go, the one across it loses the
// characters beyond it.
void TEXT_LAYOUT::TrimBack(TEXT_LINE& line)
{
    size_t keep = 0; // the tokens before this one stay
    for (size_t i = line.size(); i-- > 0;) {
        TEXT_TOKEN& token = line[i];
        if (token.Kind != TOKEN_WORD)
            continue;
        if (token.X + token.Width <= WindowWidth || token.Length() == 1) {
            keep = i + 1;
            break;
        }
        if (token.X > WindowWidth)
            continue;
        CutBack(token);
        keep = i + 1;
        break;
    }
    EraseWords(line, keep, line.size());
}

// One pass for all the words of the range: taken out one at a time, each would move the spaces
// and tabs passed over before it.
void TEXT_LAYOUT::EraseWords(TEXT_LINE& line, size_t from, size_t to)
{
    const auto first = line.begin() + std::ptrdiff_t(from);
    const auto last = line.begin() + std::ptrdiff_t(to);
    line.erase(std::remove_if(first, last, [](const TEXT_TOKEN& token) { return token.Kind == TOKEN_WORD; }), last);
}

const FONT_GLYPH* TEXT_LAYOUT::GlyphAt(int32_t i) const
{
    return i >= 0 && size_t(i) < Text.size() ? pFont->FindGlyph(Text[size_t(i)]) : nullptr;
}

float TEXT_LAYOUT::StepAfter(int32_t i) const
{
    const FONT_GLYPH* previous = GlyphAt(i - 1);
    const FONT_GLYPH* glyph = GlyphAt(i);
    return previous && glyph ? pFont->LineAdvance(Text[size_t(i)], *glyph, LetterSpacing, previous->GlyphIndex) : 0.0f;
}

// While the word's first character ends left of the window it goes, and the word's x moves by
// the width it lost, so that its other characters stay where they were. The width of what is
// left is its first character alone plus the steps of the characters after it, which one walk
// adds up once and each cut takes one step from; in double, so that these sums are the ones
// MeasureText makes whenever single precision holds them exactly (glyph metrics are whole 64ths
// of a pixel).
void TEXT_LAYOUT::CutFront(TEXT_TOKEN& token) const
{
    double rest = 0.0; // the steps of the characters after the first
    int32_t lastMissing = -1;
    for (int32_t i = token.First; i < token.End; ++i) {
        if (!GlyphAt(i))
            lastMissing = i;
        if (i > token.First)
            rest += double(StepAfter(i));
    }
    const auto alone = [&](int32_t i) {
        const FONT_GLYPH* glyph = GlyphAt(i);
        return glyph ? pFont->LineAdvance(Text[size_t(i)], *glyph, LetterSpacing, 0) : 0.0f;
    };
    float first = alone(token.First);
    while (token.Length() > 1 && token.X + std::max(0.0f, first) < 0.0f) {
        const float before = token.Width;
        ++token.First;
        rest -= double(StepAfter(token.First));
        first = alone(token.First);
        token.Width = lastMissing >= token.First ? 0.0f : std::max(0.0f, float(double(first) + rest));
        token.X += before - token.Width;
    }
}

// The word keeps the longest beginning whose part without its last character does not reach past
// the window's right edge (one character at least). The widths of its beginnings are the running
// sums of one walk over it, added up exactly as MeasureText adds them.
void TEXT_LAYOUT::CutBack(TEXT_TOKEN& token) const
{
    int32_t end = token.First + 1;
    float line = 0.0f;
    bool missing = false;
    uint32_t previous = 0;
    for (int32_t i = token.First; i + 1 < token.End; ++i) {
        const FONT_GLYPH* glyph = GlyphAt(i);
        missing = missing || !glyph;
        if (!missing) {
            line += pFont->LineAdvance(Text[size_t(i)], *glyph, LetterSpacing, previous);
            previous = glyph->GlyphIndex;
        }
        const float width = missing ? 0.0f : std::max(0.0f, line); // of [First, i + 1)
        if (!(token.X + width > WindowWidth))
            end = i + 2;
    }
    if (end < token.End) {
        token.End = end;
        token.Width = MeasureWord(token.First, end);
    }
}

} // namespace GAME
