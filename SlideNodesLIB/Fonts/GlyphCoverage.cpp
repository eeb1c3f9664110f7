/*
 * Turns a FreeType glyph bitmap (1-bit or 8-bit, rows possibly padded, upward when the pitch is
 * negative) into packed bytes, top row first. Each row is located from the pitch, then either
 * expanded bit by bit or copied.
 */
#include "SlideNodesLIB/Fonts/GlyphCoverage.h"

#include <cstdlib>
#include <cstring>

namespace {

uint64_t RowBytes(uint32_t width, int pixelMode)
{
    // Mono rows pack eight pixels per byte, rounded up: width 10 needs 2 bytes.
    return pixelMode == kPixelModeMono ? (uint64_t(width) + 7) / 8 : uint64_t(width);
}

void ReadMonoRow(const uint8_t* row, uint32_t width, uint8_t* target)
{
    // For example, pixel 9 reads byte 1 with mask 0x40.
    for (uint32_t k = 0; k < width; ++k)
        target[k] = (row[k >> 3] & (0x80u >> (k & 7))) ? 255 : 0;
}

} // namespace

bool ReadGlyphCoverage(const uint8_t* buffer, uint32_t width, uint32_t rows, int32_t pitch, int pixelMode,
                       std::vector<uint8_t>& coverage)
{
    coverage.clear();
    if (pixelMode != kPixelModeMono && pixelMode != kPixelModeGray)
        return false;
    if (width == 0 || rows == 0)
        return true;
    const int64_t stride = pitch;
    // A stride shorter than a row's bytes would make rows overlap.
    if (buffer == nullptr || uint64_t(std::llabs(stride)) < RowBytes(width, pixelMode))
        return false;
    // An upward image keeps its top row last.
    const uint8_t* top = stride < 0 ? buffer + (-stride) * int64_t(rows - 1) : buffer;
    coverage.resize(uint64_t(width) * rows);
    for (uint32_t r = 0; r < rows; ++r) {
        // A negative stride steps back from the last row toward `buffer`.
        const uint8_t* row = top + stride * int64_t(r);
        uint8_t* target = coverage.data() + uint64_t(r) * width;
        if (pixelMode == kPixelModeMono)
            ReadMonoRow(row, width, target);
        else
            std::memcpy(target, row, width);
    }
    return true;
}
