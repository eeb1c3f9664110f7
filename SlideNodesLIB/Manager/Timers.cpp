/*
 * Interval and daily timers live in a map keyed by slide + function, and each one fires its pair
 * through the script calls. UpdateTimers copies the map, updates only the entries that are still
 * the same object in the map, then erases the finished ones still in place. Time markers add up
 * frame steps and are erased once they reach their limit. The idle timer counts steps from its
 * last reset and disarms itself before firing. Starting, updating and idle checks go through
 * pApplication, so SetApplication comes first.
 */
#include "SlideNodesLIB/Manager/Timers.h"

#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

// The bucket count of the fresh map that ClearTimers leaves behind.
constexpr size_t TIMER_BUCKETS = 16;

} // namespace

TIMER_FUNC::TIMER_FUNC(const std::string& slide, const std::string& function, float interval, bool clock, int hour,
                       int minute, int cycleLimit)
    : Interval(interval), bClock(clock), Minute(minute), Hour(hour), CycleLimit(cycleLimit), Slide(slide),
      Function(function)
{
}

void TIMER_FUNC::Update(SCRIPT_CALLS& scripts, const TIME_OF_DAY& now, float time)
{
    if (bFinished)
        return;
    // The call may stop or replace this timer: the names are copied first.
    const std::string slide = Slide, function = Function;
    if (bClock) {
        // Outside the set minute the fired flag resets, so the matching minute on the next day
        // fires again. Inside it, only the first update fires.
        if (now.Hour != Hour || now.Minute != Minute) {
            bFiredThisMinute = false;
            return;
        }
        if (bFiredThisMinute)
            return;
        ++Count;
        // A cycle limit of 0 or less never finishes. With a limit of 3, the third firing sets
        // bFinished before the call is made.
        bFinished = CycleLimit >= 1 && Count == CycleLimit;
        bFiredThisMinute = true;
        scripts.FireSlideEvent(slide, function, -1, -1);
        return;
    }
    // With interval 0.5 and the last firing at 10.0, an update at 10.4 skips. One at 10.6 fires
    // and moves LastFireTime to 10.6, so lateness is not made up.
    if (time - LastFireTime < Interval)
        return;
    ++Count;
    LastFireTime = time;
    bFinished = CycleLimit >= 1 && Count == CycleLimit;
    scripts.FireSlideEvent(slide, function, -1, -1);
}

TIME_MARKER::TIME_MARKER(const std::string& name, float limit)
    : Name(name), Limit(limit), bHasLimit(std::fabs(limit) >= 1e-5f)
{
}

void TIME_MARKER::Update(float step)
{
    if (bFinished)
        return;
    Elapsed += step;
    if (bHasLimit && Elapsed >= Limit) {
        // The reading stops at the limit: limit 30 with 30.02 elapsed reads 30. UpdateTimeMarkers
        // then erases the marker in the same pass, so GetTimeMarker returns -1 afterwards.
        Elapsed = Limit;
        bFinished = true;
    }
}

void IDLE_TIMER::Start(const std::string& slide, const std::string& function, float seconds)
{
    bArmed = true;
    ReferenceTime = Elapsed = 0.0f;
    Timeout = seconds;
    Slide = slide;
    Function = function;
}

void IDLE_TIMER::Stop()
{
    bArmed = false;
    ReferenceTime = Elapsed = Timeout = 0.0f;
    Function.clear();
    Slide.clear();
}

void IDLE_TIMER::Update(SCRIPT_CALLS& scripts, float step)
{
    if (!bArmed)
        return;
    Elapsed += step;
    // Elapsed minus ReferenceTime is the time since the start or the last Reset. A timeout of 60
    // fires on the first update where the steps add up to 60.
    if (Elapsed - ReferenceTime < Timeout)
        return;
    // The names are copied and the timer stopped before the call, so the called function can start
    // a new idle timer without it being cleared afterwards.
    const std::string function = Function, slide = Slide;
    Stop();
    // A timer started with an empty function times out silently.
    if (!function.empty())
        scripts.FireSlideEvent(slide, function, -1, -1);
}

TIME_OF_DAY SystemTimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min};
}

// --- SLIDE_TIMERS --------------------------------------------------------------------------------

// A timer's release may reach back into the manager: the entries leave the member first. The
// emptied map starts again with the buckets of a fresh registry.
void SLIDE_TIMERS::ClearTimers()
{
    TIMER_MAP released(TIMER_BUCKETS);
    released.swap(Timers);
    released.clear();
}

void SLIDE_TIMERS::StartTimer(const std::string& slide, const std::string& function, float interval, int cycleLimit)
{
    REF_PTR<TIMER_FUNC> timer(new TIMER_FUNC(slide, function, interval, false, 0, 0, cycleLimit));
    // The current animation time is the starting point, so the first firing waits a full interval.
    timer->Start(static_cast<float>(pApplication->GetAnimationTime()));
    // Assigning to the key drops any earlier timer of the same pair.
    Timers[slide + function] = timer;
}

void SLIDE_TIMERS::StartDailyTimer(const std::string& slide, const std::string& function, int hour, int minute,
                                   int cycleLimit)
{
    REF_PTR<TIMER_FUNC> timer(new TIMER_FUNC(slide, function, 0.0f, true, hour, minute, cycleLimit));
    timer->Start(static_cast<float>(pApplication->GetAnimationTime()));
    Timers[slide + function] = timer;
}

void SLIDE_TIMERS::StopTimer(const std::string& slide, const std::string& function)
{
    Timers.erase(slide + function);
}

void SLIDE_TIMERS::StartTimeMarker(const std::string& name, float limit)
{
    TimeMarkers[name] = REF_PTR<TIME_MARKER>(new TIME_MARKER(name, limit));
}

float SLIDE_TIMERS::GetTimeMarker(const std::string& name) const
{
    const auto found = TimeMarkers.find(name);
    return found == TimeMarkers.end() ? -1.0f : found->second->Elapsed;
}

void SLIDE_TIMERS::RemoveTimeMarker(const std::string& name)
{
    TimeMarkers.erase(name);
}

void SLIDE_TIMERS::StartIdleTimer(const std::string& slide, const std::string& function, float seconds)
{
    IdleTimer.Start(slide, function, seconds);
}

void SLIDE_TIMERS::UpdateIdleTimer(float step)
{
    IdleTimer.Update(pApplication->GetScriptCalls(), step);
}

void SLIDE_TIMERS::UpdateTimers(float time)
{
    if (Timers.empty())
        return;
    // The copied pairs hold references, so a timer erased by a call during the pass stays alive
    // until the pass ends.
    std::vector<std::pair<std::string, REF_PTR<TIMER_FUNC>>> timers(Timers.begin(), Timers.end());
    bool anyClock = false;
    for (const auto& entry : timers)
        anyClock = anyClock || entry.second->bClock;
    // The clock is read only when a daily timer exists, and once per pass, so every daily timer
    // sees the same minute.
    const TIME_OF_DAY now = anyClock ? pTimeOfDay() : TIME_OF_DAY();
    SCRIPT_CALLS& scripts = pApplication->GetScriptCalls();
    // A timer that an earlier call of this pass stopped or replaced fires no more.
    for (const auto& entry : timers) {
        const auto found = Timers.find(entry.first);
        if (found != Timers.end() && found->second.get() == entry.second.get())
            entry.second->Update(scripts, now, time);
    }
    // A timer restarted from its own call holds the key now: only the finished one itself goes.
    for (const auto& entry : timers) {
        const auto found = Timers.find(entry.first);
        if (entry.second->bFinished && found != Timers.end() && found->second.get() == entry.second.get())
            Timers.erase(found);
    }
}

void SLIDE_TIMERS::UpdateTimeMarkers(float step)
{
    for (auto marker = TimeMarkers.begin(); marker != TimeMarkers.end();) {
        marker->second->Update(step);
        // erase returns the next position, so the walk carries on past the removed marker.
        marker = marker->second->bFinished ? TimeMarkers.erase(marker) : std::next(marker);
    }
}

} // namespace GAME
