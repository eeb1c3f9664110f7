// Pixel program of lit 3D meshes: base colour from the diffuse texture or colour, ambient plus
// one directional sun light, optional Phong highlight, self-illumination, sphere-map
// reflection, opacity and an opacity mask. The diffuse texture's alpha channel serves as
// opacity, self-illumination or gloss.
// With NORMAL_MAP (PSStandardBump) the normal is read from the normal map (sampler 1) through
// the three rows of the vertex program, the sphere-map coordinates are computed per pixel from
// that normal (reflection map on sampler 2), and the mask is on sampler 3.

#if defined(OPACITY_CONST) && defined(OPACITY_TEXTURE)
#error OPACITY_CONST and OPACITY_TEXTURE cannot be combined
#endif
#if defined(SELFILLUME_CONST) && defined(SELFILLUME_TEXTURE)
#error SELFILLUME_CONST and SELFILLUME_TEXTURE cannot be combined
#endif
#if defined(OPACITY_TEXTURE) && defined(SELFILLUME_TEXTURE)
#error OPACITY_TEXTURE and SELFILLUME_TEXTURE cannot share the alpha of the diffuse texture
#endif
#if defined(NORMAL_MAP) && defined(GLOSS_TEXTURE) && !defined(PHONG) && !defined(REFLECTION2D)
#error GLOSS_TEXTURE needs PHONG or REFLECTION2D
#endif

#include "TexCoords.hlsl"
#include "StandardVaryings.hlsl"

#if defined(DIFFUSE_TEXTURE) || defined(OPACITY_TEXTURE) || defined(SELFILLUME_TEXTURE) || defined(GLOSS_TEXTURE)
#define READS_DIFFUSE_TEXTURE
#endif

sampler2D sDiffuse : register(s0);
#ifdef NORMAL_MAP
sampler2D sNormalMap : register(s1);
sampler2D sReflection : register(s2);
sampler2D sMask : register(s3);
#else
sampler2D sReflection : register(s1);
sampler2D sMask : register(s2);
#endif

float3 AmbientColor;
float3 SunColor;
float3 SunDir;
float OpacityMultiplierConst;
#ifndef DIFFUSE_TEXTURE
float3 DiffuseColor;
#endif
#ifdef OPACITY_CONST
float OpacityConst;
#endif
#ifdef SELFILLUME_CONST
float SelfIllumeConst;
#endif
#ifdef REFLECTION2D
float ReflectionAmount;
#ifdef NORMAL_MAP
float4x4 mView;
#endif
#endif
#ifdef PHONG
float3 SpecularColor;
float ShineStrength;
float3 CameraPosition;
#endif
#ifdef RGB_MULTIPLIER
float3 RGBMultiplier;
#endif

float4 main(VARYINGS i) : COLOR0
{
#ifdef READS_DIFFUSE_TEXTURE
    float4 t = tex2D(sDiffuse, i.uv0);
#endif

    // Base colour and opacity.
    float4 base = float4(0.0, 0.0, 0.0, 1.0);
#ifdef DIFFUSE_TEXTURE
    base.rgb = t.rgb;
#else
    base.rgb = DiffuseColor;
#endif
#if defined(OPACITY_TEXTURE)
    base.a = t.a;
#elif defined(OPACITY_CONST)
    base.a = OpacityConst;
#endif
#ifdef RGB_MULTIPLIER
    base.rgb *= RGBMultiplier;
#endif

#ifdef NORMAL_MAP
    float3 texelNormal = 2.0 * (tex2D(sNormalMap, i.normalMapUv).rgb - 0.5);
    float3 n = normalize(mul(texelNormal, float3x3(i.row0, i.row1, i.row2)));
#elif defined(PASSES_WORLD_POSITION)
    float3 n = normalize(i.worldNormal);
#endif
#ifdef LIGHTING
    float3 color = (AmbientColor + SunColor * max(0.0, dot(n, -SunDir))) * base.rgb;
#else
    float3 color = base.rgb;
#endif

#ifdef PHONG
    float3 h = normalize(normalize(CameraPosition - i.worldPosition) - SunDir);
    float3 highlight = pow(saturate(dot(h, n)), ShineStrength) * SpecularColor;
#ifdef GLOSS_TEXTURE
    highlight *= t.a;
#endif
    color += highlight;
#endif

#if defined(SELFILLUME_CONST)
    color = lerp(color, base.rgb, SelfIllumeConst);
#elif defined(SELFILLUME_TEXTURE)
    color = lerp(color, base.rgb, t.a);
#endif

#ifdef REFLECTION2D
#ifdef NORMAL_MAP
    float3 viewPosition = mul(float4(i.worldPosition, 1.0), mView).xyz;
    float3 viewNormal = normalize(mul(n, (float3x3)mView));
    float2 reflectionUv = SphereMapTexCoord(viewPosition, viewNormal);
#else
    float2 reflectionUv = i.uv1;
#endif
    float3 reflection = tex2D(sReflection, reflectionUv).rgb * ReflectionAmount;
#ifdef GLOSS_TEXTURE
    reflection *= t.a;
#endif
    color += reflection;
#endif

    float alpha = base.a * OpacityMultiplierConst;
#ifdef MASK_TEXTURE
    alpha *= tex2D(sMask, i.uv2).a;
#endif
    return float4(color, alpha);
}
