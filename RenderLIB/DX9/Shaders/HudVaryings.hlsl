// What the HUD vertex program hands the pixel program, matched by semantic. The vertex program
// (VERTEX_PROGRAM) writes the position besides.

struct VARYINGS
{
#ifdef VERTEX_PROGRAM
    float4 position : POSITION;
#endif
#ifndef SELECTION
    float4 color : COLOR0;
#endif
#ifdef MAIN_TEXTURE
    float2 uv0 : TEXCOORD0;
#endif
#ifdef MASK_TEXTURE
    float2 uv1 : TEXCOORD1;
#endif
};
