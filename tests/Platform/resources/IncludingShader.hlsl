// A pixel program that takes its colour from an included file, itself found by name.
#include "IncludedColor.hlsl"

float4 main() : COLOR0
{
    return IncludedColor();
}
