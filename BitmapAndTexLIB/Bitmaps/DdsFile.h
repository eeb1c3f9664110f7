// DirectDraw Surface files: finished texture data (DXT blocks or 16/32-bit pixels, with mip
// levels, as a 2D texture or a cube map) read as they stand, and turned into 32-bit pixels for
// those who need a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"

namespace VFS {
class ROOT;
}

// Reads a DDS file through the virtual file system. The results are written as they become
// known (format, then sizes and mip count, then type, then data), so a rejected file leaves what
// was read so far. `type` is 2 (2D), 3 (volume, recognised but refused) or 12 (cube map: six
// faces, each with all its levels); `mips` counts 0 as 1; `data` holds every level of every
// face, largest first. `alpha` is true for DXT5 and for RGB formats with alpha pixels. True when
// the file was read completely; rejections are logged as info lines.
bool LoadDDSFile(const std::string& name, uint32_t& type, RENDER::TFMT& format, uint32_t& width, uint32_t& height,
                 uint32_t& depth, uint32_t& mips, std::vector<uint8_t>& data, VFS::ROOT& root, bool& alpha);

// Turns the largest level (of the first face) of DDS data into 32-bit pixels: DXT data are
// decoded; A8R8G8B8 is copied, X8R8G8B8 gets alpha 255; the 16-bit formats are widened (each
// channel's bits repeated into the low bits), to A8R8G8B8 when they carry alpha, else X8R8G8B8.
// `out` gets Format and Pixels. False when the data do not hold the level or the format is
// none of these.
bool ConvertDDSLevelToARGB(uint32_t width, uint32_t height, RENDER::TFMT format, uint32_t mips,
                           const std::vector<uint8_t>& data, BITMAP_STORAGE& out);
