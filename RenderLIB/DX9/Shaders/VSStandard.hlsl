// Vertex program of lit 3D meshes without a normal map. Matrices take row vectors
// (position x matrix), as the renderer builds them.

#define VERTEX_PROGRAM
#include "TexCoords.hlsl"
#include "StandardVaryings.hlsl"

float4x4 mWorldViewProjection;
#ifdef REFLECTION2D
float4x4 mWorldView;
#endif
#ifdef PASSES_WORLD_POSITION
float4x4 mWorld;
#endif

struct VS_INPUT
{
    float4 position : POSITION0;
    float3 normal : NORMAL0;
    float2 uv0 : TEXCOORD0;
};

VARYINGS main(VS_INPUT i)
{
    VARYINGS o;
    o.position = mul(i.position, mWorldViewProjection);
#ifdef PASSES_WORLD_POSITION
    o.worldPosition = mul(i.position, mWorld).xyz;
    o.worldNormal = normalize(mul(i.normal, (float3x3)mWorld));
#endif
    o.uv0 = MAIN_TEX_COORD(i.uv0);
#ifdef MASK_TEXTURE
    o.uv2 = MASK_TEX_COORD(i.uv0);
#endif
#ifdef REFLECTION2D
    float3 viewPosition = mul(i.position, mWorldView).xyz;
    float3 viewNormal = normalize(mul(i.normal, (float3x3)mWorldView));
    o.uv1 = SphereMapTexCoord(viewPosition, viewNormal);
#endif
    return o;
}
