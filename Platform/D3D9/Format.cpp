#include "Platform/D3D9/Format.h"

#include <algorithm>

namespace D3D9 {
namespace {

struct Swizzle {
  GLint red, green, blue, alpha;
};

constexpr Swizzle kRGBA = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
constexpr Swizzle kRGB1 = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};

// One pixel per block, stored by OpenGL as it is.
constexpr FormatInfo Pixel(D3DFORMAT format, const char* name, UINT bytes, GLenum internalFormat, GLenum uploadFormat,
                           GLenum uploadType, Swizzle swizzle, bool renderTarget) {
  return FormatInfo{format,       name,         bytes,      1,
                    1,            false,        false,      0,
                    internalFormat, uploadFormat, uploadType, {swizzle.red, swizzle.green, swizzle.blue, swizzle.alpha},
                    renderTarget, nullptr};
}

constexpr FormatInfo Dxt(D3DFORMAT format, const char* name, UINT blockBytes, GLenum internalFormat) {
  return FormatInfo{format, name,  blockBytes, 4,     4,   true, false, 0, internalFormat, 0, 0,
                    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, nullptr};
}

constexpr FormatInfo Depth(D3DFORMAT format, const char* name, UINT bytes, UINT stencilBits, GLenum internalFormat,
                           GLenum uploadFormat, GLenum uploadType) {
  return FormatInfo{format, name, bytes, 1, 1, false, true, stencilBits, internalFormat, uploadFormat, uploadType,
                    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, nullptr};
}

// Two pixels share a 4-byte block of two lumas and one chroma pair; OpenGL gets them as BGRA.
constexpr FormatInfo YuvPair(D3DFORMAT format, const char* name, RowDecoder decode) {
  return FormatInfo{format, name,  4,    2,     1, false, false, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, decode};
}

BYTE Clamp255(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// ITU-R BT.601 with studio range (luma 16..235), as video hardware converts these formats.
void YuvToBgra(int y, int u, int v, BYTE* bgra) {
  const int c = 298 * (y - 16);
  const int d = u - 128;
  const int e = v - 128;
  bgra[0] = Clamp255((c + 516 * d + 128) >> 8);
  bgra[1] = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
  bgra[2] = Clamp255((c + 409 * e + 128) >> 8);
  bgra[3] = 255;
}

// Byte offsets of Y0, U, Y1, V within a pair.
template <int kY0, int kU, int kY1, int kV>
void DecodePairs(const BYTE* source, BYTE* bgra, UINT width) {
  for (UINT x = 0; x < width; x += 2, source += 4) {
    YuvToBgra(source[kY0], source[kU], source[kV], bgra + x * 4);
    if (x + 1 < width) YuvToBgra(source[kY1], source[kU], source[kV], bgra + (x + 1) * 4);
  }
}

// Direct3D's ARGB formats are little-endian words: A8R8G8B8 is the bytes B, G, R, A, which
// OpenGL reads as GL_BGRA; the 16-bit formats use the reversed packed types with GL_BGRA
// (R5G6B5 has no alpha and packs red highest, which is GL_RGB with the plain 5_6_5 type).
// X formats sample and read back alpha 1.
const FormatInfo kFormats[] = {
    Pixel(D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, kRGBA, true),
    Pixel(D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, kRGB1, true),
    Pixel(D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8", 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, kRGBA, true),
    Pixel(D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8", 4, GL_RGB8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, kRGB1, true),
    Pixel(D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kRGB1, true),
    Pixel(D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRGB1, true),
    Pixel(D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRGBA, true),
    Pixel(D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRGBA, true),
    Pixel(D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4", 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRGB1, false),
    Pixel(D3DFMT_A8, "D3DFMT_A8", 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false),
    Pixel(D3DFMT_L8, "D3DFMT_L8", 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false),
    // Luminance in the low byte, alpha in the high one.
    Pixel(D3DFMT_A8L8, "D3DFMT_A8L8", 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false),
    // Float formats sample 1 in the channels they lack.
    Pixel(D3DFMT_R32F, "D3DFMT_R32F", 4, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true),
    Pixel(D3DFMT_G16R16F, "D3DFMT_G16R16F", 4, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE},
          true),
    Pixel(D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F", 8, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, kRGBA, true),
    Pixel(D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", 16, GL_RGBA32F, GL_RGBA, GL_FLOAT, kRGBA, true),
    // DXT2 and DXT4 hold premultiplied colours; their blocks decode as DXT3 and DXT5.
    Dxt(D3DFMT_DXT1, "D3DFMT_DXT1", 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT),
    Dxt(D3DFMT_DXT2, "D3DFMT_DXT2", 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
    Dxt(D3DFMT_DXT3, "D3DFMT_DXT3", 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
    Dxt(D3DFMT_DXT4, "D3DFMT_DXT4", 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
    Dxt(D3DFMT_DXT5, "D3DFMT_DXT5", 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
    YuvPair(D3DFMT_YUY2, "D3DFMT_YUY2", DecodePairs<0, 1, 2, 3>),
    YuvPair(D3DFMT_UYVY, "D3DFMT_UYVY", DecodePairs<1, 0, 3, 2>),
    Depth(D3DFMT_D24S8, "D3DFMT_D24S8", 4, 8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8),
    Depth(D3DFMT_D24X8, "D3DFMT_D24X8", 4, 0, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT),
    Depth(D3DFMT_D16, "D3DFMT_D16", 2, 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT),
    Depth(D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", 2, 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT,
          GL_UNSIGNED_SHORT),
    Depth(D3DFMT_D32, "D3DFMT_D32", 4, 0, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT),
};

}  // namespace

const FormatInfo* LookupFormat(D3DFORMAT format) {
  for (const FormatInfo& info : kFormats)
    if (info.format == format) return &info;
  return nullptr;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
  return ((width + info.blockWidth - 1) / info.blockWidth) * info.blockBytes;
}

UINT RowCount(const FormatInfo& info, UINT height) { return (height + info.blockHeight - 1) / info.blockHeight; }

uint64_t LevelBytes(const FormatInfo& info, UINT width, UINT height) {
  return static_cast<uint64_t>(RowPitch(info, width)) * RowCount(info, height);
}

bool SameLayout(D3DFORMAT a, D3DFORMAT b) {
  if (a == b) return true;
  const D3DFORMAT pairs[][2] = {{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
                                {D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8},
                                {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},
                                {D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4}};
  for (const auto& pair : pairs)
    if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0])) return true;
  return false;
}

}  // namespace D3D9
