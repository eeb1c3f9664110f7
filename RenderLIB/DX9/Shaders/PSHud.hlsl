// HUD pixel program. The vertex colour (already multiplied by mColor) is tinted by the main
// texture and its alpha cut by the mask's. In the selection modes the quad is drawn flat in
// its pick colour, and the alpha is made 0 or 1 so that a half-transparent edge never
// writes a blended pick colour.

sampler2D sMain : register(s0);
sampler2D sMask : register(s1);

#ifdef SELECTION
float3 mColor;
#endif

#include "HudVaryings.hlsl"

#if defined(SELECTION) && !defined(MAIN_TEXTURE) && !defined(MASK_TEXTURE)
float4 main() : COLOR0
{
    return float4(mColor, 1.0);
}
#else
float4 main(VARYINGS i) : COLOR0
{
#ifdef SELECTION
    float4 result = float4(mColor, 1.0);
#else
    float4 result = i.color;
#endif
#ifdef MAIN_TEXTURE
    float4 texel = tex2D(sMain, i.uv0);
#ifdef SELECTION
    result.a *= texel.a;
#else
    result *= texel;
#endif
#endif
#ifdef MASK_TEXTURE
    result.a *= tex2D(sMask, i.uv1).a;
#endif
#ifdef SELECTION
    result.a = result.a > 0.01 ? 1.0 : 0.0;
#endif
    return result;
}
#endif
