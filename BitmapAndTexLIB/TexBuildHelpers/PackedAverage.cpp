/*
 * Bilinear blend: mixes each pair across by fx as float colours, then the two rows down by fy, and
 * repacks.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/PackedAverage.h"

#include "Core/Geometry/Color.h"

uint32_t BilinearSample(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, float fy, float fx)
{
    const FRGBA top = FRGBA(p00) * (1.0f - fx) + FRGBA(p01) * fx;
    const FRGBA bottom = FRGBA(p10) * (1.0f - fx) + FRGBA(p11) * fx;
    return PackColorARGB(top * (1.0f - fy) + bottom * fy);
}
