// The text item on the item harness with real FreeType and the installed DejaVu and Liberation
// fonts ("Arial" is Liberation Sans): fonts from the manager's cache, layout and rebuilds, copies,
// and pixels read back from the headless renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "FontTesting.h"
#include "Platform/D3D9/D3D9Interfaces.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace FONT_TESTS {
namespace {

using GAME::TEXT_NODE;
using GEOMETRY::V3;

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

class TextNodeTest : public TextItemTest {
protected:
    // A plain text (window mode with a window size), left and top aligned unless told.
    TEXT_NODE* Text(const char* family, float size, const std::u16string& text, float windowWidth = 0.0f,
                    float windowHeight = 0.0f, int32_t hAlign = GAME::HALIGN_LEFT)
    {
        const bool window = windowWidth > 0.0f;
        TEXT_NODE* item =
            Keep(new TEXT_NODE("t", family, "Book", false, false, size, 0.0f, 0.0f, hAlign, GAME::VALIGN_TOP, kWhite,
                               0.0f, 0.0f, App.get(), window, windowWidth, windowHeight, 0.0f));
        item->SetText(text);
        return item;
    }
};

// The font cache's first setting is option B, its second option A; the blank form of
// CreateInstance is "Arial" "Regular" 30, which is Liberation Sans here.
TEST_F(TextNodeTest, FontsComeFromTheCacheWithTheOptionsSwapped)
{
    const float red[3] = {1, 0, 0};
    REF_PTR<TEXT_NODE> text(
        new TEXT_NODE("t", "DejaVu Sans", "Book", true, false, 20.0f, 0.0f, 0.0f, 1, 1, red, 0.0f, 0.0f, App.get()));
    EXPECT_EQ(text->Type, GAME::NODE_TYPE_TEXT);
    EXPECT_EQ(text->GetFont(), App->Manager.GetFont("DejaVu Sans", "Book", 0, 1, 20.0f));
    EXPECT_TRUE(text->GetFont()->HasUser(&text->bAtlasChanged));

    REF_PTR<GAME::NODE> blank;
    text->CreateInstance(blank);
    auto* blankText = dynamic_cast<TEXT_NODE*>(blank.get());
    ASSERT_NE(blankText, nullptr);
    EXPECT_EQ(blankText->GetName(), "temp");
    EXPECT_EQ(blankText->GetFont(), App->Manager.GetFont("Arial", "Regular", 0, 0, 30.0f));
    EXPECT_EQ(blankText->GetFont()->GetSource(), kLiberationSansRegular);
    EXPECT_TRUE(blankText->TextLayout.bMultiLine);

    // The same font again changes nothing; another moves the item's flag.
    GAME::FONT* dejavu = text->GetFont();
    text->SetFont("DejaVu Sans", "Book", 20.0f, true, false);
    EXPECT_EQ(text->GetFont(), dejavu);
    text->SetFont("DejaVu Sans", "Book", 24.0f, true, false);
    EXPECT_FALSE(dejavu->HasUser(&text->bAtlasChanged));
    EXPECT_TRUE(text->GetFont()->HasUser(&text->bAtlasChanged));

    // An item that goes without ReleaseResources leaves its font's users; the font stays in the
    // cache and may grow later without touching the item.
    GAME::FONT* arial = blankText->GetFont();
    const bool* flag = &blankText->bAtlasChanged;
    blank.reset();
    EXPECT_FALSE(arial->HasUser(flag));
    text->ReleaseResources();
    EXPECT_FALSE(text->GetFont());
}

// Plain mode: SetText lays the text out and the item takes its size; the same text again does
// nothing; a text of spaces has no glyphs and keeps the box; an empty text puts the cursor at 0.
TEST_F(TextNodeTest, PlainTextsTakeTheirSize)
{
    TEXT_NODE* text = Text("DejaVu Sans Mono", 17.0f, u"abc\nde");
    EXPECT_EQ(text->GetWidth(), 30.0f);
    EXPECT_EQ(text->GetHeight(), 2.0f * text->GetFont()->GetLineHeight());
    EXPECT_EQ(text->GetPosition().x, 15.0f);
    EXPECT_EQ(text->TextLayout.GlyphCount, 5);
    EXPECT_EQ(text->TextLayout.Cursor, 6);
    ASSERT_NE(text->GetGlyphBuffer(), nullptr);
    EXPECT_EQ(text->GetGlyphBuffer()->GetMaxVertices(), 30);

    text->SetText(u"   ");
    EXPECT_EQ(text->TextLayout.GlyphCount, 0);
    EXPECT_EQ(text->GetGlyphBuffer(), nullptr);
    EXPECT_EQ(text->GetWidth(), 30.0f);
    EXPECT_EQ(text->TextLayout.Cursor, 3);

    text->SetText(u"");
    EXPECT_EQ(text->TextLayout.Cursor, 0);
    EXPECT_EQ(text->GetGlyphBuffer(), nullptr);

    // Scripts' getters: the box in plain mode, the window and the widest line in window mode.
    TEXT_NODE* window = Text("DejaVu Sans Mono", 17.0f, u"abcdefgh", 100.0f, 50.0f);
    window->SetText(u"ab");
    EXPECT_EQ(window->GetTextWidth(), 80.0f);
    EXPECT_EQ(window->GetTextWindowWidth(), 100.0f);
    EXPECT_EQ(window->GetTextWindowHeight(), 50.0f);
    EXPECT_EQ(window->GetWidth(), 100.0f);
}

// The text offset changes by steps of 0.05 or more, and lays the text out only when it is
// top-aligned; sizes change the window in window mode, the box otherwise.
TEST_F(TextNodeTest, OffsetAndSizeChanges)
{
    TEXT_NODE* text = Text("DejaVu Sans Mono", 17.0f, u"ab", 100.0f, 50.0f);
    const auto top = [&] { return text->TextLayout.Lines.front().front().Y; };
    text->SetTextOffset(0.04f);
    EXPECT_EQ(text->TextLayout.TextOffset, 0.0f);
    text->SetTextOffset(0.05f);
    EXPECT_EQ(text->TextLayout.TextOffset, 0.05f);
    EXPECT_EQ(top(), 0.05f);
    text->TextLayout.VAlign = GAME::VALIGN_BOTTOM;
    text->Rebuild();
    const float bottom = top();
    text->SetTextOffset(5.0f);
    EXPECT_EQ(text->TextLayout.TextOffset, 5.0f);
    EXPECT_EQ(top(), bottom);

    text->ResizeBy(-20.0f, -100.0f);
    EXPECT_EQ(text->TextLayout.WindowWidth, 80.0f);
    EXPECT_EQ(text->TextLayout.WindowHeight, 0.0f);
    EXPECT_EQ(text->GetWidth(), 80.0f);

    TEXT_NODE* plain = Text("DejaVu Sans Mono", 17.0f, u"ab");
    plain->ResizeBy(50.0f, 50.0f);
    EXPECT_EQ(plain->GetWidth(), 20.0f);
    // The box measured again from the text: only the left-aligned text's position shifts.
    const float x = plain->GetPosition().x;
    plain->SetSize(120.0f, 30.0f);
    EXPECT_EQ(plain->GetWidth(), 20.0f);
    EXPECT_EQ(plain->GetPosition().x, x - 50.0f);

    // Switching window mode on gives an empty window the box's size.
    plain->SetWindowMode(true);
    EXPECT_EQ(plain->TextLayout.WindowWidth, 20.0f);
    EXPECT_EQ(plain->TextLayout.WindowHeight, plain->GetFont()->GetLineHeight());
}

// A copy takes the source's text, font and layout, with text offset 0; its flag leaves the blank
// item's own font and joins the source's.
TEST_F(TextNodeTest, CopiesShareTheFontAndDropTheOffset)
{
    TEXT_NODE* source = Text("DejaVu Sans", 20.0f, u"Copy me", 200.0f, 60.0f, GAME::HALIGN_CENTER);
    source->SetTextOffset(7.0f);
    source->SetColor(0.5f, 0.25f, 1.0f);
    source->SetPosition(V3(3.0f, 0.0f, 4.0f));

    REF_PTR<GAME::NODE> made;
    source->CreateInstance(made);
    auto* copy = dynamic_cast<TEXT_NODE*>(made.get());
    GAME::FONT* blankFont = copy->GetFont();
    copy->CopyFrom(source, nullptr, "copy", "slide");
    EXPECT_EQ(copy->GetName(), "t");
    EXPECT_EQ(copy->GetText(), u"Copy me");
    EXPECT_EQ(copy->GetFont(), source->GetFont());
    EXPECT_FALSE(blankFont->HasUser(&copy->bAtlasChanged));
    EXPECT_TRUE(copy->GetFont()->HasUser(&copy->bAtlasChanged));
    EXPECT_EQ(copy->TextLayout.TextOffset, 0.0f);
    EXPECT_EQ(copy->TextLayout.HAlign, GAME::HALIGN_CENTER);
    EXPECT_EQ(copy->TextLayout.Color[1], 0.25f);
    EXPECT_TRUE(copy->TextLayout.bWindowMode);
    EXPECT_EQ(copy->GetPosition().z, 4.0f);
    ASSERT_NE(copy->GetGlyphBuffer(), nullptr);
    EXPECT_EQ(copy->TextLayout.Lines.front().front().Y, 0.0f);
    EXPECT_EQ(source->TextLayout.Lines.front().front().Y, 7.0f);
    copy->ReleaseResources();
}

// --- Pixels -----------------------------------------------------------------------------------------

class TextPixelTest : public TextNodeTest {
protected:
    // Glyph quad i's top-left pixel.
    static void GlyphCorner(const TEXT_NODE& text, size_t glyph, int32_t& column, int32_t& row)
    {
        const GAME::TEXT_VERTEX& corner = text.TextLayout.Vertices[glyph * 6];
        PixelOf(text, corner.X, corner.Z, column, row);
    }
};

struct FREETYPE_GLYPH {
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;
};

FREETYPE_GLYPH RenderWithFreeType(const char* path, float size, char16_t unit)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FREETYPE_GLYPH glyph;
    if (FT_New_Face(library, path, 0, &face) == 0 && FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72) == 0 &&
        FT_Load_Char(face, unit, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        glyph.width = int32_t(bitmap.width);
        glyph.rows = int32_t(bitmap.rows);
        for (int32_t r = 0; r < glyph.rows; ++r)
            for (int32_t k = 0; k < glyph.width; ++k)
                glyph.coverage.push_back(bitmap.buffer[r * bitmap.pitch + k]);
    }
    FT_Done_FreeType(library);
    return glyph;
}

// White on black, the frame's green channel is the coverage.
int32_t Coverage(const TESTS::PIXELS& frame, int32_t column, int32_t row)
{
    return int32_t(frame.At(column, row) >> 8 & 0xFF);
}

// An "H" of DejaVu Sans at 48 pixels shows FreeType's own coverage (within 1) exactly where the
// layout put its quad, with nothing around it.
TEST_F(TextPixelTest, GlyphShowsFreeTypeCoverageWhereTheLayoutPutsIt)
{
    TEXT_NODE* text = Text("DejaVu Sans", 48.0f, u"H");
    text->SetPosition(V3(-20.3f, kDepth, 10.0f));
    text->SetText(u"HH"); // laid out again from the new place: x on a whole pixel
    text->SetText(u"H");
    const TESTS::PIXELS frame = App->DrawFrame({text});
    const FREETYPE_GLYPH reference = RenderWithFreeType(kDejaVuSans, 48.0f, u'H');
    ASSERT_EQ(reference.width, 28);

    int32_t left = 0, top = 0;
    GlyphCorner(*text, 0, left, top);
    int32_t worst = 0;
    for (int32_t r = -1; r <= reference.rows; ++r) {
        for (int32_t k = -1; k <= reference.width; ++k) {
            const bool inside = r >= 0 && k >= 0 && r < reference.rows && k < reference.width;
            const int32_t expected = inside ? reference.coverage[size_t(r * reference.width + k)] : 0;
            worst = std::max(worst, std::abs(Coverage(frame, left + k, top + r) - expected));
        }
    }
    EXPECT_LE(worst, 1) << "glyph at " << left << ", " << top;
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().DrawnItems, 1);
}

// Two texts of one font: when the second adds characters the font rebuilds its atlas, and the
// first takes the new atlas and rectangles before it draws again, showing the same pixels.
TEST_F(TextPixelTest, TextsSharingAFontStayRightWhenTheAtlasGrows)
{
    TEXT_NODE* first = Text("DejaVu Sans", 48.0f, u"H");
    first->SetPosition(V3(-30.0f, kDepth, 30.0f));
    const TESTS::PIXELS before = App->DrawFrame({first});
    GAME::FONT* font = first->GetFont();
    const GAME::FONT_GLYPH glyphBefore = *font->FindGlyph(u'H');

    TEXT_NODE* second = Text("DejaVu Sans", 48.0f, u"Hxyzwq");
    second->SetPosition(V3(-30.0f, kDepth, -30.0f));
    EXPECT_TRUE(first->bAtlasChanged);
    const GAME::FONT_GLYPH& glyphAfter = *font->FindGlyph(u'H');
    ASSERT_TRUE(glyphAfter.URight != glyphBefore.URight || glyphAfter.VBottom != glyphBefore.VBottom);

    const TESTS::PIXELS after = App->DrawFrame({first, second});
    EXPECT_FALSE(first->bAtlasChanged);
    EXPECT_EQ(first->DrawShaderData->pMainTexture, font->GetAtlas());
    int32_t left = 0, top = 0;
    GlyphCorner(*first, 0, left, top);
    for (int32_t r = -1; r <= glyphAfter.BitmapRows; ++r)
        for (int32_t k = -1; k <= glyphAfter.BitmapWidth; ++k)
            ASSERT_EQ(after.At(left + k, top + r), before.At(left + k, top + r)) << k << ", " << r;
}

// A window cuts a glyph at the pixel: what stays is the uncut glyph's own pixels, not the glyph
// squeezed into less room, and nothing lies beyond.
TEST_F(TextPixelTest, WindowCutsAGlyphAtThePixel)
{
    TEXT_NODE* whole = Text("DejaVu Sans", 48.0f, u"H", 100.0f, 60.0f);
    whole->SetPosition(V3(0.0f, kDepth, 0.0f));
    const TESTS::PIXELS uncut = App->DrawFrame({whole});
    int32_t left = 0, top = 0;
    GlyphCorner(*whole, 0, left, top);
    const GAME::FONT_GLYPH& h = *whole->GetFont()->FindGlyph(u'H');

    // A window 31 wide ends 15.5 right of the centre, inside the H's right stem.
    whole->SetSize(31.0f, 60.0f);
    const TESTS::PIXELS cut = App->DrawFrame({whole});
    int32_t cutLeft = 0, cutTop = 0;
    GlyphCorner(*whole, 0, cutLeft, cutTop);
    ASSERT_EQ(cutTop, top);
    // The layout moved with the narrower window: compare glyph to glyph.
    int32_t beyond = 0, unused = 0;
    PixelOf(*whole, whole->TextLayout.Vertices[1].X, whole->TextLayout.Vertices[1].Z, beyond, unused);
    const int32_t keptColumns = beyond - cutLeft;
    ASSERT_GT(keptColumns, 2);
    ASSERT_LT(keptColumns, h.BitmapWidth);
    int32_t lit = 0;
    for (int32_t r = 0; r < h.BitmapRows; ++r) {
        for (int32_t k = 0; k < h.BitmapWidth + 2; ++k) {
            const uint32_t expected = k < keptColumns ? uncut.At(left + k, top + r) : 0xFF000000u;
            ASSERT_EQ(cut.At(cutLeft + k, cutTop + r), expected) << k << ", " << r;
            lit += (expected & 0xFF) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
}

// Glyphs drawn one unit to a pixel with whole units on pixel centres sample every texel at its
// centre: the renderer samples them point for point, and every pixel is the one the linear filter
// that the text asks for gives. Any other placement keeps that filter. Each placement is drawn
// both ways (the item's say, and the renderer told nothing) and must match to the bit; a text with
// coverage in several glyphs and an edge between texels makes a wrong point sample show.
TEST_F(TextPixelTest, PointSamplingOnlyWhereItChangesNoPixel)
{
    struct PLACEMENT {
        const char* name;
        V3 position;
        V3 scale;
        V3 rotation;
        bool point;
    };
    const PLACEMENT placements[] = {
        {"whole pixels", V3(-30.0f, kDepth, 10.0f), V3(1, 1, 1), V3(), true},
        {"a quarter pixel off", V3(-29.75f, kDepth, 10.0f), V3(1, 1, 1), V3(), false},
        {"a quarter pixel up", V3(-30.0f, kDepth, 10.25f), V3(1, 1, 1), V3(), false},
        {"one and a half times", V3(-30.0f, kDepth, 10.0f), V3(1.5f, 1, 1.5f), V3(), false},
        {"twice as wide", V3(-30.0f, kDepth, 10.0f), V3(2, 1, 1), V3(), false},
        {"turned in the plane", V3(-30.0f, kDepth, 10.0f), V3(1, 1, 1), V3(0, 0.2f, 0), false},
        {"tilted away", V3(-30.0f, kDepth, 10.0f), V3(1, 1, 1), V3(0.5f, 0, 0), false},
    };
    IDirect3DDevice9* device = App->Renderer->D9()->pD3DDevice;
    for (const PLACEMENT& p : placements) {
        TEXT_NODE* text = Text("DejaVu Sans", 16.0f, u"Wave 42");
        ASSERT_TRUE(text->DrawShaderData->bTexelPerUnit);
        text->SetPosition(p.position);
        text->SetScale(p.scale);
        text->SetRotation(p.rotation);
        const TESTS::PIXELS said = App->DrawFrame({text});
        DWORD minFilter = 0;
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
        EXPECT_EQ(minFilter == D3DTEXF_POINT, p.point) << p.name;
        text->DrawShaderData->bTexelPerUnit = false;
        const TESTS::PIXELS unsaid = App->DrawFrame({text});
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
        EXPECT_EQ(minFilter, DWORD(D3DTEXF_ANISOTROPIC)) << p.name;
        int lit = 0, differing = 0;
        for (size_t i = 0; i < said.Data.size(); ++i) {
            lit += (said.Data[i] & 0xFF) != 0 ? 1 : 0;
            differing += said.Data[i] != unsaid.Data[i] ? 1 : 0;
        }
        EXPECT_GT(lit, 50) << p.name;
        EXPECT_EQ(differing, 0) << p.name;
    }
}

// The pick pass paints each glyph's rectangle in the pick colour, or with the opacity map as
// selection mask only its covered pixels.
TEST_F(TextPixelTest, PickPassPaintsGlyphRectanglesOrCoverage)
{
    TEXT_NODE* text = Text("DejaVu Sans", 48.0f, u"H");
    text->SetPosition(V3(-20.0f, kDepth, 10.0f));
    text->bPolygonSelection = true;
    text->SetPressAction("slide", "OnPress");
    const uint32_t pick = text->PickId;
    const GAME::FONT_GLYPH& h = *text->GetFont()->FindGlyph(u'H');
    int32_t left = 0, top = 0;
    GlyphCorner(*text, 0, left, top);
    // Between the stems, above the bar: inside the rectangle, not covered.
    const int32_t gapColumn = left + h.BitmapWidth / 2, gapRow = top + 2;
    const int32_t stemColumn = left + 1, stemRow = top + h.BitmapRows / 2;

    App->DrawFrame({text});
    TESTS::PIXELS picked = App->PickFrame({text});
    EXPECT_EQ(picked.At(gapColumn, gapRow), pick);
    EXPECT_EQ(picked.At(stemColumn, stemRow), pick);
    EXPECT_EQ(picked.At(left - 2, stemRow), 0u);

    text->bOpacityMapAsSelectionMask = true;
    text->UpdateShaderData();
    App->DrawFrame({text});
    picked = App->PickFrame({text});
    EXPECT_EQ(picked.At(gapColumn, gapRow), 0u);
    EXPECT_EQ(picked.At(stemColumn, stemRow), pick);
}

// The statistics slide's text shows the item counts in red once the overlay is on (F5).
TEST(TextStatistics, OverlayShowsTheStatisticsText)
{
    TESTS::NODE_TEST_APP app;
    ASSERT_TRUE(app.StartShow(1024, 768));
    ASSERT_TRUE(app.Manager.StatisticsText);
    const auto redPixels = [&] {
        const TESTS::PIXELS frame = app.ReadPixels();
        int32_t count = 0;
        for (const uint32_t pixel : frame.Data)
            count += (pixel >> 16 & 0xFF) > 64 && (pixel >> 8 & 0xFF) < 16 ? 1 : 0;
        return count;
    };
    app.RunFrame(0.016);
    EXPECT_EQ(redPixels(), 0);
    EXPECT_TRUE(app.Manager.StatisticsText->GetText().empty());

    app.Manager.bStatisticsShown = true;
    app.RunFrame(0.016);
    app.RunFrame(0.016);
    EXPECT_EQ(app.Manager.StatisticsText->GetText().rfind(u"visible items: ", 0), 0u);
    EXPECT_GT(redPixels(), 50);
    EXPECT_EQ(app.Manager.StatisticsText->GetFont()->GetSource(), kLiberationSansRegular);
}

} // namespace
} // namespace FONT_TESTS
