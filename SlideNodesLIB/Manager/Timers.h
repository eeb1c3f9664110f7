// The slide scripts' clocks kept by the slide manager: script timers calling a (slide, function)
// pair every so many seconds or once a day at a local hour and minute, time markers (named
// stopwatches scripts read) and the one idle timer that fires after a time without button or key
// input. The manager's per-frame update advances all three.
#pragma once

#include <cstdint>
#include <string>

#include "ReferenceHelper.h"

namespace GAME {

class SCRIPT_CALLS;

// The local time of day, for the daily timers.
struct TIME_OF_DAY {
    int Hour = 0;
    int Minute = 0;
};

class TIMER_FUNC : public REFERENCEABLE {
public:
    // An interval timer (clock false) or a daily one at hour:minute; a cycle limit of 0 or less
    // means none.
    TIMER_FUNC(const std::string& slide, const std::string& function, float interval, bool clock, int hour, int minute,
               int cycleLimit);

    void Start(float time) { LastFireTime = time; }
    // Fires the pair when due: an interval timer once the interval has passed since its last call
    // (at most once a frame), a daily timer in the first frame of its minute.
    void Update(SCRIPT_CALLS& scripts, const TIME_OF_DAY& now, float time);

    float Interval;
    float LastFireTime = 0.0f;
    bool bClock;
    bool bFiredThisMinute = false;
    bool bFinished = false;
    int Minute;
    int Hour;
    int CycleLimit;
    int Count = 0;
    std::string Slide;
    std::string Function;
};

class TIME_MARKER : public REFERENCEABLE {
public:
    // A limit of about 0 means none: the marker runs until removed.
    TIME_MARKER(const std::string& name, float limit);
    // Counts the step; at the limit it stops there and finishes.
    void Update(float step);

    std::string Name;
    float Elapsed = 0.0f;
    float Limit;
    bool bFinished = false;
    bool bHasLimit;
};

struct IDLE_TIMER {
    bool bArmed = false;
    float ReferenceTime = 0.0f;
    float Elapsed = 0.0f;
    float Timeout = 0.0f;
    std::string Function;
    std::string Slide;

    void Start(const std::string& slide, const std::string& function, float seconds);
    void Stop();
    // Button and key input: the timeout counts again from now.
    void Reset() { ReferenceTime = Elapsed = 0.0f; }
    // Fires once, disarmed first, when the timeout has passed.
    void Update(SCRIPT_CALLS& scripts, float step);
};

// The system clock's local hour and minute.
TIME_OF_DAY SystemTimeOfDay();

} // namespace GAME
