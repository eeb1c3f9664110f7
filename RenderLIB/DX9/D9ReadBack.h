// Reading surfaces back into 0xAARRGGBB words (screenshots, the back buffer, render-target
// textures).
#pragma once

#include <cstdint>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {

// 32-bit formats are read as they are. 16-bit formats are refused with the info line
// "d9: screenshots are not supported in 16-bit mode\n"; no other format is ever read back
// (the fatal assertion "0").
bool HasReadableRows(D3DFORMAT format);

// Copies height rows of width words from a locked surface, top row first.
void CopyLockedRows(const D3DLOCKED_RECT& locked, UINT width, UINT height, uint32_t* pixels);

} // namespace RENDER
