#include "Core/Geometry/Color.h"

#include <cmath>

namespace {

// One channel on the 0..255 scale to a byte. nearbyint rounds in the default mode, to nearest
// with ties to even (127.5 gives 128, 126.5 gives 126). Clamping first keeps huge values out of
// the conversion; both limits are whole numbers, so clamping before or after rounding agrees.
// A NaN channel packs as 0.
uint32_t ChannelByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(std::nearbyint(value));
}

uint32_t UnitChannelByte(float value) { return ChannelByte(value * 255.0f); }

} // namespace

FRGBA::FRGBA(uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f),
      a(static_cast<float>(argb >> 24) / 255.0f)
{
}

uint32_t PackColorARGB(const FRGBA& c)
{
    return UnitChannelByte(c.a) << 24 | UnitChannelByte(c.r) << 16 | UnitChannelByte(c.g) << 8 |
           UnitChannelByte(c.b);
}

uint32_t PackColorRGB(float r, float g, float b)
{
    return UnitChannelByte(r) << 16 | UnitChannelByte(g) << 8 | UnitChannelByte(b);
}

uint32_t PackColor255(float r, float g, float b, uint8_t alpha)
{
    // A negative channel is clamped at 0 as well: unclamped it would wrap around and spill into
    // the neighbouring channels of the packed word.
    return static_cast<uint32_t>(alpha) << 24 | ChannelByte(r) << 16 | ChannelByte(g) << 8 |
           ChannelByte(b);
}
