// Vertex program of lit 3D meshes with a normal map. It hands the pixel program the three
// rows that turn a normal-map texel into a world-space normal:
// - tangent space (BUMP, and the default): tangent, binormal and normal in world space;
// - object space (BUMP_OBJECT_SPACE): the rows of the world matrix itself, so the texel,
//   an object-space normal, is simply transformed to world space. No tangent is needed.
// Matrices take row vectors.

#if defined(BUMP) && defined(BUMP_OBJECT_SPACE)
#error VSStandardBump: BUMP and BUMP_OBJECT_SPACE cannot be combined
#endif

#define NORMAL_MAP
#define VERTEX_PROGRAM
#include "TexCoords.hlsl"
#include "StandardVaryings.hlsl"

float4x4 mWorldViewProjection;
float4x4 mWorld;

struct VS_INPUT
{
    float4 position : POSITION0;
    float3 normal : NORMAL0;
    float2 uv0 : TEXCOORD0;
#ifndef BUMP_OBJECT_SPACE
    float4 tangent : TANGENT0;
#endif
};

VARYINGS main(VS_INPUT i)
{
    VARYINGS o;
    o.position = mul(i.position, mWorldViewProjection);
    o.uv0 = MAIN_TEX_COORD(i.uv0);
    o.normalMapUv = o.uv0;
#ifdef MASK_TEXTURE
    o.uv2 = MASK_TEX_COORD(i.uv0);
#endif
    float3x3 world = (float3x3)mWorld;
#ifdef BUMP_OBJECT_SPACE
    o.row0 = world[0];
    o.row1 = world[1];
    o.row2 = world[2];
#else
    float3 binormal = normalize(cross(i.normal, i.tangent.xyz));
    o.row0 = mul(i.tangent.xyz, world);
    o.row1 = mul(binormal, world);
    o.row2 = mul(i.normal, world);
#endif
#ifdef PASSES_WORLD_POSITION
    o.worldPosition = mul(i.position, mWorld).xyz;
#endif
    return o;
}
