// The stages that the texture builder's recipes share: reading an image for a build, fitting
// and limiting (PrepareBitmaps), and merging, converting, mip-mapping and packing
// (ConvertTexture). Used by TextureBuilder.cpp and BumpMaps.cpp only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"

namespace VFS {
class ROOT;
}

namespace TEXBUILD {

// One image of a build: its file, its format as read and its 0xAARRGGBB words.
struct BUILD_IMAGE {
    std::string path;
    uint32_t type = 0;  // BITMAP_STORAGE::Type: 12 for a cube map from a DDS file
    RENDER::TFMT format = RENDER::TFMT_UNKNOWN;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool Present() const { return !pixels.empty(); }
};

// What the key asks of the build, beyond its files.
struct BUILD_OPTIONS {
    bool compress = true;   // DXT packing allowed
    bool mips = true;       // the whole chain, else one level
    bool pad = false;       // fit by padding, else by scaling
    bool skipBleed = false;
};

// The alpha and colour paths as the log lines name them.
struct BUILD_NAMES {
    std::string alpha;
    std::string rgb;
};

// ReadBitmap of the file (fatal when it yields nothing) as a build image.
BUILD_IMAGE ReadBuildImage(const std::string& path, VFS::ROOT& root);

// The info line "WARNING: A=<alpha> RGB=<colour>: <what>".
void LogAlphaWarning(const BUILD_NAMES& names, const char* what);
// The error line for a texture whose sides are too small for DXT blocks.
void LogS3TCDimensionError(const BUILD_NAMES& names, int width, int height);

// Fits the present images to power-of-two sides, brings the alpha image to the colour image's
// size, applies the quality limit, then converts: the result of the build.
std::unique_ptr<TEXTURE_IMAGE> PrepareAndConvert(const BUILD_NAMES& names, const BUILD_OPTIONS& options,
                                                 RENDER::TFMT target, RENDER::TFMT SourceFormat, BUILD_IMAGE* colour,
                                                 BUILD_IMAGE* alpha);

// (R + 2G + B) / 4 of a packed pixel: the brightness that an alpha image gives as alpha.
inline uint32_t AlphaFromBrightness(uint32_t p)
{
    return (((p >> 16) & 0xFF) + 2 * ((p >> 8) & 0xFF) + (p & 0xFF)) / 4;
}

} // namespace TEXBUILD
