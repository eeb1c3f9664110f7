// RENDER::TEXDB_SECTION, the texture section: the one door through which the rest of the player
// gets its textures. For each request it makes the texture-build key (BitmapAndTexLIB/
// TextureKey.h), hands out the texture already loaded under that key, or else takes the built
// levels from the package's texture cache, from a DDS file or from the texture builder, creates a
// renderer texture, uploads the levels and remembers the texture under its key.
//
// The map of loaded textures holds one reference to each, so that a texture it names can never
// be freed under it (a holder that goes without telling the section leaves the texture alive in
// the map, where the next request of its key finds it). Each texture stands under one key at
// most. Whoever gives a texture back calls ReleaseTexture first (which lets the key and the map's
// reference go when the caller's reference is the last one outside the map) and then, when its
// own reference is the last one, the render interface's UnloadTexture; GiveBackTextureIfLast
// (Render/OwnerApplication.h) does both.
//
// Out holders ("TEXTURE*& texture") are overwritten with the texture and one reference for the
// caller, as the render interface's create operations do: pass an empty holder.
//
// Everything runs on the GUI thread. A texture that is found nowhere is never replaced by
// another: the request ends in the fatal report of the reader or of the builder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ReferenceHelper.h"
#include "Render/OwnerApplication.h"
#include "TexdatabaseLIB/Texdatabase.h"

struct TEXTURE_IMAGE;

namespace VFS {
class ROOT;
}

namespace RENDER {

struct TEXTURE_DESC;

// The section's owner, the application: besides what every renderer object reaches through it
// (the render interface), the section reads files through the file-system root of the open
// presentation. The application implements it and hands itself to SetOwner.
class TEXDB_SECTION_OWNER : public virtual OWNER_APPLICATION {
public:
    virtual VFS::ROOT& GetFileSystemRoot() = 0;

protected:
    ~TEXDB_SECTION_OWNER() = default;
};

class TEXDB_SECTION {
public:
    // Empty map, empty folder list, closed cache, no owner.
    TEXDB_SECTION();
    TEXDB_SECTION(const TEXDB_SECTION&) = delete;
    TEXDB_SECTION& operator=(const TEXDB_SECTION&) = delete;

    void SetOwner(TEXDB_SECTION_OWNER* owner) { pOwner = owner; }

    // Forgets every loaded texture and lets go of the map's references: a texture that nothing
    // else holds goes with it.
    void Clear();

    // The picture of one file in its own format (key 2A?AKDS||path, '?' = 'C' with compression,
    // '8' without). width and height receive the source size: the image file's when it is
    // loaded now, the cache index's (0 x 0 without an entry) when it was loaded before.
    void LoadPicture(TEXTURE*& texture, const std::string& path, uint32_t* width, uint32_t* height, bool compress);
    // An image file with an optional alpha file (2XCLKDS||rgb or 2ACLMDS|alpha|rgb). A texture
    // already loaded under another key that contains the canonical colour path is shared.
    // The last argument has no effect.
    void LoadTexture(TEXTURE*& texture, const std::string& rgbPath, const std::string& alphaPath, uint32_t* width,
                     uint32_t* height, bool = false);
    // The texture loaded under the key, the key's two paths and the cache's source size; a key
    // that is not loaded is the fatal error "Cannot find texture: %s" (an empty key shows as
    // "(no texture key given)"). The renderer is asked for first, as by a load. The last argument
    // has no effect.
    void FindTexture(TEXTURE*& texture, const std::string& key, std::string* rgbPath, std::string* alphaPath,
                     uint32_t* width, uint32_t* height, bool = false);
    // The texture of a key stored in a scene file. When neither the map nor the cache has it, its
    // files are looked for in the folder list (last folder first) and the texture is built with
    // one level; it is entered under the key as given. The label has no effect.
    void LoadTextureByKey(TEXTURE*& texture, const std::string& label, const std::string& key, bool skipBleed);
    // A holder is about to give its reference back: when it is the last one outside the map, the
    // texture's key and the map's reference go, and the caller then unloads the texture through
    // the render interface. Nothing happens for a texture the section does not hold.
    void ReleaseTexture(TEXTURE* texture);
    // Whether the open package holds an entry of this name (the disk is not consulted).
    bool FileExists(const std::string& name);
    // The key the texture is loaded under; an empty text for a texture the section does not know.
    const std::string& GetTextureKey(const TEXTURE* texture) const;

    // Rebuilds every loaded texture whose key contains the canonical path, from the file (never
    // from the cache). width and height receive the last rebuilt texture's source size and stay
    // untouched when nothing matched.
    void ReloadPicture(const std::string& path, uint32_t* width, uint32_t* height);
    // Rebuilds every loaded texture whose key contains either canonical path. Nothing happens
    // when a given path is no file beside the package.
    void ReloadTexture(const std::string& rgbPath, const std::string& alphaPath);

    // Copies the levels, largest first and back to back in `data` (`size` bytes), into the 2D
    // texture. Levels that `size` does not hold wholly are left out with an error line.
    void UploadTexture(TEXTURE* texture, uint32_t width, uint32_t height, uint32_t levels, uint32_t format,
                       const uint8_t* data, uint64_t size);
    // 2 for the 16-bit formats, 4 for the 32-bit ones, 0 for DXT (levels counted in blocks); any
    // other format is the fatal error "Unknown texture format %i".
    static uint32_t BytesPerPixel(uint32_t format);

    // The folders searched for the files of scene keys, each ending in '/'. The application adds
    // "textures/" when a show starts; the scene loader adds the folder of each model while it
    // loads it and removes it again afterwards.
    void AddFolder(const std::string& folder) { Folders.push_back(folder); }
    void RemoveLastFolder();
    const std::vector<std::string>& GetFolders() const { return Folders; }

    // The package's texture cache; the application opens it once its renderer runs.
    TEXDB::TEXDATABASE& GetTextureDatabase() { return Database; }

    // Above this many levels, textures whose sides stay at least 4 after as many halvings leave
    // their top levels out (no texture the renderer accepts is that large).
    static constexpr uint32_t MIP_LIMIT = 13;

private:
    using TEXTURE_MAP = std::unordered_map<std::string, REF_PTR<TEXTURE>>;

    RENDER_INTERFACE* Render() const;
    VFS::ROOT& Root() const;
    // The texture loaded under exactly this key; null when there is none.
    TEXTURE* Loaded(const std::string& key) const;
    // The map hit of a key: the texture with a reference for the caller, and the cache's size.
    void GiveLoaded(TEXTURE*& texture, TEXTURE* loaded, const std::string& key, uint32_t* width, uint32_t* height);
    // A texture not loaded yet: its image, its source size for the caller, and its entry.
    void LoadNew(TEXTURE*& texture, const std::string& key, const std::string& fileName, uint32_t* width,
                 uint32_t* height);
    // The built levels of a request: the cache's, else the DDS file's, else the builder's.
    std::unique_ptr<TEXTURE_IMAGE> ObtainImage(const std::string& key, const std::string& fileName);
    // The cache's levels of the key; null (after the cache's error line and one of its own) when
    // the cached texture cannot be used and has to be built instead.
    std::unique_ptr<TEXTURE_IMAGE> LoadCached(const std::string& key);
    // A texture of the renderer's of the image, filled, entered under the key and given to the
    // caller.
    void CreateAndRegister(RENDER_INTERFACE* render, TEXTURE*& texture, const std::string& key,
                           const TEXTURE_IMAGE& image);
    void Upload(TEXTURE* texture, const TEXTURE_IMAGE& image);
    // The first loaded texture whose key contains the text; null when none does.
    TEXTURE* FindByKeyPart(const std::string& part) const;
    // The path of a scene key's file: its name in the last folder that holds it, else the name.
    std::string FindInFolders(const std::string& path);
    // Rebuilds one loaded texture from the DDS file when `file` names one, else from its key.
    void Rebuild(TEXTURE* texture, const std::string& key, const std::string& file, uint32_t* width,
                 uint32_t* height);

    static TEXTURE_DESC DescriptionOf(const TEXTURE_IMAGE& image);
    static void ReportSize(uint32_t* width, uint32_t* height, uint32_t w, uint32_t h);

    TEXTURE_MAP TextureMap;
    std::vector<std::string> Folders;
    TEXDB::TEXDATABASE Database;
    TEXDB_SECTION_OWNER* pOwner = nullptr;
};

} // namespace RENDER
