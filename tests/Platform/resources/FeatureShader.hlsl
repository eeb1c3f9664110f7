// A pixel program with feature defines, compiled from the program's resources.
#if defined(OPACITY_CONST) && defined(OPACITY_TEXTURE)
#error OPACITY_CONST and OPACITY_TEXTURE cannot be combined
#endif

float4 mColor;
#ifdef OPACITY_CONST
float OpacityConst;
#endif

float4 main() : COLOR0
{
    float4 color = mColor;
#ifdef OPACITY_CONST
    color.a *= OpacityConst;
#endif
    return color;
}
