// Vertex program of lit 3D meshes without a normal map. Matrices take row vectors
// (position x matrix), as the renderer builds them.
// The texture matrices are 2 x 3 transforms held in two float4:
// row 0 = (a, b, pivot u, pivot v), row 1 = (c, d, offset u, offset v).

float4x4 mWorldViewProjection;
#ifdef REFLECTION2D
float4x4 mWorldView;
#endif
#if defined(LIGHTING) || defined(PHONG)
float4x4 mWorld;
#endif
#ifdef DIFFUSE_TEX_MATRIX
float4 mMainTexMatrix[2];
#endif
#ifdef MASK_TEX_MATRIX
float4 mMaskTexMatrix[2];
#endif

float2 TransformTexCoord(float2 uv, float4 row0, float4 row1)
{
    float2 r = uv - row0.zw;
    return float2(r.x * row0.x + r.y * row0.y + row1.z, r.x * row1.x + r.y * row1.y + row1.w);
}

// Sphere-map coordinates of the reflection of the eye ray at a point seen from the camera.
float2 SphereMapTexCoord(float3 viewPosition, float3 viewNormal)
{
    float3 r = -normalize(reflect(viewPosition, viewNormal));
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / m + 0.5;
}

struct VS_INPUT
{
    float4 position : POSITION0;
    float3 normal : NORMAL0;
    float2 uv0 : TEXCOORD0;
};

// The diffuse coordinates are written even without TEXTURE: the pixel program reads them
// whenever the diffuse texture's alpha is used, and the material may use it without
// supplying a diffuse texture.
struct VS_OUTPUT
{
    float4 position : POSITION;
    float2 uv0 : TEXCOORD0;
#ifdef REFLECTION2D
    float2 uv1 : TEXCOORD1;
#endif
#ifdef MASK_TEXTURE
    float2 uv2 : TEXCOORD2;
#endif
#if defined(LIGHTING) || defined(PHONG)
    float3 worldNormal : TEXCOORD4;
    float3 worldPosition : TEXCOORD5;
#endif
};

VS_OUTPUT main(VS_INPUT i)
{
    VS_OUTPUT o;
    o.position = mul(i.position, mWorldViewProjection);
#if defined(LIGHTING) || defined(PHONG)
    o.worldPosition = mul(i.position, mWorld).xyz;
    o.worldNormal = normalize(mul(i.normal, (float3x3)mWorld));
#endif
#ifdef DIFFUSE_TEX_MATRIX
    o.uv0 = TransformTexCoord(i.uv0, mMainTexMatrix[0], mMainTexMatrix[1]);
#else
    o.uv0 = i.uv0;
#endif
#ifdef MASK_TEXTURE
#ifdef MASK_TEX_MATRIX
    o.uv2 = TransformTexCoord(i.uv0, mMaskTexMatrix[0], mMaskTexMatrix[1]);
#else
    o.uv2 = i.uv0;
#endif
#endif
#ifdef REFLECTION2D
    float3 viewPosition = mul(i.position, mWorldView).xyz;
    float3 viewNormal = normalize(mul(i.normal, (float3x3)mWorldView));
    o.uv1 = SphereMapTexCoord(viewPosition, viewNormal);
#endif
    return o;
}
