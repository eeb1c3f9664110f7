// The work of laying out long texts grows with the text, not with its square: for each text
// family a 256 KB text against one of half that length, the work counted rather than timed (the
// code units its font measured, FONT::GetMeasuredUnits). And the appearance animation, started
// and cancelled many times, leaves nothing behind for the starts that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace FONT_TESTS {
namespace {

using GAME::TEXT_EDIT_NODE;
using GAME::TEXT_NODE;
using GEOMETRY::V3;

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
const char kFamily[] = "DejaVu Sans";
const char kStyle[] = "Book";
constexpr float kSize = 20.0f;
constexpr size_t kLong = 262144; // 256 KB of text

class TextWorkTest : public TextItemTest {
protected:
    void SetUp() override
    {
        TextItemTest::SetUp();
        slide = App->Manager.CreateSlide("s", V3(), false, nullptr);
    }

    // An edit field 300 x 40 in the slide's content; its text set when there is one.
    TEXT_EDIT_NODE* Field(const std::u16string& text, bool focused)
    {
        return LinkField(*slide, text,
                         {kFamily, kStyle, kSize, 300.0f, 40.0f, GAME::HALIGN_LEFT, GAME::VALIGN_CENTER, kWhite},
                         focused);
    }

    TEXT_NODE* Text(bool window, int32_t hAlign)
    {
        return Keep(new TEXT_NODE("text", kFamily, kStyle, false, false, kSize, 0.0f, 0.0f, hAlign, GAME::VALIGN_TOP,
                                  kWhite, 0.0f, 0.0f, App.get(), window, 300.0f, 100.0f));
    }

    // Characters and keys through the manager's queues and one frame's key pass.
    void Type(int32_t character, int32_t key)
    {
        if (character)
            App->Manager.Input.SendCharEvent(character);
        if (key)
            App->Manager.Input.SendKeyDownEvent(key);
        App->RunFrame(0.0);
    }

    // The code units measured while `act` runs.
    uint64_t Measured(const std::function<void()>& act)
    {
        const uint64_t before = Font().GetMeasuredUnits();
        act();
        return Font().GetMeasuredUnits() - before;
    }

    // The font every item here shares (the font cache gives the same one for the same settings).
    GAME::FONT& Font() { return *App->Manager.GetFont(kFamily, kStyle, 0, 0, kSize); }

    GAME::SLIDE_NODE* slide = nullptr;
};

// Each row makes its item for a text of n characters and returns the work of the action that the
// row is about (making the item included where that is the action).
struct WORK_CASE {
    const char* what;
    std::function<uint64_t(size_t n)> work;
};

TEST_F(TextWorkTest, WorkGrowsWithTheTextNotItsSquare)
{
    const auto word = [](size_t n) { return std::u16string(n, u'A'); };
    const WORK_CASE cases[] = {
        // Unfocused, the field shows the beginning of the word and cuts it at the right edge.
        {"an edit field made with the text", [&](size_t n) { return Measured([&] { Field(word(n), false); }); }},
        // Focused, it scrolls to the caret at the end and cuts the word at the left edge.
        {"a focused field given the text",
         [&](size_t n) {
             TEXT_EDIT_NODE* field = Field(u"", true);
             return Measured([&] { field->SetText(word(n)); });
         }},
        {"a character typed at the end of a focused field",
         [&](size_t n) {
             Field(word(n), true);
             return Measured([&] { Type('B', 0); });
         }},
        {"a character typed at the start of a focused field",
         [&](size_t n) {
             TEXT_EDIT_NODE* field = Field(word(n), true);
             field->TextLayout.Cursor = 0;
             return Measured([&] { Type('B', 0); });
         }},
        {"the caret moved left in a focused field",
         [&](size_t n) {
             Field(word(n), true);
             return Measured([&] { Type(0, GAME::TEXT_KEY_LEFT); });
         }},
        {"Backspace in a focused field",
         [&](size_t n) {
             Field(word(n), true);
             return Measured([&] { Type(0, GAME::TEXT_KEY_BACKSPACE); });
         }},
        // A word wider than the window stands alone on its line and is cut at both edges.
        {"a centred window text of one word",
         [&](size_t n) {
             TEXT_NODE* text = Text(true, GAME::HALIGN_CENTER);
             return Measured([&] { text->SetText(word(n)); });
         }},
        // Plain texts were never cut; they stay as quick.
        {"a plain text",
         [&](size_t n) {
             TEXT_NODE* text = Text(false, GAME::HALIGN_LEFT);
             return Measured([&] { text->SetText(word(n)); });
         }},
        {"a number display in a window with a long prefix",
         [&](size_t n) {
             auto* number = Keep(new GAME::NUMBER_NODE("number", kFamily, kStyle, false, false, kSize, 0.0f, 0.0f,
                                                       GAME::HALIGN_LEFT, GAME::VALIGN_TOP, kWhite, 0.0f, 0.0f,
                                                       App.get(), true, 300.0f, 40.0f, 0.0f, 7.0f, 0.0f, 0));
             return Measured([&] { number->SetAffixes(word(n), u" units"); });
         }},
    };
    for (const WORK_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text alone in the slide: typing reaches every focused field there.
        const uint64_t half = c.work(kLong / 2);
        slide->Content->Children.clear();
        const uint64_t full = c.work(kLong);
        // The row did measure the text (a counter that stood still would pass anything).
        EXPECT_GE(full, uint64_t(kLong));
        EXPECT_LE(full, 2 * half + 1000) << "half " << half << ", full " << full;
        slide->Content->Children.clear();
    }
}

// Many starts and cancels (a stop, or a preparation that drops a run), some started twice before a
// frame so that a start meets the tasks of the one before, leave nothing behind: a text started
// afterwards shows the same glyph alphas frame by frame as one started once beside it, holds as
// many tasks, and ends with every glyph opaque and no task left.
TEST_F(TextWorkTest, StartsAndCancelsOfTheAppearanceLeaveNothingBehind)
{
    const std::u16string words = u"starts and cancels leave nothing";
    TEXT_NODE* churned = Text(false, GAME::HALIGN_LEFT);
    churned->SetText(words);
    for (int round = 0; round < 60; ++round) {
        churned->TextAppearanceInit(round % 2 ? GAME::APPEARANCE_RANDOM : GAME::APPEARANCE_IN_ORDER, 2.0f);
        churned->TextAppearanceStart(0.0f);
        if (round % 4 == 0)
            churned->TextAppearanceStart(0.5f);
        App->UpdateFrame({churned}, 0.1);
        if (round % 3 == 0)
            churned->TextAppearanceStop();
    }
    TEXT_NODE* fresh = Text(false, GAME::HALIGN_LEFT);
    fresh->SetText(words);
    for (TEXT_NODE* text : {churned, fresh}) {
        text->TextAppearanceInit(GAME::APPEARANCE_RANDOM, 2.0f);
        text->TextAppearanceStart(0.25f);
    }
    bool partlyShown = false; // the run was seen under way, not only before and after
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        App->UpdateFrame({churned, fresh}, 0.1);
        const std::vector<int> alphas = GlyphQuadAlphas(*fresh);
        EXPECT_EQ(GlyphQuadAlphas(*churned), alphas);
        EXPECT_EQ(churned->Tasks.size(), fresh->Tasks.size());
        EXPECT_EQ(churned->IsAppearanceRunning(), fresh->IsAppearanceRunning());
        partlyShown |=
            std::count(alphas.begin(), alphas.end(), 255) > 0 && std::count(alphas.begin(), alphas.end(), 0) > 0;
    }
    EXPECT_TRUE(partlyShown);
    EXPECT_EQ(GlyphQuadAlphas(*churned), std::vector<int>(GlyphQuadAlphas(*fresh).size(), 255));
    EXPECT_TRUE(churned->Tasks.empty());
    EXPECT_FALSE(churned->IsAppearanceRunning());
}

} // namespace
} // namespace FONT_TESTS
