#include "SlideNodesLIB/Manager/Timers.h"

#include <cmath>
#include <ctime>

#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {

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
        if (now.Hour != Hour || now.Minute != Minute) {
            bFiredThisMinute = false;
            return;
        }
        if (bFiredThisMinute)
            return;
        ++Count;
        bFinished = CycleLimit >= 1 && Count == CycleLimit;
        bFiredThisMinute = true;
        scripts.FireSlideEvent(slide, function, -1, -1);
        return;
    }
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
    if (Elapsed - ReferenceTime < Timeout)
        return;
    const std::string function = Function, slide = Slide;
    Stop();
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

} // namespace GAME
