/*
 * Builds and reads back texture-build keys. MakeTextureKey canonifies both paths, appends only as
 * many '|' fields as the last one present needs, and cuts the text at the first NUL. The image and
 * keep makers fix the letters for their cases. ParseTextureKey walks the same layout left to right
 * and stops at the first missing part, so the later fields keep their defaults.
 */
#include "BitmapAndTexLIB/TextureKey.h"

#include <algorithm>

#include "Core/Strings.h"
#include "vfs/CanonifyPath.h"

namespace {

// The text up to the next '|' (or the end) from position `at`, which moves onto that '|'.
std::string Field(const std::string& key, size_t& at)
{
    // find gives npos when no '|' is left, and min clamps that to the key's length.
    const size_t end = std::min(key.find('|', at), key.size());
    std::string field = key.substr(at, end - at);
    at = end;
    return field;
}

} // namespace

std::string MakeTextureKey(char l0, char l1, char l2, char l3, char l4, char l5, char l6,
                           const std::string& alphaPath, const std::string& rgbPath, int scale)
{
    const std::string alpha = CanonifyPath(alphaPath);
    const std::string rgb = CanonifyPath(rgbPath);
    std::string key{l0, l1, l2, l3, l4, l5, l6};
    // An empty alpha path followed by a colour path still writes its empty field, giving the
    // letters, then "||", then the colour path.
    if (scale != 0)
        key += "|" + alpha + "|" + rgb + "|" + std::to_string(scale);
    else if (!rgb.empty())
        key += "|" + alpha + "|" + rgb;
    else if (!alpha.empty())
        key += "|" + alpha;
    // The key is a text: a zero byte (among the letters or inside a path) ends it.
    return key.substr(0, key.find('\0'));
}

std::string MakeTextureKey(const TEXTURE_KEY_FIELDS& f)
{
    const int* l = f.Letters;
    return MakeTextureKey(char(l[0]), char(l[1]), char(l[2]), char(l[3]), char(l[4]), char(l[5]), char(l[6]),
                          f.AlphaPath, f.RGBPath, f.Scale);
}

std::string MakeImageKey(const std::string& alphaPath, const std::string& rgbPath, char fit)
{
    const bool hasAlpha = !alphaPath.empty();
    const char recipe = !hasAlpha ? 'R' : (!rgbPath.empty() ? 'M' : 'W');
    return MakeTextureKey('2', hasAlpha ? 'A' : 'X', 'P', fit, recipe, 'D', 'N', alphaPath, rgbPath, 0);
}

std::string MakeKeepKey(const std::string& path, char fit)
{
    return MakeTextureKey('2', 'A', 'P', fit, 'K', 'D', 'N', std::string(), path, 0);
}

TEXTURE_KEY_FIELDS ParseTextureKey(const std::string& keyText)
{
    TEXTURE_KEY_FIELDS fields;
    const std::string key = keyText.substr(0, keyText.find('\0'));
    size_t at = 0;
    for (int& letter : fields.Letters) {
        if (at == key.size())
            return fields;
        // Going through signed char sign-extends, so bytes above 127 come out negative.
        letter = static_cast<signed char>(key[at++]);
    }
    if (at == key.size() || key[at] != '|')
        return fields;
    // ++at steps over the '|'; Field leaves at on the next '|' or at the end.
    fields.AlphaPath = Field(key, ++at);
    if (at == key.size())
        return fields;
    fields.RGBPath = Field(key, ++at);
    if (at == key.size())
        return fields;
    // The scale is read from the text just after the '|' that follows the colour path.
    fields.Scale = ReadDecimalInt(key.c_str() + at + 1);
    return fields;
}
