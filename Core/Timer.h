// The frame clock: the CPU's time-stamp counter when it has one, else the millisecond tick
// count, with its rate in ticks per second measured over the first second after the start.
#pragma once

#include <cstdint>

namespace CORE {

// Where the timer reads time; tests give it a clock of their own.
class TIMER_CLOCK {
public:
    virtual ~TIMER_CLOCK() = default;
    virtual uint64_t TimeStampCounter() = 0;
    virtual uint32_t TickCount() = 0;
};

// RDTSC and GetTickCount.
TIMER_CLOCK& SystemTimerClock();

class FRAME_TIMER {
public:
    explicit FRAME_TIMER(TIMER_CLOCK& clock);

    // Chooses the clock once and records the start; later calls do nothing.
    void Init(bool useTimeStampCounter);
    bool IsInitialised() const { return initialised; }
    bool UsesTimeStampCounter() const { return useTimeStampCounter; }

    // The chosen clock: the time-stamp counter, or the tick count with a zero high word.
    uint64_t ReadTicks();
    // Ticks per second. Until a millisecond has passed since Init the rate is unknown and the
    // initial 1e9 is returned; during the first second every call measures again; after it
    // the rate stays fixed. About 1000 with the tick count.
    double Frequency();
    bool IsFrequencyFixed() const { return frequencyFixed; }

private:
    TIMER_CLOCK& clock;
    bool initialised = false;
    bool useTimeStampCounter = false;
    uint64_t startTick = 0;
    uint32_t startMilliseconds = 0;
    double frequency = 1000000000.0;
    bool frequencyFixed = false;
};

} // namespace CORE

// The process-wide timer over the system clock, using the time-stamp counter when the CPU
// probe reports one.
void InitTimer();
double CpuFrequency();
uint64_t ReadTimerTicks();
bool TimerUsesTimeStampCounter();
