// Pixel program of lit 3D meshes without a normal map (StandardPixel.hlsl).

#include "StandardPixel.hlsl"
