// A started headless renderer with its texture section, and a presentation folder "show" in a
// temporary folder: tests put image files into the package (demo.qsx) or beside it, add a texture
// cache, open the show and load textures through the section.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"
#include "HeadlessRender.h"
#include "Render/RenderTexture.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "support/TexdbWriter.h"

namespace TEXDB_SECTION_TESTS {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A PNG of one colour (with its alpha channel when withAlpha).
std::vector<uint8_t> FlatPng(uint32_t width, uint32_t height, uint32_t color, bool withAlpha = false);
// A one-level X8R8G8B8 texture of one colour, as a cache entry holds it.
TEXTURE_IMAGE FlatImage(uint32_t width, uint32_t height, uint32_t color, uint32_t sourceWidth,
                        uint32_t sourceHeight);

class SectionTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override;
    // Gives back every texture the test still holds, then stops the renderer.
    void TearDown() override;

    // Saves the package with the cache written so far and opens it.
    void OpenShow();
    // A file beside the package ('/' separated, below "show").
    void WriteBeside(const std::string& name, const std::vector<uint8_t>& bytes);

    // The loading operations; each texture received is kept until it is given back.
    RENDER::TEXTURE* LoadPicture(const std::string& path, bool compress, uint32_t* width = nullptr,
                                 uint32_t* height = nullptr);
    RENDER::TEXTURE* LoadTexture(const std::string& rgb, const std::string& alpha, uint32_t* width = nullptr,
                                 uint32_t* height = nullptr);
    RENDER::TEXTURE* LoadByKey(const std::string& key, bool skipBleed = false);
    RENDER::TEXTURE* Keep(RENDER::TEXTURE* texture);
    // As every holder gives a texture back: ReleaseTexture, then the render interface's
    // UnloadTexture.
    void GiveBack(RENDER::TEXTURE* texture);

    // The bytes of a level as the device holds them.
    static std::vector<uint8_t> LevelBytes(RENDER::TEXTURE* texture, int32_t level);
    // The colour of the top-left texel of level 0 (DXT blocks decoded).
    static uint32_t TopLeftColour(RENDER::TEXTURE* texture);

    RENDER::TEXDB_SECTION& Section() { return owner->Textures; }

    TESTS::TEMP_FOLDER folder;
    TESTS::PACKAGE_WRITER package;
    TESTS::TEXDB_WRITER texdb;
    RENDER::RENDER_INTERFACE* render = nullptr;
    std::vector<RENDER::TEXTURE*> held;
};

} // namespace TEXDB_SECTION_TESTS
