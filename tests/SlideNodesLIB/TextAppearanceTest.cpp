// The text appearance animation on a stepped clock: time slots in order and shuffled, what reaches
// the screen and when, stopping, and records that outlive a relayout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FontTesting.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace FONT_TESTS {
namespace {

using GAME::TEXT_NODE;
using GEOMETRY::V3;

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr double kStep = 0.25;

class TextAppearanceTest : public TextItemTest {
protected:
    TEXT_NODE* Text(const std::u16string& text, float size = 17.0f)
    {
        TEXT_NODE* item = Keep(new TEXT_NODE("t", "DejaVu Sans Mono", "Book", false, false, size, 0.0f, 0.0f,
                                             GAME::HALIGN_LEFT, GAME::VALIGN_TOP, kWhite, 0.0f, 0.0f, App.get()));
        item->SetText(text);
        return item;
    }

    // The appearance tasks' delays after the start delay in record order, in time slots.
    static std::vector<int> Slots(const TEXT_NODE& text, float startDelay = 0.0f)
    {
        std::vector<int> slots;
        for (const REF_PTR<CORE::ATASK>& task : text.Tasks)
            if (task->Id >= GAME::APPEARANCE_TASK_ID)
                slots.push_back(int(std::lround((task->Delay - startDelay) / text.TimePerGlyph)));
        return slots;
    }
};

// In order (script mode 0), 2 seconds over four glyphs after a delay of 1: the glyphs start rising
// at 1.0, 1.5, 2.0 and 2.5 and all are opaque at 3.0.
TEST_F(TextAppearanceTest, GlyphsRiseInTheirSlots)
{
    TEXT_NODE* text = Text(u"ab cd");
    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 2.0f);
    EXPECT_EQ(text->TimePerGlyph, 0.5f);
    EXPECT_EQ(GlyphQuadAlphas(*text), (std::vector<int>{0, 0, 0, 0}));
    App->SetTime(0.0);
    text->TextAppearanceStart(1.0f);
    EXPECT_EQ(Slots(*text, 1.0f), (std::vector<int>{0, 1, 2, 3}));

    std::vector<double> risesAt(4, -1.0);
    for (int frame = 1; frame <= 12; ++frame) {
        App->UpdateFrame({text}, kStep);
        for (size_t i = 0; i < 4; ++i)
            if (risesAt[i] < 0.0 && text->AppearanceGlyphs[i].Alpha > 0.0f)
                risesAt[i] = App->Time - kStep; // the task began at the frame before
    }
    EXPECT_EQ(risesAt, (std::vector<double>{1.0, 1.5, 2.0, 2.5}));
    for (const GAME::APPEARANCE_GLYPH& glyph : text->AppearanceGlyphs)
        EXPECT_EQ(glyph.Alpha, 1.0f);
}

// A task's write reaches the screen two frames later: the frame step colours the vertices in the
// next update, and the update after that makes the glyph buffer again.
TEST_F(TextAppearanceTest, WritesShowTwoFramesLater)
{
    TEXT_NODE* text = Text(u"H", 48.0f);
    text->SetPosition(V3(0.0f, kDepth, 0.0f));
    const TESTS::PIXELS opaque = App->DrawFrame({text});
    // The brightest pixel of the glyph, drawn opaque.
    size_t brightest = 0;
    for (size_t i = 0; i < opaque.Data.size(); ++i)
        if ((opaque.Data[i] & 0xFF) > (opaque.Data[brightest] & 0xFF))
            brightest = i;
    const int full = int(opaque.Data[brightest] & 0xFF);
    ASSERT_GT(full, 200);

    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 1.0f);
    text->TextAppearanceStart(0.0f);
    std::vector<float> written;
    std::vector<int> shown;
    for (int frame = 0; frame < 8; ++frame) {
        const TESTS::PIXELS pixels = App->DrawFrame({text}, 0.125);
        written.push_back(text->AppearanceGlyphs[0].Alpha);
        shown.push_back(int(pixels.Data[brightest] & 0xFF));
    }
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 0);
    for (size_t frame = 2; frame < shown.size(); ++frame)
        EXPECT_NEAR(shown[frame], full * written[frame - 2], 2.0) << frame;
    EXPECT_GT(shown[4], 0);
    EXPECT_LT(shown[4], full);
}

// Random order (script mode 1): the four slots dealt as a permutation by the original runtime's
// generator seeded with the vertex count, the same for every text of that count.
TEST_F(TextAppearanceTest, RandomOrderRepeatsForTheSameCount)
{
    TEXT_NODE* first = Text(u"abcd");
    TEXT_NODE* second = Text(u"wxyz");
    for (TEXT_NODE* text : {first, second}) {
        text->TextAppearanceInit(GAME::APPEARANCE_RANDOM, 2.0f);
        text->TextAppearanceStart(0.0f);
        EXPECT_EQ(Slots(*text), (std::vector<int>{2, 0, 3, 1}));
    }
    // Prepared again, the generator starts again from the count.
    first->TextAppearanceInit(GAME::APPEARANCE_RANDOM, 2.0f);
    first->TextAppearanceStart(0.0f);
    EXPECT_EQ(Slots(*first), (std::vector<int>{2, 0, 3, 1}));
}

// Stop makes every glyph opaque at once and removes only the appearance tasks: a running move
// stays. Glyphs the window hides stay hidden throughout.
TEST_F(TextAppearanceTest, StopShowsEveryGlyphAndKeepsOtherTasks)
{
    // An unfocused field: "aaaaaaaaaa" runs past the 50-pixel window, "b" lies wholly beyond it.
    auto* field = Keep(new GAME::TEXT_EDIT_NODE("f", "DejaVu Sans Mono", "Book", false, false, 17.0f, 50.0f, 30.0f,
                                                GAME::HALIGN_LEFT, GAME::VALIGN_CENTER, kWhite, 0.0f, 0.0f, App.get(),
                                                true, 50.0f, 30.0f, 0.0f, false));
    field->SetText(u"aaaaaaaaaa b");
    const std::vector<int> laidOut = GlyphQuadAlphas(*field);
    ASSERT_EQ(laidOut.size(), 11u);
    ASSERT_EQ(laidOut.front(), 255);
    ASSERT_EQ(laidOut.back(), 0);

    field->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 1.0f);
    field->TextAppearanceStart(0.0f);
    field->Move(5.0f, V3(10.0f, 0.0f, 0.0f), 0.0f, 0, 1.0f);
    for (int frame = 0; frame < 3; ++frame)
        App->UpdateFrame({field}, 0.1);
    field->TextAppearanceStop();
    EXPECT_FALSE(field->IsAppearanceRunning());
    ASSERT_EQ(field->Tasks.size(), 1u);
    EXPECT_EQ(field->Tasks.front()->Id, GAME::TASK_ID_POSITION);
    EXPECT_EQ(GlyphQuadAlphas(*field), laidOut);

    // Run to the end: the hidden glyphs never show either.
    field->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 1.0f);
    field->TextAppearanceStart(0.0f);
    for (int frame = 0; frame < 15; ++frame)
        App->UpdateFrame({field}, 0.1);
    EXPECT_EQ(GlyphQuadAlphas(*field), laidOut);
}

// The running flag drops in the frame after the last task ended; a text without visible
// characters has no records, and starts and stops without effect.
TEST_F(TextAppearanceTest, RunningEndsTheFrameAfterTheLastTask)
{
    TEXT_NODE* text = Text(u"ab");
    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 1.0f);
    text->TextAppearanceStart(0.0f);
    int lastTaskGone = 0, runningEnded = 0;
    for (int frame = 1; frame <= 8 && !runningEnded; ++frame) {
        App->UpdateFrame({text}, 0.25);
        if (!lastTaskGone && Slots(*text).empty())
            lastTaskGone = frame;
        if (!text->IsAppearanceRunning())
            runningEnded = frame;
    }
    EXPECT_EQ(lastTaskGone, 4);
    EXPECT_EQ(runningEnded, 5);

    TEXT_NODE* blank = Text(u"   ");
    blank->TextAppearanceInit(GAME::APPEARANCE_RANDOM, 1.0f);
    EXPECT_TRUE(blank->AppearanceGlyphs.empty());
    EXPECT_EQ(blank->TimePerGlyph, 0.0f);
    blank->TextAppearanceStart(0.0f);
    EXPECT_TRUE(blank->Tasks.empty());
    App->UpdateFrame({blank}, 0.25);
    EXPECT_FALSE(blank->IsAppearanceRunning());
    blank->TextAppearanceStop();
    EXPECT_EQ(blank->GetGlyphBuffer(), nullptr);
}

// Preparing again during a run drops the running tasks (they point into the records), and a
// relayout to fewer glyphs while running leaves the records beyond the vertices idle. Run under
// AddressSanitizer, a write outside the records or the vertices would stop here.
TEST_F(TextAppearanceTest, PreparingAgainAndRelayoutDuringARun)
{
    TEXT_NODE* text = Text(u"abcdefgh");
    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 2.0f);
    text->TextAppearanceStart(0.0f);
    App->UpdateFrame({text}, 0.3);
    text->TextAppearanceInit(GAME::APPEARANCE_RANDOM, 1.0f);
    EXPECT_TRUE(Slots(*text).empty());
    text->TextAppearanceStart(0.0f);
    EXPECT_EQ(Slots(*text).size(), 8u);
    App->UpdateFrame({text}, 0.2);

    text->SetText(u"ab");
    EXPECT_EQ(GlyphQuadAlphas(*text), (std::vector<int>{255, 255}));
    for (int frame = 0; frame < 10; ++frame)
        App->UpdateFrame({text}, 0.2);
    EXPECT_FALSE(text->IsAppearanceRunning());
    EXPECT_EQ(text->TextLayout.Vertices.size(), 12u);
    EXPECT_EQ(GlyphQuadAlphas(*text), (std::vector<int>{255, 255}));
}

// Started again without preparing again, each glyph's new task stops its old one: at once when the
// old one would begin later, else when the new one begins. The other glyphs' tasks stay.
TEST_F(TextAppearanceTest, StartingAgainStopsEachGlyphsEarlierTask)
{
    TEXT_NODE* text = Text(u"abc");
    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 3.0f); // one second per glyph
    App->SetTime(0.0);
    text->TextAppearanceStart(5.0f);
    std::vector<REF_PTR<CORE::ATASK>> first(text->Tasks.begin(), text->Tasks.end());
    text->TextAppearanceStart(0.0f);
    ASSERT_EQ(first.size(), 3u);
    for (const REF_PTR<CORE::ATASK>& task : first)
        EXPECT_TRUE(task->Finished) << task->Id;

    // The other way round: the earlier tasks run until the later ones begin (each glyph's would
    // run for a second from its slot).
    text->TextAppearanceInit(GAME::APPEARANCE_IN_ORDER, 3.0f);
    text->TextAppearanceStart(0.0f);
    first.assign(text->Tasks.begin(), text->Tasks.end());
    text->TextAppearanceStart(0.5f);
    for (const REF_PTR<CORE::ATASK>& task : first)
        EXPECT_FALSE(task->Finished) << task->Id;
    App->UpdateFrame({text}, 0.75); // glyph 0's new task began at 0.5
    EXPECT_TRUE(first[0]->Finished);
    EXPECT_TRUE(first[1]->Waiting);
    App->UpdateFrame({text}, 0.5); // 1.25: glyph 1's old task began at 1.0, its new one waits for 1.5
    EXPECT_TRUE(first[1]->Running);
    App->UpdateFrame({text}, 0.5); // 1.75
    EXPECT_TRUE(first[1]->Finished);
    EXPECT_TRUE(first[2]->Waiting);
}

} // namespace
} // namespace FONT_TESTS
