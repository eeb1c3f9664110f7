// HUD vertex program: the quads of the items and of the 2D pages.
// Positions arrive in clip space, or with LOCAL_SPACE in the quad's own space.
// MAIN_TEX_MATRIX / MASK_TEX_MATRIX move the texture coordinates by a 2 x 3 transform held
// in two float4: row 0 = (a, b, pivot u, pivot v), row 1 = (c, d, offset u, offset v).

#if defined(MAIN_TEX_MATRIX) && !defined(MAIN_TEXTURE)
#error VSHud: MAIN_TEX_MATRIX is set without MAIN_TEXTURE
#endif

#ifdef LOCAL_SPACE
float4x4 mWorldViewProjection;
#endif
#ifdef MAIN_TEX_MATRIX
float4 mMainTexMatrix[2];
#endif
#ifdef MASK_TEX_MATRIX
float4 mMaskTexMatrix[2];
#endif
#ifndef SELECTION
float4 mColor;
#endif

float2 TransformTexCoord(float2 uv, float4 row0, float4 row1)
{
    float2 r = uv - row0.zw;
    return float2(r.x * row0.x + r.y * row0.y + row1.z, r.x * row1.x + r.y * row1.y + row1.w);
}

struct VS_INPUT
{
    float4 position : POSITION0;
    float4 color : COLOR0;
    float2 uv0 : TEXCOORD0;
#ifdef MASK_TEXTURE
    float2 uv1 : TEXCOORD1;
#endif
};

struct VS_OUTPUT
{
    float4 position : POSITION;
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

VS_OUTPUT main(VS_INPUT i)
{
    VS_OUTPUT o;
#ifdef LOCAL_SPACE
    o.position = mul(i.position, mWorldViewProjection);
#else
    o.position = i.position;
#endif
#ifndef SELECTION
    o.color = i.color * mColor;
#endif
#ifdef MAIN_TEXTURE
#ifdef MAIN_TEX_MATRIX
    o.uv0 = TransformTexCoord(i.uv0, mMainTexMatrix[0], mMainTexMatrix[1]);
#else
    o.uv0 = i.uv0;
#endif
#endif
#ifdef MASK_TEXTURE
#ifdef MASK_TEX_MATRIX
    o.uv1 = TransformTexCoord(i.uv1, mMaskTexMatrix[0], mMaskTexMatrix[1]);
#else
    o.uv1 = i.uv1;
#endif
#endif
    return o;
}
