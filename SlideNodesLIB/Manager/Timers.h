// The slide scripts' clocks kept by the slide manager (GAME::SLIDE_TIMERS, its member Timers):
// script timers calling a (slide, function) pair every so many seconds or once a day at a local
// hour and minute, time markers (named stopwatches scripts read) and the one idle timer that fires
// after a time without button or key input. The manager's per-frame update advances all three.
//
//   manager.Timers.StartTimer("Menu", "Blink", 0.5f, 0);   // every half second, no cycle limit
//   manager.Timers.StartTimeMarker("quiz", 30.0f);         // GetTimeMarker reads it
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ReferenceHelper.h"

namespace GAME {

class NODE_OWNER;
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

class SLIDE_TIMERS {
public:
    using TIMER_MAP = std::unordered_map<std::string, REF_PTR<TIMER_FUNC>>;

    SLIDE_TIMERS() = default;
    SLIDE_TIMERS(const SLIDE_TIMERS&) = delete;
    SLIDE_TIMERS& operator=(const SLIDE_TIMERS&) = delete;

    // The application's clock and script host.
    void SetApplication(NODE_OWNER* application) { pApplication = application; }

    // A timer replaces the pair's running one.
    void StartTimer(const std::string& slide, const std::string& function, float interval, int cycleLimit);
    void StartDailyTimer(const std::string& slide, const std::string& function, int hour, int minute, int cycleLimit);
    void StopTimer(const std::string& slide, const std::string& function);
    // The running timers by slide + function.
    const TIMER_MAP& GetTimers() const { return Timers; }
    // The presentation goes: every script timer. Markers and the idle timer stay.
    void ClearTimers();

    void StartTimeMarker(const std::string& name, float limit);
    // The seconds since the marker's start, or -1.0 when there is none of the name.
    float GetTimeMarker(const std::string& name) const;
    void RemoveTimeMarker(const std::string& name);
    // Every marker goes: for a host that starts a presentation afresh in the same process.
    void ClearTimeMarkers() { TimeMarkers.clear(); }

    void StartIdleTimer(const std::string& slide, const std::string& function, float seconds);
    void StopIdleTimer() { IdleTimer.Stop(); }
    // Button and key input restarts the idle timeout.
    void ResetIdleTimer() { IdleTimer.Reset(); }

    // The frame's steps, each at its place in the manager's update.
    void UpdateIdleTimer(float step);
    void UpdateTimeMarkers(float step);
    void UpdateTimers(float time);

    IDLE_TIMER IdleTimer;
    // The local time of day of the daily timers; tests put a clock of their own here.
    TIME_OF_DAY (*pTimeOfDay)() = SystemTimeOfDay;

private:
    NODE_OWNER* pApplication = nullptr;
    TIMER_MAP Timers;                                                  // slide + function
    std::unordered_map<std::string, REF_PTR<TIME_MARKER>> TimeMarkers; // by name
};

} // namespace GAME
