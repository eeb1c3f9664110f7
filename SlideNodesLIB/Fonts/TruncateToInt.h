// The one float-to-integer conversion of the font code and the text layout: truncation toward
// zero, as C's int() cast does, for the values it is defined for. Sizes and positions come from
// scripts, so NaN and values outside the 32-bit range are refused here instead of being left to
// an undefined conversion.
#pragma once

#include <cmath>
#include <cstdint>

// True with the truncated value when `value` is a number whose truncation fits an int32_t.
inline bool TruncateToInt(double value, int32_t& result)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) // NaN fails both comparisons
        return false;
    result = static_cast<int32_t>(std::trunc(value));
    return true;
}

// The same for a float, tested in single precision (the layout converts every glyph edge): the
// floats whose truncation fits are exactly those from -2^31 up to, not including, 2^31.
inline bool TruncateToInt(float value, int32_t& result)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) // NaN fails both comparisons
        return false;
    result = static_cast<int32_t>(value);
    return true;
}
