// The frame clock on a clock the test drives: steps are clamped to 0..0.1 s, fixed stepping
// hands exactly the single-precision frame time on, and a long-running show keeps stepping.

#include <gtest/gtest.h>

#include <vector>

#include "Core/Timer.h"
#include "GameLIB/GameApplication.h"
#include "support/FakeTimerClock.h"

namespace {

constexpr double kCyclesPerSecond = 3.0e9;

class STEP_RECORDER : public GAME::GAME_APPLICATION {
public:
    void FrameHook(double step, double time) override
    {
        Steps.push_back(step);
        Times.push_back(time);
    }
    std::vector<double> Steps;
    std::vector<double> Times;
};

// An application whose clock is a 3 GHz time-stamp counter the test advances.
class GameClock : public testing::Test {
protected:
    void SetUp() override
    {
        timer.Init(true);
        // Past the first second the counter's rate is measured once and for all.
        Advance(1.5);
        ASSERT_DOUBLE_EQ(timer.Frequency(), kCyclesPerSecond);
        application.SetFrameTimer(&timer);
        application.ResetClock();
    }

    void Advance(double seconds)
    {
        clock.cycles += uint64_t(seconds * kCyclesPerSecond);
        clock.milliseconds += uint32_t(seconds * 1000.0);
    }

    // Advances the clock, runs one frame and returns the step handed to FrameHook.
    double FrameAfter(double seconds)
    {
        Advance(seconds);
        application.Frame();
        return application.Steps.back();
    }

    TESTS::FAKE_TIMER_CLOCK clock;
    CORE::FRAME_TIMER timer{clock};
    STEP_RECORDER application;
};

TEST_F(GameClock, StepsAreClampedBetweenZeroAndATenthOfASecond)
{
    EXPECT_EQ(FrameAfter(0.02), double(float(0.02)));
    EXPECT_EQ(FrameAfter(2.0), double(0.1f)); // a stall
    EXPECT_EQ(FrameAfter(0.1), double(0.1f));

    const double before = application.dAnimationTime;
    clock.cycles -= uint64_t(5 * kCyclesPerSecond); // the counter runs backwards
    application.Frame();
    EXPECT_EQ(application.Steps.back(), 0.0);
    EXPECT_EQ(application.dAnimationTime, before);
    EXPECT_EQ(FrameAfter(0.05), double(float(0.05))); // and steps on from its new reading
    EXPECT_EQ(application.Times.back(), application.dAnimationTime);
}

TEST_F(GameClock, FixedSteppingHandsOnTheFrameTimeInSinglePrecision)
{
    application.SetFixedFPSEnable(true);
    application.SetFixedFrameTime(0.04);
    double expected = 0.0;
    for (double elapsed : {0.0, 0.001, 0.5, 3.0}) {
        EXPECT_EQ(FrameAfter(elapsed), double(0.04f)) << elapsed;
        expected += double(0.04f);
        EXPECT_EQ(application.dAnimationTime, expected);
    }
}

TEST_F(GameClock, SpeedScalesTheRealTimeStep)
{
    application.fSpeed = 0.5f;
    EXPECT_EQ(FrameAfter(0.08), double(float(0.04)));
}

// 40 days at 3 GHz: ticks x 1000 no longer fits in 64 bits; the clock must still advance.
TEST_F(GameClock, AShowRunningForFortyDaysStillSteps)
{
    Advance(40.0 * 24 * 3600);
    FrameAfter(0.0);
    EXPECT_NEAR(FrameAfter(0.02), 0.02, 1e-6);
    EXPECT_NEAR(FrameAfter(0.03), 0.03, 1e-6);
}

TEST_F(GameClock, ResetStartsTheClockAgain)
{
    FrameAfter(0.05);
    application.ResetClock();
    EXPECT_EQ(application.dAnimationTime, 0.0);
    EXPECT_EQ(application.dLastClock, 0.0);
    EXPECT_EQ(FrameAfter(0.03), double(float(0.03)));
}

} // namespace
