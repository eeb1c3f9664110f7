// The frame clock, the frame and the scripts' requests for fixed stepping.

#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "Core/Timer.h"
#include "GameLIB/GameApplication.h"
#include "Platform/Win32/System.h"

namespace GAME {

uint64_t GAME_APPLICATION::ReadTicks()
{
    return pFrameTimer ? pFrameTimer->ReadTicks() : ReadTimerTicks();
}

// The tick count counts milliseconds; the time-stamp counter's rate is measured.
double GAME_APPLICATION::TicksPerSecond()
{
    if (pFrameTimer)
        return pFrameTimer->UsesTimeStampCounter() ? pFrameTimer->Frequency() : 1000.0;
    return TimerUsesTimeStampCounter() ? CpuFrequency() : 1000.0;
}

void GAME_APPLICATION::ResetClock()
{
    dRealTime = 0.0;
    dPrevRealTime = 0.0;
    dAnimationTime = 0.0;
    dPrevAnimationTime = 0.0;
    dLastClock = 0.0;
    nStopwatch = 0;
    nStopwatch -= int64_t(ReadTicks());
}

double GAME_APPLICATION::ReadClock()
{
    nStopwatch += int64_t(ReadTicks());
    // In double: the 64-bit product ticks x 1000 overflows after about 35 days at 3 GHz, and the
    // clock of a show left running would then stand still.
    const double seconds = double(nStopwatch) / TicksPerSecond();
    nStopwatch -= int64_t(ReadTicks());
    return seconds;
}

void GAME_APPLICATION::RequestFixedFPSEnable(bool enable)
{
    if (IsSteppingByVideoFrames()) {
        LOG_INFO("video: SetFixedFPSEnable(%s) ignored: an export steps by one video frame\n",
                 enable ? "true" : "false");
        return;
    }
    SetFixedFPSEnable(enable);
}

void GAME_APPLICATION::RequestFixedFPSLimit(double framesPerSecond)
{
    if (IsSteppingByVideoFrames()) {
        LOG_INFO("video: SetFixedFPSLimit(%g) ignored: an export steps by one video frame\n", framesPerSecond);
        return;
    }
    // An infinite, negative or NaN step would break every animation task.
    if (!(framesPerSecond > 0.0) || std::isinf(1.0 / framesPerSecond)) {
        LOG_INFO("SetFixedFPSLimit: %g frames per second ignored\n", framesPerSecond);
        return;
    }
    SetFixedFrameTime(1.0 / framesPerSecond);
}

void GAME_APPLICATION::Frame()
{
    const double now = ReadClock();
    double elapsed = now - dLastClock;
    if (!(elapsed > 0.0))
        elapsed = 0.0;
    else if (!(elapsed < 0.1))
        elapsed = 0.1;
    dPrevRealTime = dRealTime;
    dRealTime += elapsed;
    dLastClock = now;
    const double delta = (dRealTime - dPrevRealTime) * fSpeed;
    const float step = float(bFixedFPS ? dFixedFrameTime : delta);
    dPrevAnimationTime = dAnimationTime;
    dAnimationTime += step;
    FrameHook(step, dAnimationTime);
    Render2D.Flush();
    // A renderer whose device never started has nothing to present.
    if (IsRendererRunning())
        pRender->EndFrame();
    if (bFixedFPS)
        Sleep(1);
}

} // namespace GAME
