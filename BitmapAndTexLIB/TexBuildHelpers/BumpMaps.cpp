/*
 * Builds bump and normal map textures as uncompressed 32-bit mip chains. BuildSurfaceMap reads the
 * colour image and any alpha image, checks formats and power-of-two sides, and writes the top
 * level from heights or from stored normals. ReduceNormals then fills each smaller level in place
 * behind it. With an alpha file, ApplyAlphaChain finally overwrites every alpha byte with the
 * brightness of the alpha image's own chain, and the chain is copied into a TEXTURE_IMAGE.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/BumpMaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "BitmapAndTexLIB/TexBuildHelpers/BuilderStages.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"
#include "Core/NewBug/NewBug.h"

namespace TEXBUILD {

namespace {

enum class SURFACE { BUMP, NORMAL };

// Maps a component in [-1, 1] to a byte: -1 gives 1, 0 gives 128 and 1 gives 255; anything beyond
// that is clamped to 0..255.
uint32_t EncodeComponent(float v)
{
    return static_cast<uint32_t>(std::clamp(v * 127.0f + 128.0f, 0.0f, 255.0f));
}

// Reads a byte as byte / 127 - 1: 0 gives -1, 127 gives 0 and 254 gives 1.
float DecodeComponent(uint32_t byte)
{
    return static_cast<float>(byte) / 127.0f - 1.0f;
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Normals from heights (the red byte over 255): the slopes towards the right and lower
// neighbours, which wrap around at the edges, times the scale.
void BumpTopLevel(const std::vector<uint32_t>& heights, int w, int h, float scale, uint32_t* out)
{
    auto height = [&](int x, int y) { return static_cast<float>(Channel(heights[size_t(y) * w + x], 16)) / 255.0f; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float here = height(x, y);
            const float dx = (here - height((x + 1) % w, y)) * scale;
            const float dy = (here - height(x, (y + 1) % h)) * scale;
            const float k = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
            // k normalises (dy, -dx, 1), so k * dy stays inside (-1, 1) and the bytes need no
            // clamp; a flat area gives dx = dy = 0, k = 1 and the texel 0xFF8080FF.
            const uint32_t red = static_cast<uint32_t>(k * dy * 127.0f + 128.0f);
            const uint32_t green = static_cast<uint32_t>(-k * dx * 127.0f + 128.0f);
            const uint32_t blue = static_cast<uint32_t>(k * 127.0f + 128.0f);
            out[size_t(y) * w + x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
}

// A stored normal map keeps its normals with red and green exchanged.
void NormalTopLevel(const std::vector<uint32_t>& normals, uint32_t* out)
{
    for (size_t i = 0; i < normals.size(); ++i) {
        const uint32_t p = normals[i];
        out[i] = 0xFF000000u | Channel(p, 8) << 16 | Channel(p, 16) << 8 | Channel(p, 0);
    }
}

// One texel of the next level: the alpha-weighted sum of the 2 x 2 normals (the +1 neighbours
// wrapping around), renormalised; its length over 4 becomes the alpha, so that levels where the
// normals disagree grow transparent.
uint32_t ReducedNormal(const uint32_t* level, int w, int h, int x, int y)
{
    // Wrapping with % makes a side of 1 read one texel twice: w = 1 gives x0 = x1 = 0.
    const int x0 = 2 * x % w, x1 = (2 * x + 1) % w;
    const int y0 = 2 * y % h, y1 = (2 * y + 1) % h;
    const uint32_t texels[4] = {level[size_t(y0) * w + x0], level[size_t(y0) * w + x1], level[size_t(y1) * w + x0],
                                level[size_t(y1) * w + x1]};
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t p : texels) {
        // Both top-level writers make every texel opaque, so the first reduction weighs all four
        // equally; later reductions let texels that an earlier one made transparent count less.
        const float weight = static_cast<float>(Channel(p, 24)) / 255.0f;
        sum[0] += DecodeComponent(Channel(p, 16)) * weight;
        sum[1] += DecodeComponent(Channel(p, 8)) * weight;
        sum[2] += DecodeComponent(Channel(p, 0)) * weight;
    }
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    float n[3] = {0.0f, 0.0f, 1.0f};
    uint32_t alpha = 0;
    if (length > 0.0f) {  // false for 0 and for NaN
        for (int c = 0; c < 3; ++c)
            n[c] = sum[c] / length;
        // Four equal opaque unit normals sum to length 4 and give alpha 255; two opposite pairs
        // cancel to length 0, which leaves alpha 0 and the normal (0, 0, 1), encoded as 128, 128,
        // 255.
        alpha = length / 4.0f > 1.0f ? 255u : static_cast<uint32_t>(length / 4.0f * 255.0f);
    }
    return alpha << 24 | EncodeComponent(n[0]) << 16 | EncodeComponent(n[1]) << 8 | EncodeComponent(n[2]);
}

// Halves each side, down to 1, until 1 x 1, writing each level straight behind the one it reads,
// so chain must hold MipChainWords(w, h) words with the top level already in place.
void ReduceNormals(uint32_t* chain, int w, int h)
{
    uint32_t* level = chain;
    while (w > 1 || h >= 2) {
        const int nextW = std::max(w / 2, 1), nextH = std::max(h / 2, 1);
        uint32_t* next = level + size_t(w) * h;
        for (int y = 0; y < nextH; ++y)
            for (int x = 0; x < nextW; ++x)
                next[size_t(y) * nextW + x] = ReducedNormal(level, w, h, x, y);
        level = next;
        w = nextW;
        h = nextH;
    }
}

// The alpha file's brightness becomes the alpha of every level; its own chain must match.
void ApplyAlphaChain(std::vector<uint32_t>& chain, int Miplevels, int w, int h, const BUILD_IMAGE& alpha)
{
    std::vector<uint32_t> alphaChain;
    int alphaLevels = 0, dx_ = 0, dy_ = 0;
    // BuildMipChain gives the alpha image its own power-of-two base and chain; the asserts demand
    // the same level count and base sides, so both chains have equal length and index i is the
    // same texel of the same level.
    BuildMipChain(alpha.width, alpha.height, alpha.pixels.data(), alphaLevels, dx_, dy_, alphaChain);
    CORE_ASSERT(Miplevels == alphaLevels);
    CORE_ASSERT(dx_ == w && dy_ == h);
    // Replaces the alpha that ReduceNormals computed with (R + 2G + B) / 4 of the alpha texel.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = (chain[i] & 0x00FFFFFFu) | AlphaFromBrightness(alphaChain[i]) << 24;
}

std::unique_ptr<TEXTURE_IMAGE> BuildSurfaceMap(const TEXTURE_KEY_FIELDS& Key, SURFACE kind, float scale,
                                               VFS::ROOT& root)
{
    CORE_ASSERT(Key.RGBPath.length());
    const bool normal = kind == SURFACE::NORMAL;
    const bool withAlpha = !Key.AlphaPath.empty();
    const BUILD_NAMES names{Key.AlphaPath, Key.RGBPath};
    LOG_INFO(normal ? "reading normalmap...\n" : "reading bumpmap...\n");
    BUILD_IMAGE colour = ReadBuildImage(Key.RGBPath, root);
    BUILD_IMAGE alpha;
    if (withAlpha)
        alpha = ReadBuildImage(Key.AlphaPath, root);
    if (HasAlphaChannel(colour.format))
        LogAlphaWarning(names, "RGB bitmap contains alpha channel");
    if (normal && withAlpha && HasAlphaChannel(alpha.format))
        LogAlphaWarning(names, "Alpha bitmap contains alpha channel");
    if (withAlpha) {
        const RENDER::TFMT itfAlpha = alpha.format;
        const RENDER::TFMT dataFormat = DisableAlphaChannel(colour.format);
        CORE_ASSERT(dataFormat == DisableAlphaChannel(itfAlpha));
    }
    if (!normal)
        LOG_INFO(withAlpha ? "calcing bumpmap...\n" : "\rcalcing bumpmap...");
    else if (!withAlpha)
        LOG_INFO("calcing bumpmap...\n");

    const RENDER::TFMT SourceFormat = DisableAlphaChannel(colour.format);
    CORE_ASSERT(SourceFormat==RENDER::TFMT_X8R8G8B8);
    const int Width = colour.width, Height = colour.height;
    // Neither kind is scaled or padded here: other sides are fatal, with a message chosen by the
    // kind and by whether an alpha file is given.
    if (!power_of_2(Width) || !power_of_2(Height)) {
        if (!normal)
            FATAL("%s: %d x %d: bump map shall have power-of-two sides\n", Key.RGBPath.c_str(), Width, Height);
        if (withAlpha)
            FATAL("%s: %d x %d: normal map shall have power-of-two sides\n", Key.RGBPath.c_str(), Width, Height);
        FATAL("%s: %d x %d: normalmap shall have power-of-two sides\n", Key.RGBPath.c_str(), Width, Height);
    }
    // The level count is known from the sides: checked before any level is made.
    const int DestMips = static_cast<int>(MipLevelCount(uint32_t(Width), uint32_t(Height)));
    // At most 12 levels, so no side may exceed 2048, which gives exactly 12.
    CORE_ASSERT(DestMips>=1 && DestMips<13);

    // Room for every level down to 1 x 1; a 4 x 2 map needs 8 + 2 + 1 = 11 words.
    std::vector<uint32_t> chain(MipChainWords(Width, Height));
    if (normal)
        NormalTopLevel(colour.pixels, chain.data());
    else
        BumpTopLevel(colour.pixels, Width, Height, scale, chain.data());
    ReduceNormals(chain.data(), Width, Height);
    if (withAlpha)
        ApplyAlphaChain(chain, DestMips, Width, Height, alpha);

    const uint64_t bytes = chain.size() * 4;
    LOG_INFO("!!!NOS3TC: %s, %3.3f K\n", Key.RGBPath.c_str(), static_cast<double>(bytes) / 1024.0);
    LOG_INFO("converting to target format...\n");
    const uint64_t Pitch = uint64_t(Width) * 4, DataSize = colour.pixels.size() * 4;
    // The colour image must hold exactly Width x Height words, since both top-level writers index
    // it that way.
    CORE_ASSERT(Height*Pitch == DataSize);
    LOG_INFO("computing CRC...\n");

    auto image = std::make_unique<TEXTURE_IMAGE>();
    image->Width = uint32_t(Width);
    image->Height = uint32_t(Height);
    image->Levels = uint32_t(DestMips);
    image->Type = 2;
    image->Format = withAlpha ? RENDER::TFMT_A8R8G8B8 : RENDER::TFMT_X8R8G8B8;
    image->Data.resize(bytes);
    std::memcpy(image->Data.data(), chain.data(), bytes);
    return image;
}

} // namespace

std::unique_ptr<TEXTURE_IMAGE> BuildBumpMap(const TEXTURE_KEY_FIELDS& Key, float scale, VFS::ROOT& root)
{
    return BuildSurfaceMap(Key, SURFACE::BUMP, scale, root);
}

std::unique_ptr<TEXTURE_IMAGE> BuildNormalMap(const TEXTURE_KEY_FIELDS& Key, VFS::ROOT& root)
{
    // Only BumpTopLevel reads the scale, so a normal map passes 0.
    return BuildSurfaceMap(Key, SURFACE::NORMAL, 0.0f, root);
}

} // namespace TEXBUILD
