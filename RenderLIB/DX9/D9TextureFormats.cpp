/*
 * Keeps one table that links each TFMT code to its Direct3D format and to whether it is
 * block-compressed, and answers lookups by scanning that table from front to back.
 */
#include "RenderLIB/DX9/D9TextureFormats.h"

#include "Core/NewBug/NewBug.h"

namespace RENDER {
namespace {

struct TEXTURE_FORMAT {
    TFMT Code;
    D3DFORMAT Format;
    bool Compressed;
    bool BuiltFrom;  // textures are filled in this format; the float formats are device-only
};

const TEXTURE_FORMAT kTextureFormats[] = {
    {TFMT_A1R5G5B5, D3DFMT_A1R5G5B5, false, true}, {TFMT_X1R5G5B5, D3DFMT_X1R5G5B5, false, true},
    {TFMT_A4R4G4B4, D3DFMT_A4R4G4B4, false, true}, {TFMT_R5G6B5, D3DFMT_R5G6B5, false, true},
    {TFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false, true}, {TFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false, true},
    {TFMT_DXT1, D3DFMT_DXT1, true, true},          {TFMT_DXT3, D3DFMT_DXT3, true, true},
    {TFMT_DXT5, D3DFMT_DXT5, true, true},          {TFMT_YUY2, D3DFMT_YUY2, false, true},
    {TFMT_G16R16F, D3DFMT_G16R16F, false, false},  {TFMT_R32F, D3DFMT_R32F, false, false},
};

const TEXTURE_FORMAT& EntryOf(TFMT format)
{
    for (const TEXTURE_FORMAT& entry : kTextureFormats)
        if (entry.Code == format)
            return entry;
    // If the assertion returns, the first entry is returned so the caller still gets a valid
    // reference.
    CORE_ASSERT(0);
    return kTextureFormats[0];
}

} // namespace

D3DFORMAT D3DFormatOfTfmt(TFMT format) { return EntryOf(format).Format; }

TFMT TfmtOfD3DFormat(D3DFORMAT format)
{
    // Only BuiltFrom entries match, so the two float formats map to no code and reach the
    // assertion.
    for (const TEXTURE_FORMAT& entry : kTextureFormats)
        if (entry.BuiltFrom && entry.Format == format)
            return entry.Code;
    CORE_ASSERT(0);
    return TFMT_UNKNOWN;
}

bool IsCompressed(TFMT format) { return EntryOf(format).Compressed; }

uint64_t VolumeLevelSize(TFMT format, uint32_t width, uint32_t height, uint32_t depth)
{
    // Compressed volumes are counted in groups of four slices, rounded up: depth 5 gives (5 + 3) /
    // 4 = 2.
    const uint64_t slices = IsCompressed(format) ? (uint64_t(depth) + 3) / 4 : depth;
    return GetLevelSize(format, width, height) * slices;
}

} // namespace RENDER
