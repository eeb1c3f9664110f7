// Packing 32-bit mip chains into DXT1, DXT3 or DXT5 blocks with libsquish (cluster fit,
// perceptual colour weights).
#pragma once

#include <cstdint>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"

// Packs `levels` levels (0 counts as one) of a chain whose top level is w x h, stored as
// 0xAARRGGBB words largest level first, into `out`: every level's blocks, row by row, largest
// level first. DXT1 takes an X8R8G8B8 source, DXT3 and DXT5 an A8R8G8B8 one; the source alpha
// reaches the packer as it is (DXT1 makes texels below alpha 128 transparent). Blocks reaching
// past the edge of a level smaller than 4 pixels are fitted to the pixels that exist.
//
// The blocks are independent and are packed by `threads` threads (0: one per processor); the
// bytes are the same for every thread count.
void CompressS3TC(int w, int h, RENDER::TFMT itf, int levels, const uint8_t* source, uint64_t sourceBytes,
                  RENDER::TFMT targetFormat, int& outLevels, std::vector<uint8_t>& out, unsigned threads = 0);
