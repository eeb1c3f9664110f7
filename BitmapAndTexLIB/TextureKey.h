// Texture-build keys: the short text that names a texture and says how it is built. It is the
// builder's recipe, the texture cache's lookup key and the texture section's map key at once;
// two keys that differ in any character are two textures.
//
// Layout: seven option letters, then "|alpha|colour|scale", "|alpha|colour" or "|alpha" as the
// fields require (see MakeTextureKey). Letters:
//   0 texture kind ('2')               1 alpha flag ('A' with an alpha file, else 'X')
//   2 packing: 'C' and 'P' allow DXT   3 power-of-two fit: 'A' pads, anything else scales
//   4 recipe: 'F' falloff, 'H' bump map, 'N' normal map, 'K' keep the file's own format,
//     anything else ('M', 'W', 'R') the colour-and-alpha merge
//   5 '1' one mip level, anything else the whole chain
//   6 carried along ('S' from the texture section)
// The scale is a 16.16 fixed-point height scale, read by the bump-map recipe only.
#pragma once

#include <string>

struct TEXTURE_KEY_FIELDS {
    // The seven letters as the character codes they hold (sign-extended).
    int Letters[7] = {'2', 'X', 'P', 'E', 'R', 'D', 'N'};
    std::string AlphaPath;
    std::string RGBPath;
    int Scale = 0;
};

// The key of seven letters, two paths (canonified first; a path that cannot be canonified is
// fatal) and the scale: "|alpha|colour|scale" whenever the scale is not 0, else "|alpha|colour"
// when the colour path is given, else "|alpha" when the alpha path is given, else nothing.
// A NUL among the letters ends the key there.
std::string MakeTextureKey(char l0, char l1, char l2, char l3, char l4, char l5, char l6,
                           const std::string& alphaPath, const std::string& rgbPath, int scale);
// The same from parsed fields (letters are taken as chars).
std::string MakeTextureKey(const TEXTURE_KEY_FIELDS& fields);
// The key of an image with an optional alpha file: 2, A or X, P, the fit letter, then M (both
// files), W (alpha file only) or R (no alpha file), D, N.
std::string MakeImageKey(const std::string& alphaPath, const std::string& rgbPath, char fit);
// The key of one file kept in its own format: 2APxKDN with the fit letter x, the path as the
// colour path.
std::string MakeKeepKey(const std::string& path, char fit);

// Reads a key back. Letters missing at the end keep the defaults 2XPERDN; a field that is not
// introduced by '|' ends the parse, leaving the remaining fields empty (scale 0). Paths come
// out as the key holds them. Any text is accepted.
TEXTURE_KEY_FIELDS ParseTextureKey(const std::string& key);
