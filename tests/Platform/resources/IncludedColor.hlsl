// Included by IncludingShader.hlsl; sees the defines of the compile.
float4 mIncludedColor;

float4 IncludedColor()
{
#ifdef HALF
    return mIncludedColor * 0.5;
#else
    return mIncludedColor;
#endif
}
