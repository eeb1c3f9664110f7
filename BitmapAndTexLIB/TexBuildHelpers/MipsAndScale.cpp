#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"

#include <algorithm>
#include <cstring>

#include "BitmapAndTexLIB/TexBuildHelpers/PackedAverage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"
#include "Core/NewBug/NewBug.h"

namespace {

// Step between the corner-aligned source positions of neighbouring destination pixels: the
// first and last pixels of a row map onto the first and last source pixels.
float StepRatio(int srcSize, int dstSize)
{
    if (dstSize > 1)
        return static_cast<float>(srcSize - 1) / static_cast<float>(dstSize - 1);
    return static_cast<float>(srcSize - 1);
}

// The source index at or below a mapped position, kept inside the source even where float
// rounding lands a hair past its last pixel.
int MappedIndex(int index, float ratio, int srcSize, float& fraction)
{
    const float position = static_cast<float>(index) * ratio;
    int whole = static_cast<int>(position);
    if (whole > srcSize - 1)
        whole = srcSize - 1;
    fraction = position - static_cast<float>(whole);
    return whole;
}

// Visits every destination pixel with the two source rows and columns around its mapped
// position (the second of each clamped to the last one) and the position's fractions.
template <typename SAMPLE>
void ForEachMappedPixel(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst, float rx,
                        float ry, SAMPLE sample)
{
    for (int y = 0; y < dstH; ++y) {
        float fy = 0.0f;
        const int y0 = MappedIndex(y, ry, srcH, fy);
        const int y1 = std::min(y0 + 1, srcH - 1);
        const uint32_t* row0 = src + static_cast<size_t>(y0) * srcW;
        const uint32_t* row1 = y1 != y0 ? src + static_cast<size_t>(y1) * srcW : nullptr;
        for (int x = 0; x < dstW; ++x) {
            float fx = 0.0f;
            const int x0 = MappedIndex(x, rx, srcW, fx);
            const int x1 = std::min(x0 + 1, srcW - 1);
            dst[static_cast<size_t>(y) * dstW + x] = sample(row0, row1, x0, x1, fy, fx);
        }
    }
}

void EnlargeBilinear(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst, float rx, float ry)
{
    ForEachMappedPixel(srcW, srcH, src, dstW, dstH, dst, rx, ry,
                       [](const uint32_t* row0, const uint32_t* row1, int x0, int x1, float fy, float fx) {
                           const uint32_t* lower = row1 ? row1 : row0;
                           return BilinearSample(row0[x0], row0[x1], lower[x0], lower[x1], fy, fx);
                       });
}

// Every destination pixel averages the 2 x 2 square at its mapped position, or as much of it as
// lies inside the source at the last row and column (row1 is null on the last row).
void ReduceNeighbourhood(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst, float rx,
                         float ry)
{
    ForEachMappedPixel(srcW, srcH, src, dstW, dstH, dst, rx, ry,
                       [](const uint32_t* row0, const uint32_t* row1, int x0, int x1, float, float) {
                           if (row1 && x1 != x0)
                               return AveragePacked4(row0[x0], row0[x1], row1[x0], row1[x1]);
                           if (x1 != x0)
                               return AveragePacked2(row0[x0], row0[x1]);
                           if (row1)
                               return AveragePacked2(row0[x0], row1[x0]);
                           return row0[x0];
                       });
}

} // namespace

void Reduce2x(int src_w, int src_h, const uint32_t* src, int dst_w, int dst_h, uint32_t* dst)
{
    CORE_ASSERT(src_w>0 && src_h>0);
    CORE_ASSERT(dst_w>0 && dst_h>0);
    CORE_ASSERT(src_w==dst_w*2 && src_h==dst_h*2);
    for (int y = 0; y < dst_h; ++y) {
        const uint32_t* upper = src + static_cast<size_t>(2 * y) * src_w;
        const uint32_t* lower = upper + src_w;
        uint32_t* out = dst + static_cast<size_t>(y) * dst_w;
        for (int x = 0; x < dst_w; ++x)
            out[x] = AveragePacked4(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
    }
}

void Reduce4x(int src_w, int src_h, const uint32_t* src, int dst_w, int dst_h, uint32_t* dst)
{
    CORE_ASSERT(src_w>0 && src_h>0);
    CORE_ASSERT(dst_w>0 && dst_h>0);
    CORE_ASSERT(src_w==dst_w*4 && src_h==dst_h*4);
    for (int y = 0; y < dst_h; ++y) {
        const uint32_t* blockRow = src + static_cast<size_t>(4 * y) * src_w;
        uint32_t* out = dst + static_cast<size_t>(y) * dst_w;
        for (int x = 0; x < dst_w; ++x)
            out[x] = AveragePacked4x4(blockRow + 4 * x, src_w);
    }
}

void ResampleBitmap(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst)
{
    if (srcW == 2 * dstW && srcH == 2 * dstH) {
        Reduce2x(srcW, srcH, src, dstW, dstH, dst);
        return;
    }
    if (srcW == 4 * dstW && srcH == 4 * dstH) {
        Reduce4x(srcW, srcH, src, dstW, dstH, dst);
        return;
    }
    CORE_ASSERT(srcW>0 && srcH>0 && dstW>0 && dstH>0);
    const float rx = StepRatio(srcW, dstW);
    const float ry = StepRatio(srcH, dstH);
    if (rx < 1.0f && ry < 1.0f)
        EnlargeBilinear(srcW, srcH, src, dstW, dstH, dst, rx, ry);
    else
        ReduceNeighbourhood(srcW, srcH, src, dstW, dstH, dst, rx, ry);
}

uint64_t MipChainWords(int baseW, int baseH)
{
    uint64_t words = 0;
    for (int w = baseW, h = baseH;; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
        words += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        if (w == 1 && h == 1)
            return words;
    }
}

uint32_t MipLevelCount(uint32_t w, uint32_t h)
{
    uint32_t levels = 1;
    for (; w > 1 || h > 1; ++levels) {
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return levels;
}

void BuildMipChain(int w, int h, const uint32_t* src, int& levels, int& baseW, int& baseH,
                   std::vector<uint32_t>& chain)
{
    // A side of 0 would give a base of 0 pixels and a chain that never reaches 1 x 1.
    CORE_ASSERT(w > 0 && h > 0);
    baseW = NearestPowerOfTwo(w);
    baseH = NearestPowerOfTwo(h);

    // Every level is written straight behind the previous one in one array sized for the chain.
    chain.resize(MipChainWords(baseW, baseH));
    uint32_t* level = chain.data();
    if (baseW == w && baseH == h)
        std::memcpy(level, src, static_cast<size_t>(w) * h * sizeof(uint32_t));
    else
        ResampleBitmap(w, h, src, baseW, baseH, level);
    levels = 1;

    for (int lw = baseW, lh = baseH; lw > 1 || lh > 1; ++levels) {
        const int nextW = std::max(lw / 2, 1);
        const int nextH = std::max(lh / 2, 1);
        uint32_t* next = level + static_cast<size_t>(lw) * lh;
        ResampleBitmap(lw, lh, level, nextW, nextH, next);
        level = next;
        lw = nextW;
        lh = nextH;
    }
}

void BleedIntoTransparent(int w, int h, uint32_t* pixels)
{
    if (w < 7 || h < 7)
        return;
    const size_t count = static_cast<size_t>(w) * h;
    // Without a fully transparent texel there is nothing to fill.
    if (std::none_of(pixels, pixels + count, [](uint32_t p) { return (p >> 24) == 0; }))
        return;

    // Centres are the texels with alpha above 0 inside the 3-texel border, visited column by
    // column (x outer, y inner), each filling the transparent texels of its 7 x 7 square; later
    // centres overwrite earlier fills. A transparent texel therefore ends with the colour of the
    // last centre in that order within 3 of it: the largest column, and in it the largest row.
    // Centres never change (only alpha-0 texels are written), so that centre is found by
    // looking, per column, at the last (largest) centre row seen so far, kept up to date row by row.
    const int firstCentre = 3;
    const int lastCentreX = w - 4;
    const int lastCentreY = h - 4;
    std::vector<int> lastCentreRow(static_cast<size_t>(w), -1);
    int nextCentreRow = firstCentre;
    for (int y = 0; y < h; ++y) {
        for (; nextCentreRow <= std::min(y + 3, lastCentreY); ++nextCentreRow) {
            const uint32_t* row = pixels + static_cast<size_t>(nextCentreRow) * w;
            for (int x = firstCentre; x <= lastCentreX; ++x)
                if ((row[x] >> 24) != 0)
                    lastCentreRow[x] = nextCentreRow;
        }
        const int topCentre = std::max(y - 3, firstCentre);
        uint32_t* row = pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0)
                continue;
            for (int cx = std::min(x + 3, lastCentreX); cx >= std::max(x - 3, firstCentre); --cx) {
                const int cy = lastCentreRow[cx];
                if (cy >= topCentre) {
                    row[x] = pixels[static_cast<size_t>(cy) * w + cx] & 0x00FFFFFFu;
                    break;
                }
            }
        }
    }
}
