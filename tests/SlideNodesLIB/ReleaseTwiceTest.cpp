// An item gives back what it holds once. Its release may run again (the item's last reference
// going after the slide manager's release runs it once more, and two holders may each release it):
// the second run finds every holder empty, gives nothing back twice and writes no error, so the
// renderer's textures and buffers, the texture section's references and the font cache's
// references are what one release left. Run under AddressSanitizer in the sanitizer build.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "support/LogCapture.h"
#include "support/ShowPackage.h"
#include "support/TestVideoPlayer.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;

const std::string kTextArgs = "'Arial', true, false, false, 20, 'regular', 100, 40, 'left', 'top', 'Hi', 255, 255, 255";
const std::string kNumberArgs = "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 255, 255, 255";

TESTS::SCRIPT_FILES Files()
{
    const std::vector<uint8_t> red = TESTS::SolidJpeg({16, 8, kRed});
    const std::vector<uint8_t> blue = TESTS::SolidJpeg({16, 8, 0x0000FF});
    TESTS::SCRIPT_FILES files{{"pics\\red.jpg", std::string(red.begin(), red.end())},
                              {"pics\\blue.jpg", std::string(blue.begin(), blue.end())},
                              {"red.jpg", std::string(red.begin(), red.end())},
                              {"models\\plate.slim", TESTS::RedPlateModel()}};
    for (const char* slide : {"C", "S"})
        files[std::string("scripts\\slides\\") + slide + ".lua"] = "function CreateSlide(name) end";
    return files;
}

// What the renderer, the texture section and the font cache hold.
struct COUNTS {
    size_t textures = 0;
    size_t textureRefs = 0;     // every reference on the renderer's textures, whoever holds it
    size_t sectionTextures = 0; // the renderer's textures the section names
    size_t vertexBuffers = 0;
    size_t indexBuffers = 0;
    size_t renderTargets = 0;
    size_t fontRefs = 0; // on the fonts of the cache

    bool operator==(const COUNTS& other) const
    {
        return textures == other.textures && textureRefs == other.textureRefs &&
               sectionTextures == other.sectionTextures && vertexBuffers == other.vertexBuffers &&
               indexBuffers == other.indexBuffers && renderTargets == other.renderTargets &&
               fontRefs == other.fontRefs;
    }
};

std::ostream& operator<<(std::ostream& out, const COUNTS& c)
{
    return out << "{textures " << c.textures << ", texture refs " << c.textureRefs << ", in the section "
               << c.sectionTextures << ", vertex buffers " << c.vertexBuffers << ", index buffers " << c.indexBuffers
               << ", render targets " << c.renderTargets << ", font refs " << c.fontRefs << "}";
}

// The holders of the item's class (and of its bases) that still hold something; a released item
// holds nothing of its own.
std::vector<std::string> StillHeld(GAME::NODE_BASE_STATES& item)
{
    std::vector<std::string> held;
    const auto check = [&](bool holds, const char* what) {
        if (holds)
            held.push_back(what);
    };
    if (auto* node = dynamic_cast<GAME::NODE*>(&item)) {
        check(node->GetParent() != nullptr, "parent");
        for (const REF_PTR<GAME::NODE>& child : node->Children)
            check(child != nullptr, "child");
    }
    if (auto* masked = dynamic_cast<GAME::MASK_BASE_NODE*>(&item))
        check(masked->pMaskTexture != nullptr, "mask texture");
    if (auto* object = dynamic_cast<GAME::OBJ3D_NODE*>(&item)) {
        check(object->Model != nullptr, "model");
        check(!object->MeshRecords.empty(), "mesh records");
    }
    if (auto* pie = dynamic_cast<GAME::PIECHART_NODE*>(&item))
        check(pie->GetChart().GetTexture() != nullptr, "chart texture");
    if (auto* picture = dynamic_cast<GAME::PICTURE_NODE*>(&item)) {
        check(picture->Quad.GetBuffer() != nullptr, "quad");
        check(picture->pTexture != nullptr, "texture");
    }
    if (auto* image = dynamic_cast<GAME::IMAGE_NODE*>(&item)) {
        check(image->Quad.GetBuffer() != nullptr, "quad");
        check(image->pCurrentTexture != nullptr, "current skin");
        check(!image->Skins.empty(), "skins");
        check(!image->Consumers.empty(), "consumers");
    }
    if (auto* sized = dynamic_cast<GAME::IMAGE_EX_BASE_NODE*>(&item))
        check(sized->HasQuad(), "quad");
    if (auto* extended = dynamic_cast<GAME::IMAGE_WS_NODE*>(&item)) {
        check(extended->Source.GetTexture() != nullptr, "source texture");
        check(extended->Source.GetNode() != nullptr, "source item");
    }
    if (auto* quad = dynamic_cast<GAME::QUAD_NODE*>(&item)) {
        check(quad->Quad.GetBuffer() != nullptr, "quad");
        check(quad->Source.GetTexture() != nullptr, "source texture");
        check(quad->Source.GetNode() != nullptr, "source item");
    }
    if (auto* video = dynamic_cast<GAME::VIDEO_NODE*>(&item)) {
        check(video->Player != nullptr, "player");
        check(!video->Consumers.empty(), "consumers");
        check(video->PlayTask != nullptr, "delayed start");
    }
    if (auto* html = dynamic_cast<GAME::IMAGE_HTML_NODE*>(&item))
        check(html->pPageTexture != nullptr, "page texture");
    if (auto* button = dynamic_cast<GAME::BUTTON_NODE*>(&item)) {
        for (int frame = 0; frame < GAME::BUTTON_NODE::FRAME_COUNT; ++frame)
            check(button->GetGeometry(static_cast<GAME::BUTTON_NODE::FRAME>(frame)) != nullptr, "frame geometry");
        check(button->GetCurrentGeometry() != nullptr, "current geometry");
        check(button->pCurrentTexture != nullptr, "current skin");
        check(!button->Skins.empty(), "skins");
    }
    if (auto* rect = dynamic_cast<GAME::COLOR_RECT_NODE*>(&item))
        check(rect->GetGeometry() != nullptr, "geometry");
    if (auto* text = dynamic_cast<GAME::TEXT_NODE*>(&item)) {
        check(text->GetFont() != nullptr, "font");
        check(text->GetGlyphBuffer() != nullptr, "glyph buffer");
        check(text->GetCaretBuffer() != nullptr, "caret buffer");
    }
    if (auto* line = dynamic_cast<GAME::LINE_NODE*>(&item)) {
        check(line->GetVertexBuffer() != nullptr, "vertex buffer");
        check(!line->GetPoints().empty(), "points");
    }
    if (auto* timeline = dynamic_cast<GAME::TIMELINE_NODE*>(&item))
        check(timeline->GetVertexBuffer() != nullptr, "vertex buffer");
    if (auto* panel = dynamic_cast<GAME::NODE_PAINT_PANEL*>(&item)) {
        check(panel->pGeometry != nullptr, "geometry");
        check(panel->pPaintTexture != nullptr, "paint texture");
    }
    if (auto* slide = dynamic_cast<GAME::SLIDE_NODE*>(&item)) {
        check(slide->Background || slide->Content || slide->Controls, "containers");
        check(!slide->TransparencyGroups.empty(), "transparency groups");
        check(!slide->SoundPlayers.empty(), "sound players");
        check(!slide->SavedStates.empty(), "saved states");
    }
    if (auto* target = dynamic_cast<GAME::RENDER_TARGET_NODE*>(&item)) {
        check(target->pRenderTarget != nullptr, "render target");
        check(!target->Consumers.empty(), "consumers");
    }
    if (auto* group = dynamic_cast<GAME::GROUPNODES_TRANSPARENCY*>(&item))
        check(!group->Members.empty(), "members");
    return held;
}

using NOTHING = std::vector<std::string>;

class ReleaseTwice : public TESTS::SCRIPT_SHOW_TEST {
protected:
    // The control: a red solid on slide C, always drawn where the camera looks. The fonts the
    // texts below use are in the cache already (with the glyphs they show), kept there by texts
    // of slide C out of the camera's view, so that a text made and deleted leaves the cache as
    // it found it.
    ReleaseTwice() : SCRIPT_SHOW_TEST(Files())
    {
        Run("CreateSlideR('C', 0, 0, 0) CreateSolid('C', 'control', 2, 2, 255, 0, 0) Link('C', 'control', 'C') "
            "CreateText('C', 'text', " + kTextArgs + ") CreateTextEdit('C', 'edit', " + kTextArgs + ") "
            "CreateNumber('C', 'number', " + kNumberArgs + ") SetNumberValue('C', 'number', 25, 0, 0) "
            "CreateRenderTarget('rt', 16, 16)");
        for (const char* text : {"text", "edit", "number"})
            Run(std::string("Link('C', '") + text + "', 'C') SetPosition('C', '" + text + "', 100, 0, 0)");
        RunFrame(0.02);
    }

    COUNTS Counts()
    {
        COUNTS counts;
        auto* render = static_cast<RENDER::D9RENDER*>(script.app.GetRenderInterface());
        RENDER::TEXDB_SECTION& section = script.app.GetTextureSection();
        for (RENDER::D9_TEXTURE* registered : render->Textures) {
            const auto* texture = dynamic_cast<const RENDER::TEXTURE*>(registered);
            counts.textureRefs += texture->GetRefs();
            counts.sectionTextures += section.GetTextureKey(texture).empty() ? 0 : 1;
        }
        counts.textures = render->Textures.size();
        counts.vertexBuffers = render->VertexBuffers.size();
        counts.indexBuffers = render->IndexBuffers.size();
        counts.renderTargets = render->RenderTargets.size();
        for (const REF_PTR<GAME::FONT>& font : Manager().FontCache)
            counts.fontRefs += font->GetRefs();
        return counts;
    }

    // A video player with a blue frame for the video item SI, whose frame an extended image shows.
    void AttachPlayer()
    {
        REF_PTR<TESTS::TEST_VIDEO_PLAYER> player(new TESTS::TEST_VIDEO_PLAYER(script.app.GetRenderInterface()));
        player->MakeFrame(2, 2, std::vector<uint32_t>(4, 0xFF0000FFu));
        Item<GAME::VIDEO_NODE>("SI")->SetPlayer(player.get());
        Run("CreateImageWS('S', 'ws', 2, 2, 0, 0, 1, 1) SetImageSourceFromVideo('S', 'ws', 'S', 'I') Link('S', 'ws', 'S')");
    }
};

// One kind of item: made by its script creation function as I on slide S (the render target and
// the off-screen video, which belong to no slide, as T and V) with what it holds, and its first
// release.
struct KIND {
    const char* kind;
    std::string create;
    const char* key;          // the item's key in the registries
    bool offScreen;           // kept in the off-screen registry (not linked under the slide)
    bool ofSlide;             // released with slide S
    const char* firstRelease; // the script that lets it go first; none: ReleaseResources called
    std::function<void()> complete = nullptr;
};

TEST_F(ReleaseTwice, EveryKindOfItemReleasedAgainGivesNothingBackTwice)
{
    const std::string mask = " LoadMask('S', 'I', 'pics\\\\blue.jpg') SetMaskEnable('S', 'I', true)";
    const char* deleteItem = "DeleteSlideItem('S', 'I')";
    const KIND kinds[] = {
        {"dummy with a child", "CreateDummy('S', 'I') CreateSolid('S', 'c', 1, 1, 0, 255, 0) Link('S', 'c', 'I')",
         "SI", false, true, deleteItem},
        {"clip object", "CreateClipObject('S', 'I')", "SI", false, true, deleteItem},
        {"rectangle", "CreateRectangle('S', 'I', 2, 3)", "SI", false, true, deleteItem},
        {"3D sound", "Create3DSound('S', 'I', 'sounds\\\\none.wav')", "SI", false, true, deleteItem},
        {"picture, masked", "CreatePicture('S', 'I', 'pics\\\\red.jpg', 2, 2)" + mask, "SI", false, true, deleteItem},
        {"image, masked, with a second skin and a consumer",
         "CreateImage('S', 'I', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) AddImageSkin('S', 'I', 'pics\\\\blue.jpg', '') "
         "CreateImageWS('S', 'ws', 2, 2, 0, 0, 1, 1) SetImageSourceFromImage('S', 'ws', 'S', 'I') Link('S', 'ws', 'S')" + mask,
         "SI", false, true, deleteItem},
        {"extended image shown from an image",
         "CreateImage('S', 'src', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) Link('S', 'src', 'S') "
         "CreateImageWS('S', 'I', 2, 2, 0, 0, 1, 1) SetImageSourceFromImage('S', 'I', 'S', 'src')" + mask,
         "SI", false, true, deleteItem},
        {"quad shown from a render target", "CreateQuad('S', 'I') SetQuadSourceFromRT('S', 'I', 'rt')" + mask, "SI",
         false, true, deleteItem},
        {"button, masked, with a second skin",
         "CreateButton('S', 'I', 'pics\\\\red.jpg', '', 2, 2) AddButtonSkin('S', 'I', 'pics\\\\blue.jpg', '')" + mask,
         "SI", false, true, deleteItem},
        {"solid, masked", "CreateSolid('S', 'I', 2, 2, 0, 255, 0)" + mask, "SI", false, true, deleteItem},
        {"gradient", "CreateGradient('S', 'I', 2, 2, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0)", "SI", false, true,
         deleteItem},
        {"clip window", "CreateClipWindow('S', 'I', -1, -1, -1, 1, 1, 1)", "SI", false, true, deleteItem},
        {"touch panel", "CreateTouchPanel('S', 'I', -1, -1, 2, 2)", "SI", false, true, deleteItem},
        {"paint panel", "CreatePaintPanel('S', 'I', -1, 1, 2, 2)", "SI", false, true, deleteItem},
        {"HTML image", "CreateHTMLImage('S', 'I', 'about:blank', 2, 1, 64, 32)" + mask, "SI", false, true, deleteItem},
        {"video with a player and a consumer", "CreateVideo('S', 'I', 'videos\\\\none.wmv', 2, 2, '')" + mask, "SI",
         false, true, deleteItem, [this] { AttachPlayer(); }},
        {"3D object, masked", "Create3DObject('S', 'I', 'models\\\\plate.slim')" + mask, "SI", false, true, deleteItem},
        {"pie chart", "CreatePiechart('S', 'I', 'models\\\\plate.slim') AddPie('S', 'I', 50, 255, 0, 0) "
                      "BuildPiechart('S', 'I')",
         "SI", false, true, deleteItem},
        {"line between two items",
         "CreateDummy('S', 'a') CreateDummy('S', 'b') Link('S', 'a', 'S') Link('S', 'b', 'S') "
         "SetPosition('S', 'b', 1, 0, 0) CreateLine('S', 'I', 0.5, 255, 0, 0) AddLinePointSource('S', 'I', 'a') "
         "AddLinePointSource('S', 'I', 'b')",
         "SI", false, true, deleteItem},
        {"timeline", "CreateTimeline('S', 'I', 2, 1, 1990, 2000)", "SI", false, true, deleteItem},
        {"text", "CreateText('S', 'I', " + kTextArgs + ")" + mask, "SI", false, true, deleteItem},
        {"text edit, editing", "CreateTextEdit('S', 'I', " + kTextArgs + ") SetFocus('S', 'I', true)", "SI", false, true,
         deleteItem},
        {"number", "CreateNumber('S', 'I', " + kNumberArgs + ") SetNumberValue('S', 'I', 25, 0, 0)", "SI", false, true,
         deleteItem},
        {"render target with a consumer",
         "CreateRenderTarget('T', 16, 16) CreateImageWS('S', 'ws', 2, 2, 0, 0, 1, 1) "
         "SetImageSourceFromRT('S', 'ws', 'T') Link('S', 'ws', 'S') RenderAllSlidesToRenderTarget('T')",
         "T", true, false, nullptr},
        {"transparency group",
         "CreateTransparencyGroup('S', 'I') CreateSolid('S', 'm', 2, 2, 0, 255, 0) Link('S', 'm', 'S') "
         "AddItemTransparencyGroup('S', 'I', 'm') SetTransparencyGroup('S', 'I', 0.5, 1)",
         "SI", true, true, "DestroyTransparencyGroup('S', 'I')"},
        {"sound player", "CreateSound('S', 'I', 'sounds\\\\none.wav', 0, 0, 1, false, true)", "SI", true, true,
         nullptr},
        {"off-screen video", "CreateOffScreenVideo('V', 'videos\\\\none.wmv', '')", "V", true, false, nullptr},
    };
    const auto find = [&](const KIND& k) -> GAME::NODE_BASE_STATES* {
        if (k.offScreen)
            return OffScreen<GAME::NODE_OFFSCREEN>(k.key);
        return Item<GAME::NODE>(k.key);
    };
    const auto make = [&](const KIND& k) {
        Run("CreateSlideR('S', 0, 0, 0) " + k.create + (k.offScreen ? "" : " Link('S', 'I', 'S')"));
        if (k.complete)
            k.complete();
        // Two frames: a model takes the item's place from the update before, texts lay out.
        RunFrame(0.02);
        RunFrame(0.02);
    };
    for (const KIND& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The item released by whoever lets it go, then by a second holder, then with its last
        // reference.
        const COUNTS before = Counts();
        make(k);
        REF_PTR<GAME::NODE_BASE_STATES> item(find(k));
        ASSERT_NE(item, nullptr);
        if (k.firstRelease)
            Run(k.firstRelease);
        else
            item->ReleaseResources();
        const COUNTS once = Counts();
        EXPECT_EQ(StillHeld(*item), NOTHING());
        {
            TESTS::LOG_CAPTURE log;
            item->ReleaseResources();
            EXPECT_EQ(log.Count("ERROR"), 0u) << log.Text();
        }
        EXPECT_EQ(Counts(), once);
        item.reset();
        EXPECT_EQ(Counts(), once);
        Run("DeleteSlide('S')");
        RunFrame(0.02);
        EXPECT_EQ(ColorAt(0.0f), kRed);
        EXPECT_EQ(Counts(), before);

        // The slide holding it, with a transparency group, a sound player and saved states of its
        // own: deleted, released again, then let go.
        make(k);
        Run("CreateTransparencyGroup('S', 'g') AddItemTransparencyGroup('S', 'g', 'I') "
            "CreateSound('S', 'snd', 'sounds\\\\none.wav', 0, 0, 1, false, false) SaveSlide('S')");
        REF_PTR<GAME::SLIDE_NODE> slide(Manager().FindSlide("S"));
        item.reset(find(k));
        ASSERT_NE(item, nullptr);
        Run("DeleteSlide('S')");
        const COUNTS slideOnce = Counts();
        EXPECT_EQ(StillHeld(*slide), NOTHING());
        if (k.ofSlide) {
            EXPECT_EQ(StillHeld(*item), NOTHING());
        }
        {
            TESTS::LOG_CAPTURE log;
            slide->ReleaseResources();
            EXPECT_EQ(log.Count("ERROR"), 0u) << log.Text();
        }
        EXPECT_EQ(Counts(), slideOnce);
        slide.reset();
        item.reset();
        EXPECT_EQ(Counts(), slideOnce);
        RunFrame(0.02);
        EXPECT_EQ(ColorAt(0.0f), kRed);
    }
}

} // namespace
