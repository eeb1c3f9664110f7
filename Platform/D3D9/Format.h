#pragma once
// The one table of Direct3D formats: sizes for locks and copies, and how OpenGL stores,
// uploads, reads and samples each format. Every conversion in the device reads it.

#include <epoxy/gl.h>

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

// Turns one row of a format OpenGL cannot hold into BGRA bytes (width pixels).
using RowDecoder = void (*)(const BYTE* source, BYTE* bgra, UINT width);

struct FormatInfo {
  D3DFORMAT format;
  const char* name;
  UINT blockBytes;   // bytes of one block: a pixel, a 4 x 4 DXT block or a 2 x 1 YUV pair
  UINT blockWidth;   // pixels a block covers
  UINT blockHeight;
  bool compressed;   // S3TC blocks, handed to OpenGL as they are
  bool depth;        // a depth (and maybe stencil) format
  UINT stencilBits;
  GLenum internalFormat;  // 0: OpenGL cannot hold the format
  GLenum uploadFormat;    // for glTexImage / glGetTexImage (after decoding, when decode is set)
  GLenum uploadType;
  GLint swizzle[4];       // what sampling returns for red, green, blue, alpha
  bool renderTarget;      // may be drawn into
  RowDecoder decode;      // set for formats that OpenGL receives converted (YUY2, UYVY)
};

// Null for a format the device does not know.
const FormatInfo* LookupFormat(D3DFORMAT format);

// Packed row size of a level: what LockRect reports as the pitch.
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows of blocks or pixels in a level of this height.
UINT RowCount(const FormatInfo& info, UINT height);
// Bytes of one 2D level (or one slice of a volume level), 64-bit so that sizes cannot wrap.
uint64_t LevelBytes(const FormatInfo& info, UINT width, UINT height);

// Whether a copy between the two formats may take the bytes as they are: the same format, or
// the same layout with and without alpha (A8R8G8B8 and X8R8G8B8).
bool SameLayout(D3DFORMAT a, D3DFORMAT b);

}  // namespace D3D9
