// Bicubic resizing of 32-bit bitmaps through OpenCV. The four bytes of each pixel are scaled as
// independent channels, alpha included (no premultiplication). OpenCV may spread the work over
// its own worker threads; the call returns when the work is done.
#pragma once

#include <cstdint>

// src holds srcW x srcH words, dst receives dstW x dstH words; all sides at least 1.
void ResizeBicubic(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst);
