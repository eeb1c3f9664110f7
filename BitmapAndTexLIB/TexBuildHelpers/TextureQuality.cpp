// The quality settings of TextureBuilder.h.
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"

#include <cstdint>

namespace {

int TextureQuality = 2;
int LowTexSizeLim = 512;
int MiddleTexSizeLim = 1024;

// A limit divides the size it limits: 0 would divide by zero, a negative one would turn sizes
// negative, and one that is not a power of two would give sides that are not either. Such a
// value keeps the previous limit, or is rounded down to a power of two.
void StoreLimit(int& stored, int limit)
{
    if (limit < 1)
        return;
    int64_t power = 1;
    while (power * 2 <= limit)
        power *= 2;
    stored = static_cast<int>(power);
}

} // namespace

void SetTextureQuality(int quality) { TextureQuality = quality; }
int GetTextureQuality() { return TextureQuality; }
void SetQualityLowTexSizeLim(int limit) { StoreLimit(LowTexSizeLim, limit); }
void SetQualityMiddleTexSizeLim(int limit) { StoreLimit(MiddleTexSizeLim, limit); }
int GetQualityLowTexSizeLim() { return LowTexSizeLim; }
int GetQualityMiddleTexSizeLim() { return MiddleTexSizeLim; }
