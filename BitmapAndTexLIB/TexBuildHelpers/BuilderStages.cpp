/*
 * Turns one or two decoded images into a texture: ReadBuildImage reads a file into 32-bit words,
 * and PrepareAndConvert runs PrepareBitmaps and then ConvertTexture. Either image may be absent,
 * and a null pointer marks the missing one. The images are first brought to power-of-two sides by
 * padding or scaling, and the alpha image is then scaled to the colour image's size. Both are
 * shrunk together to the quality limit. Colour and alpha are merged into one 0xAARRGGBB array,
 * which optionally gets a mip chain and is either kept as 32-bit data or packed as DXT1, DXT3 or
 * DXT5.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/BuilderStages.h"

#include <algorithm>
#include <cstring>

#include "BitmapAndTexLIB/ReadBitmap.h"
#include "BitmapAndTexLIB/TexBuildHelpers/FitToPowerOfTwo.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"
#include "BitmapAndTexLIB/TexBuildHelpers/S3TC.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "Core/NewBug/NewBug.h"

namespace TEXBUILD {

namespace {

// The limit that applies to every quality below 1 that is not 0 either.
const int UNNAMED_QUALITY_LIMIT = 8192;
// Texts stay readable at a larger size than pictures.
const int TEXT_LIMIT = 1024;

// Images whose sides are both already powers of two are left untouched; otherwise PadToPowerOfTwo
// or ScaleToPowerOfTwo returns new pixels and reports the new size through w and h.
void FitToPowerOfTwo(BUILD_IMAGE& image, bool pad)
{
    if (power_of_2(image.width) && power_of_2(image.height))
        return;
    int w = 0, h = 0;
    image.pixels = pad ? PadToPowerOfTwo(image.format, image.width, image.height, w, h, image.pixels)
                       : ScaleToPowerOfTwo(image.path, image.format, image.width, image.height, w, h, image.pixels);
    image.width = w;
    image.height = h;
}

void ScaleImage(BUILD_IMAGE& image, int w, int h)
{
    image.pixels = ScaleToSize(image.format, image.width, image.height, w, h, image.pixels);
}

// Whether the file name (after the last '\') says it holds text. A path without any '\' is
// never taken for a text.
bool NamedAsText(const std::string& path)
{
    // Only a backslash counts as a separator. "ui\MainText.tga" and "ui\text_en.tga" match, while
    // "TEXT" in capitals does not.
    const size_t separator = path.rfind('\\');
    if (separator == std::string::npos)
        return false;
    const std::string name = path.substr(separator + 1);
    return name.find("text") != std::string::npos || name.find("Text") != std::string::npos;
}

int QualityLimit(const BUILD_NAMES& names, bool alphaPresent)
{
    // A text name wins over any quality setting, and the alpha name is looked at only when an
    // alpha image exists. LimitToQuality calls this only for quality below 2, so the default case
    // covers the values below 0.
    if (NamedAsText(names.rgb) || (alphaPresent && NamedAsText(names.alpha)))
        return TEXT_LIMIT;
    switch (GetTextureQuality()) {
    case 1: return GetQualityMiddleTexSizeLim();
    case 0: return GetQualityLowTexSizeLim();
    default: return UNNAMED_QUALITY_LIMIT;
    }
}

// Shrinks the images so that the colour image's larger side fits the quality limit, keeping the
// side ratio (both sides are powers of two, as is the limit). An alpha image alone is never
// limited: the limit is taken from the colour image.
void LimitToQuality(const BUILD_NAMES& names, BUILD_IMAGE* colour, BUILD_IMAGE* alpha)
{
    if (GetTextureQuality() >= 2 || !colour)
        return;
    const int limit = QualityLimit(names, alpha != nullptr);
    const int W = colour->width;
    const int H = colour->height;
    int newW = W, newH = H;
    // Sides are divided by whole powers of two, which keeps the ratio. For example, W 4096, H 1024
    // and limit 1024 give 4096/1024 = 4, so the result is 1024 x 256. The std::max keeps a side of
    // at least 1: W 4096 and H 2 give 2/4 = 0, which becomes 1.
    if (W > limit) {
        newW = limit;
        newH = std::max(1, H / (W / limit));
    } else if (H > limit) {
        newW = std::max(1, W / (H / limit));
        newH = limit;
    } else {
        return;
    }
    ScaleImage(*colour, newW, newH);
    // The alpha image already has the colour image's size, so the same target size keeps the two
    // aligned.
    if (alpha)
        ScaleImage(*alpha, newW, newH);
}

void PrepareBitmaps(const BUILD_NAMES& names, const BUILD_OPTIONS& options, BUILD_IMAGE* colour, BUILD_IMAGE* alpha)
{
    // Each image is fitted on its own. When the results differ, the colour size wins because Merge
    // indexes both arrays with the same index.
    if (alpha)
        FitToPowerOfTwo(*alpha, options.pad);
    if (colour)
        FitToPowerOfTwo(*colour, options.pad);
    if (colour && alpha && (alpha->width != colour->width || alpha->height != colour->height))
        ScaleImage(*alpha, colour->width, colour->height);

    const int rgbWidth = colour ? colour->width : 0, rgbHeight = colour ? colour->height : 0;
    const int alphaWidth = alpha ? alpha->width : 0, alphaHeight = alpha ? alpha->height : 0;
    CORE_ASSERT(rgbWidth || !rgbHeight);
    CORE_ASSERT(alphaWidth || !alphaHeight);
    CORE_ASSERT(!rgbWidth || !alphaWidth || rgbWidth==alphaWidth);
    CORE_ASSERT(!rgbHeight || !alphaHeight || rgbHeight==alphaHeight);

    // Shrinking comes after the sizes are matched, so the colour image's limit carries the alpha
    // image along with it.
    LimitToQuality(names, colour, alpha);
}

// One array of 0xAARRGGBB words: the colour image's colour with the alpha image's brightness as
// alpha; white where only an alpha image is given; the colour image alone with its own alpha
// (A8R8G8B8) or opaque (X8R8G8B8).
std::vector<uint32_t> Merge(RENDER::TFMT SourceFormat, const std::vector<uint32_t>& RGBData,
                            const std::vector<uint32_t>& AlphaData)
{
    // When both images are present they hold the same number of words, which ConvertTexture
    // asserts. With only one image present, the larger size is simply that image's size.
    std::vector<uint32_t> merged(std::max(RGBData.size(), AlphaData.size()));
    for (size_t i = 0; i < merged.size(); ++i) {
        if (!AlphaData.empty()) {
            const uint32_t colour = RGBData.empty() ? 0x00FFFFFFu : (RGBData[i] & 0x00FFFFFFu);
            merged[i] = AlphaFromBrightness(AlphaData[i]) << 24 | colour;
        } else {
            // An A8R8G8B8 source keeps its own alpha byte; any other source is forced opaque with
            // alpha 0xFF.
            merged[i] = SourceFormat == RENDER::TFMT_A8R8G8B8 ? RGBData[i] : (RGBData[i] | 0xFF000000u);
        }
    }
    return merged;
}

std::vector<uint8_t> BytesOf(const std::vector<uint32_t>& words)
{
    // The words are copied in the machine's own byte order, with no per-channel reordering.
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// The mip chain of the merged pixels, with colour bled into transparent texels first when the
// source carries alpha.
std::vector<uint32_t> MipChainOf(std::vector<uint32_t>& merged, RENDER::TFMT SourceFormat, int Width, int Height,
                                 bool skipBleed, int& Miplevels)
{
    // Bleeding changes merged in place before the chain is built, so every level is derived from
    // the bled pixels. The assert then checks that the chain's top level is the size passed in.
    if (!skipBleed && SourceFormat == RENDER::TFMT_A8R8G8B8)
        BleedIntoTransparent(Width, Height, merged.data());
    std::vector<uint32_t> chain;
    int dx = 0, dy = 0;
    BuildMipChain(Width, Height, merged.data(), Miplevels, dx, dy, chain);
    CORE_ASSERT(dx == Width && dy == Height);
    return chain;
}

// A packed target carries alpha (DXT3, DXT5) or not (DXT1); a texture too small for blocks
// keeps what its recipe built in 32 bits.
RENDER::TFMT UnpackedTwin(RENDER::TFMT target)
{
    // A8R8G8B8 maps to itself; X8R8G8B8, DXT1 and any other format map to X8R8G8B8.
    const bool keepsAlpha = target == RENDER::TFMT_A8R8G8B8 || target == RENDER::TFMT_DXT3 || target == RENDER::TFMT_DXT5;
    return keepsAlpha ? RENDER::TFMT_A8R8G8B8 : RENDER::TFMT_X8R8G8B8;
}

std::unique_ptr<TEXTURE_IMAGE> ConvertTexture(const BUILD_NAMES& names, const BUILD_OPTIONS& options,
                                              RENDER::TFMT target, RENDER::TFMT SourceFormat, int Width, int Height,
                                              const std::vector<uint32_t>& RGBData,
                                              const std::vector<uint32_t>& AlphaData)
{
    CORE_ASSERT((RGBData.size() == AlphaData.size() && RGBData.size()!=0) || RGBData.size()==0 || AlphaData.size()==0);
    CORE_ASSERT(SourceFormat==RENDER::TFMT_X8R8G8B8 || SourceFormat==RENDER::TFMT_A8R8G8B8);
    CORE_ASSERT(power_of_2( Width ));
    CORE_ASSERT(power_of_2( Height ));
    if (RGBData.empty() && AlphaData.empty())
        CORE_ASSERT(0);
    // For example, a 256 x 128 image has a pitch of 1024 bytes and holds 32768 words, which is
    // 131072 bytes, matching 128 * 1024.
    const uint64_t Pitch = static_cast<uint64_t>(Width) * 4;
    const uint64_t DataSize = std::max(RGBData.size(), AlphaData.size()) * 4;
    CORE_ASSERT(Height*Pitch == DataSize);

    LOG_INFO("merging bitmaps...\n");
    std::vector<uint32_t> merged = Merge(SourceFormat, RGBData, AlphaData);
    LOG_INFO("\rconverting to target format...\n");
    // S3TC packs 4 x 4 blocks, so a smaller side falls back to 32-bit data. The error is logged
    // whatever the target format is.
    if (Width < 4 || Height < 4) {
        LogS3TCDimensionError(names, Width, Height);
        target = UnpackedTwin(target);
    }

    auto image = std::make_unique<TEXTURE_IMAGE>();
    // This stays 1 when mips are off; MipChainOf overwrites it otherwise.
    int Miplevels = 1;
    switch (target) {
    case RENDER::TFMT_A8R8G8B8:
    case RENDER::TFMT_X8R8G8B8:
        if (options.mips)
            merged = MipChainOf(merged, SourceFormat, Width, Height, options.skipBleed, Miplevels);
        image->Data = BytesOf(merged);
        break;
    case RENDER::TFMT_DXT1:
    case RENDER::TFMT_DXT3:
    case RENDER::TFMT_DXT5: {
        if (options.mips)
            merged = MipChainOf(merged, SourceFormat, Width, Height, options.skipBleed, Miplevels);
        // DXT1 stores no alpha, so its packer is given opaque input; DXT3 and DXT5 are given the
        // merged alpha.
        const RENDER::TFMT packerInput = target == RENDER::TFMT_DXT1 ? RENDER::TFMT_X8R8G8B8 : RENDER::TFMT_A8R8G8B8;
        int target_mips = 0;
        // Width and Height describe the top level only, while the byte count covers the whole
        // chain when mips were built.
        CompressS3TC(Width, Height, packerInput, Miplevels, reinterpret_cast<const uint8_t*>(merged.data()),
                     merged.size() * 4, target, target_mips, image->Data);
        CORE_ASSERT(target_mips == Miplevels);
        break;
    }
    default:
        CORE_ASSERT(0);
    }
    LOG_INFO("computing CRC...\n");
    image->Width = static_cast<uint32_t>(Width);
    image->Height = static_cast<uint32_t>(Height);
    image->Levels = static_cast<uint32_t>(Miplevels);
    image->Type = 2;
    image->Format = target;
    return image;
}

} // namespace

BUILD_IMAGE ReadBuildImage(const std::string& path, VFS::ROOT& root)
{
    BITMAP_STORAGE storage;
    // ReadBitmap stops the program when a file yields no image, so a return here always has a
    // size. The assert requires 4 bytes per pixel.
    ReadBitmap(path, storage, root);
    BUILD_IMAGE image;
    image.path = path;
    image.type = storage.Type;
    image.format = RENDER::TFMT(storage.Format);
    image.width = static_cast<int>(storage.Width);
    image.height = static_cast<int>(storage.Height);
    const uint64_t words = static_cast<uint64_t>(storage.Width) * storage.Height;
    CORE_ASSERT(storage.Width > 0 && storage.Height > 0 && storage.Pixels.size() == words * 4);
    image.pixels.resize(words);
    std::memcpy(image.pixels.data(), storage.Pixels.data(), words * 4);
    return image;
}

void LogAlphaWarning(const BUILD_NAMES& names, const char* what)
{
    LOG_INFO("WARNING: A=%s RGB=%s: %s\n", names.alpha.c_str(), names.rgb.c_str(), what);
}

void LogS3TCDimensionError(const BUILD_NAMES& names, int width, int height)
{
    // Both names are shown even when one of them is empty.
    const std::string files = "(" + names.alpha + "; " + names.rgb + ")";
    LOG_ERROR("\n%s: invalid texture dimensions for S3TC: %d x %d\n\n", files.c_str(), width, height);
}

std::unique_ptr<TEXTURE_IMAGE> PrepareAndConvert(const BUILD_NAMES& names, const BUILD_OPTIONS& options,
                                                 RENDER::TFMT target, RENDER::TFMT SourceFormat, BUILD_IMAGE* colour,
                                                 BUILD_IMAGE* alpha)
{
    PrepareBitmaps(names, options, colour, alpha);
    // An absent image contributes 0, so std::max picks the present image's size. When both images
    // are present, their sizes are equal after PrepareBitmaps.
    const int width = std::max(colour ? colour->width : 0, alpha ? alpha->width : 0);
    const int height = std::max(colour ? colour->height : 0, alpha ? alpha->height : 0);
    // The static empty vector lasts for the whole program, so a const reference to it stays valid
    // inside ConvertTexture when an image is absent.
    static const std::vector<uint32_t> none;
    return ConvertTexture(names, options, target, SourceFormat, width, height, colour ? colour->pixels : none,
                          alpha ? alpha->pixels : none);
}

} // namespace TEXBUILD
