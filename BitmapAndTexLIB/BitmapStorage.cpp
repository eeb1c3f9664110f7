#include "BitmapAndTexLIB/BitmapStorage.h"

#include "Core/NewBug/NewBug.h"

using namespace RENDER;

bool HasAlphaChannel(TFMT format)
{
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_A4R4G4B4:
    case TFMT_A8R8G8B8:
    case TFMT_DXT3:
    case TFMT_DXT5:
        return true;
    case TFMT_X1R5G5B5:
    case TFMT_R5G6B5:
    case TFMT_X8R8G8B8:
    case TFMT_DXT1:
        return false;
    default:
        CORE_ASSERT(0);
    }
    return false;
}

TFMT DisableAlphaChannel(TFMT format)
{
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5:
        return TFMT_X1R5G5B5;
    case TFMT_A8R8G8B8:
    case TFMT_X8R8G8B8:
        return TFMT_X8R8G8B8;
    default:
        CORE_ASSERT(0);
    }
    return TFMT_UNKNOWN;
}

TFMT EnableAlphaChannel(TFMT format)
{
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5:
        return TFMT_A1R5G5B5;
    case TFMT_A4R4G4B4:
        return TFMT_A4R4G4B4;
    case TFMT_A8R8G8B8:
    case TFMT_X8R8G8B8:
        return TFMT_A8R8G8B8;
    default:
        CORE_ASSERT(0);
    }
    return TFMT_UNKNOWN;
}

uint32_t GetDxtBlockBytes(TFMT format)
{
    switch (format) {
    case TFMT_DXT1:
        return 8;
    case TFMT_DXT3:
    case TFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

namespace {

// Two 32-bit sides always multiply within 64 bits, but the bytes per pixel or block can carry
// the product past it: such a size stands as UINT64_MAX, which no buffer or file can hold.
uint64_t MultiplySaturated(uint64_t a, uint64_t b)
{
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

uint64_t AddSaturated(uint64_t a, uint64_t b)
{
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

} // namespace

uint64_t GetLevelSize(TFMT format, uint32_t width, uint32_t height)
{
    const uint64_t w = width, h = height;
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5:
    case TFMT_A4R4G4B4:
    case TFMT_R5G6B5:
    case TFMT_YUY2:
        return MultiplySaturated(w * h, 2);
    case TFMT_A8R8G8B8:
    case TFMT_X8R8G8B8:
    case TFMT_G16R16F:
    case TFMT_R32F:
        return MultiplySaturated(w * h, 4);
    case TFMT_DXT1:
    case TFMT_DXT3:
    case TFMT_DXT5:
        return MultiplySaturated(((w + 3) / 4) * ((h + 3) / 4), GetDxtBlockBytes(format));
    default:
        CORE_ASSERT(0);
    }
    return 0;
}

uint64_t GetMipChainSize(TFMT format, uint32_t width, uint32_t height, uint32_t levels)
{
    uint64_t size = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        size = AddSaturated(size, GetLevelSize(format, width, height));
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return size;
}

void BITMAP_STORAGE::FreePixels()
{
    // clear() would keep the capacity; swapping with an empty vector hands the memory back.
    std::vector<uint8_t>().swap(Pixels);
}

void BITMAP_STORAGE::SetBlankImage(uint32_t format, uint32_t width, uint32_t height)
{
    // Storage first: when it cannot be had, the record is left without a format.
    Pixels.assign(uint64_t(width) * height * 4, 0);
    Type = 2;
    Format = format;
    Width = width;
    Height = height;
    Reserved = 0;
}
