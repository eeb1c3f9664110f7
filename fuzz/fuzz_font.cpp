// A font file in the package: the bytes as the entry "fonts/fuzz.ttf" of a package, registered
// by the font system as at loading step 0; every face it registers is opened as a font at two
// sizes, measures text and builds its glyph atlas on a headless renderer.
#include <string>

#include "FuzzSupport.h"
#include "Platform/Win32/FontFolders.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/PackageWriter.h"
#include "support/RenderOwner.h"
#include "vfs/Root.h"

namespace {

// Started once and kept to the end of the process.
RENDER::OWNER_APPLICATION* Owner()
{
    static TESTS::RENDER_OWNER* owner = [] {
        auto* started = new TESTS::RENDER_OWNER();
        started->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(16, 16));
        return started;
    }();
    return owner;
}

// No installed font is scanned: only the package's face is under test.
void StartFontSystem()
{
    static const bool started = [] {
        SetFontFoldersOverride(std::vector<std::string>());
        FONTSYSTEM::Init();
        return true;
    }();
    (void)started;
    FONTSYSTEM::PackageFaces.clear();
    FONTSYSTEM::PackageFontBytes.clear();
}

struct FONT_HOLDER {
    GAME::FONT* font = nullptr;
    ~FONT_HOLDER() { ReleaseRef(font); }
};

void UseFace(const std::string& family, const std::string& style, float size)
{
    FONT_HOLDER holder;
    holder.font = TakeRef(new GAME::FONT(family, style, false, false, size, Owner()));
    holder.font->BuildAtlas(u"Hello, world! 0123456789 \u00e9\u0416\u4e2d\n\t\uffff");
    holder.font->MeasureText(u"Hello,\nworld!", 1.5f);
    holder.font->TextHeight(u"a\nb", 2.0f);
    holder.font->BuildAtlas(u"AVTo");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        StartFontSystem();
        TESTS::PACKAGE_WRITER package;
        package.SetCompressionLevel(1).Add("fonts\\fuzz.ttf", FUZZ::Bytes(data, size));
        VFS::ROOT root;
        root.OpenPackage(FUZZ::WriteScratchFile("fonts.qsx", package.Bytes()));
        FONTSYSTEM::LoadPackageFonts(root);
        for (const auto& [family, styles] : FONTSYSTEM::PackageFaces)
            for (const auto& style : styles)
                for (const float size : {16.0f, 41.5f})
                    UseFace(family, style.first, size);
    });
    return 0;
}
