// Bringing 32-bit bitmaps (A8R8G8B8 or X8R8G8B8 words) to power-of-two or given sides: by
// bicubic scaling or by padding into a larger canvas. Each returns the new pixels; a bitmap that
// already has the wanted size comes back as a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"

// Scales to the nearest powers of two. A change is reported with the info line
// "ERROR [name]: non-power of two bitmap (w x h)" in the log and a line on standard output
// naming both sizes.
std::vector<uint32_t> ScaleToPowerOfTwo(const std::string& name, RENDER::TFMT SourceFormat, int w, int h,
                                        int& outW, int& outH, const std::vector<uint32_t>& src);
// Scales to dstW x dstH; w and h become the new size.
std::vector<uint32_t> ScaleToSize(RENDER::TFMT SourceFormat, int& w, int& h, int dstW, int dstH,
                                  const std::vector<uint32_t>& src);
// Copies the bitmap into the top-left corner of a canvas of the next powers of two whose other
// pixels are transparent black.
std::vector<uint32_t> PadToPowerOfTwo(RENDER::TFMT SourceFormat, int w, int h, int& outW, int& outH,
                                      const std::vector<uint32_t>& src);
