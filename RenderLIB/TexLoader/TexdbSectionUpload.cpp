// The texture section's uploads and rebuilds: level data into renderer textures, and textures
// rebuilt in place when their image files change.

#include <algorithm>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "RenderLIB/TexLoader/TexdbSectionKeys.h"
#include "vfs/CanonifyPath.h"
#include "vfs/Root.h"

namespace RENDER {

namespace {

// Bytes of one row of the level (of 4 x 4 blocks for DXT) and of the whole level.
struct LEVEL_LAYOUT {
    uint64_t Pitch;
    uint64_t Bytes;
};

LEVEL_LAYOUT LayoutOf(uint32_t format, uint32_t bytesPerPixel, uint32_t width, uint32_t height)
{
    if (bytesPerPixel > 0) {
        const uint64_t pitch = uint64_t(bytesPerPixel) * width;
        return {pitch, pitch * height};
    }
    const uint64_t blockBytes = GetDxtBlockBytes(static_cast<TFMT>(format));
    const uint64_t pitch = (uint64_t(width) + 3) / 4 * blockBytes;
    return {pitch, pitch * ((uint64_t(height) + 3) / 4)};
}

bool Contains(const std::string& key, const std::string& part)
{
    return !part.empty() && key.find(part) != std::string::npos;
}

} // namespace

uint32_t TEXDB_SECTION::BytesPerPixel(uint32_t format)
{
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5:
    case TFMT_A4R4G4B4:
    case TFMT_R5G6B5:
        return 2;
    case TFMT_A8R8G8B8:
    case TFMT_X8R8G8B8:
        return 4;
    case TFMT_DXT1:
    case TFMT_DXT3:
    case TFMT_DXT5:
        return 0;
    default:
        FATAL("Unknown texture format %i", static_cast<int>(format));
    }
}

void TEXDB_SECTION::UploadTexture(TEXTURE* texture, uint32_t width, uint32_t height, uint32_t levels,
                                  uint32_t format, const uint8_t* data, uint64_t size)
{
    const uint32_t bytesPerPixel = BytesPerPixel(format);
    TEXTURE2D* target = dynamic_cast<TEXTURE2D*>(texture);
    CORE_ASSERT(target);
    // Only a texture larger than any the renderer accepts would lose its top levels here.
    const uint32_t skipped =
        levels > MIP_LIMIT && (width >> MIP_LIMIT) >= 4 && (height >> MIP_LIMIT) >= 4 ? MIP_LIMIT : 0;
    uint64_t offset = 0;
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t level = 0; level < levels; ++level) {
        const LEVEL_LAYOUT layout = LayoutOf(format, bytesPerPixel, w, h);
        // Level data comes from files: never read past what the image holds.
        if (layout.Bytes > size - offset) {
            LOG_ERROR("TexdbSection: [%s]: %llu bytes of level data end inside level %u of %u (%u x %u, format "
                      "%u); the remaining levels are not uploaded\n",
                      texture->GetPurpose().c_str(), static_cast<unsigned long long>(size), level, levels, w, h,
                      format);
            return;
        }
        if (level >= skipped)
            target->SetLevelData(static_cast<int32_t>(level - skipped), static_cast<int32_t>(w),
                                 static_cast<int32_t>(h), static_cast<int32_t>(layout.Pitch), data + offset);
        offset += layout.Bytes;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

void TEXDB_SECTION::ReloadPicture(const std::string& path, uint32_t* width, uint32_t* height)
{
    std::string canonical;
    TryCanonifyPath(path, canonical);
    if (canonical.empty())
        return;
    for (const auto& entry : TextureMap) {
        if (Contains(entry.first, canonical))
            Rebuild(entry.second.get(), entry.first, path, width, height);
    }
}

void TEXDB_SECTION::ReloadTexture(const std::string& rgbPath, const std::string& alphaPath)
{
    // Reloads follow files edited beside the package; names from scripts stay inside its folder.
    VFS::ROOT& root = Root();
    if (!rgbPath.empty() && !root.DoesDiskFileExist(rgbPath))
        return;
    if (!alphaPath.empty() && !root.DoesDiskFileExist(alphaPath))
        return;
    std::string rgb;
    std::string alpha;
    TryCanonifyPath(rgbPath, rgb);
    TryCanonifyPath(alphaPath, alpha);
    for (const auto& entry : TextureMap) {
        if (Contains(entry.first, alpha) || Contains(entry.first, rgb))
            Rebuild(entry.second.get(), entry.first, rgbPath, nullptr, nullptr);
    }
}

void TEXDB_SECTION::Rebuild(TEXTURE* texture, const std::string& key, const std::string& file, uint32_t* width,
                            uint32_t* height)
{
    // Rebuilt from the files themselves: the cache holds what the package shipped.
    const std::unique_ptr<TEXTURE_IMAGE> desc =
        IsDdsName(file) ? LoadDdsImage(file, Root()) : BuildTexture(key, false, Root());
    CORE_ASSERT(desc);
    ReportSize(width, height, desc->SourceWidth, desc->SourceHeight);
    TEXTURE* held = TakeRef(texture);
    Render()->RecreateTexture(held, DescriptionOf(*desc));
    Upload(held, *desc);
    ReleaseRef(held);
}

} // namespace RENDER
