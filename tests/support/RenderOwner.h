// A small stand-in for the application as far as the renderer and the texture section need one:
// it makes the renderer, has it list the display modes, starts it with display settings and
// deletes it at the end; it embeds the file-system root and the texture section, whose owner it
// is, as the application does.
//
//   TESTS::RENDER_OWNER owner;                                   // CreateRenderer + EnumerateDisplayModes
//   ASSERT_TRUE(owner.Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 48)));
//   RENDER::D9RENDER* render = owner.D9();                       // the Direct3D 9 side, for tests
//   owner.OpenPackage(path);                                     // the root and the texture cache
//   owner.Textures.LoadTexture(texture, "a.png", "", &w, &h);
#pragma once

#include <string>
#include <vector>

#include "Render/RenderInterface.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "vfs/Root.h"

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

class RENDER_OWNER : public RENDER::TEXDB_SECTION_OWNER {
public:
    // As the application's constructor: CreateRenderer (null is fatal), then the display modes;
    // the texture section's owner is set to this.
    RENDER_OWNER();
    // As the application's shutdown: clears the texture section, then deletes the renderer
    // through the interface. Virtual: fuller stand-ins derive from it (support/ModelOwner.h).
    virtual ~RENDER_OWNER();
    RENDER_OWNER(const RENDER_OWNER&) = delete;
    RENDER_OWNER& operator=(const RENDER_OWNER&) = delete;

    // Starts the renderer with a copy of the settings kept here; a failure logs the error
    // "Failed to init Render\n" as the application does.
    bool Initialize(const RENDER::VIDEO_SETTINGS& settings);

    // Windowed, no window: the device draws into an off-screen back buffer of this size.
    static RENDER::VIDEO_SETTINGS HeadlessSettings(int32_t width, int32_t height);

    RENDER::D9RENDER* D9() const;

    // Opens the package in the root and the package's texture cache (once per owner), as the
    // application's opening and initialisation do.
    void OpenPackage(const std::string& path);

    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return Render; }
    void ReleaseSectionTexture(RENDER::TEXTURE* texture) override { Textures.ReleaseTexture(texture); }
    VFS::ROOT& GetFileSystemRoot() override { return Root; }

    RENDER::RENDER_INTERFACE* Render = nullptr;
    std::vector<RENDER::DISPLAY_MODE> DisplayModes;
    RENDER::DISPLAY_MODE CurrentDisplayMode;
    RENDER::VIDEO_SETTINGS VideoSettings;
    VFS::ROOT Root;
    RENDER::TEXDB_SECTION Textures;
};

} // namespace TESTS
