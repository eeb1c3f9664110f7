// Bump maps (normals computed from a height image) and normal maps (a stored normal image),
// each with its own mip chain of renormalised normals, never DXT-packed. An alpha file, when
// the key has one, gives the alpha channel. Used by the texture builder.
#pragma once

#include <memory>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"
#include "BitmapAndTexLIB/TextureKey.h"

namespace VFS {
class ROOT;
}

namespace TEXBUILD {

// scale multiplies the height differences (the key's integer / 65536).
std::unique_ptr<TEXTURE_IMAGE> BuildBumpMap(const TEXTURE_KEY_FIELDS& Key, float scale, VFS::ROOT& root);
std::unique_ptr<TEXTURE_IMAGE> BuildNormalMap(const TEXTURE_KEY_FIELDS& Key, VFS::ROOT& root);

} // namespace TEXBUILD
