/*
 * A frame timer over a replaceable clock. The system clock reads RDTSC on x86 builds and
 * GetTickCount. FRAME_TIMER records both readings at Init and measures the chosen clock's rate
 * against the millisecond count. The free functions share one process-wide timer and initialise it
 * on first use, so they can be called in any order.
 */
#include "Core/Timer.h"

#include "Core/CpuInfo.h"
#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace CORE {

namespace {

class SYSTEM_TIMER_CLOCK : public TIMER_CLOCK {
public:
    uint64_t TimeStampCounter() override
    {
#if defined(__i386__) || defined(__x86_64__)
        return __rdtsc();
#else
        return 0;
#endif
    }
    uint32_t TickCount() override { return GetTickCount(); }
};

} // namespace

TIMER_CLOCK& SystemTimerClock()
{
    static SYSTEM_TIMER_CLOCK clock;
    return clock;
}

FRAME_TIMER::FRAME_TIMER(TIMER_CLOCK& clock)
    : clock(clock)
{
}

void FRAME_TIMER::Init(bool useCounter)
{
    if (initialised)
        return;
    initialised = true;
    useTimeStampCounter = useCounter;
    LogInfo(useCounter ? "timer: using RDTSC\n" : "timer: using GetTickCount()\n");
    // Both start readings are taken together so that Frequency compares tick and millisecond spans
    // that began at the same moment.
    startTick = ReadTicks();
    startMilliseconds = clock.TickCount();
}

uint64_t FRAME_TIMER::ReadTicks()
{
    return useTimeStampCounter ? clock.TimeStampCounter() : uint64_t(clock.TickCount());
}

double FRAME_TIMER::Frequency()
{
    if (frequencyFixed)
        return frequency;
    // Unsigned difference: a tick count that wrapped around since the start still measures.
    const uint32_t elapsed = clock.TickCount() - startMilliseconds;
    if (elapsed == 0)
        return frequency;
    // k turns the elapsed span into a per-second rate: after 250 ms with 800,000,000 ticks, k is 4
    // and the frequency 3.2e9. Once more than 1000 ms have passed, k drops below 1 and the value
    // is frozen.
    const double k = 1000.0 / double(elapsed);
    frequency = double(ReadTicks() - startTick) * k;
    frequencyFixed = k < 1.0;
    return frequency;
}

} // namespace CORE

namespace {

CORE::FRAME_TIMER& ProcessTimer()
{
    static CORE::FRAME_TIMER timer(CORE::SystemTimerClock());
    return timer;
}

} // namespace

void InitTimer()
{
    CORE::FRAME_TIMER& timer = ProcessTimer();
    if (!timer.IsInitialised())
        timer.Init(HasTimeStampCounter());
}

double CpuFrequency()
{
    InitTimer();
    return ProcessTimer().Frequency();
}

uint64_t ReadTimerTicks()
{
    InitTimer();
    return ProcessTimer().ReadTicks();
}

bool TimerUsesTimeStampCounter()
{
    InitTimer();
    return ProcessTimer().UsesTimeStampCounter();
}
