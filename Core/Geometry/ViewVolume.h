// The view volume of a camera: its placement, the size of the near plane and the far distance,
// and three terms derived from them.
#pragma once

#include "Core/Geometry/V3.h"

namespace GEOMETRY {

struct VIEW_VOLUME {
    V3 Position;
    V3 Forward;
    V3 Up;
    V3 Side;
    float NearHalfWidth = 0.0f;
    float NearHalfHeight = 0.0f;
    float NearDistance = 0.0f;
    float FarDistance = 0.0f;
    // Derived by ComputeViewVolumeTerms.
    float Ratio = 0.0f;
    float K1 = 0.0f;
    float K2 = 0.0f;
};

} // namespace GEOMETRY

// Ratio = far / near; K1 = -2 x near half-width x far; K2 = -2 x near half-height x far.
void ComputeViewVolumeTerms(GEOMETRY::VIEW_VOLUME& volume);
