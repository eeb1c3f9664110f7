// Mip chains of 32-bit bitmaps: reductions by 2 and 4, general resampling, the whole chain down
// to 1 x 1, and colour bleeding into fully transparent texels.
//
// A bitmap is width x height 0xAARRGGBB words, rows top-down, no padding. A mip chain is one
// array holding the power-of-two base level followed by every smaller level, each half the
// previous in both directions but never below 1, down to and including 1 x 1.
#pragma once

#include <cstdint>
#include <vector>

// dst(x, y) = the packed average of the 2 x 2 square at (2x, 2y). Sizes must halve exactly.
void Reduce2x(int src_w, int src_h, const uint32_t* src, int dst_w, int dst_h, uint32_t* dst);
// dst(x, y) = the packed average of the 4 x 4 block at (4x, 4y). Sizes must quarter exactly.
void Reduce4x(int src_w, int src_h, const uint32_t* src, int dst_w, int dst_h, uint32_t* dst);
// Any size to any size: the exact halvings and quarterings go to Reduce2x and Reduce4x;
// enlarging in both directions samples bilinearly between corner-aligned positions; anything
// else averages the 2 x 2 neighbourhood of the mapped position (and only that neighbourhood).
void ResampleBitmap(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst);

// The whole chain of a w x h bitmap: the base is w and h each brought to the nearest power of
// two by ResampleBitmap, every further level its reduction. Both sides must be at least 1.
void BuildMipChain(int w, int h, const uint32_t* src, int& levels, int& baseW, int& baseH,
                   std::vector<uint32_t>& chain);
// The number of words a chain with this base holds.
uint64_t MipChainWords(int baseW, int baseH);
// The number of levels from w x h down to 1 x 1.
uint32_t MipLevelCount(uint32_t w, uint32_t h);

// Gives fully transparent texels within 3 of an opaque (alpha above 0) texel the colour of that
// texel, with alpha 0, so that filtering and mip reduction do not pull in the colour of empty
// areas. Texels within 3 of the border are filled but never give their colour. Nothing happens
// below 7 x 7.
void BleedIntoTransparent(int w, int h, uint32_t* pixels);
