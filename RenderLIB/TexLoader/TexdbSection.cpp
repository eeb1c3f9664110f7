#include "RenderLIB/TexLoader/TexdbSection.h"

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"
#include "BitmapAndTexLIB/TextureKey.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/TexLoader/TexdbSectionKeys.h"
#include "vfs/CanonifyPath.h"
#include "vfs/Root.h"

namespace RENDER {

namespace {

// The map starts small and grows one key per bucket, as the texture counts of shows stay modest.
const size_t INITIAL_BUCKETS = 8;

} // namespace

TEXDB_SECTION::TEXDB_SECTION() : TextureMap(INITIAL_BUCKETS)
{
    TextureMap.max_load_factor(1.0f);
}

void TEXDB_SECTION::Clear()
{
    TextureMap = TEXTURE_MAP(INITIAL_BUCKETS);
    TextureMap.max_load_factor(1.0f);
}

void TEXDB_SECTION::RemoveLastFolder()
{
    if (!Folders.empty())
        Folders.pop_back();
}

RENDER_INTERFACE* TEXDB_SECTION::Render() const
{
    CORE_ASSERT(pOwner);
    return pOwner->GetRenderInterface();
}

VFS::ROOT& TEXDB_SECTION::Root() const
{
    CORE_ASSERT(pOwner);
    return pOwner->GetFileSystemRoot();
}

TEXTURE* TEXDB_SECTION::Loaded(const std::string& key) const
{
    const auto found = TextureMap.find(key);
    return found == TextureMap.end() ? nullptr : found->second.get();
}

void TEXDB_SECTION::LoadPicture(TEXTURE*& texture, const std::string& path, uint32_t* width, uint32_t* height,
                                bool compress)
{
    const std::string key = PictureKey(path, compress);
    if (TEXTURE* loaded = Loaded(key)) {
        GiveLoaded(texture, loaded, key, width, height);
        return;
    }
    LoadNew(texture, key, path, width, height);
}

void TEXDB_SECTION::LoadTexture(TEXTURE*& texture, const std::string& rgbPath, const std::string& alphaPath,
                                uint32_t* width, uint32_t* height, bool)
{
    const std::string key = ImageKey(rgbPath, alphaPath);
    if (TEXTURE* loaded = Loaded(key)) {
        GiveLoaded(texture, loaded, key, width, height);
        return;
    }
    // The same colour file loaded under another key (as a picture, or with another alpha file)
    // is shared rather than built a second time.
    const std::string canonicalRgb = CanonifyPath(rgbPath);
    if (!canonicalRgb.empty()) {
        if (TEXTURE* shared = FindByKeyPart(canonicalRgb)) {
            GiveLoaded(texture, shared, key, width, height);
            return;
        }
    }
    LoadNew(texture, key, rgbPath, width, height);
}

// The renderer is asked for before any file is read: an owner without one (a script's load before
// the show's window opens) may refuse the load there, having read and built nothing.
void TEXDB_SECTION::LoadNew(TEXTURE*& texture, const std::string& key, const std::string& fileName,
                            uint32_t* width, uint32_t* height)
{
    RENDER_INTERFACE* render = Render();
    const std::unique_ptr<TEXTURE_IMAGE> image = ObtainImage(key, fileName);
    ReportSize(width, height, image->SourceWidth, image->SourceHeight);
    CreateAndRegister(render, texture, key, *image);
}

// The textures a key can name are the renderer's: an owner without one (a script's lookup before
// the show's window opens, when nothing is loaded yet) may refuse the lookup before it reports.
void TEXDB_SECTION::FindTexture(TEXTURE*& texture, const std::string& key, std::string* rgbPath,
                                std::string* alphaPath, uint32_t* width, uint32_t* height, bool)
{
    Render();
    const TEXTURE_KEY_FIELDS fields = ParseTextureKey(key);
    if (rgbPath)
        *rgbPath = fields.RGBPath;
    if (alphaPath)
        *alphaPath = fields.AlphaPath;
    TEXTURE* loaded = Loaded(key);
    if (!loaded)
        FATAL("Cannot find texture: %s", ShownName(key, "(no texture key given)"));
    GiveLoaded(texture, loaded, key, width, height);
}

void TEXDB_SECTION::LoadTextureByKey(TEXTURE*& texture, const std::string&, const std::string& key, bool skipBleed)
{
    if (TEXTURE* loaded = Loaded(key)) {
        texture = TakeRef(loaded);
        return;
    }
    RENDER_INTERFACE* render = Render();
    std::unique_ptr<TEXTURE_IMAGE> desc = LoadCached(key);
    if (!desc) {
        TEXTURE_KEY_FIELDS fields = ParseTextureKey(key);
        if (!fields.AlphaPath.empty())
            fields.AlphaPath = FindInFolders(fields.AlphaPath);
        if (!fields.RGBPath.empty())
            fields.RGBPath = FindInFolders(fields.RGBPath);
        desc = BuildTexture(SceneBuildKey(fields), skipBleed, Root());
    }
    CORE_ASSERT(desc);
    // Entered under the key the scene stores, so that the next material naming it finds it.
    CreateAndRegister(render, texture, key, *desc);
}

std::string TEXDB_SECTION::FindInFolders(const std::string& path)
{
    const size_t separator = path.rfind('\\');
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    VFS::ROOT& root = Root();
    for (auto folder = Folders.rbegin(); folder != Folders.rend(); ++folder) {
        const std::string candidate = *folder + name;
        // Scene files are outside input: their names are looked up beside the package only.
        if (root.DoesDiskFileExist(candidate) || root.DoesInternalFileExist(candidate))
            return candidate;
    }
    return name;
}

void TEXDB_SECTION::ReleaseTexture(TEXTURE* texture)
{
    // The caller's reference and the map's: nobody else holds it.
    if (!texture || texture->GetRefs() != 2)
        return;
    for (auto entry = TextureMap.begin(); entry != TextureMap.end(); ++entry) {
        if (entry->second == texture) {
            TextureMap.erase(entry);
            return;
        }
    }
}

bool TEXDB_SECTION::FileExists(const std::string& name)
{
    return Root().DoesInternalFileExist(name);
}

const std::string& TEXDB_SECTION::GetTextureKey(const TEXTURE* texture) const
{
    static const std::string unknown;
    for (const auto& entry : TextureMap) {
        if (entry.second.get() == texture)
            return entry.first;
    }
    return unknown;
}

TEXTURE* TEXDB_SECTION::FindByKeyPart(const std::string& part) const
{
    for (const auto& entry : TextureMap) {
        if (entry.first.find(part) != std::string::npos)
            return entry.second.get();
    }
    return nullptr;
}

void TEXDB_SECTION::GiveLoaded(TEXTURE*& texture, TEXTURE* loaded, const std::string& key, uint32_t* width,
                               uint32_t* height)
{
    texture = TakeRef(loaded);
    uint32_t w = 0;
    uint32_t h = 0;
    Database.GetTextureSize(key, w, h);
    ReportSize(width, height, w, h);
}

std::unique_ptr<TEXTURE_IMAGE> TEXDB_SECTION::ObtainImage(const std::string& key, const std::string& fileName)
{
    std::unique_ptr<TEXTURE_IMAGE> desc = LoadCached(key);
    if (!desc && IsDdsName(fileName))
        desc = LoadDdsImage(fileName, Root());
    if (!desc)
        desc = BuildTexture(key, false, Root());
    CORE_ASSERT(desc);
    return desc;
}

std::unique_ptr<TEXTURE_IMAGE> TEXDB_SECTION::LoadCached(const std::string& key)
{
    if (!Database.HasTexture(key))
        return nullptr;
    std::unique_ptr<TEXTURE_IMAGE> image = Database.LoadCachedTexture(key, Root());
    // The package's own files are still at hand: a broken cache entry costs build time only.
    if (!image)
        LOG_ERROR("TexdbSection: [%s]: cached texture unusable, building it\n", key.c_str());
    return image;
}

void TEXDB_SECTION::CreateAndRegister(RENDER_INTERFACE* render, TEXTURE*& texture, const std::string& key,
                                      const TEXTURE_IMAGE& image)
{
    TEXTURE* made = nullptr;
    // An image larger than the renderer's textures is never asked for: the renderer stops the
    // program on a side its textures do not take.
    if (CanMakeTexture(*render, image.Width, image.Height))
        render->CreateTexture(made, DescriptionOf(image));
    texture = made;
    if (!made) {
        // Nothing to fill or to remember; the next request of the key tries again.
        LOG_ERROR("TexdbSection: [%s]: the renderer made no texture (%u x %u, %u levels, format %u)\n", key.c_str(),
                  image.Width, image.Height, image.Levels, image.Format);
        return;
    }
    Upload(made, image);
    TextureMap[key].reset(made);
}

void TEXDB_SECTION::Upload(TEXTURE* texture, const TEXTURE_IMAGE& image)
{
    UploadTexture(texture, image.Width, image.Height, image.Levels, image.Format, image.Data.data(),
                  image.Data.size());
}

TEXTURE_DESC TEXDB_SECTION::DescriptionOf(const TEXTURE_IMAGE& image)
{
    TEXTURE_DESC desc;
    desc.Type = TEXTURE_TYPE_2D;
    desc.Format = image.Format;
    desc.Usage = 0;
    desc.Edge = static_cast<uint32_t>(-1);
    desc.Width = image.Width;
    desc.Height = image.Height;
    desc.Levels = image.Levels;
    desc.Depth = static_cast<uint32_t>(-1);
    desc.RenderTarget = false;
    desc.Name = "2d";
    return desc;
}

void TEXDB_SECTION::ReportSize(uint32_t* width, uint32_t* height, uint32_t w, uint32_t h)
{
    if (width)
        *width = w;
    if (height)
        *height = h;
}

} // namespace RENDER
