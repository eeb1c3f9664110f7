// Real video: a clip written by the platform's sink writer, decoded by the file player, shown by a
// video item on a slide and read back; its start and stop actions; looping; and files that are no
// video, which are refused without harm.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTesting.h"
#include "SlideNodesLIB/Media/FileVideoPlayer.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ColorCompare.h"
#include "support/LogCapture.h"
#include "support/VideoClipWriter.h"

namespace {

using GAME::FILE_VIDEOPLAYER;
using GEOMETRY::V3;
using namespace IMAGE_TESTS;
using Log = std::vector<std::string>;

constexpr int TOLERANCE = 48; // the encoder's 4:2:0 colours

// Half a second of red, then half a second of blue, at 10 frames a second.
std::vector<uint8_t> RedThenBlue()
{
    static const std::vector<uint8_t> clip =
        TESTS::WriteColourClip({RED, RED, RED, RED, RED, BLUE, BLUE, BLUE, BLUE, BLUE}, 32, 10);
    return clip;
}

class VideoPlaybackTest : public SlideFrameTest {
protected:
    void SetUp() override
    {
        SlideFrameTest::SetUp();
        ASSERT_FALSE(RedThenBlue().empty());
        app.OpenPackage(ImagePackage().Add("media\\clip.wmv", RedThenBlue()));
    }
    uint32_t Centre() { return At(DrawnFrame(), V3(), false); }

    void RunFor(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.1)
            app.RunFrame(0.1);
    }
};

TEST_F(VideoPlaybackTest, AVideoItemPlaysADecodedClip)
{
    REF_PTR<RENDER::VIDEOPLAYER> player(FILE_VIDEOPLAYER::Open(&app, "media/clip.wmv"));
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->IsReadyForPlay());
    EXPECT_EQ(player->GetFrameCount(), 10);
    EXPECT_NEAR(static_cast<double>(player->GetLength()), 1e7, 1e6);

    auto video = app.Keep(new GAME::VIDEO_NODE("video", "media\\clip.wmv", 2.0f, 2.0f, 0, &app));
    video->SetVideoStartAction("s", "OnStart");
    video->SetVideoStopAction("s", "OnStop");
    video->SetPlayer(player.get());
    ShowOnSlide(video.get());
    EXPECT_TRUE(TESTS::ColorNear(Centre(), 0xFF000000u | RED, TOLERANCE)) << "the first frame before playing";

    video->Play(0.0f);
    EXPECT_EQ(app.Scripts.Log(), Log{"s.OnStart 15 -1"});
    RunFor(0.7);
    EXPECT_TRUE(TESTS::ColorNear(Centre(), 0xFF000000u | BLUE, TOLERANCE));
    EXPECT_NEAR(video->GetVideoPosition(), 70.0f, 11.0f);
    RunFor(0.5);
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.OnStart 15 -1", "s.OnStop 16 -1"})) << "played to its end";
    EXPECT_EQ(player->GetState(), 0);

    // Looping, it shows its first frames again after the end and goes on playing.
    video->PlayLoop(0.0f);
    RunFor(1.2);
    EXPECT_EQ(player->GetState(), RENDER::VIDEOPLAYER_STATE_PLAYING);
    EXPECT_TRUE(TESTS::ColorNear(Centre(), 0xFF000000u | RED, TOLERANCE));

    // Pausing, ending and seeking.
    video->Deactivate();
    EXPECT_EQ(player->GetState(), RENDER::VIDEOPLAYER_STATE_PAUSED);
    video->End();
    EXPECT_TRUE(TESTS::ColorNear(Centre(), 0xFF000000u | BLUE, TOLERANCE));
    video->SetVideoPosition(10.0f);
    EXPECT_TRUE(TESTS::ColorNear(Centre(), 0xFF000000u | RED, TOLERANCE));
}

// What is no video is refused with a line naming the file, and so are files that name other
// files (a playlist, a concatenation list), even a clip in the same package; a damaged clip plays
// what it can.
TEST_F(VideoPlaybackTest, FilesThatAreNoVideoAreRefused)
{
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7919 >> 3);
    const std::vector<uint8_t> clip = RedThenBlue();
    std::vector<uint8_t> cut(clip.begin(), clip.begin() + clip.size() / 2);
    std::vector<uint8_t> damaged = clip;
    for (size_t i = damaged.size() / 3; i < damaged.size(); i += 97)
        damaged[i] ^= 0x5A;
    app.OpenPackage(TESTS::PACKAGE_WRITER()
                        .Add("empty.wmv", std::vector<uint8_t>())
                        .Add("garbage.wmv", garbage)
                        .Add("cut.wmv", cut)
                        .Add("damaged.wmv", damaged)
                        .Add("clip.wmv", clip)
                        .Add("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.wmv\n#EXT-X-ENDLIST\n")
                        .Add("list.ffconcat", "ffconcat version 1.0\nfile clip.wmv\n"));
    for (const char* file : {"empty.wmv", "garbage.wmv", "missing.wmv", "list.m3u8", "list.ffconcat"}) {
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(FILE_VIDEOPLAYER::Open(&app, file), nullptr) << file;
        EXPECT_THAT(log.Text(), testing::HasSubstr(std::string("video: ") + file + ": ")) << file;
    }
    {
        // A video that names no file (a missing argument reads as "").
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(FILE_VIDEOPLAYER::Open(&app, ""), nullptr);
        EXPECT_THAT(log.Text(), testing::HasSubstr("): video: (no file name given): no such file\n"));
    }
    for (const char* file : {"cut.wmv", "damaged.wmv"}) {
        TESTS::LOG_CAPTURE quiet;
        REF_PTR<RENDER::VIDEOPLAYER> player(FILE_VIDEOPLAYER::Open(&app, file));
        if (!player)
            continue;
        player->Play(0.0, false);
        for (int i = 0; i < 30 && player->GetState() == RENDER::VIDEOPLAYER_STATE_PLAYING; ++i)
            player->Update(0.1, 0.0);
        EXPECT_EQ(player->GetState(), 0) << file << " ends";
    }
}

// An owner that refuses the renderer, as the application refuses a script function that asks
// for it before the show's window opens.
class REFUSING_APP : public TESTS::NODE_TEST_APP {
public:
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { throw SCRIPT::REFUSED_WITHOUT_RENDERER{"no renderer"}; }
};

// The player made for the file goes with the refusal (the sanitizer build reports it otherwise).
TEST(FileVideoPlayerRefused, APlayerWhoseStartIsRefusedIsLetGo)
{
    REFUSING_APP app;
    app.OpenPackage(TESTS::PACKAGE_WRITER().Add("media\\clip.wmv", RedThenBlue()));
    EXPECT_THROW(FILE_VIDEOPLAYER::Open(&app, "media\\clip.wmv"), SCRIPT::REFUSED_WITHOUT_RENDERER);
}

} // namespace
