// Writers of image files for tests and benchmarks: BMP, GIF (with its own LZW encoder), TGA
// and DDS are built byte by byte; JPEG and PNG go through libjpeg's and libpng's encoders.
//
// Each writer takes a plain description whose fields are written as they stand, so a test can
// build a valid file and then break exactly one field:
//
//   TESTS::BMP_IMAGE bmp;
//   bmp.width = 3; bmp.height = 2; bmp.bitCount = 24;
//   bmp.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x808080};  // top row first
//   std::vector<uint8_t> file = TESTS::WriteBmp(bmp);
//
// Pixels are always given in picture order, top row first, left to right; the writers store them
// in whatever order the file's header asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTS {

// A deterministic picture of width x height words 0xAARRGGBB (gradients with a little noise, the
// alpha a gradient of its own): realistic work for the encoders and decoders.
std::vector<uint32_t> TestPicture(uint32_t width, uint32_t height, uint32_t seed = 1);

// ---- BMP

struct BMP_IMAGE {
    int32_t width = 0;
    int32_t height = 0;         // as stored: positive = rows bottom-up, negative = top-down
    uint16_t bitCount = 24;
    uint32_t compression = 0;   // 0 = BI_RGB, 3 = BI_BITFIELDS (the masks follow the header)
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    uint16_t planes = 1;
    uint32_t infoSize = 40;
    std::vector<uint32_t> palette;  // 8-bit files: 0x00RRGGBB entries, written after the header
    // Palette indices (8 bits), raw 16-bit values, or 0xAARRGGBB words (24 and 32 bits; the top
    // byte becomes the fourth byte of 32-bit pixels).
    std::vector<uint32_t> pixels;
};

std::vector<uint8_t> WriteBmp(const BMP_IMAGE& image);

// ---- GIF

struct GIF_EXTENSION {
    uint8_t label = 0xFE;        // 0xFE comment, 0xF9 graphic control, ...
    std::vector<uint8_t> data;   // split into sub-blocks of at most blockSize bytes
    size_t blockSize = 255;
};

struct GIF_IMAGE {
    std::string version = "89a";
    uint16_t width = 0;
    uint16_t height = 0;
    // 0x00RRGGBB entries; a table is written with 2^(s+1) entries, padded with black.
    std::vector<uint32_t> globalPalette;
    std::vector<uint32_t> localPalette;
    bool interlaced = false;
    uint8_t minCodeSize = 8;
    std::vector<GIF_EXTENSION> extensions;  // written before the image descriptor
    std::vector<uint8_t> indices;           // width x height palette indices
    size_t subBlockSize = 255;
    bool trailer = true;
};

std::vector<uint8_t> WriteGif(const GIF_IMAGE& image);
// The LZW code stream of GIF for the indices (clear code first, end code last), packed least
// significant bit first; the table is cleared whenever it is full.
std::vector<uint8_t> GifLzwEncode(const std::vector<uint8_t>& indices, uint8_t minCodeSize);
// Data sub-blocks of at most blockSize bytes, closed by the size byte 0.
std::vector<uint8_t> GifSubBlocks(const std::vector<uint8_t>& data, size_t blockSize = 255);

// ---- TGA

struct TGA_IMAGE {
    uint8_t imageType = 2;   // 1 paletted, 2 true colour, 3 grey; 9, 10, 11 run-length encoded
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;  // bit 4 rows right to left, bit 5 rows top to bottom
    std::vector<uint8_t> id;
    uint16_t mapFirst = 0;
    uint8_t mapEntrySize = 0;
    // Colour-map entries: raw 16-bit values (sizes 15, 16) or 0xAARRGGBB words (24, 32).
    std::vector<uint32_t> colourMap;
    // Indices or grey values (8 bits), raw 16-bit values, or 0xAARRGGBB words (24, 32 bits).
    std::vector<uint32_t> pixels;
};

// Run-length types are encoded across row ends, as one stream of packets.
std::vector<uint8_t> WriteTga(const TGA_IMAGE& image);

// ---- DDS

constexpr uint32_t FourCCOf(const char code[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

struct DDS_IMAGE {
    uint32_t headerSize = 124;
    uint32_t flags = 0x1007;       // caps, height, width, pixel format
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t depth = 0;
    uint32_t mipMapCount = 0;
    uint32_t formatSize = 32;
    uint32_t formatFlags = 0x4;    // 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB
    uint32_t fourCC = FourCCOf("DXT1");
    uint32_t bitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    uint32_t caps = 0x1000;        // 0x8 complex, 0x1000 texture
    uint32_t caps2 = 0;            // 0xFE00 cube map with all faces, 0x200000 volume
    std::vector<uint8_t> data;     // everything after the header
};

// A DXT texture of the given FourCC; mipMapCount as given.
DDS_IMAGE DdsOfFourCC(const char fourCC[5], uint32_t width, uint32_t height, uint32_t mipMapCount,
                      std::vector<uint8_t> data);
// An uncompressed texture described by its bit count and masks (alpha pixels when alphaMask
// is not 0).
DDS_IMAGE DdsOfMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                     uint32_t width, uint32_t height, std::vector<uint8_t> data);

std::vector<uint8_t> WriteDds(const DDS_IMAGE& image);

// ---- JPEG and PNG, through the libraries' encoders

enum class JPEG_COLOURS { GREY, RGB, CMYK };

// samples: 1, 3 or 4 bytes per pixel (grey; red, green, blue; C, M, Y, K), top row first.
std::vector<uint8_t> WriteJpeg(uint32_t width, uint32_t height, JPEG_COLOURS colours, const std::vector<uint8_t>& samples,
                               int quality = 95, bool progressive = false);
// The RGB samples of 0xAARRGGBB words (alpha dropped).
std::vector<uint8_t> RgbSamplesOf(const std::vector<uint32_t>& pixels);

struct PNG_IMAGE {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 2;       // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // Channel samples per pixel in the file's order (palette: the index), top row first.
    std::vector<uint16_t> samples;
    std::vector<uint32_t> palette;        // 0x00RRGGBB
    std::vector<uint8_t> paletteAlpha;    // tRNS of a palette image
    bool hasTransparentColour = false;    // tRNS of a grey or RGB image
    uint16_t transparentColour[3] = {};   // grey in [0]; red, green, blue
    double gamma = 0;                     // gAMA written when above 0
    int compressionLevel = 6;
};

std::vector<uint8_t> WritePng(const PNG_IMAGE& image);
// An 8-bit RGBA (or RGB) PNG of 0xAARRGGBB words.
std::vector<uint8_t> WritePngOfPixels(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                      bool withAlpha, int compressionLevel = 6);

// Rewrites the size in a written file's header (PNG: IHDR with its checksum; JPEG: the first
// start-of-frame marker), for the oversized-header cases.
void PatchPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height);
void PatchJpegSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height);

} // namespace TESTS
