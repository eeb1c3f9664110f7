// The video item without drawing: delayed and immediate starts on the stepped clock, the stop
// family and its action, position and aspect arithmetic, the disk lookup of DoesFileExist,
// activation, copies, and scripts that delete the item from inside its calls.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ImageTesting.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "support/NodeTestApp.h"
#include "support/TestVideoPlayer.h"
#include "vfs/Root.h"

namespace {

using Calls = std::vector<std::string>;
using GAME::VIDEO_NODE;

class VideoNodeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartRenderer(16, 16)); }
    REF_PTR<VIDEO_NODE> Video(bool autoplay = false, bool loop = false)
    {
        return app.Keep(new VIDEO_NODE("video", "clip.wmv", 2.0f, 1.0f, 0, &app, autoplay, loop, 0.5f, true));
    }
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> Attach(VIDEO_NODE& video)
    {
        REF_PTR<TESTS::TEST_VIDEO_PLAYER> player(new TESTS::TEST_VIDEO_PLAYER(app.GetRenderInterface()));
        video.SetPlayer(player.get());
        return player;
    }
    // One frame of the item at the clock advanced by `step`.
    void Step(VIDEO_NODE& video, double step) { app.UpdateFrame({&video}, step); }

    TESTS::NODE_TEST_APP app;
};

TEST_F(VideoNodeTest, DelayedStartsWaitForAPlayerAndTheLastRequestWins)
{
    REF_PTR<VIDEO_NODE> video = Video();
    video->Play(0.0f);
    EXPECT_FALSE(video->bWaiting);
    EXPECT_FALSE(video->PlayTask);

    // Without a player the request stays pending, however long.
    video->Play(2.0f);
    Step(*video, 3.0);
    EXPECT_TRUE(video->bWaiting);
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player = Attach(*video);
    Step(*video, 0.5);
    EXPECT_EQ(player->Calls, (Calls{"Play 3.5 once", "SetMute 1", "SetVolume 0.5"}));
    EXPECT_FALSE(video->bWaiting);
    EXPECT_FALSE(video->PlayTask);

    // The second request replaces the first: only the looped start, one second after it.
    player->Calls.clear();
    video->Play(2.0f);
    Step(*video, 0.5);
    video->PlayLoop(1.0f);
    Step(*video, 0.9);
    EXPECT_EQ(player->Calls, Calls{});
    Step(*video, 0.2);
    EXPECT_EQ(player->Calls, (Calls{"Play 5.1 loop", "SetMute 1", "SetVolume 0.5"}));
    Step(*video, 2.0);
    EXPECT_EQ(player->Calls.size(), 3u);
    // The player is stepped only in the frames without a pending start: the last one.
    EXPECT_EQ(player->Updates, 1);

    player->Calls.clear();
    video->PlayLoop(0.0f);
    EXPECT_EQ(player->Calls, (Calls{"Play 7.1 loop", "SetMute 1", "SetVolume 0.5"}));
}

// Stop, Home and End fire the stop action (kind 16, the item ID) with or without a player.
TEST_F(VideoNodeTest, TheStopFamilyFiresTheStopAction)
{
    const struct {
        const char* Name;
        void (VIDEO_NODE::*Operation)();
        Calls PlayerCalls;
    } cases[] = {
        {"Stop", &VIDEO_NODE::Stop, {"Stop"}},
        {"Home", &VIDEO_NODE::Home, {"Rewind"}},
        {"End", &VIDEO_NODE::End, {"Rewind", "SeekFrame 9"}},
    };
    for (const auto& c : cases)
        for (bool withPlayer : {false, true}) {
            REF_PTR<VIDEO_NODE> video = Video();
            video->ItemId = 7;
            video->SetVideoStopAction("s", "OnStop");
            REF_PTR<TESTS::TEST_VIDEO_PLAYER> player;
            if (withPlayer) {
                player = Attach(*video);
                player->FrameCount = 10;
            }
            app.Scripts.ClearLog();
            ((*video).*c.Operation)();
            EXPECT_EQ(app.Scripts.Log(), Calls{"s.OnStop 16 7"}) << c.Name;
            if (player) {
                EXPECT_EQ(player->Calls, c.PlayerCalls) << c.Name;
            }
        }

    REF_PTR<VIDEO_NODE> unnamed = Video();
    unnamed->SetVideoStopAction("s", "");
    app.Scripts.ClearLog();
    unnamed->Stop();
    EXPECT_EQ(app.Scripts.Log(), Calls{});
}

TEST_F(VideoNodeTest, PositionsArePercentsOfTheLength)
{
    REF_PTR<VIDEO_NODE> video = Video();
    EXPECT_EQ(video->GetVideoLength(), 0);
    EXPECT_EQ(video->GetVideoPosition(), 0.0f);
    video->SetVideoPosition(50.0f); // no player: nothing to call, nothing to fail

    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player = Attach(*video);
    EXPECT_EQ(video->GetVideoPosition(), 0.0f) << "length 0";
    const struct {
        int64_t Length;
        float Percent;
        int64_t Position;
    } cases[] = {
        {1001, 50.0f, 500}, // 500.5 truncated
        {1000, -25.0f, -250},
        {1000, std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<int64_t>::max(), 1e30f, std::numeric_limits<int64_t>::max()},
        {std::numeric_limits<int64_t>::max(), -1e30f, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        player->Length = c.Length;
        video->SetVideoPosition(c.Percent);
        EXPECT_EQ(player->Position, c.Position) << c.Length << " " << c.Percent;
    }
    player->Length = 1000;
    player->Position = 250;
    EXPECT_EQ(video->GetVideoPosition(), 25.0f);
}

TEST_F(VideoNodeTest, TheSourceAspectIsTheFramesThroughTheCrop)
{
    REF_PTR<VIDEO_NODE> video = Video();
    EXPECT_EQ(video->GetSourceAspect(), 1.0f);
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player = Attach(*video);
    player->MakeFrame(640, 480, std::vector<uint32_t>(640 * 480));
    EXPECT_EQ(video->GetSourceAspect(), 1.3333334f);
    video->ImageLayer.SetCrop(0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(video->GetSourceAspect(), 640.0f * 0.5f / 480.0f);
    video->ImageLayer.SetCrop(0.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(video->GetSourceAspect(), 1.0f) << "a crop without height";
}

// Only a regular file beside the package counts; nothing outside the package's folder is looked at.
TEST_F(VideoNodeTest, DoesFileExistLooksBesideThePackageOnly)
{
    app.OpenPackage(TESTS::PACKAGE_WRITER().Add("media\\inside.wmv", "package"));
    const std::string folder = app.GetFileSystemRoot().GetFolder();
    TESTS::WriteFileBytes(folder + "/beside.wmv", TESTS::BytesOf("disk"));
    ASSERT_EQ(mkdir((folder + "/folder.wmv").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.wmv").c_str(), 0600), 0);
    REF_PTR<VIDEO_NODE> video = Video();
    const struct {
        std::string File;
        bool Exists;
    } cases[] = {
        {"beside.wmv", true},
        {"BESIDE.WMV", true},
        {"media\\inside.wmv", false},
        // The same file, named through the parent folder or absolutely.
        {"../" + folder.substr(folder.find_last_of('/') + 1) + "/beside.wmv", false},
        {folder + "/beside.wmv", false},
        {"folder.wmv", false},
        {"pipe.wmv", false},
        {"missing.wmv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(video->DoesFileExist(c.File), c.Exists) << c.File;
}

// Activation starts and stops playback; it never changes the active flag or fires the item's
// activate and deactivate actions.
TEST_F(VideoNodeTest, ActivationStartsAndStopsPlaybackOnly)
{
    REF_PTR<VIDEO_NODE> video = Video();
    video->SetActivateAction("s", "OnActivate");
    video->SetDeactivateAction("s", "OnDeactivate");
    video->SetVideoStopAction("s", "OnStop");
    video->bActive = false;
    video->Activate();
    video->Deactivate();
    EXPECT_FALSE(video->bActive);
    EXPECT_EQ(app.Scripts.Log(), Calls{});

    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player = Attach(*video);
    video->Activate();
    EXPECT_EQ(player->Calls, Calls{}) << "no autoplay, not paused";
    player->State = RENDER::VIDEOPLAYER_STATE_PAUSED;
    video->Activate();
    player->State = RENDER::VIDEOPLAYER_STATE_PLAYING;
    video->Deactivate();
    EXPECT_EQ(player->Calls, (Calls{"Play 0 once", "SetMute 1", "SetVolume 0.5", "Stop"}));
    EXPECT_EQ(app.Scripts.Log(), Calls{"s.OnStop 16 -1"});

    REF_PTR<VIDEO_NODE> looping = Video(true, true);
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> second = Attach(*looping);
    looping->Activate();
    EXPECT_EQ(second->Calls, (Calls{"Play 0 loop", "SetMute 1", "SetVolume 0.5"}));
    EXPECT_TRUE(video->bActive == false && looping->bActive);
}

// A copy takes the settings and the consumers, but keeps volume 1.0, mute off and no player.
TEST_F(VideoNodeTest, ACopyHasNoPlayerAndDefaultSound)
{
    REF_PTR<VIDEO_NODE> video = Video(true, true);
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player = Attach(*video);
    video->SetVideoStartAction("s", "OnStart");
    auto consumer = app.Make<GAME::IMAGE_WS_NODE>("view", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    video->SetQuadSourceFromVideo(consumer.get());

    REF_PTR<GAME::NODE> made;
    video->CreateInstance(made);
    auto* copy = dynamic_cast<VIDEO_NODE*>(made.get());
    ASSERT_NE(copy, nullptr);
    copy->CopyFrom(video.get(), nullptr, "copy", "s");
    EXPECT_EQ(copy->Volume, 1.0f);
    EXPECT_FALSE(copy->bMute);
    EXPECT_EQ(copy->GetPlayer(), nullptr);
    EXPECT_EQ(copy->VideoSource, "clip.wmv");
    EXPECT_TRUE(copy->bAutoplay && copy->bLoopOnActivate);
    EXPECT_EQ(copy->StartAction.Function, "OnStart");
    EXPECT_EQ(copy->GetWidth(), 2.0f);
    ASSERT_EQ(copy->Consumers.size(), 1u);
    EXPECT_EQ(copy->Consumers.Items(), std::vector<GAME::NODE*>{consumer.get()});
    copy->ReleaseResources();
}

// A stop action, or a player's call, that deletes the item and drops its player leaves the item's
// operation running on memory that is still alive (checked under AddressSanitizer).
TEST_F(VideoNodeTest, ScriptsMayDeleteTheItemFromItsOwnCalls)
{
    for (const char* from : {"stop action", "player call"}) {
        auto* video = new VIDEO_NODE("video", "clip.wmv", 2.0f, 1.0f, 0, &app);
        REF_PTR<VIDEO_NODE> holder(video);
        REF_PTR<TESTS::TEST_VIDEO_PLAYER> player(new TESTS::TEST_VIDEO_PLAYER());
        video->SetPlayer(player.get());
        player.reset();
        bool deleted = false;
        auto deleteItem = [&] {
            if (deleted)
                return;
            deleted = true;
            video->ReleaseResources();
            holder.reset();
        };
        video->SetVideoStopAction("s", "OnStop");
        if (std::string(from) == "stop action")
            app.Scripts.SetBody("s", "OnStop", deleteItem);
        else
            dynamic_cast<TESTS::TEST_VIDEO_PLAYER*>(video->GetPlayer())->OnCall = deleteItem;
        video->End();
        EXPECT_FALSE(holder) << from;
        app.Scripts.SetBody("s", "OnStop", [] {});
    }
}

} // namespace
