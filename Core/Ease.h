// Ease curves of the animation tasks, for any value with +, - and scaling by a float
// (float, GEOMETRY::V3, FRGBA, TEXCOORD2D), applied per component. u is not clamped.
#pragma once

namespace CORE {

// from + (to - from) x (3u² - 2u³): starts and ends at rest, the midpoint at u = 0.5.
template <class T>
T EaseSmooth(const T& from, const T& to, float u)
{
    const float s = u - (1.0f - u) * u * (1.0f - u) + u * u * (1.0f - u);
    return from + (to - from) * s;
}

// from + (to - from) x (k u - (k - 1) u²): k = 1 is linear, k = 2 eases out.
template <class T>
T EaseQuadratic(const T& from, const T& to, float u, float k)
{
    const float q = k * u - (k - 1.0f) * u * u;
    return from + (to - from) * q;
}

} // namespace CORE
