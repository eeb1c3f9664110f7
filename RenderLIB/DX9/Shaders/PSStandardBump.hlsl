// Pixel program of lit 3D meshes with a normal map (StandardPixel.hlsl with NORMAL_MAP).

#define NORMAL_MAP
#include "StandardPixel.hlsl"
