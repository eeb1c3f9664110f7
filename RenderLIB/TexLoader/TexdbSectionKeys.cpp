/*
 * Makes the section's texture keys by parsing a key from the shared helpers, overwriting single
 * letters and writing it back.
 */
#include "RenderLIB/TexLoader/TexdbSectionKeys.h"

namespace RENDER {

namespace {

const char SECTION_FLAG = 'S';

} // namespace

std::string PictureKey(const std::string& path, bool compress)
{
    TEXTURE_KEY_FIELDS fields = ParseTextureKey(MakeKeepKey(path, 'A'));
    fields.Letters[2] = compress ? 'C' : '8';
    fields.Letters[4] = 'K';
    fields.Letters[6] = SECTION_FLAG;
    return MakeTextureKey(fields);
}

std::string ImageKey(const std::string& rgbPath, const std::string& alphaPath)
{
    // With an alpha file, letter 4 keeps what MakeImageKey set; only a colour file alone gets 'K'.
    TEXTURE_KEY_FIELDS fields = ParseTextureKey(MakeImageKey(alphaPath, rgbPath, 'L'));
    fields.Letters[2] = 'C';
    if (alphaPath.empty())
        fields.Letters[4] = 'K';
    fields.Letters[6] = SECTION_FLAG;
    return MakeTextureKey(fields);
}

std::string SceneBuildKey(const TEXTURE_KEY_FIELDS& sceneKey)
{
    TEXTURE_KEY_FIELDS fields = sceneKey;
    fields.Letters[2] = 'C';
    // Letter 5 set to '1' builds the scene texture with one level.
    fields.Letters[5] = '1';
    fields.Letters[6] = SECTION_FLAG;
    return MakeTextureKey(fields);
}

bool IsDdsName(const std::string& name)
{
    // The match is case-sensitive and needs no dot: "a.DDS" does not match, "xdds" does.
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "dds") == 0;
}

} // namespace RENDER
