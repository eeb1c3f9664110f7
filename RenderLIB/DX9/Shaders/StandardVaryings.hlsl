// What the vertex programs of lit 3D meshes hand the pixel programs, matched by semantic; the
// vertex program (VERTEX_PROGRAM) writes the position besides. NORMAL_MAP selects the set of the programs with
// a normal map: the normal-map coordinates and the three rows that turn a normal-map texel into
// a world-space normal, in place of the reflection coordinates and the world normal.
// The diffuse coordinates are written even without TEXTURE: the pixel program reads them
// whenever the diffuse texture's alpha is used, and the material may use it without supplying
// a diffuse texture.

#if defined(LIGHTING) || defined(PHONG) || (defined(NORMAL_MAP) && defined(REFLECTION2D))
#define PASSES_WORLD_POSITION
#endif

struct VARYINGS
{
#ifdef VERTEX_PROGRAM
    float4 position : POSITION;
#endif
    float2 uv0 : TEXCOORD0;
#ifdef NORMAL_MAP
    float2 normalMapUv : TEXCOORD1;
#elif defined(REFLECTION2D)
    float2 uv1 : TEXCOORD1;
#endif
#ifdef MASK_TEXTURE
    float2 uv2 : TEXCOORD2;
#endif
#ifdef NORMAL_MAP
    float3 row0 : TEXCOORD3;
    float3 row1 : TEXCOORD4;
    float3 row2 : TEXCOORD5;
#ifdef PASSES_WORLD_POSITION
    float3 worldPosition : TEXCOORD6;
#endif
#elif defined(PASSES_WORLD_POSITION)
    float3 worldNormal : TEXCOORD4;
    float3 worldPosition : TEXCOORD5;
#endif
};
