// Keys of every shape: image keys with and without an alpha file, a kept file, a bump map
// with its scale.
#include "BitmapAndTexLIB/TextureKey.h"
#include "FuzzSeeds.h"

namespace {

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

FUZZ_SEEDS(texture_key)
{
    seeds.Add("image", Text(MakeImageKey("", "textures/wood.png", 'E')));
    seeds.Add("alpha", Text(MakeImageKey("textures/mask.tga", "textures/wood.jpg", 'A')));
    seeds.Add("keep", Text(MakeKeepKey("sky/cube.dds", 'E')));
    seeds.Add("bump", Text(MakeTextureKey('2', 'X', 'P', 'E', 'H', 'D', 'N', "", "bump/stone.bmp", 0x18000)));
}
