// TEXTURE_IMAGE, a finished texture: every level of it, ready to be uploaded. The texture
// builder makes it, the texture cache reads it back from a package, and the texture section
// uploads it into a renderer texture and then drops it.
#pragma once

#include <cstdint>
#include <vector>

struct TEXTURE_IMAGE {
    uint32_t Width = 0;         // size of the largest level
    uint32_t Height = 0;
    uint32_t SourceWidth = 0;   // size of the image file before any fitting or limiting; 0 where
    uint32_t SourceHeight = 0;  // none is reported (bump and normal maps)
    uint32_t Depth = 0;         // the DDS depth of a cube map kept whole, else 0
    uint32_t Levels = 0;        // mip levels in Data, at least 1
    uint32_t Type = 0;          // 2 (2D) for built textures; 2 or 12 (cube map) for DDS files
    uint32_t Format = 0;        // RENDER::TFMT of the levels
    uint8_t HasAlpha = 0;       // the DDS loader's alpha flag for DDS files, else 0
    // All levels back to back, largest first, rows tightly packed, DXT levels as 4 x 4 blocks.
    std::vector<uint8_t> Data;
};
