// RENDER::QUALITY: a quality request, or the adapter's limits that a request is clamped to.
#pragma once

#include <cstdint>

namespace RENDER {

struct QUALITY {
    bool Features[8] = {true, true, true, true, true, true, true, true};
    int32_t MaxTextureSide = 666666;
    int32_t TextureUnits = 666666;
    float MaxAnisotropy = 1.0f;
    int32_t MaxLights = 666666;
    bool bEnabled = true;
};

// The request clamped field by field to the limits: feature flags 1 to 7 and the request's
// flag need both, flag 0 stays as requested, the numbers stay within the limits (and above 4
// texels, 1 texture unit, 0 lights and an anisotropy of 1).
QUALITY ClampQuality(const QUALITY& request, const QUALITY& limits);

} // namespace RENDER
