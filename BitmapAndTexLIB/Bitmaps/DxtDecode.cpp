/*
 * Decodes DXT1, DXT3 and DXT5 block data into 32-bit 0xAARRGGBB pixels. DecodeDXTToARGB turns the
 * texture format into a FourCC and an alpha mode and fills a DirectDraw-style input descriptor. It
 * then sizes the output with DxtDecodedSize and hands both to DxtDecodeSurface. That walks the
 * image in 4 x 4 tiles: it decodes an optional 8-byte alpha half and then an 8-byte colour half
 * into a 16-pixel scratch block, and clips the block into the destination. Each half's palette
 * comes from the two end points stored at its start.
 */
#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"

using namespace RENDER;

namespace {

// Descriptor flags and pixel-format flags as DirectDraw numbers them.
constexpr uint32_t DESC_SIZE = 108;
constexpr uint32_t PIXEL_FORMAT_SIZE = 32;
constexpr uint32_t INPUT_FLAGS = 0x21806;   // height, width, pixel format, surface, mip count
constexpr uint32_t OUTPUT_FLAGS = 0x180E;   // height, width, pitch, pixel format, surface
constexpr uint32_t PF_FOURCC = 0x4;
constexpr uint32_t PF_RGB_WITH_ALPHA = 0x41;

// Block fields are little-endian, whatever the host order.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t Expand565(uint16_t colour)
{
    uint32_t r5 = colour >> 11, g6 = (colour >> 5) & 0x3F, b5 = colour & 0x1F;
    // The top bits are repeated into the low bits so that full scale maps to 255: r5 = 31 gives
    // 248 | 7 = 255, and 0 stays 0.
    uint32_t r = r5 << 3 | r5 >> 2, g = g6 << 2 | g6 >> 4, b = b5 << 3 | b5 >> 2;
    return r << 16 | g << 8 | b;
}

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// Per channel (a * wa + b * wb + bias) / divisor.
uint32_t Blend(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb, uint32_t bias, uint32_t divisor)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= ((Channel(a, shift) * wa + Channel(b, shift) * wb + bias) / divisor) << shift;
    return result;
}

// One decoded 4 x 4 block, row by row, before it is clipped into the surface.
using BLOCK_PIXELS = uint32_t[16];

void DecodeExplicitAlpha(const uint8_t* block, BLOCK_PIXELS pixels)
{
    for (int row = 0; row < 4; ++row) {
        uint16_t bits = Read16(block + 2 * row);
        for (int column = 0; column < 4; ++column) {
            // Multiplying by 17 spreads 0..15 over 0..255 (15 * 17 = 255). The colour bits are set
            // to white, and DecodeColour then replaces them.
            uint32_t alpha = ((bits >> (4 * column)) & 0xF) * 17;
            pixels[row * 4 + column] = alpha << 24 | 0xFFFFFF;
        }
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, BLOCK_PIXELS pixels)
{
    uint8_t alphas[8];
    DxtAlphaPalette(block, alphas);
    for (int half = 0; half < 2; ++half) {
        // The 48 bits of 3-bit indices form two 24-bit groups of eight pixels. Half 0 covers rows
        // 0 and 1, half 1 covers rows 2 and 3.
        const uint8_t* p = block + 2 + 3 * half;
        uint32_t indices = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        for (int i = 0; i < 8; ++i)
            pixels[half * 8 + i] = uint32_t(alphas[(indices >> (3 * i)) & 7]) << 24;
    }
}

void DecodeColour(const uint8_t* block, BLOCK_PIXELS pixels)
{
    uint32_t colours[4];
    DxtColourPalette(block, colours);
    for (int row = 0; row < 4; ++row) {
        uint8_t indices = block[4 + row];
        for (int column = 0; column < 4; ++column) {
            uint32_t& pixel = pixels[row * 4 + column];
            // Only the low 24 bits are replaced, so the alpha from the alpha half or from the
            // destination survives. Column 0 uses the lowest two bits of the row byte.
            pixel = (pixel & 0xFF000000) | colours[(indices >> (2 * column)) & 3];
        }
    }
}

} // namespace

void DxtColourPalette(const uint8_t* block, uint32_t colours[4])
{
    uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    colours[0] = Expand565(c0);
    colours[1] = Expand565(c1);
    // The end points are compared as raw 565 values. c0 > c1 selects four interpolated colours;
    // otherwise the block has three colours and the transparent texel.
    if (c0 > c1) {
        colours[2] = Blend(colours[0], 2, colours[1], 1, 1, 3);
        colours[3] = Blend(colours[0], 1, colours[1], 2, 1, 3);
    } else {
        colours[2] = Blend(colours[0], 1, colours[1], 1, 0, 2);
        colours[3] = 0xFF00FF;  // DXT1's transparent texel, shown as magenta
    }
}

void DxtAlphaPalette(const uint8_t* block, uint8_t alphas[8])
{
    uint32_t a0 = block[0], a1 = block[1];
    alphas[0] = uint8_t(a0);
    alphas[1] = uint8_t(a1);
    // Eight-value mode, rounded to nearest. For example, a0 = 255, a1 = 0, k = 1 gives (1530 + 3)
    // / 7 = 219.
    if (a0 > a1) {
        for (uint32_t k = 1; k <= 6; ++k)
            alphas[1 + k] = uint8_t((a0 * (7 - k) + a1 * k + 3) / 7);
    } else {
        for (uint32_t k = 1; k <= 4; ++k)
            alphas[1 + k] = uint8_t((a0 * (5 - k) + a1 * k + 2) / 5);
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

uint64_t DxtDecodedSize(const DXT_SURFACE_DESC& in) { return uint64_t(in.dwWidth) * in.dwHeight * 4; }

void DxtDecodeSurface(const DXT_SURFACE_DESC& in, DXT_SURFACE_DESC& out, void* destination)
{
    const uint32_t width = in.dwWidth, height = in.dwHeight;
    out.dwFlags = OUTPUT_FLAGS;
    out.dwWidth = width;
    out.dwHeight = height;
    out.lPitch = int32_t(width * 4);
    out.lpSurface = destination;
    out.ddpfPixelFormat.dwSize = PIXEL_FORMAT_SIZE;
    out.ddpfPixelFormat.dwFlags = PF_RGB_WITH_ALPHA;
    out.ddpfPixelFormat.dwRGBBitCount = 32;
    out.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    out.ddpfPixelFormat.dwGBitMask = 0xFF00;
    out.ddpfPixelFormat.dwBBitMask = 0xFF;
    out.ddpfPixelFormat.dwRGBAlphaBitMask = 0xFF000000;

    // Any mode other than explicit or interpolated is decoded as DXT1, with colour-only 8-byte
    // blocks.
    const uint32_t alphaMode = in.ddpfPixelFormat.dwRGBBitCount & 0xFF00;
    const uint8_t* block = static_cast<const uint8_t*>(in.lpSurface);
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < height; y += 4) {
        for (uint32_t x = 0; x < width; x += 4) {
            BLOCK_PIXELS pixels;
            // Edge tiles are clipped. With width 6, the tile at x = 4 copies only 2 columns, and
            // its remaining scratch pixels are discarded.
            const uint32_t rows = height - y < 4 ? height - y : 4;
            const uint32_t columns = width - x < 4 ? width - x : 4;
            // DXT1 blocks keep whatever alpha the destination already holds.
            for (uint32_t j = 0; j < rows; ++j)
                std::memcpy(&pixels[j * 4], target + (uint64_t(y + j) * width + x) * 4, columns * 4);
            if (alphaMode == DXT_ALPHA_EXPLICIT) {
                DecodeExplicitAlpha(block, pixels);
                block += 8;
            } else if (alphaMode == DXT_ALPHA_INTERPOLATED) {
                DecodeInterpolatedAlpha(block, pixels);
                block += 8;
            }
            // The colour half always follows any alpha half, so the block pointer advances 8 bytes
            // per tile for DXT1 and 16 for DXT3 and DXT5.
            DecodeColour(block, pixels);
            block += 8;
            for (uint32_t j = 0; j < rows; ++j)
                std::memcpy(target + (uint64_t(y + j) * width + x) * 4, &pixels[j * 4], columns * 4);
        }
    }
}

void DecodeDXTToARGB(uint32_t width, uint32_t height, TFMT format, uint32_t mips, const std::vector<uint8_t>& data,
                     TFMT& outFormat, uint32_t& outMips, std::vector<uint8_t>& outPixels)
{
    uint32_t fourCC = 0, alphaMode = 0;
    switch (format) {
    case TFMT_DXT1:
        fourCC = MakeFourCC('D', 'X', 'T', '1');
        alphaMode = DXT_ALPHA_NONE;
        break;
    case TFMT_DXT3:
        fourCC = MakeFourCC('D', 'X', 'T', '3');
        alphaMode = DXT_ALPHA_EXPLICIT;
        break;
    case TFMT_DXT5:
        fourCC = MakeFourCC('D', 'X', 'T', '5');
        alphaMode = DXT_ALPHA_INTERPOLATED;
        break;
    default:
        CORE_ASSERT(0);
    }
    CORE_ASSERT(data.size() >= GetLevelSize(format, width, height));
    outMips = mips;
    // DXT1 reports X8R8G8B8 because its alpha is forced to 255 below.
    outFormat = format == TFMT_DXT1 ? TFMT_X8R8G8B8 : TFMT_A8R8G8B8;

    DXT_SURFACE_DESC in;
    in.dwSize = DESC_SIZE;
    in.dwFlags = INPUT_FLAGS;
    in.dwHeight = height;
    in.dwWidth = width;
    in.lPitch = int32_t(width * 4);
    in.dwMipMapCount = mips;
    in.lpSurface = const_cast<uint8_t*>(data.data());
    in.ddpfPixelFormat.dwSize = PIXEL_FORMAT_SIZE;
    in.ddpfPixelFormat.dwFlags = PF_FOURCC;
    in.ddpfPixelFormat.dwFourCC = fourCC;
    // This field carries the alpha mode, not a bit count, as DxtDecodeSurface expects.
    in.ddpfPixelFormat.dwRGBBitCount = alphaMode;
    DXT_SURFACE_DESC out;
    out.dwSize = DESC_SIZE;

    // The buffer is zero-filled, so DXT1 tiles read back alpha 0 before it is overwritten below.
    outPixels.assign(DxtDecodedSize(in), 0);
    DxtDecodeSurface(in, out, outPixels.data());
    // Byte 3 of each pixel is the alpha byte of the 0xAARRGGBB word when the host is
    // little-endian.
    if (format == TFMT_DXT1)
        for (uint64_t i = 3; i < outPixels.size(); i += 4)
            outPixels[i] = 0xFF;
}
