/*
 * Turns a texture-build key into a TEXTURE_IMAGE by choosing one recipe from the key's letters.
 * BuildTexture sets the options from letters 2, 3 and 5, then dispatches on letter 4 to the
 * falloff, bump-map, normal-map, keep or colour-and-alpha recipe. The merge and falloff recipes
 * read their files, choose a source format and a target format, and hand the colour and alpha
 * images to PrepareAndConvert. A colour file of type 12 (cube map) skips that step and is kept as
 * stored. Recipes that read a colour file report its size through a SOURCE_SIZE, which
 * BuildTexture copies into the image; the others leave it at 0 x 0.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"

#include <algorithm>
#include <cmath>

#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"
#include "BitmapAndTexLIB/TexBuildHelpers/BuilderStages.h"
#include "BitmapAndTexLIB/TexBuildHelpers/BumpMaps.h"
#include "BitmapAndTexLIB/TextureKey.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"
#include "vfs/Root.h"

using namespace TEXBUILD;

namespace {

// The alpha path of a keep key: the colour file keeps its own alpha.
const char* const KEEP = "[KEEP]";
// The side of the falloff map made when a falloff key has no colour file. That texture is then 16
// x 16 and reports 16 x 16 as its source size.
const int FALLOFF_SIDE = 16;

// The colour file's size as read, before any fitting. It stays 0 x 0 for recipes that read no
// colour file: alpha only, bump map and normal map.
struct SOURCE_SIZE {
    uint32_t width = 0;
    uint32_t height = 0;
};

// A DDS file as the loader gives it.
struct DDS_DATA {
    uint32_t type = 0;
    RENDER::TFMT format = RENDER::TFMT_UNKNOWN;
    // depth is carried into a cube map kept by the builder; LoadDdsImage ignores it and sets Depth
    // to 0.
    uint32_t width = 0, height = 0, depth = 0, mips = 0;
    std::vector<uint8_t> data;
    bool alpha = false;

    // Every caller treats false as fatal, so a failed load never reaches an image.
    bool Load(const std::string& path, VFS::ROOT& root)
    {
        return LoadDDSFile(path, type, format, width, height, depth, mips, data, root, alpha);
    }
};

// A cube map kept whole: the DDS data as stored, checked for what uploading it will read.
std::unique_ptr<TEXTURE_IMAGE> AssembleCubeMap(const BUILD_NAMES& names, DDS_DATA& dds)
{
    // Empty data would leave nothing to upload, and at least one mip level must be declared.
    CORE_ASSERT(dds.data.size()>0);
    const uint32_t Miplevels = dds.mips;
    CORE_ASSERT(Miplevels>=1);
    LOG_INFO("\rcomputing CRC...\n");
    // This checks only what the upload will read. For the 32-bit formats, the first level (height
    // times rows of width x 4 bytes) must fit: 256 x 256 needs 262144 bytes. For DXT formats, a
    // side below 4 is logged but the image is still built. Any other format stops.
    switch (dds.format) {
    case RENDER::TFMT_A8R8G8B8:
    case RENDER::TFMT_X8R8G8B8: {
        const uint64_t Height = dds.height, Pitch = uint64_t(dds.width) * 4, DataSize = dds.data.size();
        CORE_ASSERT(Height*Pitch <= DataSize);
        break;
    }
    case RENDER::TFMT_DXT1:
    case RENDER::TFMT_DXT3:
    case RENDER::TFMT_DXT5:
        if (dds.width < 4 || dds.height < 4)
            LogS3TCDimensionError(names, int(dds.width), int(dds.height));
        break;
    default:
        CORE_ASSERT(0);
    }
    auto image = std::make_unique<TEXTURE_IMAGE>();
    image->Width = dds.width;
    image->Height = dds.height;
    image->Depth = dds.depth;
    image->Levels = Miplevels;
    image->Type = dds.type;
    image->Format = dds.format;
    // The data is moved rather than copied, so dds must not be relied on for its data afterwards.
    image->Data = std::move(dds.data);
    return image;
}

// The colour file alone, without an alpha file (names.alpha empty) or kept with its own alpha
// (names.alpha "[KEEP]").
std::unique_ptr<TEXTURE_IMAGE> BuildFromColour(const BUILD_NAMES& names, const BUILD_OPTIONS& options,
                                               VFS::ROOT& root, SOURCE_SIZE& source)
{
    BUILD_IMAGE colour = ReadBuildImage(names.rgb, root);
    source = {uint32_t(colour.width), uint32_t(colour.height)};
    // A cube map is reloaded as DDS data and kept whole, without fitting, merging or packing. The
    // source size set just above is still reported.
    if (colour.type == 12) {
        DDS_DATA dds;
        if (!dds.Load(names.rgb, root))
            FATAL("%s: failed to open file or file is corrupted\n", names.rgb.c_str());
        return AssembleCubeMap(names, dds);
    }

    RENDER::TFMT SourceFormat;
    RENDER::TFMT target;
    // With no alpha file, any alpha in the colour file is dropped, so the target has none: DXT1 or
    // X8R8G8B8.
    if (names.alpha.empty()) {
        if (HasAlphaChannel(colour.format))
            LogAlphaWarning(names, "RGB bitmap contains alpha channel");
        SourceFormat = DisableAlphaChannel(colour.format);
        LOG_INFO("\n");
        target = options.compress ? RENDER::TFMT_DXT1 : RENDER::TFMT_X8R8G8B8;
    } else {
        if (!HasAlphaChannel(colour.format))
            LogAlphaWarning(names, "ARGB bitmap doesn't contain alpha channel");
        SourceFormat = colour.format;
        // Targa files are taken to carry alpha whatever the reader found.
        if (WildcardMatchNoCase("*.tga", names.rgb.c_str()))
            SourceFormat = EnableAlphaChannel(SourceFormat);
        // Here the keep marker is the alpha name. DXT5 is used only when the format, possibly
        // forced by the .tga rule, has alpha. A .tga read without alpha therefore still goes to
        // DXT5. Without compression, the source format itself is the target.
        if (options.compress)
            target = HasAlphaChannel(SourceFormat) ? RENDER::TFMT_DXT5 : RENDER::TFMT_DXT1;
        else
            target = SourceFormat;
        LOG_INFO("\n");
    }
    return PrepareAndConvert(names, options, target, SourceFormat, &colour, nullptr);
}

// The alpha file alone, with an empty colour path. Its colour bytes are what the merge turns into
// alpha, so the target always carries alpha: DXT5 or A8R8G8B8. The source size stays 0 x 0.
std::unique_ptr<TEXTURE_IMAGE> BuildFromAlpha(const BUILD_NAMES& names, const BUILD_OPTIONS& options, VFS::ROOT& root)
{
    // An empty alpha path as well would mean the key names no file, and that is asserted against.
    if (names.alpha.empty())
        CORE_ASSERT(0);
    BUILD_IMAGE alpha = ReadBuildImage(names.alpha, root);
    if (HasAlphaChannel(alpha.format))
        LogAlphaWarning(names, "Alpha bitmap contains alpha channel");
    const RENDER::TFMT SourceFormat = DisableAlphaChannel(alpha.format);
    LOG_INFO("\n");
    const RENDER::TFMT target = options.compress ? RENDER::TFMT_DXT5 : RENDER::TFMT_A8R8G8B8;
    return PrepareAndConvert(names, options, target, SourceFormat, nullptr, &alpha);
}

// Both files are used. Each loses any alpha channel of its own, and the two must have the same
// format once alpha is disabled in both.
std::unique_ptr<TEXTURE_IMAGE> BuildFromBoth(const BUILD_NAMES& names, const BUILD_OPTIONS& options, VFS::ROOT& root,
                                             SOURCE_SIZE& source)
{
    BUILD_IMAGE colour = ReadBuildImage(names.rgb, root);
    BUILD_IMAGE AlphaBitmapStorage = ReadBuildImage(names.alpha, root);
    if (HasAlphaChannel(colour.format))
        LogAlphaWarning(names, "RGB bitmap contains alpha channel");
    if (HasAlphaChannel(AlphaBitmapStorage.format))
        LogAlphaWarning(names, "Alpha bitmap contains alpha channel");
    const RENDER::TFMT dataFormat = DisableAlphaChannel(colour.format);
    CORE_ASSERT(dataFormat == DisableAlphaChannel(AlphaBitmapStorage.format));
    // The reported source size is the colour file's; the alpha file's size is not compared here.
    source = {uint32_t(colour.width), uint32_t(colour.height)};
    LOG_INFO("\r");
    const RENDER::TFMT target = options.compress ? RENDER::TFMT_DXT5 : RENDER::TFMT_A8R8G8B8;
    return PrepareAndConvert(names, options, target, dataFormat, &colour, &AlphaBitmapStorage);
}

// A keep key without its colour file (an image asked for with no file name) leaves only the
// marker where the alpha file's name goes, and the alpha recipe reads a file of that name. There
// is none in any real package: the reports then say that no file name was given rather than
// naming the marker.
void StopUnlessKeepMarkerIsAFile(VFS::ROOT& root)
{
    // If root can read a file named by the marker itself, the alpha recipe goes on and reads it as
    // the alpha file.
    std::vector<uint8_t> bytes;
    if (root.ReadFileBytes(KEEP, bytes))
        return;
    LOG_ERROR("%s: failed to read file\n", NO_FILE_NAME);
    FATAL("%s: cant open file,3", NO_FILE_NAME);
}

// Picks the recipe by which names are present. No colour path means the alpha file alone; an empty
// or keep alpha path means the colour file alone; otherwise both files are used.
std::unique_ptr<TEXTURE_IMAGE> BuildMergedTexture(const BUILD_NAMES& names, const BUILD_OPTIONS& options,
                                                  VFS::ROOT& root, SOURCE_SIZE& source)
{
    LOG_INFO("reading bitmaps...\n");
    if (names.rgb.empty()) {
        if (names.alpha == KEEP)
            StopUnlessKeepMarkerIsAFile(root);
        return BuildFromAlpha(names, options, root);
    }
    if (names.alpha.empty() || names.alpha == KEEP)
        return BuildFromColour(names, options, root, source);
    return BuildFromBoth(names, options, root, source);
}

// Brightness falling off from the top-left corner as a cosine of the distance, a quarter period
// across each side, written into the colour bytes so that the merge turns it into alpha.
BUILD_IMAGE FalloffMap(int w, int h)
{
    const float quarter = static_cast<float>(M_PI / 2.0);
    BUILD_IMAGE map;
    map.format = RENDER::TFMT_X8R8G8B8;
    map.width = w;
    map.height = h;
    map.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A side of one pixel has no extent to fall off along.
            const float u = w > 1 ? float(x) * quarter / float(w - 1) : 0.0f;
            const float v = h > 1 ? float(y) * quarter / float(h - 1) : 0.0f;
            // Worked example for a 16-wide map at x = 5, y = 0: u = 5 x pi/2 / 15 ≈ 0.524, and the
            // cosine of that is 0.866, giving 220.8. The top-left corner gives 255. Distances past
            // a quarter turn, such as the far corner at ≈ 2.22, give negative cosines.
            const float value = std::cos(std::sqrt(u * u + v * v)) * 255.0f;
            // The conversion truncates rather than rounds, so 220.8 becomes 220. The clamp holds
            // the negative cosines at 0.
            const uint32_t level = static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f));
            // The same level goes into all three colour bytes, with the alpha byte fully set.
            map.pixels[size_t(y) * w + x] = 0xFF000000u | level << 16 | level << 8 | level;
        }
    return map;
}

// options is taken by value, so forcing mips on changes only this build. A falloff texture always
// gets the whole chain, whatever letter 5 says.
std::unique_ptr<TEXTURE_IMAGE> BuildFalloffTexture(const BUILD_NAMES& names, BUILD_OPTIONS options, VFS::ROOT& root,
                                                   SOURCE_SIZE& source)
{
    LOG_INFO("reading bitmaps...\n");
    const RENDER::TFMT target = options.compress ? RENDER::TFMT_DXT5 : RENDER::TFMT_A8R8G8B8;
    options.mips = true;
    // Without a colour file, the map alone is passed as the alpha image, with no colour image.
    if (names.rgb.empty()) {
        BUILD_IMAGE falloff = FalloffMap(FALLOFF_SIDE, FALLOFF_SIDE);
        source = {uint32_t(FALLOFF_SIDE), uint32_t(FALLOFF_SIDE)};
        LOG_INFO("\n");
        return PrepareAndConvert(names, options, target, RENDER::TFMT_X8R8G8B8, nullptr, &falloff);
    }
    BUILD_IMAGE colour = ReadBuildImage(names.rgb, root);
    if (HasAlphaChannel(colour.format))
        LogAlphaWarning(names, "RGB bitmap contains alpha channel");
    const RENDER::TFMT SourceFormat = DisableAlphaChannel(colour.format);
    source = {uint32_t(colour.width), uint32_t(colour.height)};
    // The map is made at the colour file's size, so both images start out the same size.
    BUILD_IMAGE falloff = FalloffMap(colour.width, colour.height);
    // Fitted like a file read, its lines name what it was made for.
    falloff.path = "falloff map of " + names.rgb;
    LOG_INFO("\n");
    return PrepareAndConvert(names, options, target, SourceFormat, &colour, &falloff);
}

} // namespace

std::unique_ptr<TEXTURE_IMAGE> BuildTexture(const std::string& key, bool skipBleed, VFS::ROOT& root)
{
    const TEXTURE_KEY_FIELDS Key = ParseTextureKey(key);
    const int* l = Key.Letters;
    BUILD_OPTIONS options;
    // Letters are stored as ints holding character codes, so they compare directly with character
    // literals.
    options.compress = l[2] == 'C' || l[2] == 'P';
    if (!options.compress)
        LOG_INFO("%s: explicit pack is not DXT or DEFAULT\n", key.c_str());
    options.pad = l[3] == 'A';
    options.mips = l[5] != '1';
    options.skipBleed = skipBleed;
    // The scale is 16.16 fixed point: 131072 gives 2.0, and 32768 gives 0.5.
    const float scale = static_cast<float>(Key.Scale) / 65536.0f;

    SOURCE_SIZE source;
    std::unique_ptr<TEXTURE_IMAGE> image;
    switch (l[4]) {
    case 'F':
        // The falloff recipe is given an empty alpha path, so any alpha path in the key is
        // ignored.
        image = BuildFalloffTexture({std::string(), Key.RGBPath}, options, root, source);
        break;
    case 'H':
        image = BuildBumpMap(Key, scale, root);
        break;
    case 'N':
        image = BuildNormalMap(Key, root);
        break;
    case 'K':
        // The keep recipe gets the marker in place of the alpha path, which sends
        // BuildMergedTexture to the colour file alone, or to the marker check when no colour path
        // is given.
        image = BuildMergedTexture({KEEP, Key.RGBPath}, options, root, source);
        break;
    default:
        image = BuildMergedTexture({Key.AlphaPath, Key.RGBPath}, options, root, source);
        break;
    }
    // For bump and normal maps, source is never set, so the image reports 0 x 0.
    image->SourceWidth = source.width;
    image->SourceHeight = source.height;
    return image;
}

// Unlike a cube map kept by the builder, Depth is always 0 here, HasAlpha comes from the loader,
// and the source size equals the stored size.
std::unique_ptr<TEXTURE_IMAGE> LoadDdsImage(const std::string& path, VFS::ROOT& root)
{
    DDS_DATA dds;
    if (!dds.Load(path, root))
        FATAL("%s: cant open file,3", path.c_str());
    auto image = std::make_unique<TEXTURE_IMAGE>();
    image->Width = image->SourceWidth = dds.width;
    image->Height = image->SourceHeight = dds.height;
    image->Depth = 0;
    image->Levels = dds.mips;
    image->Type = dds.type;
    image->Format = dds.format;
    image->HasAlpha = dds.alpha ? 1 : 0;
    image->Data = std::move(dds.data);
    return image;
}
