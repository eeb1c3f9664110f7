// FRGBA, the four-float colour, and the packing of colours into 32-bit 0xAARRGGBB words.
#pragma once

#include <cstdint>

struct FRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr FRGBA() = default;
    constexpr FRGBA(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // From a packed 0xAARRGGBB colour: each byte divided by 255.
    explicit FRGBA(uint32_t argb);

    FRGBA& operator+=(const FRGBA& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
    FRGBA& operator-=(const FRGBA& o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
    FRGBA& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
};

inline FRGBA operator+(FRGBA x, const FRGBA& y) { return x += y; }
inline FRGBA operator-(FRGBA x, const FRGBA& y) { return x -= y; }
inline FRGBA operator*(FRGBA x, float s) { return x *= s; }
inline bool operator==(const FRGBA& x, const FRGBA& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const FRGBA& x, const FRGBA& y) { return !(x == y); }

// Every channel is rounded to the nearest integer with ties to even and clamped to 0..255.
// c x 255 for each of r, g, b, a; result a << 24 | r << 16 | g << 8 | b.
uint32_t PackColorARGB(const FRGBA& c);
// The same for three channels; the top byte is 0.
uint32_t PackColorRGB(float r, float g, float b);
// r, g, b are already on the 0..255 scale; alpha is taken as given.
uint32_t PackColor255(float r, float g, float b, uint8_t alpha);
