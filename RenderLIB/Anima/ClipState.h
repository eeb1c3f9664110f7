// ANIMA::CLIP_STATE, the state of one animation clip of a loaded model (its own time, speed,
// pause and blend weight), and MapAnimTime, the mapping of a clip time into the key range of a
// track that every controller shares.
#pragma once

#include <cfloat>
#include <cstdint>

namespace ANIMA {

// Differences of times and key values below this count as none.
constexpr float TIME_EPSILON = 1e-5f;

enum TIME_MODE : int32_t {
    TIME_CLAMP = 0,
    TIME_LOOP = 1,
    TIME_PING_PONG = 2, // any other value clamps too
};

// Maps the clip time t into [first, last]: before the first key by `before`, after the last by
// `after` (clamp, loop or ping-pong). A range of 1e-5 or less maps every time to last.
float MapAnimTime(float t, float first, float last, int32_t before, int32_t after);

struct CLIP_STATE {
    float Speed = 1.0f;   // time multiplier
    float Time = 0.0f;    // clip time in seconds, the input of every controller
    uint8_t Paused = 0;   // stepping keeps the time
    uint8_t Enabled = 1;  // a disabled clip is neither reset nor updated
    uint8_t Blend = 1;    // transform controllers go through the blend table
    float Weight = 1.0f;  // weight in the blend table
    uint8_t HasRange = 0; // a play range is present
    float RangeStart = FLT_MAX;
    float RangeEnd = -FLT_MAX;
    float LastTime = 0.0f;   // application time of the last step
    float KeyMin = FLT_MAX;  // lowest start time of the clip's tracks
    float KeyMax = -FLT_MAX; // highest end time

    // Advances the clip to the application time t: false (nothing changed) when t differs from
    // the last step by less than 1e-5, so small steps add up until they count. A paused clip
    // keeps its time but follows the application time, so resuming does not jump.
    bool Step(double t);
};

} // namespace ANIMA
