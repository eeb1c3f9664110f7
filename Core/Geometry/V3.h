// GEOMETRY::V3, the three-float vector of the whole system (points, directions, angles, scales).
#pragma once

#include <cmath>

namespace GEOMETRY {

struct V3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr V3() = default;
    constexpr V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    V3& operator+=(const V3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    V3& operator-=(const V3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    V3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    // Component access by index (0 x, 1 y, 2 z), as the rotation controllers address an axis.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline V3 operator+(V3 a, const V3& b) { return a += b; }
inline V3 operator-(V3 a, const V3& b) { return a -= b; }
inline V3 operator-(const V3& a) { return V3(-a.x, -a.y, -a.z); }
inline V3 operator*(V3 a, float s) { return a *= s; }
inline V3 operator*(float s, V3 a) { return a *= s; }
inline bool operator==(const V3& a, const V3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const V3& a, const V3& b) { return !(a == b); }

inline float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline V3 Cross(const V3& a, const V3& b)
{
    return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float Length(const V3& a) { return std::sqrt(Dot(a, a)); }

// Divides by the length; a zero vector gives non-finite components, so callers that may meet
// one check first.
inline V3 Normalize(const V3& a) { return a * (1.0f / Length(a)); }

} // namespace GEOMETRY
