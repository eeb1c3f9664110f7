// The edit field through the real key path (the manager's queues, a frame's key pass, the slide,
// the item) in DejaVu Sans Mono 17 px, whose glyphs and space all advance 10 pixels, and its caret
// drawn and picked on the headless renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"

namespace FONT_TESTS {
namespace {

using GAME::TEXT_EDIT_NODE;
using GEOMETRY::V3;

const float kRed[3] = {1.0f, 0.0f, 0.0f};

class TextEditTest : public TextItemTest {
protected:
    // A field of the size on slide "s", in the slide's content; focused unless told.
    TEXT_EDIT_NODE* Field(const std::u16string& text, float width = 200.0f, float height = 30.0f, bool focused = true)
    {
        if (!slide)
            slide = App->Manager.CreateSlide("s", V3(), false, nullptr);
        // Given centred and top-aligned: the field makes itself left-aligned and centred.
        return LinkField(*slide, text,
                         {"DejaVu Sans Mono", "Book", 17.0f, width, height, GAME::HALIGN_CENTER, GAME::VALIGN_TOP, kRed},
                         focused);
    }

    // Characters (codes as typed) and keys (virtual-key codes) queued, then one frame.
    void Type(const std::vector<int32_t>& characters, const std::vector<int32_t>& keys = {})
    {
        for (const int32_t code : characters)
            App->Manager.Input.SendCharEvent(code);
        for (const int32_t code : keys)
            App->Manager.Input.SendKeyDownEvent(code);
        App->RunFrame(0.0);
    }

    GAME::SLIDE_NODE* slide = nullptr;
};

// A field is a single-line editable text in window mode, left-aligned and centred vertically; its
// empty window takes the box size.
TEST_F(TextEditTest, FieldsAreSingleLineWindowsAlignedLeftAndCentred)
{
    TEXT_EDIT_NODE* field = Field(u"", 120.0f, 40.0f);
    EXPECT_EQ(field->Type, GAME::NODE_TYPE_TEXT_EDIT);
    const GAME::TEXT_LAYOUT& layout = field->TextLayout;
    EXPECT_TRUE(layout.bEditable);
    EXPECT_FALSE(layout.bMultiLine);
    EXPECT_TRUE(layout.bWindowMode);
    EXPECT_EQ(layout.HAlign, GAME::HALIGN_LEFT);
    EXPECT_EQ(layout.VAlign, GAME::VALIGN_CENTER);
    EXPECT_EQ(layout.WindowWidth, 120.0f);
    EXPECT_EQ(layout.WindowHeight, 40.0f);
    // The empty field's caret: at the left, centred vertically, one line high.
    const float lineHeight = field->GetFont()->GetLineHeight();
    EXPECT_EQ(layout.CaretX, 0.0f);
    EXPECT_EQ(layout.CaretY, (40.0f - lineHeight) * 0.5f);
    EXPECT_EQ(layout.CaretHeight, lineHeight);
    EXPECT_NE(field->GetCaretBuffer(), nullptr);

    REF_PTR<GAME::NODE> blank;
    field->CreateInstance(blank);
    auto* copy = dynamic_cast<TEXT_EDIT_NODE*>(blank.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "temp");
    EXPECT_TRUE(copy->TextLayout.bEditable);
    EXPECT_FALSE(copy->TextLayout.bMultiLine);
    EXPECT_EQ(copy->TextLayout.VAlign, GAME::VALIGN_CENTER);
    copy->ReleaseResources();

    struct VISITS : GAME::NODE_VISITOR {
        void VisitNode(GAME::NODE*) override { ++others; }
        void VisitTextEdit(GAME::TEXT_EDIT_NODE*) override { ++fields; }
        int fields = 0, others = 0;
    } visits;
    field->AcceptSelf(visits);
    EXPECT_EQ(visits.fields, 1);
    EXPECT_EQ(visits.others, 0);
}

// Editing by table: the field starts with the text, the cursor at its end; the characters and
// then the keys go through one frame.
struct EDIT_CASE {
    const char* what;
    std::u16string text;
    std::vector<int32_t> setupKeys; // a frame of their own, before the edit
    std::vector<int32_t> characters;
    std::vector<int32_t> keys;
    std::u16string expectedText;
    int32_t expectedCursor;
    float expectedCaretX;
};

TEST_F(TextEditTest, KeysEditTheTextAtTheCursor)
{
    const std::vector<EDIT_CASE> cases = {
        {"one letter into an empty field", u"", {}, {'a'}, {}, u"a", 1, 10.0f},
        {"insertion inside a word", u"ab", {37}, {'X'}, {}, u"aXb", 2, 20.0f},
        {"return, tab, escape, backspace not inserted", u"ab", {}, {13, 9, 27, 8}, {}, u"ab", 2, 20.0f},
        {"the Backspace key deletes", u"ab", {}, {}, {8}, u"a", 1, 10.0f},
        {"Backspace at 0 changes nothing", u"ab", {37, 37}, {}, {8}, u"ab", 0, 0.0f},
        {"Delete at the end changes nothing", u"ab", {}, {}, {46}, u"ab", 2, 20.0f},
        {"Delete removes the unit at the cursor", u"abc", {37, 37}, {}, {46}, u"ac", 1, 10.0f},
        {"right arrow at the end stays", u"ab", {}, {}, {39}, u"ab", 2, 20.0f},
        {"other control codes are inserted", u"a", {}, {1}, {}, u"a\x01", 2, 20.0f},
        {"a code beyond one unit is not", u"a", {}, {0x1F600, -5}, {}, u"a", 1, 10.0f},
        {"other keys do nothing", u"ab", {}, {}, {36, 35, 38, 40}, u"ab", 2, 20.0f},
    };
    for (const EDIT_CASE& test : cases) {
        SCOPED_TRACE(test.what);
        TEXT_EDIT_NODE* field = Field(test.text);
        if (!test.setupKeys.empty())
            Type({}, test.setupKeys);
        Type(test.characters, test.keys);
        EXPECT_EQ(field->GetText(), test.expectedText);
        EXPECT_EQ(field->TextLayout.Cursor, test.expectedCursor);
        EXPECT_EQ(field->TextLayout.CaretX, test.expectedCaretX);
        slide->Content->Children.clear();
    }
}

// The caret token splits the word after an inserted character; the left arrow at 0 lays the text
// out although the cursor stays.
TEST_F(TextEditTest, CaretSplitsWordsAndArrowsLayOutAgain)
{
    TEXT_EDIT_NODE* field = Field(u"ab");
    Type({}, {37});
    Type({'X'});
    const GAME::TEXT_LINE& line = field->TextLayout.Lines.front();
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].Kind, GAME::TOKEN_WORD);
    EXPECT_EQ(line[0].Length(), 2);
    EXPECT_EQ(line[1].Kind, GAME::TOKEN_CARET);
    EXPECT_EQ(line[2].Kind, GAME::TOKEN_WORD);
    EXPECT_EQ(line[2].X, 20.0f);

    Type({}, {37, 37, 37});
    EXPECT_EQ(field->TextLayout.Cursor, 0);
    field->TextLayout.Lines.clear();
    Type({}, {37});
    EXPECT_EQ(field->TextLayout.Cursor, 0);
    ASSERT_EQ(field->TextLayout.Lines.size(), 1u);
    EXPECT_EQ(field->TextLayout.Lines.front().front().Kind, GAME::TOKEN_CARET);
}

// Without the focus keys change nothing and there is no caret. Focus given places the caret where
// the last focused layout left it (0, 0 for a field never laid out focused), without a layout;
// the next key lays the text out with the caret token.
TEST_F(TextEditTest, FocusPlacesTheCaretWithoutLayingOut)
{
    TEXT_EDIT_NODE* field = Field(u"abc", 200.0f, 30.0f, false);
    Type({'x'}, {8, 37});
    EXPECT_EQ(field->GetText(), u"abc");
    EXPECT_EQ(field->GetCaretBuffer(), nullptr);

    field->SetFocus(true);
    EXPECT_NE(field->GetCaretBuffer(), nullptr);
    EXPECT_EQ(field->TextLayout.CaretX, 0.0f);
    EXPECT_EQ(field->TextLayout.CaretY, 0.0f);
    Type({}, {39});
    EXPECT_EQ(field->TextLayout.CaretX, 30.0f);

    field->SetFocus(false);
    EXPECT_EQ(field->GetCaretBuffer(), nullptr);
    field->SetFocus(true);
    EXPECT_EQ(field->TextLayout.CaretX, 30.0f);
}

// With 0.1-second frames the caret shows for four frames and hides on the fifth (0.5 s > 0.4 s).
TEST_F(TextEditTest, CaretBlinksEveryFifthFrame)
{
    TEXT_EDIT_NODE* field = Field(u"ab");
    std::string phases;
    for (int frame = 0; frame < 15; ++frame) {
        App->RunFrame(0.1);
        phases += field->IsCaretVisible() ? '+' : '-';
    }
    EXPECT_EQ(phases, "++++-----+++++-");
}

// A field 100 pixels wide holding 150 pixels of text with the cursor at the end shows the end: the
// caret at x = 101 and the text shifted left by 49 (whole characters beyond the left edge gone).
TEST_F(TextEditTest, LongTextScrollsToTheCaret)
{
    TEXT_EDIT_NODE* field = Field(u"abcdefghijklmno", 100.0f, 30.0f);
    const GAME::TEXT_LAYOUT& layout = field->TextLayout;
    EXPECT_EQ(layout.CaretX, 101.0f);
    const GAME::TEXT_TOKEN& word = layout.Lines.front().front();
    EXPECT_EQ(word.X + word.Width, 150.0f - 49.0f);
    EXPECT_EQ(word.First, 4); // "a" to "d" lay wholly left of the window
    EXPECT_EQ(layout.GlyphCount, 11);
}

// --- Pixels -----------------------------------------------------------------------------------------

// The caret shows in the text colour at full strength while the item is drawn at half opacity,
// and the pick pass leaves it out.
TEST_F(TextEditTest, CaretIsOpaqueAndNotPicked)
{
    TEXT_EDIT_NODE* field = Field(u"a ", 60.0f, 30.0f);
    field->SetPosition(V3(0.0f, kDepth, 0.0f));
    field->Transparency = 0.5f;
    field->bPolygonSelection = true;
    field->SetPressAction("s", "Press");
    const TESTS::PIXELS frame = App->DrawFrame({field});

    // The caret stands right of the space: one column, one line high, pure red.
    const GAME::TEXT_LAYOUT& layout = field->TextLayout;
    int32_t caretColumn = 0, caretTop = 0;
    PixelOf(*field, float(int32_t(layout.CaretX - layout.BoxWidth * 0.5f)) + 0.5f,
            float(int32_t(layout.BoxHeight * 0.5f - layout.CaretY)) + 0.5f, caretColumn, caretTop);
    // The rows whose centres the caret's height covers.
    const int32_t lineHeight = int32_t(std::floor(layout.CaretHeight + 0.5f));
    int32_t pureRed = 0, brightestGlyph = 0;
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t column = 0; column < kSide; ++column) {
            const uint32_t pixel = frame.RgbAt(column, row);
            if (pixel == 0xFF0000u) {
                ++pureRed;
                EXPECT_EQ(column, caretColumn);
                EXPECT_GE(row, caretTop);
                EXPECT_LT(row, caretTop + lineHeight);
            } else {
                brightestGlyph = std::max(brightestGlyph, int32_t(pixel >> 16 & 0xFF));
            }
        }
    }
    EXPECT_EQ(pureRed, lineHeight);
    // The glyph itself is drawn at half opacity.
    EXPECT_GT(brightestGlyph, 100);
    EXPECT_LT(brightestGlyph, 140);

    const TESTS::PIXELS picked = App->PickFrame({field});
    int32_t glyphColumn = 0, glyphRow = 0;
    const GAME::TEXT_VERTEX& glyph = layout.Vertices[0];
    PixelOf(*field, glyph.X, glyph.Z, glyphColumn, glyphRow);
    EXPECT_EQ(picked.At(glyphColumn + 1, glyphRow + 1), field->PickId);
    for (int32_t row = caretTop; row < caretTop + lineHeight; ++row)
        EXPECT_EQ(picked.At(caretColumn, row), 0u) << row;
}

// An empty focused field still shows its caret.
TEST_F(TextEditTest, EmptyFieldShowsItsCaret)
{
    TEXT_EDIT_NODE* field = Field(u"", 60.0f, 30.0f);
    field->SetPosition(V3(0.0f, kDepth, 0.0f));
    const TESTS::PIXELS frame = App->DrawFrame({field});
    int32_t column = 0, row = 0;
    PixelOf(*field, -30.0f + 0.5f, 0.0f, column, row);
    EXPECT_EQ(frame.RgbAt(column, row), 0xFF0000u);
}

// A glyph at the edge of a scrolled field is cut at the pixel: what stays of it is the uncut
// glyph's own pixels (its neighbour, one advance on), and nothing shows left of the window.
TEST_F(TextEditTest, GlyphAtTheScrolledEdgeIsCutAtThePixel)
{
    // 95 wide: the caret at 150 scrolls the text by 54, so "mmmmm" leaves and the next "m"
    // starts 4 pixels left of the window.
    TEXT_EDIT_NODE* field = Field(u"mmmmmmmmmmmmmmm", 95.0f, 30.0f);
    field->SetPosition(V3(0.0f, kDepth, 0.0f));
    field->TextLayout.Color[1] = field->TextLayout.Color[2] = 1.0f;
    field->Rebuild();
    const TESTS::PIXELS frame = App->DrawFrame({field});
    const std::vector<GAME::TEXT_VERTEX>& v = field->TextLayout.Vertices;
    const GAME::FONT_GLYPH& m = *field->GetFont()->FindGlyph(u'm');
    const int32_t cut = int32_t(m.Width - (v[1].X - v[0].X));
    ASSERT_GT(cut, 0);
    ASSERT_LT(cut, int32_t(m.Width));

    int32_t left = 0, top = 0, windowEdge = 0, unused = 0;
    PixelOf(*field, v[0].X, v[0].Z, left, top);
    PixelOf(*field, -field->TextLayout.BoxWidth * 0.5f, 0.0f, windowEdge, unused);
    EXPECT_EQ(left, windowEdge);
    int32_t lit = 0;
    for (int32_t row = top; row < top + m.BitmapRows; ++row) {
        for (int32_t column = left - cut; column < left - cut + m.BitmapWidth; ++column) {
            const uint32_t expected = column < left ? 0xFF000000u : frame.At(column + 10, row);
            ASSERT_EQ(frame.At(column, row), expected) << column << ", " << row;
            lit += (expected & 0xFF) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10);
}

} // namespace
} // namespace FONT_TESTS
