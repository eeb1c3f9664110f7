// The program's pixel-format codes (RENDER::TFMT) as Direct3D 9 formats, and the byte sizes of
// texture levels as the renderer checks uploads against them.
#pragma once

#include <cstdint>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Platform/D3D9/d3d9.h"

namespace RENDER {

// The Direct3D format of a code of the texture table; any other code is the fatal assertion "0".
D3DFORMAT D3DFormatOfTfmt(TFMT format);
// The code of one of the ten formats a texture is built from (the 16- and 32-bit colour
// formats, DXT1/3/5, YUY2); any other format is the fatal assertion "0".
TFMT TfmtOfD3DFormat(D3DFORMAT format);
// True for DXT1, DXT3 and DXT5; a code outside the texture table is the fatal assertion "0".
bool IsCompressed(TFMT format);

// Bytes of a 2D level are GetLevelSize (BitmapStorage.h): w x h x bytes per pixel, or whole
// 4 x 4 blocks for DXT.
// Bytes of a volume level: w x h x d x bytes per pixel, or ceil(w/4) x ceil(h/4) x ceil(d/4)
// blocks for DXT.
uint64_t VolumeLevelSize(TFMT format, uint32_t width, uint32_t height, uint32_t depth);

} // namespace RENDER
