// The timeline item: its calendar and tick counts, zoom and its anchor, dragging and its clamp,
// the update function, refused spans, and its bar and ticks drawn for real through the headless
// renderer (also after a drag, and in the pick pass).

#include <gtest/gtest.h>

#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "UnlockableRenderer.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::TIMELINE_NODE;
using GEOMETRY::V3;
using Log = std::vector<std::string>;

constexpr int32_t SIZE = 256; // the base bar is 0.1 high: 3 pixels
constexpr uint32_t WHITE = 0xFFFFFFFFu;

class TimelineNodeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartRenderer(SIZE, SIZE)); }
    void TearDown() override { TIMELINE_NODE::EndDrag(); }
    TIMELINE_NODE* Timeline(int32_t first, int32_t last, float width = 4.0f, float height = 2.0f)
    {
        REF_PTR<TIMELINE_NODE> timeline = app.Make<TIMELINE_NODE>("tl", width, height, first, last);
        timeline->ItemId = 7;
        return timeline.get();
    }

    TESTS::NODE_TEST_APP app;
};

TEST(TimelineCalendar, MonthsHaveTheirDaysAndLeapYearsFollowTheGregorianRule)
{
    const uint32_t days[13] = {30, 31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (uint32_t month = 0; month <= 12; ++month) {
        if (month != 2) {
            EXPECT_EQ(TIMELINE_NODE::DaysInMonth(month, 2001), days[month]) << month;
        }
    }
    struct CASE {
        int32_t Year;
        uint32_t February;
    };
    for (const CASE& c : {CASE{2000, 29}, CASE{1900, 28}, CASE{2004, 29}, CASE{2001, 28}, CASE{-4, 29}, CASE{-1, 28}})
        EXPECT_EQ(TIMELINE_NODE::DaysInMonth(2, c.Year), c.February) << c.Year;
}

TEST_F(TimelineNodeTest, ASpanHasTwelveTicksAYearAndADayTickForEveryDayButTheFirst)
{
    struct CASE {
        int32_t First, Last;
        uint64_t YearMonth, Days;
    };
    for (const CASE& c : {CASE{2000, 2001, 13, 354}, CASE{1900, 1901, 13, 353}, CASE{1999, 2003, 49, 353 * 3 + 354}}) {
        TIMELINE_NODE* timeline = Timeline(c.First, c.Last);
        uint64_t yearMonth = 0, days = 0;
        EXPECT_TRUE(timeline->CountDivisions(yearMonth, days));
        EXPECT_EQ(yearMonth, c.YearMonth) << c.First;
        EXPECT_EQ(days, c.Days) << c.First;
        EXPECT_EQ(timeline->GetYearMonthTicks().size(), c.YearMonth);
        EXPECT_EQ(timeline->GetDayTicks().size(), c.Days);
    }
    // Months are twelfths of the year; the first tick of a month is its month tick.
    TIMELINE_NODE* timeline = Timeline(2000, 2001, 12.0f);
    const std::vector<GAME::TIMELINE_TICK>& ticks = timeline->GetYearMonthTicks();
    EXPECT_FLOAT_EQ(ticks[1].x, -5.0f);
    EXPECT_FLOAT_EQ(ticks[12].x, 6.0f);
    EXPECT_FLOAT_EQ(ticks[0].top, 4.0f - 1.0f);
    EXPECT_FLOAT_EQ(timeline->GetDayTicks()[0].x, -6.0f + 1.0f / 31);
    EXPECT_FLOAT_EQ(ticks[1].top, 2.0f - 1.0f);
}

TEST_F(TimelineNodeTest, SpansThatAreEmptyReversedOrTooLongAreRefused)
{
    struct CASE {
        int32_t First, Last;
        bool Refused;
    };
    for (const CASE& c : {CASE{2000, 2000, true}, CASE{2001, 2000, true}, CASE{0, 5001, true},
                          CASE{-2147483647 - 1, 2147483647, true}, CASE{0, 5000, false}}) {
        TESTS::LOG_CAPTURE log;
        TIMELINE_NODE* timeline = Timeline(c.First, c.Last);
        EXPECT_EQ(timeline->GetYearMonthTicks().empty(), c.Refused) << c.First << ".." << c.Last;
        EXPECT_EQ(timeline->GetVertexBuffer() == nullptr, c.Refused);
        EXPECT_EQ(log.Count("no span of 1 to 5000 years; it shows nothing\n"), c.Refused ? 1u : 0u);
        if (c.Refused) {
            EXPECT_EQ(timeline->DateToScaleX(c.First, 6, 1), 0.0f);
        }
        timeline->ReleaseResources();
    }
}

TEST_F(TimelineNodeTest, DatesMapToTheMiddleOfTheirDayCell)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2002, 24.0f);
    const float day = 1.0f / 31; // a month is 1 wide
    EXPECT_FLOAT_EQ(timeline->DateToScaleX(2000, 1, 1), -12.0f + day / 2);
    EXPECT_EQ(timeline->DateToScaleX(2000, 0, 1), timeline->DateToScaleX(2000, 1, 1));
    EXPECT_EQ(timeline->DateToScaleX(2000, 13, 1), timeline->DateToScaleX(2000, 12, 1));
    EXPECT_FLOAT_EQ(timeline->DateToScaleX(2000, 1, 0), -12.0f - day / 2);
    EXPECT_FLOAT_EQ(timeline->DateToScaleX(2001, 2, 1), 1.0f + 0.5f / 28);
    EXPECT_FLOAT_EQ(timeline->DateToScaleX(2003, 1, 1), 24.0f + day / 2); // extrapolated
}

// The zoom never drops below 1; a change below 1e-5 neither rebuilds nor calls the update
// function; day ticks join at the show-days zoom exactly.
TEST_F(TimelineNodeTest, TheZoomStaysAtLeastOneAndShowsDaysFromItsThreshold)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2001);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    timeline->SetScaleCoef(0.5f);
    EXPECT_EQ(timeline->GetScaleCoef(), 1.0f);
    EXPECT_TRUE(app.Scripts.Log().empty());
    timeline->SetScaleCoef(1.999f);
    EXPECT_EQ(timeline->GetTriangleCount(), 2u * (1 + 13));
    timeline->SetScaleCoef(1.999004f);
    EXPECT_EQ(app.Scripts.Log(), Log{"s.OnUpdate 17 7"});
    timeline->SetScaleCoef(2.0f);
    EXPECT_EQ(timeline->GetTriangleCount(), 2u * (1 + 13 + 366 - 12));
    EXPECT_EQ(app.Scripts.Log().size(), 2u);
}

// Zooming keeps the right end of the band in place: from 1 to 2 the offset becomes -width/2.
TEST_F(TimelineNodeTest, ZoomingIsAnchoredAtTheRightEnd)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2010, 4.0f);
    EXPECT_EQ(timeline->GetOffsetX(), 0.0f);
    timeline->SetScaleCoef(2.0f);
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), -2.0f);
    EXPECT_FLOAT_EQ(2.0f * timeline->GetYearMonthTicks().back().x + timeline->GetOffsetX(), 2.0f);
    EXPECT_FLOAT_EQ(timeline->DateToScaleX(2010, 1, 1), 2.0f + 1.0f / 30 / 31);
}

// A press on the band starts the drag; moves scroll it by the mouse-move coefficient until the
// scroll runs into an end, which clamps it and ends the drag. Each rebuild calls the update
// function with the item ID.
TEST_F(TimelineNodeTest, DraggingScrollsUntilAnEndClampsAndEndsIt)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2010, 4.0f, 1.0f);
    timeline->SetScaleCoef(2.0f);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    app.UpdateFrame({timeline});
    bool handled = false;
    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    ASSERT_TRUE(TIMELINE_NODE::IsDragActive());

    timeline->OnMouseMove(0, 0.05f, 0.0f, handled);
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), -1.5f);
    EXPECT_TRUE(TIMELINE_NODE::IsDragActive());
    timeline->OnMouseMove(0, 0.3f, 0.0f, handled); // +2.5: the first tick 1 inside the left end
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), 1.0f);
    EXPECT_TRUE(TIMELINE_NODE::IsDragActive());
    timeline->OnMouseMove(0, 0.45f, 0.0f, handled); // +1.5 more: past it
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), 2.0f);
    EXPECT_FALSE(TIMELINE_NODE::IsDragActive());
    timeline->OnMouseMove(0, 0.0f, 0.0f, handled);
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), 2.0f);
    EXPECT_EQ(app.Scripts.Log(), Log(3, "s.OnUpdate 17 7"));

    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    timeline->OnMouseMove(0, -0.45f, 0.0f, handled); // -4.5: past the right end
    EXPECT_FLOAT_EQ(timeline->GetOffsetX(), -2.0f);
    EXPECT_FALSE(TIMELINE_NODE::IsDragActive());

    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    timeline->OnMouseMove(0, 0.0f, 0.9f, handled); // off the band
    EXPECT_FALSE(TIMELINE_NODE::IsDragActive());
    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    timeline->OnMouseUp(0, 0.0f, 0.0f, handled);
    EXPECT_FALSE(TIMELINE_NODE::IsDragActive());
}

// An update function that zooms (as a zooming script does) calls itself no more.
TEST_F(TimelineNodeTest, ARebuildFromTheUpdateFunctionDoesNotCallItAgain)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2010);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    float next = 2.0f;
    app.Scripts.SetBody("s", "OnUpdate", [&] { timeline->SetScaleCoef(next += 1.0f); });
    timeline->SetScaleCoef(2.0f);
    EXPECT_EQ(app.Scripts.Log().size(), 1u);
    EXPECT_EQ(timeline->GetScaleCoef(), 3.0f);
    timeline->SetScaleCoef(1.0f);
    EXPECT_EQ(app.Scripts.Log().size(), 2u);
}

// An update function that deletes the timeline in the middle of a drag move: the move ends on
// the released item, which draws nothing more.
TEST_F(TimelineNodeTest, AnUpdateFunctionMayDeleteTheTimelineItIsCalledFor)
{
    REF_PTR<TIMELINE_NODE> timeline(Timeline(2000, 2010, 4.0f, 1.0f));
    timeline->SetScaleCoef(2.0f);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    app.Scripts.SetBody("s", "OnUpdate", [&] { timeline->ReleaseResources(); });
    app.UpdateFrame({timeline.get()});
    bool handled = false;
    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    timeline->OnMouseMove(0, 0.05f, 0.0f, handled);
    EXPECT_EQ(timeline->GetVertexBuffer(), nullptr);
    app.UpdateFrame({timeline.get()});
    EXPECT_FALSE(timeline->bReadyToDraw);
}

TEST_F(TimelineNodeTest, AnEqualDivisionChangesNothingAndAnotherLaysTheTicksOutAgain)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2001);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    timeline->SetDivisionMonth(0.01f, 2.000001f, FRGBA(0, 0, 0, 1));
    EXPECT_TRUE(app.Scripts.Log().empty());
    timeline->SetDivisionMonth(0.02f, 3.0f, FRGBA(1, 0, 0, 1));
    EXPECT_EQ(app.Scripts.Log().size(), 1u);
    const GAME::TIMELINE_TICK& month = timeline->GetYearMonthTicks()[1];
    EXPECT_EQ(month.width, 0.02f);
    EXPECT_EQ(month.top, 3.0f - 1.0f);
    EXPECT_EQ(month.color, 0xFFFF0000u);
}

// Over a white clear colour: the black base bar along the lower edge, thick year ticks at both
// ends, nothing between the month ticks; the bar and ticks in the pick pass.
TEST_F(TimelineNodeTest, TheBarAndTicksAreDrawnAndPicked)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2001, 4.0f, 2.0f);
    timeline->SetDivisionYear(0.3f, 1.5f, FRGBA(0, 0, 1, 1));
    timeline->bPolygonSelection = true;
    timeline->SetPressAction("s", "OnPress");
    const TESTS::PIXELS pixels = app.DrawFrame({timeline}, 0.0, WHITE);
    EXPECT_EQ(app.RgbAt(pixels, V3(0.15f, 0, -0.96f)), 0u);       // bar
    EXPECT_EQ(app.RgbAt(pixels, V3(0.15f, 0, -0.8f)), 0xFFFFFFu); // above the bar
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.95f, 0, 0.3f)), 0x0000FFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(1.95f, 0, 0.3f)), 0x0000FFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(1.95f, 0, 0.7f)), 0xFFFFFFu); // above the year tick
    EXPECT_EQ(app.RgbAt(pixels, V3(0.15f, 0, 0.3f)), 0xFFFFFFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(2.3f, 0, 0.0f)), 0xFFFFFFu);

    const TESTS::PIXELS picked = app.PickFrame({timeline});
    int32_t x = 0, y = 0;
    app.ScreenPoint(V3(0.15f, 0, -0.96f), x, y);
    EXPECT_EQ(picked.At(x, y), timeline->PickId);
    app.ScreenPoint(V3(1.95f, 0, 0.3f), x, y);
    EXPECT_EQ(picked.At(x, y), timeline->PickId);
    app.ScreenPoint(V3(0.15f, 0, 0.3f), x, y);
    EXPECT_EQ(picked.At(x, y), 0u);
}

// After a drag the ticks stand where the scroll puts them and the base bar stays.
TEST_F(TimelineNodeTest, ADraggedTimelineShowsItsTicksScrolledAndItsBarInPlace)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2001, 4.0f, 2.0f);
    timeline->SetDivisionYear(0.3f, 1.5f, FRGBA(0, 0, 1, 1));
    timeline->SetScaleCoef(2.0f); // year ticks at -6 and 2
    app.UpdateFrame({timeline});
    bool handled = false;
    timeline->OnMouseDown(0, 0.0f, 0.0f, handled);
    timeline->OnMouseMove(0, 0.05f, 0.0f, handled); // +0.5
    ASSERT_FLOAT_EQ(timeline->GetOffsetX(), -1.5f);
    const TESTS::PIXELS pixels = app.DrawFrame({timeline}, 0.0, WHITE);
    EXPECT_EQ(app.RgbAt(pixels, V3(2.5f, 0, 0.3f)), 0x0000FFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(2.0f, 0, 0.3f)), 0xFFFFFFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(-1.9f, 0, -0.96f)), 0u);
    EXPECT_EQ(app.RgbAt(pixels, V3(2.25f, 0, -0.96f)), 0xFFFFFFu);
}

// Device resets (each window resize is one) give the buffer back its ticks without a rebuild.
TEST_F(TimelineNodeTest, TheTicksSurviveADeviceReset)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2001, 4.0f, 2.0f);
    timeline->SetDivisionYear(0.3f, 1.5f, FRGBA(0, 0, 1, 1));
    app.DrawFrame({timeline}, 0.0, WHITE);
    app.Renderer->D9()->Resize(0, 0, SIZE, SIZE / 2);
    app.Renderer->D9()->Resize(0, 0, SIZE, SIZE);
    const TESTS::PIXELS pixels = app.DrawFrame({timeline}, 0.0, WHITE);
    EXPECT_EQ(app.RgbAt(pixels, V3(1.95f, 0, 0.3f)), 0x0000FFu);
    EXPECT_EQ(app.RgbAt(pixels, V3(0.15f, 0, -0.96f)), 0u);
}

TEST_F(TimelineNodeTest, ACopyTakesTheLayoutAndCallsItsUpdateFunction)
{
    TIMELINE_NODE* timeline = Timeline(2000, 2003);
    timeline->SetScaleCoef(3.0f);
    timeline->SetUpdateTimelineFunc("s", "OnUpdate");
    REF_PTR<GAME::NODE> made;
    timeline->CreateInstance(made);
    TIMELINE_NODE* copy = app.Keep(static_cast<TIMELINE_NODE*>(made.get())).get();
    EXPECT_EQ(copy->GetVertexBuffer(), nullptr);
    copy->CopyFrom(timeline, nullptr, "copy", "s");
    EXPECT_EQ(copy->GetScaleCoef(), 3.0f);
    EXPECT_EQ(copy->GetOffsetX(), timeline->GetOffsetX());
    EXPECT_EQ(copy->GetTriangleCount(), timeline->GetTriangleCount());
    EXPECT_NE(copy->GetVertexBuffer(), nullptr);
    EXPECT_EQ(app.Scripts.Log(), Log{"s.OnUpdate 17 7"});
}

TEST(TimelineNodeFailures, ABufferThatCannotBeLockedIsFatal)
{
    TESTS::UNLOCKABLE_APP app;
    EXPECT_EQ(TESTS::ExpectFatal([&] { app.Make<TIMELINE_NODE>("tl", 1.0f, 1.0f, 2000, 2001); }), "RenderedVB");
}

} // namespace
