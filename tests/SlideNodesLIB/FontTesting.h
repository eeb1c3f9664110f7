// Shared pieces of the font tests: the installed fonts they use, generated font files (a BDF
// bitmap face, patched TrueType tables), a fixture that gives each test a font system as at
// process start, and one that adds a started headless renderer for the glyph atlas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/FontFolders.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"
#include "support/RenderOwner.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace GAME {
class SLIDE_NODE;
class TEXT_EDIT_NODE;
class TEXT_NODE;
} // namespace GAME

namespace FONT_TESTS {

// From fonts-dejavu-core and fonts-liberation2.
extern const char* const kDejaVuSans;
extern const char* const kLiberationSansRegular;
extern const char* const kLiberationSansBold;

std::vector<uint8_t> FileBytes(const std::string& path);

// The rows of the BDF face's glyph 'A', 7 pixels wide, high bit leftmost.
extern const uint8_t kBdfGlyphA[16];
// A 16-pixel BDF face, family "Testbit" (when withFamilyName) style "Regular", holding the
// glyphs 'A' and 'B', each 7 x 16 pixels.
std::string BdfFont(bool withFamilyName);

// A big-endian 16-bit field at `offset` inside the sfnt table `tag`; fails the test when the font
// has no such table.
void SetSfntField16(std::vector<uint8_t>& font, const char* tag, uint32_t offset, uint16_t value);
// Gives the table `tag` another tag, so that FreeType no longer finds it.
void RenameSfntTable(std::vector<uint8_t>& font, const char* tag, const char* newTag);

// Each test starts with the font system as at process start (no library, no faces, no bytes)
// and leaves it so.
class FontSystemTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override;
    static void Reset();

    // The installed fonts are the files of these folders from here on (the machine's otherwise).
    void UseFontFolders(const std::vector<std::string>& folders);
    // Saves the package below Temp and opens it in Root.
    void OpenPackage(const TESTS::PACKAGE_WRITER& package, const std::string& name = "show.qsx");

    TESTS::TEMP_FOLDER Temp;
    VFS::ROOT Root;
    std::unique_ptr<ScopedFontFolders> Folders;
};

// A started headless renderer (64 x 64) as the fonts' owner; tests may change Overrides before
// StartRenderer.
class FontRenderTest : public FontSystemTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void StartRenderer();

    D3D9::AdapterOverrides Overrides;
    std::unique_ptr<D3D9::ScopedAdapterOverrides> Scoped; // outlives the owner
    std::unique_ptr<TESTS::RENDER_OWNER> Owner;
};

// Text items on the item harness with real FreeType: the installed DejaVu and Liberation fonts
// ("Arial" is Liberation Sans), a started show (renderer of kSide x kSide, manager initialised),
// and the items made by the test released before the app goes.
class TextItemTest : public FontSystemTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The item, kept until the test ends.
    template <class ITEM> ITEM* Keep(ITEM* item)
    {
        items.emplace_back(item);
        return item;
    }

    // The look of an edit field made by LinkField.
    struct FIELD_LOOK {
        const char* Family;
        const char* Style;
        float Size;
        float Width;
        float Height;
        int32_t HAlign;
        int32_t VAlign;
        const float* Color; // red, green, blue from 0 to 1
    };
    // An edit field "field" in the slide's content, kept: its text set when there is one, else
    // its caret moved to the end.
    GAME::TEXT_EDIT_NODE* LinkField(GAME::SLIDE_NODE& slide, const std::u16string& text, const FIELD_LOOK& look,
                                    bool focused);

    // The back-buffer pixel right of and below a point of the item's x-z plane at x, z (item
    // coordinates): quad corners lie on pixel edges, half a pixel from the pixel centres.
    static void PixelOf(const GAME::NODE& item, float x, float z, int32_t& column, int32_t& row);

    // The camera maps one unit to one pixel at y = kDepth.
    static constexpr int32_t kSide = 128;
    static constexpr float kDepth = kSide / 2 - 4;

    std::unique_ptr<TESTS::NODE_TEST_APP> App;

private:
    std::vector<REF_PTR<GAME::NODE>> items;
};

// The alpha byte of each glyph quad's vertices, in layout order.
std::vector<int> GlyphQuadAlphas(const GAME::TEXT_NODE& text);

} // namespace FONT_TESTS
