#include "Core/Geometry/Quaternion.h"

#include <cmath>

void QuaternionSlerp(float result[4], float t, const float a[4], const float b[4])
{
    float from[4] = {a[0], a[1], a[2], a[3]};
    float dot = from[0] * b[0] + from[1] * b[1] + from[2] * b[2] + from[3] * b[3];
    // q and -q are the same rotation: turn a around so that the shorter arc is taken.
    if (dot < 0.0f) {
        for (float& c : from)
            c = -c;
        dot = -dot;
    }

    float s0, s1;
    // Close to parallel, sin(omega) vanishes; the linear blend is then accurate enough.
    if (1.0 - static_cast<double>(dot) > static_cast<double>(0.001f)) {
        const float omega = std::acos(dot);
        const float s = 1.0f / std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) * s;
        s1 = std::sin(t * omega) * s;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }

    const float to[4] = {b[0], b[1], b[2], b[3]};
    for (int i = 0; i < 4; ++i)
        result[i] = s0 * from[i] + s1 * to[i];
}
