// HUD vertex program: the quads of the items and of the 2D pages.
// Positions arrive in clip space, or with LOCAL_SPACE in the quad's own space.
// MAIN_TEX_MATRIX / MASK_TEX_MATRIX move the texture coordinates (TexCoords.hlsl).

#if defined(MAIN_TEX_MATRIX) && !defined(MAIN_TEXTURE)
#error VSHud: MAIN_TEX_MATRIX is set without MAIN_TEXTURE
#endif

#define VERTEX_PROGRAM
#include "TexCoords.hlsl"
#include "HudVaryings.hlsl"

#ifdef LOCAL_SPACE
float4x4 mWorldViewProjection;
#endif
#ifndef SELECTION
float4 mColor;
#endif

struct VS_INPUT
{
    float4 position : POSITION0;
    float4 color : COLOR0;
    float2 uv0 : TEXCOORD0;
#ifdef MASK_TEXTURE
    float2 uv1 : TEXCOORD1;
#endif
};

VARYINGS main(VS_INPUT i)
{
    VARYINGS o;
#ifdef LOCAL_SPACE
    o.position = mul(i.position, mWorldViewProjection);
#else
    o.position = i.position;
#endif
#ifndef SELECTION
    o.color = i.color * mColor;
#endif
#ifdef MAIN_TEXTURE
    o.uv0 = MAIN_TEX_COORD(i.uv0);
#endif
#ifdef MASK_TEXTURE
    o.uv1 = MASK_TEX_COORD(i.uv1);
#endif
    return o;
}
