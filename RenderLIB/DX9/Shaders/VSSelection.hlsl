// Pick-pass vertex program: the mesh in its place, and with OPACITY_TEXTURE the coordinates
// of the material's diffuse texture, whose alpha decides which pixels are picked.

float4x4 mWorldViewProjection;

struct VS_OUTPUT
{
    float4 position : POSITION;
#ifdef OPACITY_TEXTURE
    float2 uv0 : TEXCOORD0;
#endif
};

VS_OUTPUT main(float4 position : POSITION0, float2 uv0 : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(position, mWorldViewProjection);
#ifdef OPACITY_TEXTURE
    o.uv0 = uv0;
#endif
    return o;
}
