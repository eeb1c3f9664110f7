// Pick-pass pixel program: the item's pick colour, exactly. With OPACITY_TEXTURE the alpha
// comes from the diffuse texture; with TEST_PIXEL it is made 0 or 1 for the alpha test, so
// that the material's alpha reference decides on whole pixels.

float3 SelectionColor;
sampler2D sOpacity : register(s0);

#ifdef OPACITY_TEXTURE
float4 main(float2 uv0 : TEXCOORD0) : COLOR0
{
    float alpha = tex2D(sOpacity, uv0).a;
#ifdef TEST_PIXEL
    alpha = alpha > 0.01 ? 1.0 : 0.0;
#endif
    return float4(SelectionColor, alpha);
}
#else
float4 main() : COLOR0
{
    return float4(SelectionColor, 1.0);
}
#endif
