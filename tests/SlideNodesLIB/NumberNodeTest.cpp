// The number item: its formats, and the text following a value task on a stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/Strings.h"
#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"

namespace FONT_TESTS {
namespace {

using GAME::NUMBER_NODE;

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

// Whole numbers are truncated toward zero; decimals are rounded, clamped to 0 to 20; NaN shows
// as 0 and whole numbers beyond 32 bits as the nearest end.
TEST(NumberFormat, FormatsByTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        int32_t decimals;
        const char* expected;
    } cases[] = {
        {2.9f, 0, "2"},
        {-2.9f, 0, "-2"},
        {3.14159f, 2, "3.14"},
        {2.96f, 1, "3.0"},
        {2.9f, -1, "2"},
        {1.5f, 50, "1.50000000000000000000"},
        {1.5f, 20, "1.50000000000000000000"},
        {1.5f, 10, "1.5000000000"},
        {nan, 0, "0"},
        {nan, 2, "0.00"},
        {1e20f, 0, "2147483647"},
        {-1e20f, 0, "-2147483648"},
        {1e20f, 2, "100000002004087734272.00"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(STRING::ToNarrow(NUMBER_NODE::FormatNumber(test.value, test.decimals)), test.expected)
            << test.value << " with " << test.decimals;
}

class NumberNodeTest : public TextItemTest {
protected:
    NUMBER_NODE* Number(float value, float interval, int32_t decimals)
    {
        return Keep(new NUMBER_NODE("n", "DejaVu Sans", "Book", false, false, 20.0f, 0.0f, 0.0f, GAME::HALIGN_LEFT,
                                    GAME::VALIGN_TOP, kWhite, 0.0f, 0.0f, App.get(), false, 0.0f, 0.0f, 0.0f, value,
                                    interval, decimals));
    }

    // The text after each of `frames` frames of `step` seconds.
    std::vector<std::u16string> Frames(NUMBER_NODE* number, int frames, double step)
    {
        std::vector<std::u16string> texts;
        for (int frame = 0; frame < frames; ++frame) {
            App->UpdateFrame({number}, step);
            texts.push_back(number->GetText());
        }
        return texts;
    }

    // The frames (1-based) whose text differs from the one before.
    static std::vector<int> Changes(const std::u16string& first, const std::vector<std::u16string>& texts)
    {
        std::vector<int> changed;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] != (i == 0 ? first : texts[i - 1]))
                changed.push_back(int(i + 1));
        return changed;
    }
};

// The number stands directly between prefix and suffix; a number made without them shows nothing
// until its value first changes. A copy takes value, affixes, interval and decimals.
TEST_F(NumberNodeTest, AffixesAndFirstText)
{
    NUMBER_NODE* number = Number(3.14159f, 0.0f, 2);
    EXPECT_EQ(number->Type, GAME::NODE_TYPE_NUMBER);
    EXPECT_FALSE(number->TextLayout.bMultiLine);
    number->SetAffixes(u"[", u"]");
    EXPECT_EQ(number->GetText(), u"[3.14]");

    REF_PTR<GAME::NODE> blank;
    number->CreateInstance(blank);
    auto* copy = dynamic_cast<NUMBER_NODE*>(blank.get());
    ASSERT_NE(copy, nullptr);
    copy->CopyFrom(number, nullptr, "copy", "s");
    EXPECT_EQ(copy->GetText(), u"[3.14]");
    EXPECT_EQ(copy->Decimals, 2);
    EXPECT_EQ(copy->Suffix, u"]");
    copy->ReleaseResources();

    NUMBER_NODE* bare = Number(0.0f, 0.0f, 0);
    bare->MoveCursorToEnd();
    Frames(bare, 2, 0.1);
    EXPECT_EQ(bare->GetText(), u"");
    bare->SetNumberValue(5.0f, 0.0f, 0.0f);
    Frames(bare, 1, 0.1);
    EXPECT_EQ(bare->GetText(), u"5");
}

// Interval 0: the text follows every frame in which the value changed and ends at the target.
TEST_F(NumberNodeTest, TextFollowsEveryChangeWithoutInterval)
{
    NUMBER_NODE* number = Number(0.0f, 0.0f, 2);
    number->SetAffixes(u"", u"");
    number->SetNumberValue(100.0f, 2.0f, 0.0f);
    const std::vector<std::u16string> texts = Frames(number, 24, 0.1);
    std::vector<int> expected;
    for (int frame = 1; frame <= 20; ++frame)
        expected.push_back(frame);
    EXPECT_EQ(Changes(u"0.00", texts), expected);
    EXPECT_EQ(texts.back(), u"100.00");
}

// Interval 0.5 with 0.25-second frames: every second frame while the task runs, and the final
// value in the update in which the task finished.
TEST_F(NumberNodeTest, TextFollowsTheIntervalWhileTheTaskRuns)
{
    NUMBER_NODE* number = Number(0.0f, 0.5f, 2);
    number->SetAffixes(u"", u"");
    number->SetNumberValue(100.0f, 2.0f, 0.0f);
    const std::vector<std::u16string> texts = Frames(number, 10, 0.25);
    EXPECT_EQ(Changes(u"0.00", texts), (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(texts[7], u"100.00");
    EXPECT_FALSE(number->HeldValueTask);

    // A delayed task changes nothing while it waits.
    number->SetNumberValue(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Changes(u"100.00", Frames(number, 3, 0.25)), std::vector<int>{});
}

// A second target while the first runs: the value goes on from where it stands.
TEST_F(NumberNodeTest, NewTargetContinuesFromTheCurrentValue)
{
    NUMBER_NODE* number = Number(0.0f, 0.0f, 0);
    number->SetNumberValue(100.0f, 2.0f, 0.0f);
    Frames(number, 10, 0.1);
    const float halfway = number->Value;
    ASSERT_GT(halfway, 30.0f);
    number->SetNumberValue(0.0f, 1.0f, 0.0f);
    Frames(number, 1, 0.1);
    EXPECT_LT(number->Value, halfway);
    EXPECT_GT(number->Value, halfway * 0.9f);
    Frames(number, 10, 0.1);
    EXPECT_EQ(number->GetText(), u"0");
}

// The digits, signs and separators are in the atlas from the start: counting through them never
// makes the font rebuild it.
TEST_F(NumberNodeTest, DigitsNeverRebuildTheAtlas)
{
    NUMBER_NODE* number = Number(0.0f, 0.0f, 3);
    bool rebuilt = false;
    GAME::FONT* font = number->GetFont();
    font->AddUser(&rebuilt);
    for (const float value : {-1234.5f, 567.891f, 90.0f, -0.001f}) {
        number->SetNumberValue(value, 0.0f, 0.0f);
        Frames(number, 1, 0.1);
    }
    number->Decimals = 0;
    number->SetNumberValue(-9876543.0f, 0.0f, 0.0f);
    Frames(number, 1, 0.1);
    EXPECT_EQ(number->GetText(), u"-9876543");
    EXPECT_FALSE(rebuilt);
    font->RemoveUser(&rebuilt);
}

} // namespace
} // namespace FONT_TESTS
