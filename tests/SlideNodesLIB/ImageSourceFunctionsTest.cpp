// The image source and skin functions as Lua text on a show that draws: consumers read back
// showing an image's skins and a render target, resetting a source, skins of images and buttons
// in both forms, the source getters, and deleting a consumer that its source still lists.
#include <gtest/gtest.h>

#include "RenderLIB/TexLoader/TexdbSectionKeys.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/TextureConsumers.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ShowPackage.h"
#include "support/TestVideoPlayer.h"

namespace {

using testing::ExitedWithCode;

std::string Jpeg(uint32_t width, uint32_t height, uint32_t color)
{
    const std::vector<uint8_t> bytes = TESTS::SolidJpeg({width, height, color});
    return std::string(bytes.begin(), bytes.end());
}

TESTS::SCRIPT_FILES Files()
{
    return {{"pics\\red.jpg", Jpeg(8, 8, 0xFF0000)},
            {"pics\\blue.jpg", Jpeg(8, 8, 0x0000FF)},
            {"pics\\green.jpg", Jpeg(8, 8, 0x00FF00)},
            {"pics\\wide.jpg", Jpeg(512, 256, 0xFFFFFF)},
            {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}};
}

// A red image "img" (skin 0) with a blue skin added by file (skin 1), and a 2 x 2 extended image
// "ws" on the slide at the origin that shows nothing yet.
class ImageSourceFunctions : public TESTS::SCRIPT_SHOW_TEST {
protected:
    ImageSourceFunctions() : SCRIPT_SHOW_TEST(Files()) {}
    void SetUp() override
    {
        RegisterDeleteItem();
        Run("CreateSlideR('S', 0, 0, 0) CreateImage('S', 'img', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) "
            "AddImageSkin('S', 'img', 'pics\\\\blue.jpg', '') CreateImageWS('S', 'ws', 2, 2, 0, 0, 1, 1) "
            "Link('S', 'ws', 'S') CreateDummy('S', 'd') CreateButton('S', 'b', 'pics\\\\red.jpg', '', 2, 1)");
        image = Item<GAME::IMAGE_NODE>("Simg");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Skins.size(), 2u);
    }
    uint32_t Shown()
    {
        RunFrame();
        return ColorAt(0);
    }

    GAME::IMAGE_NODE* image = nullptr;
};

TEST_F(ImageSourceFunctions, MissingItemsAndOtherClassesGiveTheDefaults)
{
    Run("CreateRenderTarget('rt', 16, 16) CreateTransparencyGroup('S', 'g')");
    ExpectResultCounts({
        {"SetImageSourceFromImage('S', 'none', 'S', 'img')", 0},
        {"SetQuadSourceFromImage('S', 'ws', 'S', 'none')", 0},
        {"SetImageSourceFromImage('S', 'ws', 'S', 'd')", 0},
        {"SetImageSourceFromVideo('S', 'ws', 'S', 'img')", 0},
        {"SetQuadSourceFromVideo('Nobody', 'ws', 'S', 'img')", 0},
        {"SetImageSourceFromRT('S', 'ws', 'Sg')", 0},
        {"SetQuadSourceFromRT('S', 'none', 'rt')", 0},
        {"ResetImageSource('S', 'none')", 0},
        {"ResetQuadSource('Nobody', 'ws')", 0},
        {"AddImageSkin('S', 'b', 'no such key')", 0},
        {"AddImageSkin('S', 'none', 'pics\\\\blue.jpg', '')", 0},
        {"ChangeImageSkin('S', 'b', 0)", 0},
        {"AddButtonSkin('S', 'img', 'pics\\\\blue.jpg', '')", 0},
        {"ChangeButtonSkin('S', 'img', 1)", 0},
        {"GetSourceAspect('S', 'none')", 1},
        {"GetSourcePath('S', 'none')", 1},
        {"GetSourceTexcode('Nobody', 'img')", 1},
    });
    Run("aspect, path, key = GetSourceAspect('S', 'none'), GetSourcePath('S', 'd'), GetSourceTexcode('S', 'ws')");
    EXPECT_EQ(script.Number("aspect"), 0);
    EXPECT_EQ(script.String("path"), "");
    EXPECT_EQ(script.String("key"), "");
    EXPECT_TRUE(image->Consumers.empty());
    EXPECT_EQ(image->CurrentSkin, 0);
    EXPECT_EQ(Item<GAME::BUTTON_NODE>("Sb")->Skins.size(), 1u);
    EXPECT_TRUE(OffScreen<GAME::RENDER_TARGET_NODE>("rt")->Consumers.empty());
    EXPECT_EQ(Shown(), 0u) << "the extended image shows nothing";
}

// A consumer shows the image's current skin, also after its source is forgotten.
TEST_F(ImageSourceFunctions, AConsumerFollowsItsImagesSkinsEvenAfterAReset)
{
    Run("SetImageSourceFromImage('S', 'ws', 'S', 'img')");
    EXPECT_EQ(Shown(), 0xFF0000u);
    Run("ChangeImageSkin('S', 'img', '1')");
    EXPECT_EQ(Shown(), 0x0000FFu);
    for (const char* index : {"2", "-1", "2^40", "-2^40"}) {
        Run(std::string("ChangeImageSkin('S', 'img', ") + index + ")");
        EXPECT_EQ(image->CurrentSkin, 1) << index;
    }
    Run("ResetQuadSource('S', 'ws') ChangeImageSkin('S', 'img', 0)");
    EXPECT_EQ(Shown(), 0xFF0000u) << "the image still hands its skins on";
}

// A video item's frame from the recording player: blue.
TEST_F(ImageSourceFunctions, AConsumerShowsAVideosFrame)
{
    Run("CreateVideo('S', 'v', 'videos\\\\none.wmv', 2, 2, '') SetImageSourceFromVideo('S', 'ws', 'S', 'v')");
    EXPECT_EQ(Shown(), 0u) << "a video without a player lends no texture";
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player(new TESTS::TEST_VIDEO_PLAYER(script.app.GetRenderInterface()));
    player->MakeFrame(2, 2, std::vector<uint32_t>(4, 0xFF0000FFu));
    Item<GAME::VIDEO_NODE>("Sv")->SetPlayer(player.get());
    Run("SetQuadSourceFromVideo('S', 'ws', 'S', 'v')");
    EXPECT_EQ(Shown(), 0x0000FFu);
    Item<GAME::VIDEO_NODE>("Sv")->SetPlayer(nullptr);
}

// Three arguments name a texture key, four an image file and its alpha file; the path stays the
// file the image was made from while the key follows the skin shown.
TEST_F(ImageSourceFunctions, SkinsByKeyOrByFileAndTheGettersThatFollowThem)
{
    Run("CreateImage('S', 7, 'pics\\\\green.jpg', '', 2, 2, 0, 0, 1, 1) green = GetSourceTexcode('S', 7)");
    const std::string green = script.String("green");
    ASSERT_FALSE(green.empty());
    Run("AddImageSkin('S', 'img', [[" + green +
        "]]) SetImageSourceFromImage('S', 'ws', 'S', 'img') "
        "ChangeImageSkin('S', 'img', 2)");
    EXPECT_EQ(image->Skins.size(), 3u);
    EXPECT_EQ(Shown(), 0x00FF00u);
    Run("path, key = GetSourcePath('S', 'img'), GetSourceTexcode('S', 'img')");
    EXPECT_EQ(script.String("path"), "pics\\red.jpg");
    EXPECT_EQ(script.String("key"), green);
    Run("ChangeImageSkin('S', 'img', 0) path, key = GetSourcePath('S', 'img'), GetSourceTexcode('S', 'img')");
    EXPECT_EQ(script.String("path"), "pics\\red.jpg");
    EXPECT_NE(script.String("key"), green);

    Run("CreatePicture('S', 'p', 'pics\\\\green.jpg', 2, 1) path, key = GetSourcePath('S', 'p'), "
        "GetSourceTexcode('S', 'p') other = GetSourcePath('S', 'b')");
    EXPECT_EQ(script.String("path"), "pics\\green.jpg");
    EXPECT_EQ(script.String("key"), RENDER::PictureKey("pics\\green.jpg", true));
    EXPECT_EQ(script.String("other"), "") << "a button has no source path";
}

TEST_F(ImageSourceFunctions, ButtonSkinsChangeOnlyToAnIndexTheyHave)
{
    const auto* button = Item<GAME::BUTTON_NODE>("Sb");
    RENDER::TEXTURE* first = button->pCurrentTexture.get();
    Run("ChangeButtonSkin('S', 'b', 0) ChangeButtonSkin('S', 'b', 1)");
    EXPECT_EQ(button->CurrentSkin, 0);
    EXPECT_EQ(button->pCurrentTexture, first);
    Run("AddButtonSkin('S', 'b', 'pics\\\\blue.jpg', '')");
    EXPECT_EQ(button->CurrentSkin, 0) << "adding does not switch";
    Run("ChangeButtonSkin('S', 'b', 1.9)");
    EXPECT_EQ(button->CurrentSkin, 1);
    EXPECT_EQ(button->pCurrentTexture, button->Skins[1]);
}

// The 512 x 256 image through its crop; items without an aspect of their own are square.
TEST_F(ImageSourceFunctions, TheSourceAspectIsTheFirstSkinsThroughTheCrop)
{
    Run("CreateImage('S', 'wide', 'pics\\\\wide.jpg', '', 2, 1, 0, 0, 1, 1) "
        "CreateImage('S', 'half', 'pics\\\\wide.jpg', '', 2, 1, 0, 0, 0.5, 1) CreateQuad('S', 'q') "
        "CreateImage('S', 'flat', 'pics\\\\wide.jpg', '', 2, 1, 0, 0.5, 1, 0.5) flat = GetSourceAspect('S', 'flat') "
        "AddImageSkin('S', 'half', 'pics\\\\red.jpg', '') ChangeImageSkin('S', 'half', 1) "
        "wide, half = GetSourceAspect('S', 'wide'), GetSourceAspect('S', 'half') "
        "ws, q, d = GetSourceAspect('S', 'ws'), GetSourceAspect('S', 'q'), GetSourceAspect('S', 'd')");
    EXPECT_EQ(script.Number("wide"), 2);
    EXPECT_EQ(script.Number("half"), 1) << "the first skin, not the one shown";
    for (const char* name : {"ws", "q", "d", "flat"})
        EXPECT_EQ(script.Number(name), 1) << name << " (a crop without height reads as square)";
}

// A quad with its corners at (-1, 1) .. (1, -1) shows a render target that was begun and ended
// with nothing to draw: its clear colour.
TEST_F(ImageSourceFunctions, AQuadShowsARenderTargetAndLeavesItsListWhenDeleted)
{
    Run("CreateQuad('S', 'q') Link('S', 'q', 'S') CreateRenderTarget('rt', 16, 16) "
        "SetRenderTargetClearColor('rt', 0, 255, 0) RenderSlideToRenderTarget('rt', 'Nobody')");
    GAME::QUAD_VERTEX corners[4];
    const float xz[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        corners[i].Position = GEOMETRY::V3(xz[i][0], 0, xz[i][1]);
        corners[i].Color = 0xFFFFFFFFu;
        corners[i].Texcoords = {(xz[i][0] + 1) / 2, (1 - xz[i][1]) / 2};
        corners[i].MaskTexcoords = corners[i].Texcoords;
    }
    Item<GAME::QUAD_NODE>("Sq")->SetQuadVertexes(corners[0], corners[1], corners[2], corners[3]);
    Run("ResetImageSource('S', 'ws') SetQuadSourceFromRT('S', 'q', 'rt')");
    EXPECT_EQ(Shown(), 0x00FF00u);

    auto* target = OffScreen<GAME::RENDER_TARGET_NODE>("rt");
    ASSERT_EQ(target->Consumers.size(), 1u);
    Run("DeleteItem('S', 'q')");
    EXPECT_TRUE(target->Consumers.empty()) << "the deleted quad asked its render target to drop it";
    EXPECT_EQ(Shown(), 0u);
}

// After a reset the image still lists the consumer, which has forgotten its source; deleted, it
// still leaves every list that names it, so the image's next skin change reaches no released item.
TEST_F(ImageSourceFunctions, AResetConsumerThatIsDeletedLeavesItsFormerSourcesList)
{
    Run("SetImageSourceFromImage('S', 'ws', 'S', 'img') ResetImageSource('S', 'ws')");
    EXPECT_EQ(image->Consumers.size(), 1u);
    Run("DeleteItem('S', 'ws') ChangeImageSkin('S', 'img', 1)");
    EXPECT_TRUE(image->Consumers.empty());
    EXPECT_EQ(Manager().Registries.Items().count("Sws"), 0u);
    RunFrame();
    Run("ChangeImageSkin('S', 'img', 0)");
}

// A consumer list keeps every entry in the order it came, a consumer as often as it was entered.
// An entry that leaves is its consumer's first; an item that goes leaves every entry of every list
// that names it, a copy's list too; and the list stays in order as the gaps entries leave close.
TEST_F(ImageSourceFunctions, AConsumerListKeepsItsEntriesInOrderAsTheyLeave)
{
    const REF_PTR<GAME::NODE> a(new GAME::DUMMY_NODE("a", &script.app)), b(new GAME::DUMMY_NODE("b", &script.app)),
        c(new GAME::DUMMY_NODE("c", &script.app));
    using ITEMS = std::vector<GAME::NODE*>;
    GAME::TEXTURE_CONSUMERS list, copy;
    for (GAME::NODE* item : {a.get(), b.get(), a.get(), a.get(), c.get(), b.get(), a.get()})
        list.push_back(item);
    EXPECT_TRUE(list.erase_first(a.get()));
    EXPECT_TRUE(list.erase_first(b.get()));
    EXPECT_TRUE(list.erase_first(a.get()));
    EXPECT_EQ(list.Items(), (ITEMS{a.get(), c.get(), b.get(), a.get()}));
    copy = list;
    EXPECT_TRUE(copy.erase_first(a.get()));
    EXPECT_EQ(copy.Items(), (ITEMS{c.get(), b.get(), a.get()}));
    EXPECT_EQ(list.Items(), (ITEMS{a.get(), c.get(), b.get(), a.get()})) << "the list the copy came from";
    a->ReleaseResources();
    EXPECT_EQ(list.Items(), (ITEMS{c.get(), b.get()}));
    EXPECT_EQ(copy.Items(), (ITEMS{c.get(), b.get()}));
    EXPECT_FALSE(list.erase_first(a.get()));
    EXPECT_EQ(a->GetRefs(), 1u) << "no list serves it any more";

    // Far more entries leave than stay: the gaps close and the order holds.
    for (int i = 0; i < 200; ++i)
        list.push_back(i % 2 ? c.get() : b.get());
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(list.erase_first(b.get()));
    list.push_back(b.get());
    ITEMS expected(101, c.get());
    expected.push_back(b.get());
    EXPECT_EQ(list.Items(), expected);
    EXPECT_EQ(list.size(), 102u);
    list.clear();
    copy.clear();
    EXPECT_EQ(b->GetRefs(), 1u);
    EXPECT_EQ(c->GetRefs(), 1u);
}

// The device's context does not survive a plain fork: the child runs the test again from its start.
TEST_F(ImageSourceFunctions, AnUnknownTextureKeyIsFatalInTheTextureSection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(script.Run("AddImageSkin('S', 'img', 'no such key')"), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS),
                "Cannot find texture: no such key");
}

} // namespace
