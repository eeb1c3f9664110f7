#include "Platform/D3D9/Format.h"

namespace D3D9 {
namespace {

#define SWIZZLE_RGBA {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}
#define SWIZZLE_RGB1 {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}

// Direct3D's ARGB formats are little-endian words: A8R8G8B8 is the bytes B, G, R, A, which
// OpenGL reads as GL_BGRA; the 16-bit formats use the reversed packed types with GL_BGRA.
// X formats sample and read back alpha 1.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 4, false, false, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
     SWIZZLE_RGBA, true, true},
    {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 4, false, false, 0, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
     SWIZZLE_RGB1, true, true},
    {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8", 4, false, false, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
     SWIZZLE_RGBA, true, true},
    {D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8", 4, false, false, 0, GL_RGB8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
     SWIZZLE_RGB1, true, true},
    {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 2, false, false, 0, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, SWIZZLE_RGB1,
     true, true},
    {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", 2, false, false, 0, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV,
     SWIZZLE_RGB1, true, true},
    {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 2, false, false, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV,
     SWIZZLE_RGBA, true, true},
    {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", 2, false, false, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV,
     SWIZZLE_RGBA, true, true},
    {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4", 2, false, false, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV,
     SWIZZLE_RGB1, true, false},
    {D3DFMT_A8, "D3DFMT_A8", 1, false, false, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
     true, false},
    {D3DFMT_L8, "D3DFMT_L8", 1, false, false, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE},
     true, false},
    {D3DFMT_A8L8, "D3DFMT_A8L8", 2, false, false, 0, GL_RG8, GL_RG, GL_UNSIGNED_BYTE,
     {GL_RED, GL_RED, GL_RED, GL_GREEN}, true, false},
    {D3DFMT_R32F, "D3DFMT_R32F", 4, false, false, 0, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE},
     true, true},
    {D3DFMT_G16R16F, "D3DFMT_G16R16F", 4, false, false, 0, GL_RG16F, GL_RG, GL_HALF_FLOAT,
     {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, true},
    {D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F", 8, false, false, 0, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT,
     SWIZZLE_RGBA, true, true},
    {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", 16, false, false, 0, GL_RGBA32F, GL_RGBA, GL_FLOAT, SWIZZLE_RGBA,
     true, true},
    {D3DFMT_DXT1, "D3DFMT_DXT1", 8, true, false, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, SWIZZLE_RGBA, true,
     false},
    {D3DFMT_DXT3, "D3DFMT_DXT3", 16, true, false, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, SWIZZLE_RGBA, true,
     false},
    {D3DFMT_DXT5, "D3DFMT_DXT5", 16, true, false, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, SWIZZLE_RGBA, true,
     false},
    {D3DFMT_D24S8, "D3DFMT_D24S8", 4, false, true, 8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     SWIZZLE_RGBA, false, false},
    {D3DFMT_D24X8, "D3DFMT_D24X8", 4, false, true, 0, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     SWIZZLE_RGBA, false, false},
    {D3DFMT_D16, "D3DFMT_D16", 2, false, true, 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
     SWIZZLE_RGBA, false, false},
    {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", 2, false, true, 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT, SWIZZLE_RGBA, false, false},
    {D3DFMT_D32, "D3DFMT_D32", 4, false, true, 0, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     SWIZZLE_RGBA, false, false},
};

}  // namespace

const FormatInfo* LookupFormat(D3DFORMAT format) {
  for (const FormatInfo& info : kFormats)
    if (info.format == format) return &info;
  return nullptr;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
  return info.compressed ? ((width + 3) / 4) * info.blockBytes : width * info.blockBytes;
}

UINT RowCount(const FormatInfo& info, UINT height) { return info.compressed ? (height + 3) / 4 : height; }

uint64_t LevelBytes(const FormatInfo& info, UINT width, UINT height) {
  return static_cast<uint64_t>(RowPitch(info, width)) * RowCount(info, height);
}

}  // namespace D3D9
