// The texture-build keys that the texture section makes for its requests (the key format is in
// BitmapAndTexLIB/TextureKey.h). Every key the section makes carries the letter 'S' last.
#pragma once

#include <string>

#include "BitmapAndTexLIB/TextureKey.h"

namespace RENDER {

// A picture in its own format, padded to powers of two: 2A?AKDS||path with '?' = 'C' when it
// may be DXT-packed, '8' when it must not.
std::string PictureKey(const std::string& path, bool compress);
// An image scaled to powers of two: 2XCLKDS||rgb for a colour file alone, 2ACLMDS|alpha|rgb
// with an alpha file, 2ACLWDS|alpha without a colour file.
std::string ImageKey(const std::string& rgbPath, const std::string& alphaPath);
// The key that builds a scene key's texture: its letters 0, 1, 3 and 4, paths and scale, DXT
// allowed, one level.
std::string SceneBuildKey(const TEXTURE_KEY_FIELDS& sceneKey);
// Whether a file is loaded whole as DDS: its name ends in exactly "dds".
bool IsDdsName(const std::string& name);

} // namespace RENDER
