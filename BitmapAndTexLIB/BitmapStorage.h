// Pixel-format codes and BITMAP_STORAGE, the in-memory image that every image reader fills and
// that texture building consumes.
//
// The format codes are shared by the image readers, the texture builder, the texture cache and
// the renderer. Every size of an image level is tightly packed (no row padding anywhere on the
// image side); DXT levels are whole 4 x 4 blocks, so a level smaller than 4 pixels in a direction
// still takes one block in it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace RENDER {

// A 32-bit pixel-format code; 0 means no format.
enum TFMT : uint32_t {
    TFMT_UNKNOWN = 0,
    TFMT_A1R5G5B5 = 2,  // bit 15 alpha, 10-14 red, 5-9 green, 0-4 blue
    TFMT_X1R5G5B5 = 3,  // as A1R5G5B5, bit 15 unused
    TFMT_A4R4G4B4 = 4,  // 12-15 alpha, 8-11 red, 4-7 green, 0-3 blue
    TFMT_R5G6B5 = 5,    // 11-15 red, 5-10 green, 0-4 blue
    TFMT_A8R8G8B8 = 6,  // the little-endian word 0xAARRGGBB: bytes blue, green, red, alpha
    TFMT_X8R8G8B8 = 7,  // as A8R8G8B8, top byte unused
    TFMT_DXT1 = 12,     // 4 x 4 blocks of 8 bytes
    TFMT_DXT3 = 14,     // 4 x 4 blocks of 16 bytes, explicit 4-bit alpha
    TFMT_DXT5 = 15,     // 4 x 4 blocks of 16 bytes, interpolated alpha
    TFMT_YUY2 = 37,     // packed YUV 4:2:2; between the renderer and the device only
    TFMT_G16R16F = 112, // two 16-bit floats; renderer only
    TFMT_R32F = 114,    // one 32-bit float; renderer only
};

} // namespace RENDER

// Whether the format carries alpha. DXT1 counts as a format without alpha. A code outside
// 2-7, 12, 14, 15 is a broken assumption of the caller (fatal "0").
bool HasAlphaChannel(RENDER::TFMT format);
// The alpha-less twin: A1R5G5B5 and X1R5G5B5 give X1R5G5B5, A8R8G8B8 and X8R8G8B8 give X8R8G8B8.
RENDER::TFMT DisableAlphaChannel(RENDER::TFMT format);
// The twin with alpha: A1R5G5B5 and X1R5G5B5 give A1R5G5B5, A4R4G4B4 stays, A8R8G8B8 and
// X8R8G8B8 give A8R8G8B8.
RENDER::TFMT EnableAlphaChannel(RENDER::TFMT format);

// Bytes per 4 x 4 block of a DXT format, 0 for every other format.
uint32_t GetDxtBlockBytes(RENDER::TFMT format);
// Bytes of one level of width x height pixels. A size beyond 64 bits (sides near 2^32) comes
// back as UINT64_MAX rather than wrapped, so a check of it against what a file holds still
// fails. Fatal "0" for a code that has no storage size.
uint64_t GetLevelSize(RENDER::TFMT format, uint32_t width, uint32_t height);
// Bytes of a mip chain of `levels` levels, largest first, each level halving width and height
// but never below 1; UINT64_MAX as above when the sum does not fit.
uint64_t GetMipChainSize(RENDER::TFMT format, uint32_t width, uint32_t height, uint32_t levels);

// Largest width or height an image file may declare: a larger one is refused before anything
// is allocated for it.
constexpr uint32_t MAX_BITMAP_SIDE = 16384;

struct BITMAP_STORAGE {
    uint32_t Type = 0;      // 2 = 2D image, 3 = volume, 12 = cube map
    uint32_t Format = 0;    // pixel-format code; 0 until a reader has accepted a file's header
    uint32_t Width = 0;     // in pixels
    uint32_t Height = 0;    // in pixels
    uint32_t Reserved = 0;  // set to 0 by every reader, read by nobody
    // Readers leave Width x Height words 0xAARRGGBB here, row 0 at the top, no row padding.
    std::vector<uint8_t> Pixels;

    // Every field 0 and no pixel storage.
    BITMAP_STORAGE() = default;

    // Releases the pixel storage (not only its contents); the other fields keep their values.
    void FreePixels();

    // A 2D image of the given format and size whose pixels are all zero words: what a reader
    // sets up as soon as it accepts a file's header.
    void SetBlankImage(uint32_t format, uint32_t width, uint32_t height);

    // The 32-bit pixel word at index (row * Width + column) of a 32-bit image. The caller keeps
    // the index inside the image.
    uint32_t GetPixel(uint64_t index) const
    {
        uint32_t word;
        std::memcpy(&word, Pixels.data() + index * 4, 4);
        return word;
    }
    void SetPixel(uint64_t index, uint32_t word) { std::memcpy(Pixels.data() + index * 4, &word, 4); }
};
