// TEXCOORD2D, a texture coordinate pair.
#pragma once

// A pair of floats with component-wise addition, subtraction and scaling by one float; the default
// pair is (0, 0).
struct TEXCOORD2D {
    float u = 0.0f;
    float v = 0.0f;

    constexpr TEXCOORD2D() = default;
    constexpr TEXCOORD2D(float u_, float v_) : u(u_), v(v_) {}

    TEXCOORD2D& operator+=(const TEXCOORD2D& b) { u += b.u; v += b.v; return *this; }
    TEXCOORD2D& operator-=(const TEXCOORD2D& b) { u -= b.u; v -= b.v; return *this; }
    TEXCOORD2D& operator*=(float s) { u *= s; v *= s; return *this; }
};

inline TEXCOORD2D operator+(TEXCOORD2D a, const TEXCOORD2D& b) { return a += b; }
inline TEXCOORD2D operator-(TEXCOORD2D a, const TEXCOORD2D& b) { return a -= b; }
inline TEXCOORD2D operator*(TEXCOORD2D a, float s) { return a *= s; }
// The comparison is exact, with no tolerance: a NaN component makes a pair unequal to itself, and
// 0 equals -0.
inline bool operator==(const TEXCOORD2D& a, const TEXCOORD2D& b)
{
    return a.u == b.u && a.v == b.v;
}
inline bool operator!=(const TEXCOORD2D& a, const TEXCOORD2D& b) { return !(a == b); }
