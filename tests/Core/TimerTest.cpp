/*
 * Checks FRAME_TIMER against a fake clock whose millisecond and cycle counts the tests set by
 * hand. It also checks the process-wide timer, which is set up from the command line. The timer
 * chooses the tick count or the time-stamp counter once, in Init, and logs that choice. It then
 * measures its frequency during the first second and keeps the value fixed afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Core/CpuInfo.h"
#include "Core/Timer.h"
#include "Platform/Win32/System.h"
#include "support/FakeTimerClock.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

TEST(Timer, TickCountFrequencySettlesAt1000)
{
    TESTS::FAKE_TIMER_CLOCK clock;
    CORE::FRAME_TIMER timer(clock);
    timer.Init(false);
    EXPECT_FALSE(timer.UsesTimeStampCounter());
    EXPECT_EQ(timer.Frequency(), 1e9); // not a millisecond yet: unknown
    clock.milliseconds += 10;
    EXPECT_EQ(timer.ReadTicks(), 110u);
    EXPECT_DOUBLE_EQ(timer.Frequency(), 1000.0);
    EXPECT_FALSE(timer.IsFrequencyFixed());
    // By now 1510 ms have passed since Init, beyond one second, so the frequency is fixed.
    clock.milliseconds += 1500;
    EXPECT_DOUBLE_EQ(timer.Frequency(), 1000.0);
    EXPECT_TRUE(timer.IsFrequencyFixed());
}

TEST(Timer, CounterFrequencyChangesDuringTheFirstSecondOnly)
{
    TESTS::FAKE_TIMER_CLOCK clock;
    CORE::FRAME_TIMER timer(clock);
    timer.Init(true);
    timer.Init(false); // the clock is chosen once
    EXPECT_TRUE(timer.UsesTimeStampCounter());
    struct STEP {
        uint32_t milliseconds;
        uint64_t cycles;
        double frequency;
        bool fixed;
    };
    // The trailing comments give the time since Init, so Init read 100 ms and, from the offset
    // added below, 5000 cycles. The frequency is cycles over seconds: 1.5e9 in 0.5 s gives 3.0e9,
    // and 2.8e9 in 0.8 s gives 3.5e9. The 1101 row gives 3.003e9 over 1.001 s, which is 3.0e9.
    // That value then stays, even though 99e9 cycles in 4.9 s would give far more.
    const STEP steps[] = {
        {600, 1500000000, 3.0e9, false},   // 500 ms
        {900, 2800000000, 3.5e9, false},   // 800 ms
        {1100, 3300000000, 3.3e9, false},  // exactly one second: still measuring
        {1101, 3003000000, 3.0e9, true},   // past one second: fixed
        {5000, 99000000000, 3.0e9, true},
    };
    for (const STEP& step : steps) {
        clock.milliseconds = step.milliseconds;
        clock.cycles = 5000 + step.cycles;
        EXPECT_DOUBLE_EQ(timer.Frequency(), step.frequency) << step.milliseconds;
        EXPECT_EQ(timer.IsFrequencyFixed(), step.fixed) << step.milliseconds;
    }
}

TEST(Timer, ClockChoiceIsLogged)
{
    for (bool counter : {true, false}) {
        TESTS::FATAL_CAPTURE freshLog;
        TESTS::LOG_CAPTURE log;
        TESTS::FAKE_TIMER_CLOCK clock;
        // A temporary timer is enough, because only the line Init logs is checked.
        CORE::FRAME_TIMER(clock).Init(counter);
        EXPECT_EQ(log.Text(),
                  counter ? "timer: using RDTSC\n" : "timer: using GetTickCount()\n");
    }
}

TEST(Timer, NoCpuidSwitchChoosesTheTickCount)
{
    CPU_INFO off;
    // With -NOCPUID, DetectCpu returns false and the resulting info reports no time-stamp counter.
    EXPECT_FALSE(DetectCpu({"prog", "-NOCPUID"}, off));
    TESTS::FAKE_TIMER_CLOCK clock;
    CORE::FRAME_TIMER timer(clock);
    timer.Init(HasTimeStampCounter(off));
    EXPECT_FALSE(timer.UsesTimeStampCounter());
#if defined(__x86_64__) || defined(__i386__)
    CPU_INFO on;
    EXPECT_TRUE(DetectCpu({"prog"}, on));
    EXPECT_TRUE(HasTimeStampCounter(on));
#endif
}

// Runs in a child process under the threadsafe death-test style, which re-executes the test
// binary, so the process-wide timer is set up afresh. The child exits with 0 only if the switch
// turned off both the counter and the CPU features, and the measured frequency is within 50 of
// 1000.
TEST(Timer, ProcessTimerHonoursTheCommandLine)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A fresh process, whose start-up information is read from the command line set here.
    EXPECT_EXIT(
        {
            SetCommandLineText("prog -NOCPUID");
            InitTimer();
            const uint32_t start = GetTickCount();
            while (GetTickCount() - start < 20)
                Sleep(1);
            // Ticks per second of the tick count: 1000, give or take one tick read apart.
            const bool nearThousand = std::abs(CpuFrequency() - 1000.0) <= 50.0;
            std::exit(!TimerUsesTimeStampCounter() && CpuFeatures() == 0 && nearThousand ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
