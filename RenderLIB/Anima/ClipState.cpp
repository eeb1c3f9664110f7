#include "RenderLIB/Anima/ClipState.h"

#include <algorithm>
#include <cmath>

namespace ANIMA {

namespace {

// The parity of the number of whole ranges a ping-pong time lies from the first key. Quotients
// too large for an exact integer only lose their meaning, never reach undefined conversions.
bool IsOddRange(float q)
{
    if (!std::isfinite(q))
        return false;
    const float bounded = std::min(std::max(q, -1e15f), 1e15f);
    int64_t n = static_cast<int64_t>(bounded);
    if (q < 0.0f)
        n -= 1;
    return (n & 1) != 0;
}

} // namespace

float MapAnimTime(float t, float first, float last, int32_t before, int32_t after)
{
    const float range = last - first;
    if (!(range > TIME_EPSILON))
        return last;
    float r = t;
    if (t > last || t < first) {
        const int32_t mode = t > last ? after : before;
        if (mode == TIME_CLAMP) {
            r = t > last ? last : first;
        } else if (mode == TIME_LOOP || mode == TIME_PING_PONG) {
            const float q = (t - first) / range;
            r = t - std::floor(q) * range;
            if (mode == TIME_PING_PONG && IsOddRange(q))
                r = last - (r - first);
        }
    }
    return std::min(std::max(r, first), last);
}

bool CLIP_STATE::Step(double t)
{
    const float now = static_cast<float>(t);
    if (std::fabs(now - LastTime) < TIME_EPSILON)
        return false;
    if (!Paused)
        Time = static_cast<float>(Time + (t - LastTime) * Speed);
    LastTime = now;
    return true;
}

} // namespace ANIMA
