// Decoding of DXT1, DXT3 and DXT5 blocks into 32-bit 0xAARRGGBB pixels.
//
// The block decoder works on surface descriptors laid out like DirectDraw's: the input names
// the block data, its size and its alpha mode; the decoder describes its 32-bit result in the
// output descriptor.
#pragma once

#include <cstdint>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"

struct DXT_PIXEL_FORMAT {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwFourCC = 0;
    // For compressed input: the alpha mode in bits 8-15 (DXT_ALPHA_*), not a bit count.
    uint32_t dwRGBBitCount = 0;
    uint32_t dwRBitMask = 0;
    uint32_t dwGBitMask = 0;
    uint32_t dwBBitMask = 0;
    uint32_t dwRGBAlphaBitMask = 0;
};

struct DXT_SURFACE_DESC {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    int32_t lPitch = 0;
    uint32_t dwMipMapCount = 0;
    void* lpSurface = nullptr;
    DXT_PIXEL_FORMAT ddpfPixelFormat;
};

// Alpha modes of compressed input (bits 8-15 of dwRGBBitCount).
constexpr uint32_t DXT_ALPHA_NONE = 0;            // DXT1
constexpr uint32_t DXT_ALPHA_EXPLICIT = 0x100;    // DXT3: 4 bits per pixel
constexpr uint32_t DXT_ALPHA_INTERPOLATED = 0x200; // DXT5: two end points and 3-bit indices

constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Decodes the largest level (of the first face) of DXT data into 32-bit pixels: outFormat
// X8R8G8B8 for DXT1 (every alpha 255), A8R8G8B8 for DXT3 and DXT5. The data must hold that
// level; a format that is not DXT is a broken assumption of the caller (fatal "0").
void DecodeDXTToARGB(uint32_t width, uint32_t height, RENDER::TFMT format, uint32_t mips,
                     const std::vector<uint8_t>& data, RENDER::TFMT& outFormat, uint32_t& outMips,
                     std::vector<uint8_t>& outPixels);

// Bytes of the decoded top level: width x height x 4.
uint64_t DxtDecodedSize(const DXT_SURFACE_DESC& in);
// Decodes the top level that `in` describes into destination (DxtDecodedSize bytes) and
// describes the result in `out`. In DXT1 mode the alpha bytes keep what destination held.
void DxtDecodeSurface(const DXT_SURFACE_DESC& in, DXT_SURFACE_DESC& out, void* destination);

// The four colours (0x00RRGGBB) of a colour block: its 8 bytes start at block.
void DxtColourPalette(const uint8_t* block, uint32_t colours[4]);
// The eight alpha values of an interpolated-alpha block: its 8 bytes start at block.
void DxtAlphaPalette(const uint8_t* block, uint8_t alphas[8]);
