// Vertex program of lit 3D meshes with a normal map. It hands the pixel program the three
// rows that turn a normal-map texel into a world-space normal:
// - tangent space (BUMP, and the default): tangent, binormal and normal in world space;
// - object space (BUMP_OBJECT_SPACE): the rows of the world matrix itself, so the texel,
//   an object-space normal, is simply transformed to world space. No tangent is needed.
// Matrices take row vectors. The texture matrices are 2 x 3 transforms held in two float4:
// row 0 = (a, b, pivot u, pivot v), row 1 = (c, d, offset u, offset v).

#if defined(BUMP) && defined(BUMP_OBJECT_SPACE)
#error VSStandardBump: BUMP and BUMP_OBJECT_SPACE cannot be combined
#endif

#if defined(LIGHTING) || defined(PHONG) || defined(REFLECTION2D)
#define WRITES_WORLD_POSITION
#endif

float4x4 mWorldViewProjection;
float4x4 mWorld;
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

struct VS_INPUT
{
    float4 position : POSITION0;
    float3 normal : NORMAL0;
    float2 uv0 : TEXCOORD0;
#ifndef BUMP_OBJECT_SPACE
    float4 tangent : TANGENT0;
#endif
};

// The diffuse coordinates are written even without TEXTURE (see VSStandard).
struct VS_OUTPUT
{
    float4 position : POSITION;
    float2 uv0 : TEXCOORD0;
    float2 normalMapUv : TEXCOORD1;
#ifdef MASK_TEXTURE
    float2 uv2 : TEXCOORD2;
#endif
    float3 row0 : TEXCOORD3;
    float3 row1 : TEXCOORD4;
    float3 row2 : TEXCOORD5;
#ifdef WRITES_WORLD_POSITION
    float3 worldPosition : TEXCOORD6;
#endif
};

VS_OUTPUT main(VS_INPUT i)
{
    VS_OUTPUT o;
    o.position = mul(i.position, mWorldViewProjection);
#ifdef DIFFUSE_TEX_MATRIX
    o.uv0 = TransformTexCoord(i.uv0, mMainTexMatrix[0], mMainTexMatrix[1]);
#else
    o.uv0 = i.uv0;
#endif
    o.normalMapUv = o.uv0;
#ifdef MASK_TEXTURE
#ifdef MASK_TEX_MATRIX
    o.uv2 = TransformTexCoord(i.uv0, mMaskTexMatrix[0], mMaskTexMatrix[1]);
#else
    o.uv2 = i.uv0;
#endif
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
#ifdef WRITES_WORLD_POSITION
    o.worldPosition = mul(i.position, mWorld).xyz;
#endif
    return o;
}
