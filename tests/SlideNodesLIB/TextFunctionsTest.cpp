// The text and number functions, run as Lua text on a started show: text items made here and
// registered as the creation functions register them, read back through the script functions and
// the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FontTesting.h"
#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace {

using GAME::TEXT_NODE;

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
const char kFamily[] = "DejaVu Sans Mono";
const char kStyle[] = "Book";

class TextFunctions : public testing::Test {
protected:
    TEXT_NODE* Text(const std::string& name, const std::u16string& text, float size = 40.0f,
                    int32_t vAlign = GAME::VALIGN_TOP, bool window = false)
    {
        auto* item = new TEXT_NODE(name, kFamily, kStyle, false, false, size, 300.0f, 200.0f, GAME::HALIGN_LEFT, vAlign,
                                   kWhite, 0.0f, 0.0f, &show.script.app, window, 300.0f, 200.0f);
        item->SetText(text);
        return Keep(item, name);
    }

    TextFunctions() : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", "function CreateSlide(name) end"}})
    {
        show.Manager().Camera.Main.SetRow(3, GEOMETRY::V3(0, -960, 0), 1);
        Run("CreateSlideR('S', 0, 0, 0)");
    }
    // Registered as the creation functions register items, and linked to the slide, which gives
    // its resources back with its own.
    template <class ITEM> ITEM* Keep(ITEM* item, const std::string& name)
    {
        show.Register(item, "S", name);
        show.Item("SS")->Link(item);
        return item;
    }
    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    // The sum of the red channel over a frame of `step` seconds: what the glyphs show.
    uint64_t Brightness(double step)
    {
        show.Frame(step);
        uint64_t sum = 0;
        for (uint32_t pixel : show.Pixels())
            sum += (pixel >> 16) & 0xFF;
        return sum;
    }

    // The alpha of each appearance record.
    static std::vector<float> Alphas(const TEXT_NODE& text)
    {
        std::vector<float> alphas;
        for (const GAME::APPEARANCE_GLYPH& glyph : text.AppearanceGlyphs)
            alphas.push_back(glyph.Alpha);
        return alphas;
    }

    TESTS::SCRIPT_SHOW show;
};

TEST_F(TextFunctions, MissingItemsSlidesAndVariablesGiveTheirDefaultsAndAddNothing)
{
    Run("CreateDummy('S', 'dummy')");
    TESTS::ExpectDefaults(show.script, {
                                           {"GetText('S', 'missing')", 1, "{''}"},
                                           {"GetText('S', 'dummy')", 1, "{''}"},
                                           {"GetTextWidth('S', 'missing')", 1, "{0}"},
                                           {"GetTextHeight('S', 'dummy')", 1, "{0}"},
                                           {"GetTextWindowWidth('S', 'missing')", 1, "{0}"},
                                           {"GetTextWindowHeight('S', 'missing')", 1, "{0}"},
                                           {"GetAppearanceDelay('missing')", 1, "{0}"},
                                           {"GetNumberVar('missing')", 1, "{0}"},
                                           {"SetText('S', 'missing', 'x')", 0, "{}"},
                                           {"SetFocus('S', 'missing', true)", 0, "{}"},
                                           {"SetAlignment('S', 'missing', 'Left')", 0, "{}"},
                                           {"SetAlignment('S', 'dummy', 'left')", 0, "{}"},
                                           {"SetTextOffset('S', 'dummy', 5)", 0, "{}"},
                                           {"TextAppearanceInit('S', 'missing', 0, 1)", 0, "{}"},
                                           {"TextAppearanceStart('S', 'missing', 0)", 0, "{}"},
                                           {"TextAppearanceStop('S', 'missing')", 0, "{}"},
                                           {"SetAppearanceDelay('missing', 1)", 0, "{}"},
                                           {"SetNumberValue('S', 'dummy', 1, 0, 0)", 0, "{}"},
                                           {"SetNumberVar('missing', 1)", 0, "{}"},
                                           {"DeleteNumberVar('missing')", 0, "{}"},
                                       });
}

// Numbers name items by their text form and numeric strings read as numbers; entities stay as
// written, and the narrow form of a text is UTF-8, so characters above U+00FF come back whole.
TEST_F(TextFunctions, TextsGoInAndOutUnchanged)
{
    TEXT_NODE* text = Text("7", u"old");
    show.Manager().RegisterItem(text, "12", "7");
    Run("SetText(12, 7, 'a &quot;b&quot;') got = GetText('12', '7')");
    EXPECT_EQ(text->GetText(), u"a &quot;b&quot;");
    EXPECT_EQ(show.script.String("got"), "a &quot;b&quot;");

    text->SetText(u"\u00e9\u0416\u20ac!");
    Run("got = GetText('S', '7')");
    EXPECT_EQ(show.script.String("got"), "\xc3\xa9\xd0\x96\xe2\x82\xac!");

    Run("SetTextOffset('S', '7', '0.5')");
    EXPECT_EQ(text->TextLayout.TextOffset, 0.5f);
}

// The keywords of the creation functions; the same code again lays nothing out, and the vertical
// alignment stays.
TEST_F(TextFunctions, AlignmentByKeywordLaysOutOnlyOnAChange)
{
    TEXT_NODE* text = Text("t", u"abc", 40.0f, GAME::VALIGN_CENTER, true);
    const std::pair<const char*, int32_t> cases[] = {
        {"right", GAME::HALIGN_RIGHT},   {"justify", GAME::HALIGN_JUSTIFY}, {"width", GAME::HALIGN_JUSTIFY},
        {"center", GAME::HALIGN_CENTER}, {"left", GAME::HALIGN_LEFT},
    };
    for (const auto& [keyword, code] : cases) {
        SCOPED_TRACE(keyword);
        const bool changes = text->TextLayout.HAlign != code;
        text->TextLayout.Vertices.at(0).X = 12345.0f; // a relayout writes it again
        Run(std::string("SetAlignment('S', 't', '") + keyword + "')");
        EXPECT_EQ(text->TextLayout.HAlign, code);
        EXPECT_EQ(text->TextLayout.VAlign, GAME::VALIGN_CENTER);
        EXPECT_EQ(text->TextLayout.Vertices.at(0).X != 12345.0f, changes);
    }
}

// The device's context does not survive a plain fork: the child runs the test again from its start.
TEST_F(TextFunctions, AnUnknownAlignmentKeywordStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Text("t", u"abc");
    EXPECT_EXIT(show.script.Run("SetAlignment('S', 't', 'Left')"), testing::ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS),
                "error: 'ConvertHAlign' : unknown halign type: Left");
}

TEST_F(TextFunctions, OnlyAnEditFieldTakesTheFocus)
{
    TEXT_NODE* plain = Text("plain", u"abc");
    auto* field = Keep(new GAME::TEXT_EDIT_NODE("field", kFamily, kStyle, false, false, 20.0f, 200.0f, 30.0f,
                                                GAME::HALIGN_LEFT, GAME::VALIGN_CENTER, kWhite, 0.0f, 0.0f,
                                                &show.script.app, true, 200.0f, 30.0f, 0.0f, false),
                       "field");
    Run("SetFocus('S', 'field', 0) SetFocus('S', 'plain', true)");
    EXPECT_TRUE(field->IsEditing()) << "every number is true";
    EXPECT_FALSE(plain->IsEditing());
    Run("SetFocus('S', 'field', false)");
    EXPECT_FALSE(field->IsEditing());
}

// Outside window mode both getters give the laid-out box; in window mode the text's extent and
// the window differ.
TEST_F(TextFunctions, SizesByWindowMode)
{
    TEXT_NODE* plain = Text("plain", u"abc");
    TEXT_NODE* window = Text("window", u"abc", 40.0f, GAME::VALIGN_TOP, true);
    Run("w, ww, h, wh = GetTextWidth('S', 'plain'), GetTextWindowWidth('S', 'plain'), "
        "GetTextHeight('S', 'plain'), GetTextWindowHeight('S', 'plain') "
        "xw, xww, xh, xwh = GetTextWidth('S', 'window'), GetTextWindowWidth('S', 'window'), "
        "GetTextHeight('S', 'window'), GetTextWindowHeight('S', 'window')");
    EXPECT_GT(show.script.Number("w"), 0.0);
    EXPECT_EQ(show.script.Number("w"), plain->GetWidth());
    EXPECT_EQ(show.script.Number("ww"), show.script.Number("w"));
    EXPECT_EQ(show.script.Number("h"), plain->GetHeight());
    EXPECT_EQ(show.script.Number("wh"), show.script.Number("h"));
    EXPECT_EQ(show.script.Number("xw"), window->TextLayout.ExtentWidth);
    EXPECT_EQ(show.script.Number("xh"), window->TextLayout.ExtentHeight);
    EXPECT_LT(show.script.Number("xw"), 300.0);
    EXPECT_EQ(show.script.Number("xww"), 300.0);
    EXPECT_EQ(show.script.Number("xwh"), 200.0);
}

// A change below 0.05 is ignored; above it the offset is stored, and only a top-aligned text moves
// its glyphs with it.
TEST_F(TextFunctions, TextOffsetStepAndRelayoutOnlyWhenTopAligned)
{
    TEXT_NODE* top = Text("top", u"abc", 40.0f, GAME::VALIGN_TOP, true);
    TEXT_NODE* centred = Text("centred", u"abc", 40.0f, GAME::VALIGN_CENTER, true);
    const float topZ = top->TextLayout.Vertices.at(0).Z, centredZ = centred->TextLayout.Vertices.at(0).Z;
    Run("SetTextOffset('S', 'top', 0.04) SetTextOffset('S', 'centred', 0.04)");
    EXPECT_EQ(top->TextLayout.TextOffset, 0.0f);
    EXPECT_EQ(centred->TextLayout.TextOffset, 0.0f);
    Run("SetTextOffset('S', 'top', 10.06) SetTextOffset('S', 'centred', 10.06)");
    EXPECT_EQ(top->TextLayout.TextOffset, 10.06f);
    EXPECT_EQ(centred->TextLayout.TextOffset, 10.06f);
    EXPECT_NE(top->TextLayout.Vertices.at(0).Z, topZ);
    EXPECT_EQ(centred->TextLayout.Vertices.at(0).Z, centredZ);
}

// The script's 0 and 1 are the item's modes 1 and 2; everything else reaches it as 0, which
// starts nothing (adding 1 to the largest int would overflow).
TEST_F(TextFunctions, AppearanceModesArriveShiftedAndOthersStartNothing)
{
    TEXT_NODE* text = Text("t", u"abcd");
    const std::pair<const char*, int32_t> cases[] = {
        {"0", GAME::APPEARANCE_IN_ORDER},
        {"1.9", GAME::APPEARANCE_RANDOM},
        {"5", 0},
        {"-1", 0},
        {"2147483647", 0},
        {"0/0", 0},
        {"1e300", 0},
    };
    for (const auto& [mode, itemMode] : cases) {
        SCOPED_TRACE(mode);
        Run(std::string("TextAppearanceInit('S', 't', ") + mode + ", 2) TextAppearanceStart('S', 't', 0)");
        EXPECT_EQ(text->AppearanceMode, itemMode);
        EXPECT_EQ(text->TimePerGlyph, 0.5f);
        EXPECT_EQ(text->Tasks.size(), itemMode == 0 ? 0u : 4u);
        Run("TextAppearanceStop('S', 't')");
    }
}

// Ten glyphs over 2 seconds after a delay of 1, in random order: the last one is opaque 3 seconds
// after the start and not before. A delayed task starts at the first frame at or after its delay
// (frames of 1/8 s here, so the last slot, due at 2.8, starts at 2.875), and a value reaches the
// screen two frames after its task wrote it.
TEST_F(TextFunctions, TenGlyphsAppearWithinTheirTimeOnScreen)
{
    TEXT_NODE* text = Text("t", u"abcde fghij", 160.0f);
    show.Frame(0.0);
    const uint64_t opaque = Brightness(0.0);
    ASSERT_GT(opaque, 0u);

    Run("TextAppearanceInit('S', 't', 1, 2) TextAppearanceStart('S', 't', 1)");
    EXPECT_FLOAT_EQ(text->TimePerGlyph, 0.2f);
    EXPECT_EQ(Brightness(0.0), 0u) << "every glyph transparent at once";
    uint64_t before = 0;
    for (int frame = 0; frame < 23; ++frame)
        before = Brightness(0.125);
    EXPECT_LT(before, opaque);
    EXPECT_TRUE(std::any_of(text->AppearanceGlyphs.begin(), text->AppearanceGlyphs.end(),
                            [](const GAME::APPEARANCE_GLYPH& glyph) { return glyph.Alpha < 1.0f; }));
    show.Frame(0.125);
    show.Frame(0.125);
    for (const GAME::APPEARANCE_GLYPH& glyph : text->AppearanceGlyphs)
        EXPECT_EQ(glyph.Alpha, 1.0f) << "every task done one frame past 3 seconds";
    show.Frame(0.125);
    EXPECT_EQ(Brightness(0.125), opaque);
}

// Appearing without glyphs, and a new text or a new appearance in the middle of one, leave the
// records and tasks consistent (run under AddressSanitizer too).
TEST_F(TextFunctions, AppearanceSurvivesEmptyTextsAndChangesMidway)
{
    TEXT_NODE* empty = Text("empty", u"");
    TEXT_NODE* text = Text("t", u"abcdef");
    Run("TextAppearanceInit('S', 'empty', 0, 2) TextAppearanceStart('S', 'empty', 0) "
        "TextAppearanceInit('S', 't', 1, 2) TextAppearanceStart('S', 't', 0)");
    EXPECT_EQ(empty->Tasks.size(), 0u);
    EXPECT_EQ(text->Tasks.size(), 6u);
    show.Frame(0.5);
    Run("SetText('S', 't', 'xy') SetText('S', 'empty', 'new')");
    show.Frame(0.5);
    Run("TextAppearanceInit('S', 't', 0, 1) TextAppearanceStart('S', 't', 0)");
    show.Frame(0.5);
    Run("TextAppearanceStop('S', 't')");
    show.Frame(3.0);
    EXPECT_FALSE(text->IsAppearanceRunning());
    EXPECT_TRUE(text->Tasks.empty());
    EXPECT_EQ(text->GetText(), u"xy");
    EXPECT_EQ(empty->GetText(), u"new");
}

// Tasks dropped from the item's list (cancelled while they wait, cleared by a freeze, removed by
// a stop) leave the glyph records with it: a thousand starts and drops leave the records empty, and
// the start after them animates the glyphs frame by frame as it does after a single start and drop.
TEST_F(TextFunctions, DroppedAppearanceTasksLeaveTheGlyphRecords)
{
    struct CASE {
        const char* name;
        const char* drop;
        const char* delay; // of each start
        size_t left;       // tasks the item holds after the loop: a first glyph fading in at once
    };
    const CASE cases[] = {
        {"cancelled", "CancelDelayedActions('S', item)", "1", 0},
        {"cancelled with the first glyph running", "CancelDelayedActions('S', item)", "0", 1},
        {"frozen", "Freeze('S', item) Unfreeze('S', item)", "1", 0},
        {"stopped", "TextAppearanceStop('S', item)", "1", 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string looped = std::string("looped ") + c.name, once = std::string("once ") + c.name;
        TEXT_NODE* const texts[] = {Text(looped, u"ab cd"), Text(once, u"ab cd")};
        Run(std::string("function StartAndDrop(item, times) for i = 1, times do "
                        "TextAppearanceStart('S', item, ") +
            c.delay + ") " + c.drop + " end end");
        Run("TextAppearanceInit('S', '" + looped + "', 0, 2) TextAppearanceInit('S', '" + once + "', 0, 2) " +
            "StartAndDrop('" + looped + "', 1000) StartAndDrop('" + once + "', 1)");
        for (TEXT_NODE* text : texts) {
            EXPECT_EQ(text->Tasks.size(), c.left);
            ASSERT_EQ(text->AppearanceGlyphs.size(), 4u);
            size_t named = 0;
            for (const GAME::APPEARANCE_GLYPH& glyph : text->AppearanceGlyphs)
                named += glyph.Tasks.size();
            EXPECT_EQ(named, c.left);
        }
        if (c.left > 0)
            continue;

        Run("TextAppearanceStart('S', '" + looped + "', 1) TextAppearanceStart('S', '" + once + "', 1)");
        for (const GAME::APPEARANCE_GLYPH& glyph : texts[0]->AppearanceGlyphs)
            EXPECT_EQ(glyph.Tasks.size(), 1u);
        bool partlyShown = false;
        for (int frame = 0; frame < 28; ++frame) {
            show.Frame(0.125);
            const std::vector<int> shown = FONT_TESTS::GlyphQuadAlphas(*texts[0]);
            EXPECT_EQ(shown, FONT_TESTS::GlyphQuadAlphas(*texts[1])) << frame;
            EXPECT_EQ(Alphas(*texts[0]), Alphas(*texts[1])) << frame;
            partlyShown |= std::any_of(shown.begin(), shown.end(), [](int alpha) { return alpha > 0 && alpha < 255; });
        }
        EXPECT_TRUE(partlyShown);
        EXPECT_EQ(FONT_TESTS::GlyphQuadAlphas(*texts[0]), (std::vector<int>{255, 255, 255, 255}));
    }
}

TEST_F(TextFunctions, NumberValuesAnimateOnTheClock)
{
    auto* number = Keep(new GAME::NUMBER_NODE("n", kFamily, kStyle, false, false, 20.0f, 0.0f, 0.0f, GAME::HALIGN_LEFT,
                                              GAME::VALIGN_TOP, kWhite, 0.0f, 0.0f, &show.script.app, false, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, 0),
                        "n");
    Run("SetNumberValue('S', 'n', 100, 2, 1)");
    show.Frame(1.0);
    EXPECT_EQ(number->Value, 0.0f) << "after the delay only";
    show.Frame(1.0);
    EXPECT_FLOAT_EQ(number->Value, 50.0f) << "half way, smoothstep";
    show.Frame(1.0);
    EXPECT_EQ(number->Value, 100.0f);
    EXPECT_EQ(number->GetText(), u"100");
}

TEST_F(TextFunctions, NumberVariablesAndTheAppearanceDelay)
{
    Run("CreateNumberVar('v', 1.5) CreateNumberVar('v', 9) a = GetNumberVar('v') "
        "SetNumberVar('w', 3) b = GetNumberVar('w') "
        "SetNumberVar('v', 0.1) c = GetNumberVar('v') DeleteNumberVar('v') d = GetNumberVar('v')");
    EXPECT_EQ(show.script.Number("a"), 1.5) << "creating again keeps the value";
    EXPECT_EQ(show.script.Number("b"), 0.0);
    EXPECT_EQ(show.Manager().Values.AllNumberVars().count("w"), 0u) << "set and get create nothing";
    EXPECT_EQ(show.script.Number("c"), double(0.1f));
    EXPECT_EQ(show.script.Number("d"), 0.0);
    EXPECT_TRUE(show.Manager().Values.AllNumberVars().empty());

    Run("SetAppearanceDelay('S', 0.1) e = GetAppearanceDelay('S')");
    EXPECT_EQ(show.script.Number("e"), double(0.1f)) << "a single-precision value";
    EXPECT_EQ(show.Item<GAME::SLIDE_NODE>("SS")->AppearanceDelay, 0.1f);
}

} // namespace
