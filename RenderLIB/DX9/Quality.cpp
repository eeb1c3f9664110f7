/*
 * Clamps a quality request, field by field, against a set of limits.
 */
#include "RenderLIB/DX9/Quality.h"

#include <algorithm>

namespace RENDER {

QUALITY ClampQuality(const QUALITY& request, const QUALITY& limits)
{
    QUALITY clamped = request;
    for (int i = 1; i < 8; ++i)
        clamped.Features[i] = request.Features[i] && limits.Features[i];
    clamped.bEnabled = request.bEnabled && limits.bEnabled;
    // The floor is applied before the limit, so a limit below the floor wins. A request of 2
    // against a limit of 2048 gives 4; against a limit of 2 it gives 2.
    clamped.MaxTextureSide = std::min(std::max(request.MaxTextureSide, 4), limits.MaxTextureSide);
    clamped.TextureUnits = std::min(std::max(request.TextureUnits, 1), limits.TextureUnits);
    clamped.MaxLights = std::min(std::max(request.MaxLights, 0), limits.MaxLights);
    clamped.MaxAnisotropy = std::min(std::max(request.MaxAnisotropy, 1.0f), limits.MaxAnisotropy);
    return clamped;
}

} // namespace RENDER
