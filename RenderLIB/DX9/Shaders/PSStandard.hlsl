// Pixel program of lit 3D meshes without a normal map: base colour from the diffuse texture
// or colour, ambient plus one directional sun light, optional Phong highlight,
// self-illumination, sphere-map reflection, opacity and an opacity mask.
// The diffuse texture's alpha channel serves as opacity, self-illumination or gloss.

#if defined(OPACITY_CONST) && defined(OPACITY_TEXTURE)
#error PSStandard: OPACITY_CONST and OPACITY_TEXTURE cannot be combined
#endif
#if defined(SELFILLUME_CONST) && defined(SELFILLUME_TEXTURE)
#error PSStandard: SELFILLUME_CONST and SELFILLUME_TEXTURE cannot be combined
#endif
#if defined(OPACITY_TEXTURE) && defined(SELFILLUME_TEXTURE)
#error PSStandard: OPACITY_TEXTURE and SELFILLUME_TEXTURE cannot share the alpha of the diffuse texture
#endif

#if defined(DIFFUSE_TEXTURE) || defined(OPACITY_TEXTURE) || defined(SELFILLUME_TEXTURE) || defined(GLOSS_TEXTURE)
#define READS_DIFFUSE_TEXTURE
#endif
#if defined(LIGHTING) || defined(PHONG)
#define READS_WORLD_SPACE
#endif

sampler2D sDiffuse : register(s0);
sampler2D sReflection : register(s1);
sampler2D sMask : register(s2);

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
#endif
#ifdef PHONG
float3 SpecularColor;
float ShineStrength;
float3 CameraPosition;
#endif
#ifdef RGB_MULTIPLIER
float3 RGBMultiplier;
#endif

// The vertex program always writes the diffuse coordinates.
struct PS_INPUT
{
    float2 uv0 : TEXCOORD0;
#ifdef REFLECTION2D
    float2 uv1 : TEXCOORD1;
#endif
#ifdef MASK_TEXTURE
    float2 uv2 : TEXCOORD2;
#endif
#ifdef READS_WORLD_SPACE
    float3 worldNormal : TEXCOORD4;
    float3 worldPosition : TEXCOORD5;
#endif
};

float4 main(PS_INPUT i) : COLOR0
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

#ifdef READS_WORLD_SPACE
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
    float3 reflection = tex2D(sReflection, i.uv1).rgb * ReflectionAmount;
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
