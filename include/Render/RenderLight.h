// RENDER::LIGHT: one light as the shaders use it, the element of the render interface's
// SetLights and of the light registry. Copies share the projection map, each holding a reference.
#pragma once

#include <cstdint>

#include "Core/Geometry/Matrix.h"
#include "Render/RenderTexture.h"

namespace RENDER {

enum LIGHT_TYPE : int32_t {
    LIGHT_DIRECTIONAL = 1,
    LIGHT_SPOT = 2,
    LIGHT_OMNI = 3,
    LIGHT_PROJECTED = 5,  // a spot light with a projection map
};

struct LIGHT {
    int32_t Type = 0;
    float Color[4] = {};          // (red, green, blue) x intensity; 1 / range^2 or 1.0
    float Position[4] = {};       // world position, or the unit direction of a directional light
    float SpotDirection[4] = {};  // spot and projected lights
    float Cone[4] = {};           // spot and projected lights: cosine terms of the cone
    REF_PTR<TEXTURE> pProjectionMap;
    float Hotspot = 0.0f;         // full inner cone angle in radians
    float Falloff = 0.0f;         // full outer cone angle in radians
    const GEOMETRY::MATRIX* pNodeMatrix = nullptr;  // the light node's world matrix while loaded
    bool bEnabled = false;
};

} // namespace RENDER
