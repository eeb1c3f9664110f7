// The placeholders of media the player does not play: the HTML image's hold on the pointer, the
// sound player's delayed requests and package-only bytes, and the off-screen video's settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTesting.h"
#include "SlideNodesLIB/Media/OffscreenVideo.h"
#include "SlideNodesLIB/Media/SoundPlayer.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "vfs/Root.h"

namespace {

using GAME::NODE_SOUND_PLAYER;
using GEOMETRY::V3;
using Log = std::vector<std::string>;

// A click at the origin, offered to the tree on layer 0.
void Click(GAME::NODE& root)
{
    bool handled = false;
    root.OnMouseDown(0, 0.0f, 0.0f, handled);
    handled = false;
    root.OnMouseUp(0, 0.0f, 0.0f, handled);
}

// A click on an HTML image is taken even without a press action: an earlier sibling under it on
// the same layer receives nothing. With a press action the release fires it.
TEST(ImageHtmlTest, TheRectangleTakesClicksWithOrWithoutActions)
{
    TESTS::NODE_TEST_APP app;
    ASSERT_TRUE(app.StartRenderer(64, 64));
    app.OpenPackage(IMAGE_TESTS::ImagePackage());
    auto root = app.Make<GAME::DUMMY_NODE>("root");
    auto below = app.Make<GAME::IMAGE_NODE>("below", IMAGE_TESTS::QUADS, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    below->SetPressAction("s", "OnBelow");
    auto html = app.Make<GAME::IMAGE_HTML_NODE>("page", "http://example.com/", 2.0f, 2.0f, 800, 600);
    root->Link(below.get());
    root->Link(html.get());
    app.UpdateFrame({root.get()});

    Click(*root);
    EXPECT_EQ(app.Scripts.Log(), Log{});
    html->SetPressAction("s", "OnPage");
    html->ItemId = 3;
    Click(*root);
    EXPECT_EQ(app.Scripts.Log(), Log{"s.OnPage 1 3"});

    // Moved away, the image below takes the click again.
    html->SetPosition(V3(10, 0, 0));
    app.UpdateFrame({root.get()});
    app.Scripts.ClearLog();
    Click(*root);
    EXPECT_EQ(app.Scripts.Log(), Log{"s.OnBelow 1 -1"});
    EXPECT_EQ(html->GetHTMLWidth(), 800);
    EXPECT_EQ(GAME::IMAGE_HTML_NODE::ZOOM_PERCENT, 100);
    RENDER::TEXTURE* texture = reinterpret_cast<RENDER::TEXTURE*>(1);
    html->GetTexture(texture);
    EXPECT_EQ(texture, nullptr);
}

class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        app.OpenPackage(TESTS::PACKAGE_WRITER().Add("sounds\\a.wav", "RIFF-a").Add("sounds\\b.wav", "RIFF-b"));
        TESTS::WriteFileBytes(app.GetFileSystemRoot().GetFolder() + "/beside.wav", TESTS::BytesOf("disk"));
    }
    void TearDown() override { GAME::SetSoundEnabled(true); }
    REF_PTR<NODE_SOUND_PLAYER> Player(const std::string& file)
    {
        return REF_PTR<NODE_SOUND_PLAYER>(new NODE_SOUND_PLAYER("s", file, 0.5f, 0.25f, 2.0f, true, false, &app));
    }
    void Step(NODE_SOUND_PLAYER& player, double step)
    {
        app.Advance(step);
        player.Update(step, app.Time);
    }
    static std::string Data(const NODE_SOUND_PLAYER& player)
    {
        return std::string(player.SoundData.begin(), player.SoundData.end());
    }

    TESTS::NODE_TEST_APP app;
};

TEST_F(SoundPlayerTest, PlayRequestsWaitTheirDelayAndAreConsumed)
{
    REF_PTR<NODE_SOUND_PLAYER> player = Player("sounds/a.wav");
    player->PlaySound(0.0f);
    EXPECT_FALSE(player->PlayTask);
    EXPECT_FALSE(player->bWaiting);

    GAME::SetSoundEnabled(false);
    player->PlaySound(1.5f);
    EXPECT_FALSE(player->PlayTask) << "sound disabled";
    GAME::SetSoundEnabled(true);

    player->PlaySound(1.5f);
    Step(*player, 1.0);
    player->PlaySound(1.5f); // the second request replaces the first
    CORE::ATASK* second = player->PlayTask.get();
    Step(*player, 1.0);
    EXPECT_TRUE(player->bWaiting);
    EXPECT_EQ(player->PlayTask.get(), second);
    Step(*player, 0.6);
    EXPECT_FALSE(player->bWaiting);
    EXPECT_FALSE(player->bPlayRequest);
    EXPECT_FALSE(player->PlayTask);
}

// Bytes come from the package only; a new file that the package lacks keeps the old bytes.
TEST_F(SoundPlayerTest, BytesComeFromThePackageOnly)
{
    EXPECT_EQ(Data(*Player("sounds/a.wav")), "RIFF-a");
    EXPECT_EQ(Data(*Player("beside.wav")), "") << "a file beside the package";

    REF_PTR<NODE_SOUND_PLAYER> target = Player("sounds/b.wav");
    REF_PTR<NODE_SOUND_PLAYER> missing = Player("sounds/missing.wav");
    missing->SetLoopSound(true);
    target->Assign(missing.get());
    EXPECT_EQ(Data(*target), "RIFF-b");
    EXPECT_EQ(target->SoundFile, "sounds/missing.wav");
    EXPECT_TRUE(target->bLoop);

    REF_PTR<GAME::NODE_OFFSCREEN> blank;
    target->CreateInstance(blank);
    blank->Assign(Player("sounds/a.wav").get());
    EXPECT_EQ(Data(dynamic_cast<NODE_SOUND_PLAYER&>(*blank)), "RIFF-a");
}

TEST(OffscreenVideoTest, LogsItsNameAndKeepsItsAlphaMode)
{
    TESTS::NODE_TEST_APP app;
    REF_PTR<GAME::NODE_OFFSCREEN_VIDEO> video;
    {
        TESTS::LOG_CAPTURE log;
        video.reset(new GAME::NODE_OFFSCREEN_VIDEO("intro", "media\\intro.wmv", 2, &app));
        EXPECT_THAT(log.Text(), testing::EndsWith("Init video: intro "));
    }
    REF_PTR<GAME::NODE_OFFSCREEN> copy;
    video->CreateInstance(copy);
    {
        TESTS::LOG_CAPTURE log;
        copy->Assign(video.get());
        EXPECT_THAT(log.Text(), testing::EndsWith("Init video: temp "));
    }
    EXPECT_EQ(dynamic_cast<GAME::NODE_OFFSCREEN_VIDEO&>(*copy).AlphaMode, 2);
    RENDER::TEXTURE* texture = reinterpret_cast<RENDER::TEXTURE*>(1);
    copy->GetTexture(texture);
    EXPECT_EQ(texture, nullptr);

    // The keywords of the scripts; the right half is the video item's alone.
    const struct {
        const char* Keyword;
        int32_t Item, Offscreen;
    } modes[] = {
        {"alpha_in_r_channel", 1, 1},  {"alpha_in_g_channel", 2, 2}, {"alpha_in_b_channel", 3, 3},
        {"alpha_in_right_half", 4, 0}, {"ALPHA_IN_R_CHANNEL", 0, 0}, {"", 0, 0},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(GAME::VideoAlphaMode(m.Keyword, true), m.Item) << m.Keyword;
        EXPECT_EQ(GAME::VideoAlphaMode(m.Keyword, false), m.Offscreen) << m.Keyword;
    }
}

} // namespace
