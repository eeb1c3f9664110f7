// The texture builder: from a texture-build key (TextureKey.h) to finished texture data. It
// reads the key's colour and alpha files, fits them to power-of-two sides, limits their size by
// the texture quality, merges colour and alpha, converts to the target format, builds the mip
// chain and packs DXT blocks where the key allows. It also makes bump and normal maps and a
// falloff texture, and loads DDS files whole. Everything it cannot work with is fatal.
#pragma once

#include <memory>
#include <string>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"

namespace VFS {
class ROOT;
}

// Builds the texture the key describes, reading files through root. skipBleed leaves the colour
// of fully transparent texels as it is (no bleeding of neighbouring colours into them).
std::unique_ptr<TEXTURE_IMAGE> BuildTexture(const std::string& key, bool skipBleed, VFS::ROOT& root);
// A DDS file whole: levels and blocks as stored, no fitting or conversion. A file the loader
// rejects is fatal ("<path>: cant open file,3").
std::unique_ptr<TEXTURE_IMAGE> LoadDdsImage(const std::string& path, VFS::ROOT& root);

// Process-wide settings read by every build.
// Texture quality: 0 low, 1 middle, 2 high (the initial value; nothing is limited).
void SetTextureQuality(int quality);
int GetTextureQuality();
// The largest side of quality 0 (initially 512) and of quality 1 (initially 1024). A limit
// below 1 is ignored and the previous one stays; one that is not a power of two is rounded down
// to one.
void SetQualityLowTexSizeLim(int limit);
void SetQualityMiddleTexSizeLim(int limit);
int GetQualityLowTexSizeLim();
int GetQualityMiddleTexSizeLim();
