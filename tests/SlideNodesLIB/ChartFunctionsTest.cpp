// The chart, timeline and line functions, run as Lua text on a started headless show: the pie
// chart's picture, the timeline's zoom, dates and update function, a line following its sources
// on screen, and every name on a missing item or an item of another class.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Geometry/Color.h"
#include "Render/RenderTexture.h"
#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "support/LogCapture.h"

namespace {

using GEOMETRY::V3;

const char* const slideScript = R"(
function CreateSlide(name) end
function OnUpdate() updates = (updates or 0) + 1 end
function Zoom() zooms = (zooms or 0) + 1; SetScaleCoef('S', 't', GetScaleCoef('S', 't') + 1) end
)";

class ChartFunctions : public testing::Test {
protected:
    ChartFunctions() : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", slideScript}}) {}

    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    double Number(const char* name) { return show.script.Number(name); }
    // The pie chart's picture, row by row.
    std::vector<uint32_t> Picture(const std::string& key)
    {
        RENDER::TEXTURE2D* texture = dynamic_cast<GAME::PIECHART_NODE&>(*show.Item(key)).GetChart().GetTexture();
        const auto* texels = static_cast<const uint32_t*>(texture->Lock(0));
        std::vector<uint32_t> picture(texels, texels + GAME::PIECHART_CANVAS::PIXEL_COUNT);
        texture->Unlock(0);
        return picture;
    }
    // The picture's pixel `degrees` around its centre, 200 pixels out.
    static uint32_t AtAngle(const std::vector<uint32_t>& picture, double degrees)
    {
        const double a = degrees * 3.14159265358979323846 / 180;
        const int x = 256 + static_cast<int>(200 * std::cos(a)), y = 256 + static_cast<int>(200 * std::sin(a));
        return picture[static_cast<size_t>(y) * 512 + x];
    }

    TESTS::SCRIPT_SHOW show;
};

// Every name, on an item that does not exist and on an item of another class: getters give one 0,
// the rest nothing, and neither registry changes.
TEST_F(ChartFunctions, MissingItemsAndOtherClassesGiveTheirDefaults)
{
    Run("CreateDummy('S', 'd') CreatePiechart('S', 'pie', '') CreateTimeline('S', 't', 100, 10, 2000, 2010)");
    const std::pair<const char*, int> calls[] = {
        {"AddPie(S, I, 50, 255, 0, 0)", 0},
        {"BuildPiechart(S, I)", 0},
        {"ClearPiechart(S, I)", 0},
        {"SetScaleCoef(S, I, 2)", 0},
        {"GetScaleCoef(S, I)", 1},
        {"DateToScaleX(S, I, 2004, 3, 15)", 1},
        {"SetDivisionYear(S, I, 1, 1, 0, 0, 0, 0)", 0},
        {"SetDivisionMonth(S, I, 1, 1, 0, 0, 0, 0)", 0},
        {"SetDivisionDay(S, I, 1, 1, 0, 0, 0, 0)", 0},
        {"SetShowDaysScaleCoef(S, I, 5)", 0},
        {"SetUpdateTimelineFunc(S, I, 'OnUpdate')", 0},
        {"AddLinePointSource(S, I, 'd')", 0},
        {"AddLinePoint(S, I, 'd')", 0},
    };
    const size_t items = show.Manager().Registries.Items().size(),
                 offScreen = show.Manager().Registries.OffScreenItems().size();
    for (const char* item : {"'missing'", "'d'"}) {
        for (const auto& [call, results] : calls) {
            SCOPED_TRACE(std::string(call) + " on " + item);
            Run(std::string("S, I = 'S', ") + item + " n = select('#', " + call + ") v = " + call + " zero = v == 0");
            EXPECT_EQ(Number("n"), results);
            if (results == 1) {
                EXPECT_TRUE(show.script.Boolean("zero"));
            }
        }
    }
    EXPECT_EQ(show.Manager().Registries.Items().size(), items);
    EXPECT_EQ(show.Manager().Registries.OffScreenItems().size(), offScreen);
    EXPECT_EQ(show.Item("Smissing"), nullptr);
    // The pie and the timeline were not touched by the calls on the dummy.
    EXPECT_TRUE(dynamic_cast<GAME::PIECHART_NODE&>(*show.Item("Spie")).GetChart().GetSlices().empty());
    EXPECT_EQ(dynamic_cast<GAME::TIMELINE_NODE&>(*show.Item("St")).GetScaleCoef(), 1.0f);
}

// Slices of 50, 30 and 40: the last is stored as 20 and the sectors 0-180, 180-288 and 288-360
// degrees take their colours; channels are divided by 255 unclamped and only clamped when packed.
TEST_F(ChartFunctions, SlicesFillTheirSectorsAndClearingEmptiesThePicture)
{
    // The item named by a number, a percent given as a numeric string.
    Run("CreatePiechart('S', 12, 'models\\\\none.slim') AddPie('S', '12', '50', 255, 0, 0) "
        "AddPie('S', 12, 30, 0, 128, 0) AddPie('S', 12, 40, 510, 0, 255) BuildPiechart('S', 12)");
    const auto& pie = dynamic_cast<GAME::PIECHART_NODE&>(*show.Item("S12"));
    const auto& slices = pie.GetChart().GetSlices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].Percent, 50.0f);
    EXPECT_EQ(slices[2].Percent, 20.0f);
    EXPECT_EQ(slices[1].g, 128.0f / 255.0f);
    EXPECT_EQ(slices[2].r, 2.0f);
    const std::vector<uint32_t> picture = Picture("S12");
    EXPECT_EQ(AtAngle(picture, 90), 0xFFFF0000u);
    EXPECT_EQ(AtAngle(picture, 234), PackColorARGB(FRGBA(0, 128 / 255.0f, 0, 1)));
    EXPECT_EQ(AtAngle(picture, 324), 0xFFFF00FFu);

    Run("ClearPiechart('S', 12) BuildPiechart('S', 12)");
    EXPECT_TRUE(slices.empty());
    for (const double degrees : {90.0, 234.0, 324.0})
        EXPECT_EQ(AtAngle(Picture("S12"), degrees), 0u) << degrees;
}

// A slice whose end is not a number is skipped with a log line instead of looping for ever.
TEST_F(ChartFunctions, ASliceWithoutAFiniteEndIsSkipped)
{
    TESTS::LOG_CAPTURE log;
    Run("CreatePiechart('S', 'pie', '') AddPie('S', 'pie', 0/0, 255, 0, 0) AddPie('S', 'pie', 10, 0, 0, 255) "
        "BuildPiechart('S', 'pie')");
    EXPECT_GE(log.Count("piechart: a slice from"), 1u);
}

// On a timeline 100 wide from 2000 to 2010, unzoomed: the middle of a day, months clamped, days
// not, leap years by the Gregorian rule, and years far outside the span without overflow.
TEST_F(ChartFunctions, DatesBecomeTheMiddleOfTheirDay)
{
    Run("CreateTimeline('S', 't', 100, 10, 2000, 2010)");
    const auto x = [&](const std::string& date) {
        Run("x = DateToScaleX('S', 't', " + date + ")");
        return Number("x");
    };
    EXPECT_NEAR(x("2004, 3, 15"), -7.9435, 1e-3);
    EXPECT_NEAR(x("'2004', '3', '15'"), -7.9435, 1e-3) << "numeric strings read as numbers";
    EXPECT_NEAR(x("2000, 1, 1"), -49.9866, 1e-3);
    EXPECT_EQ(x("2000, 13, 1"), x("2000, 12, 1"));
    EXPECT_EQ(x("2000, -4, 1"), x("2000, 1, 1"));
    const double month = 10.0 / 12;
    EXPECT_NEAR(x("2000, 2, 2") - x("2000, 2, 1"), month / 29, 1e-4);
    EXPECT_NEAR(x("2100, 2, 2") - x("2100, 2, 1"), month / 28, 1e-4);
    EXPECT_NEAR(x("2001, 1, 33") - x("2001, 1, 32"), month / 31, 1e-4) << "days are not clamped";
    const double far = x("-2147483648, 1, 1");
    EXPECT_TRUE(std::isfinite(far));
    EXPECT_NEAR(far, (-2147483648.0 - 2000) * 10 - 50, 1e6);
}

// The update function runs once per change of the zoom, of a division or of the show-days
// coefficient, before the setter returns; not for equal values, and not again for a rebuild it
// made itself.
TEST_F(ChartFunctions, ZoomAndDivisionsCallTheUpdateFunctionOncePerChange)
{
    Run("CreateTimeline('S', 't', 100, 10, 2000, 2010) SetUpdateTimelineFunc('S', 't', 'OnUpdate') updates = 0");
    const std::pair<const char*, double> steps[] = {
        {"SetScaleCoef('S', 't', 2)", 1},
        {"SetScaleCoef('S', 't', 2)", 1},
        {"SetScaleCoef('S', 't', 0.5) coef = GetScaleCoef('S', 't')", 2},
        {"SetDivisionDay('S', 't', 0.01, 1, 0, 0, 0, 255)", 2},
        {"SetDivisionDay('S', 't', 0.01, 1, 0, 0, 0, 128)", 3},
        {"SetShowDaysScaleCoef('S', 't', 2)", 3},
        {"SetShowDaysScaleCoef('S', 't', 3)", 4},
    };
    for (const auto& [text, updates] : steps) {
        Run(text);
        EXPECT_EQ(Number("updates"), updates) << text;
    }
    EXPECT_EQ(Number("coef"), 1.0);

    Run("SetUpdateTimelineFunc('S', 't', 'Zoom') zooms = 0 SetScaleCoef('S', 't', 2) coef = GetScaleCoef('S', 't')");
    EXPECT_EQ(Number("zooms"), 1);
    EXPECT_EQ(Number("coef"), 3.0) << "the update function's own zoom took effect";
}

// Spans of no year or of billions of years are refused at once: no ticks, every date at 0.
TEST_F(ChartFunctions, RefusedSpansEndAtOnce)
{
    TESTS::LOG_CAPTURE log;
    Run("CreateTimeline('S', 'equal', 100, 10, 2000, 2000) CreateTimeline('S', 'huge', 100, 10, -2000000000, "
        "2000000000) SetScaleCoef('S', 'huge', 4) a = DateToScaleX('S', 'equal', 2000, 1, 1) "
        "b = DateToScaleX('S', 'huge', 0, 1, 1)");
    EXPECT_EQ(Number("a"), 0);
    EXPECT_EQ(Number("b"), 0);
    for (const char* key : {"Sequal", "Shuge"})
        EXPECT_TRUE(dynamic_cast<GAME::TIMELINE_NODE&>(*show.Item(key)).GetYearMonthTicks().empty()) << key;
    EXPECT_EQ(log.Count("are no span of"), 2u);
}

// A line of one source draws nothing; the second source makes it appear between them, and it
// follows a source that moves. A source that does not exist adds no point.
TEST_F(ChartFunctions, ALineAppearsWithItsSecondSourceAndFollowsIt)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateLine('S', 'line', 0.5, 255, 0, 0) Link('S', 'line', 'S') "
        "CreateDummy('S', 'a') Link('S', 'a', 'S') CreateDummy('S', 'b') Link('S', 'b', 'S')");
    show.Item("Sa")->SetPosition(V3(-2, 0, 0));
    show.Item("Sb")->SetPosition(V3(2, 0, 0));
    Run("AddLinePointSource('S', 'line', 'a') AddLinePointSource('S', 'line', 'missing')");
    const auto& line = dynamic_cast<GAME::LINE_NODE&>(*show.Item("Sline"));
    EXPECT_EQ(line.GetPoints().size(), 1u);
    show.Frame();
    EXPECT_EQ(show.RgbAt(V3(0, 0, 0)), 0u);

    Run("AddLinePointSource('S', 'line', 'b')");
    show.Frame();
    EXPECT_EQ(show.RgbAt(V3(0, 0, 0)), 0xFF0000u);
    EXPECT_EQ(show.RgbAt(V3(1.5f, 0, 0)), 0xFF0000u);
    EXPECT_EQ(show.RgbAt(V3(0, 0, 1)), 0u);

    show.Item("Sb")->SetPosition(V3(2, 0, 2));
    show.Frame();
    show.Frame();
    EXPECT_EQ(show.RgbAt(V3(0, 0, 1)), 0xFF0000u);
    EXPECT_EQ(show.RgbAt(V3(1.5f, 0, 0)), 0u);
}

} // namespace
