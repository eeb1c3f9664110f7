// RENDER::LIGHT: one light as the shaders use it, the element of the render interface's
// SetLights and of the light registry. Copies share the projection map with a counted reference.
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
    TEXTURE* pProjectionMap = nullptr;  // counted
    float Hotspot = 0.0f;         // full inner cone angle in radians
    float Falloff = 0.0f;         // full outer cone angle in radians
    const GEOMETRY::MATRIX* pNodeMatrix = nullptr;  // the light node's world matrix while loaded
    bool bEnabled = false;

    LIGHT() = default;
    LIGHT(const LIGHT& other) { CopyFrom(other); }
    LIGHT& operator=(const LIGHT& other)
    {
        if (this != &other) {
            TEXTURE* previous = pProjectionMap;
            CopyFrom(other);
            ReleaseRef(previous);
        }
        return *this;
    }
    ~LIGHT() { ReleaseRef(pProjectionMap); }

private:
    void CopyFrom(const LIGHT& other)
    {
        Type = other.Type;
        for (int i = 0; i < 4; ++i) {
            Color[i] = other.Color[i];
            Position[i] = other.Position[i];
            SpotDirection[i] = other.SpotDirection[i];
            Cone[i] = other.Cone[i];
        }
        pProjectionMap = TakeRef(other.pProjectionMap);
        Hotspot = other.Hotspot;
        Falloff = other.Falloff;
        pNodeMatrix = other.pNodeMatrix;
        bEnabled = other.bEnabled;
    }
};

} // namespace RENDER
