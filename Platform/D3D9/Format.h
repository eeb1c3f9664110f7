#pragma once
// The one table of Direct3D formats: sizes for locks and copies, and how OpenGL stores,
// uploads, reads and samples each format. Every conversion in the device reads it.

#include <epoxy/gl.h>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

struct FormatInfo {
  D3DFORMAT format;
  const char* name;
  UINT blockBytes;      // bytes per pixel, or per 4 x 4 block when compressed
  bool compressed;      // 4 x 4 blocks
  bool depth;           // a depth (and maybe stencil) format
  UINT stencilBits;
  GLenum internalFormat;  // 0: OpenGL cannot hold the format
  GLenum uploadFormat;    // for glTexImage / glReadPixels
  GLenum uploadType;
  GLint swizzle[4];       // what sampling returns for red, green, blue, alpha
  bool textureFormat;     // may be a texture or plain surface
  bool renderTarget;      // may be drawn into
};

// Null for a format the device does not know.
const FormatInfo* LookupFormat(D3DFORMAT format);

// Packed row size of a level: what LockRect reports as the pitch.
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows of blocks or pixels in a level of this height.
UINT RowCount(const FormatInfo& info, UINT height);
// Bytes of a whole level, 64-bit so that large sizes cannot wrap.
uint64_t LevelBytes(const FormatInfo& info, UINT width, UINT height);

}  // namespace D3D9
