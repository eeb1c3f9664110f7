/*
 * Answers questions about Direct3D formats by a linear search of small tables, first match
 * winning: a name, the bit counts, or the alpha-less partner. An unlisted format yields a hex
 * fallback name, all-zero counts or the format itself, the last two with an error line.
 */
#include "RenderLIB/DX9/D9Formats.h"

#include <cstdio>

#include "Core/NewBug/NewBug.h"

namespace RENDER {
namespace {

struct NAMED_FORMAT {
    D3DFORMAT Format;
    const char* Name;
};

// Pastes and stringizes the name: D9_FORMAT_NAME(D16) gives {D3DFMT_D16, "D3DFMT_D16"}.
#define D9_FORMAT_NAME(name) {D3DFMT_##name, "D3DFMT_" #name}

const NAMED_FORMAT kFormatNames[] = {
    D9_FORMAT_NAME(A8R8G8B8), D9_FORMAT_NAME(X8R8G8B8),   D9_FORMAT_NAME(R5G6B5),   D9_FORMAT_NAME(X1R5G5B5),
    D9_FORMAT_NAME(A1R5G5B5), D9_FORMAT_NAME(A4R4G4B4),   D9_FORMAT_NAME(A8),       D9_FORMAT_NAME(P8),
    D9_FORMAT_NAME(L8),       D9_FORMAT_NAME(A8L8),       D9_FORMAT_NAME(UYVY),     D9_FORMAT_NAME(YUY2),
    D9_FORMAT_NAME(DXT1),     D9_FORMAT_NAME(DXT2),       D9_FORMAT_NAME(DXT3),     D9_FORMAT_NAME(DXT4),
    D9_FORMAT_NAME(DXT5),     D9_FORMAT_NAME(D24S8),      D9_FORMAT_NAME(D16),      D9_FORMAT_NAME(VERTEXDATA),
    D9_FORMAT_NAME(INDEX16),  D9_FORMAT_NAME(D16_LOCKABLE), D9_FORMAT_NAME(A8R3G3B2), D9_FORMAT_NAME(R8G8B8),
    D9_FORMAT_NAME(X4R4G4B4), D9_FORMAT_NAME(R3G3B2),     D9_FORMAT_NAME(A8P8),     D9_FORMAT_NAME(A4L4),
    D9_FORMAT_NAME(D32),      D9_FORMAT_NAME(D15S1),      D9_FORMAT_NAME(D24X8),    D9_FORMAT_NAME(D24X4S4),
    D9_FORMAT_NAME(INDEX32),  D9_FORMAT_NAME(V8U8),       D9_FORMAT_NAME(L6V5U5),   D9_FORMAT_NAME(X8L8V8U8),
    D9_FORMAT_NAME(Q8W8V8U8), D9_FORMAT_NAME(V16U16),
};

#undef D9_FORMAT_NAME

struct FORMAT_BITS_ENTRY {
    D3DFORMAT Format;
    FORMAT_BITS Bits;
};

// Fields run red, green, blue, alpha, colour total, stencil, depth: D24S8 reads as stencil 8 and
// depth 24, and X8R8G8B8 counts its unused byte in its 32 colour bits.
const FORMAT_BITS_ENTRY kFormatBits[] = {
    {D3DFMT_A8R8G8B8, {8, 8, 8, 8, 32, 0, 0}},
    {D3DFMT_X8R8G8B8, {8, 8, 8, 0, 32, 0, 0}},
    {D3DFMT_R5G6B5, {5, 6, 5, 0, 16, 0, 0}},
    {D3DFMT_X1R5G5B5, {5, 5, 5, 0, 16, 0, 0}},
    {D3DFMT_A1R5G5B5, {5, 5, 5, 1, 16, 0, 0}},
    {D3DFMT_A4R4G4B4, {4, 4, 4, 4, 16, 0, 0}},
    {D3DFMT_X4R4G4B4, {4, 4, 4, 0, 16, 0, 0}},
    {D3DFMT_D16_LOCKABLE, {0, 0, 0, 0, 0, 0, 16}},
    {D3DFMT_D16, {0, 0, 0, 0, 0, 0, 16}},
    {D3DFMT_D32, {0, 0, 0, 0, 0, 0, 32}},
    {D3DFMT_D15S1, {0, 0, 0, 0, 0, 1, 15}},
    {D3DFMT_D24S8, {0, 0, 0, 0, 0, 8, 24}},
    {D3DFMT_D24X8, {0, 0, 0, 0, 0, 0, 24}},
    {D3DFMT_D24X4S4, {0, 0, 0, 0, 0, 4, 24}},
};

} // namespace

std::string FormatName(D3DFORMAT format)
{
    for (const NAMED_FORMAT& named : kFormatNames)
        if (named.Format == format)
            return named.Name;
    char text[64];
    // A format value of 200 prints as "Unknown D3D format: 0x000000C8"; the text fits the 64
    // bytes.
    std::snprintf(text, sizeof(text), "Unknown D3D format: 0x%08X", static_cast<unsigned>(format));
    return text;
}

FORMAT_BITS FormatBits(D3DFORMAT format)
{
    for (const FORMAT_BITS_ENTRY& entry : kFormatBits)
        if (entry.Format == format)
            return entry.Bits;
    LOG_ERROR("d9: Invalid backbuffer or depth/stencil format: (D3DFORMAT)0x%08X\n", static_cast<unsigned>(format));
    // A default FORMAT_BITS has every count at 0.
    return FORMAT_BITS();
}

D3DFORMAT AlphaDisabledFormat(D3DFORMAT format)
{
    // A format with alpha and its X twin both give the X form; R5G6B5 has no alpha bits and maps
    // to itself.
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return D3DFMT_X8R8G8B8;
    case D3DFMT_R5G6B5:
        return D3DFMT_R5G6B5;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        return D3DFMT_X1R5G5B5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return D3DFMT_X4R4G4B4;
    default:
        // The name in the error line comes from FormatName, so an unlisted value shows in hex.
        LOG_ERROR("d9: failed to find corresponding alpha-disabled format for [%s]\n", FormatName(format).c_str());
        return format;
    }
}

} // namespace RENDER
