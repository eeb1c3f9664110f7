/*
 * Gives the section tests their fixture steps and two image makers. A test fills `package` and
 * `texdb`, calls OpenShow to copy the cache into the package, save it into the temporary folder
 * and open it, and then loads through the section. Each load helper passes the section's texture
 * to Keep, which records it in `held`. GiveBack undoes one such holding, and TearDown gives back
 * whatever remains, newest first, before resetting `owner`. LevelBytes copies a level out of the
 * device, and TopLeftColour reads that copy, decoding DXT blocks first.
 */
#include "TexdbSectionFixture.h"

#include <algorithm>
#include <cstring>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "support/ImageWriters.h"
#include "support/WakeupEnvironment.h"

namespace TEXDB_SECTION_TESTS {

namespace {

// The texture builder reads images through the wake-up readers.
testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);

} // namespace

std::vector<uint8_t> FlatPng(uint32_t width, uint32_t height, uint32_t color, bool withAlpha)
{
    // The texel count is taken in size_t before the vector is made.
    return TESTS::WritePngOfPixels(width, height, std::vector<uint32_t>(size_t(width) * height, color), withAlpha);
}

TEXTURE_IMAGE FlatImage(uint32_t width, uint32_t height, uint32_t color, uint32_t sourceWidth, uint32_t sourceHeight)
{
    TEXTURE_IMAGE image;
    image.Width = width;
    image.Height = height;
    image.SourceWidth = sourceWidth;
    image.SourceHeight = sourceHeight;
    image.Levels = 1;
    image.Type = 2;
    image.Format = RENDER::TFMT_X8R8G8B8;
    // Each texel is pushed low byte first, so kBlue (0xFF0000FF) is stored as FF 00 00 FF, the
    // little-endian word that LevelBytes later returns.
    for (uint32_t i = 0; i < width * height; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            image.Data.push_back(static_cast<uint8_t>(color >> shift));
    return image;
}

void SectionTest::SetUp()
{
    Start(16, 16);
    render = owner->Render;
}

void SectionTest::TearDown()
{
    // GiveBack erases one entry per call, so this loop ends once every holding has been released.
    while (!held.empty())
        GiveBack(held.back());
    // The textures go back first, while the renderer that made them still exists.
    owner.reset();
}

void SectionTest::OpenShow()
{
    // The cache must be in the package before it is saved, so cache entries added after OpenShow
    // are never seen.
    texdb.AddTo(package);
    // The path names the file that WriteFile places under the temporary folder, so OpenPackage
    // opens what Save wrote.
    const std::string path = folder / "show/demo.qsx";
    package.Save(folder.WriteFile("show/demo.qsx", ""));
    owner->OpenPackage(path);
}

void SectionTest::WriteBeside(const std::string& name, const std::vector<uint8_t>& bytes)
{
    folder.WriteFile("show/" + name, bytes);
}

RENDER::TEXTURE* SectionTest::LoadPicture(const std::string& path, bool compress, uint32_t* width,
                                          uint32_t* height)
{
    RENDER::TEXTURE* texture = nullptr;
    Section().LoadPicture(texture, path, width, height, compress);
    return Keep(texture);
}

RENDER::TEXTURE* SectionTest::LoadTexture(const std::string& rgb, const std::string& alpha, uint32_t* width,
                                          uint32_t* height)
{
    RENDER::TEXTURE* texture = nullptr;
    Section().LoadTexture(texture, rgb, alpha, width, height);
    return Keep(texture);
}

RENDER::TEXTURE* SectionTest::LoadByKey(const std::string& key, bool skipBleed)
{
    RENDER::TEXTURE* texture = nullptr;
    Section().LoadTextureByKey(texture, "material", key, skipBleed);
    return Keep(texture);
}

RENDER::TEXTURE* SectionTest::Keep(RENDER::TEXTURE* texture)
{
    // The check does not stop the test, so the caller's own ASSERT on the result still runs, and a
    // null texture is never held.
    EXPECT_NE(texture, nullptr);
    if (texture)
        held.push_back(texture);
    return texture;
}

void SectionTest::GiveBack(RENDER::TEXTURE* texture)
{
    // A texture held several times has several entries; searching from the back removes the newest
    // one.
    const auto found = std::find(held.rbegin(), held.rend(), texture);
    ASSERT_NE(found, held.rend()) << "a texture the test does not hold";
    // std::next(found).base() is the forward iterator to the element that the reverse iterator
    // points at.
    held.erase(std::next(found).base());
    // The section's holding is released before the renderer unloads the texture.
    owner->ReleaseSectionTexture(texture);
    render->UnloadTexture(texture);
}

std::vector<uint8_t> SectionTest::LevelBytes(RENDER::TEXTURE* texture, int32_t level)
{
    RENDER::TEXTURE2D* texture2D = dynamic_cast<RENDER::TEXTURE2D*>(texture);
    // A texture that is not 2D gives no bytes.
    if (!texture2D)
        return {};
    // Each level halves, clamped at 1: for 8x4, level 3 is 1x1, since 4 >> 3 is 0.
    const uint32_t width = std::max(1, texture2D->GetWidth() >> level);
    const uint32_t height = std::max(1, texture2D->GetHeight() >> level);
    const uint64_t size = GetLevelSize(RENDER::TFMT(texture->GetFormat()), width, height);
    const void* bits = texture->Lock(level);
    EXPECT_NE(bits, nullptr);
    if (!bits)
        return {};
    // The bytes are copied while the level is locked and only then unlocked.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(bits), static_cast<const uint8_t*>(bits) + size);
    texture->Unlock(level);
    return bytes;
}

uint32_t SectionTest::TopLeftColour(RENDER::TEXTURE* texture)
{
    std::vector<uint8_t> bytes = LevelBytes(texture, 0);
    const RENDER::TFMT format = RENDER::TFMT(texture->GetFormat());
    if (format == RENDER::TFMT_DXT1 || format == RENDER::TFMT_DXT3 || format == RENDER::TFMT_DXT5) {
        RENDER::TFMT decodedFormat;
        uint32_t decodedLevels;
        std::vector<uint8_t> decoded;
        RENDER::TEXTURE2D* texture2D = static_cast<RENDER::TEXTURE2D*>(texture);
        DecodeDXTToARGB(texture2D->GetWidth(), texture2D->GetHeight(), format, 1, bytes, decodedFormat,
                        decodedLevels, decoded);
        // After the swap, the first four bytes are the first decoded texel.
        bytes.swap(decoded);
    }
    uint32_t colour = 0;
    // An empty level, as when no lock was given, reads as 0.
    if (bytes.size() >= 4)
        std::memcpy(&colour, bytes.data(), 4);
    // These formats carry no alpha that means anything, so it is forced to 0xFF to compare with
    // opaque constants.
    return format == RENDER::TFMT_X8R8G8B8 || format == RENDER::TFMT_DXT1 ? colour | 0xFF000000u : colour;
}

} // namespace TEXDB_SECTION_TESTS
