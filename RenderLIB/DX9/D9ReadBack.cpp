/*
 * Checks that a surface format can be read back as 32-bit words, and copies the rows of a locked
 * surface into a packed array.
 */
#include "RenderLIB/DX9/D9ReadBack.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"

namespace RENDER {

bool HasReadableRows(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return true;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        LOG_INFO("d9: screenshots are not supported in 16-bit mode\n");
        return false;
    default:
        CORE_ASSERT(0);
        return false;
    }
}

void CopyLockedRows(const D3DLOCKED_RECT& locked, UINT width, UINT height, uint32_t* pixels)
{
    const auto* row = static_cast<const uint8_t*>(locked.pBits);
    // Surface rows are Pitch bytes apart, which may exceed width * 4. Destination rows are packed,
    // so row y starts at word y * width.
    for (UINT y = 0; y < height; ++y, row += locked.Pitch)
        std::memcpy(pixels + static_cast<size_t>(y) * width, row, static_cast<size_t>(width) * 4);
}

} // namespace RENDER
