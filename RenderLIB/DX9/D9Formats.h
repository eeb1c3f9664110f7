// Direct3D formats as the renderer's device messages and checks see them: names, bit counts
// and the alpha-less display format of each back buffer format.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {

// "D3DFMT_" and the Direct3D 9 name, or "Unknown D3D format: 0x%08X".
std::string FormatName(D3DFORMAT format);

struct FORMAT_BITS {
    int32_t RedBits = 0;
    int32_t GreenBits = 0;
    int32_t BlueBits = 0;
    int32_t AlphaBits = 0;
    int32_t ColorBits = 0;
    int32_t StencilBits = 0;
    int32_t DepthBits = 0;
};

// The bit counts of a back buffer or depth-stencil format; all zero, with an error line, for
// any other format.
FORMAT_BITS FormatBits(D3DFORMAT format);

// The display format without destination alpha; another format comes back unchanged after an
// error line.
D3DFORMAT AlphaDisabledFormat(D3DFORMAT format);

} // namespace RENDER
