// The video functions as Lua text: the first-argument test of the playback names, what a video
// item does with the recording player attached (call order, position and length conversions,
// delayed starts) and without one (stop actions, stored settings), the off-screen names, the
// video-textures setting, and stop actions that delete video items while they run.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Media/OffscreenVideo.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/LogCapture.h"
#include "support/TestVideoPlayer.h"

namespace {

using testing::ExitedWithCode;
using Calls = std::vector<std::string>;

// The slide's script: stop actions that count, or delete a video item of the slide.
const char* const SLIDE_SCRIPT = R"(
function CreateSlide(name) end
function OnStop() stops = (stops or 0) + 1 end
function DeleteV() stops = (stops or 0) + 1 DeleteItem('S', 'v') end
function DeleteW() stops = (stops or 0) + 1 DeleteItem('S', 'w') end
)";

// Fixture for the video functions: a show test whose slide S holds video v linked under the slide
// and a dummy d left unlinked. v's stop action counts in the Lua global `stops`. `Attach` gives v
// a recording player, and `Taken` drains what it recorded.
class VideoFunctions : public TESTS::SCRIPT_SHOW_TEST {
protected:
    VideoFunctions() : SCRIPT_SHOW_TEST({{"scripts\\slides\\S.lua", SLIDE_SCRIPT}}) {}
    void SetUp() override
    {
        // Done before any Lua text of the test runs, since the slide script's delete actions call
        // DeleteItem.
        RegisterDeleteItem();
        // The C++ text "\\\\" is Lua's '\\', so the stored path has one backslash,
        // "videos\none.wmv", as checked later.
        Run("CreateSlideR('S', 0, 0, 0) CreateVideo('S', 'v', 'videos\\\\none.wmv', 2, 2, '') Link('S', 'v', 'S') "
            "CreateDummy('S', 'd')");
        // ASSERT in SetUp skips the test body when the item is missing or of another class.
        video = Item<GAME::VIDEO_NODE>("Sv");
        ASSERT_NE(video, nullptr);
        video->SetVideoStopAction("S", "OnStop");
    }
    // Each call makes a new player; `reset` releases the previous one from this fixture's hold,
    // and the item gets the raw pointer.
    void Attach()
    {
        player.reset(new TESTS::TEST_VIDEO_PLAYER());
        video->SetPlayer(player.get());
    }
    // The calls recorded since the last look, which forgets them.
    Calls Taken()
    {
        Calls calls;
        // Swapping leaves the player's list empty, so each call returns only what came after the
        // last one.
        calls.swap(player->Calls);
        return calls;
    }

    GAME::VIDEO_NODE* video = nullptr;
    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player;
};

TEST_F(VideoFunctions, MissingItemsAndOtherClassesGiveTheDefaults)
{
    Run("CreateOffScreenVideo('ov', 'videos\\\\none.wmv', '')");
    // Each call is paired with the number of values it returns: getters give one, setters and
    // playback give none.
    ExpectResultCounts({
        {"Play('S', 'd', 0)", 0},
        {"PlayLoop('Nobody', 'v')", 0},
        {"Stop('S', 'd')", 0},
        {"Home('S', 'none')", 0},
        {"End('S', 'd')", 0},
        {"Next('S', 'v')", 0},
        {"Playnext('S', 'v')", 0},
        {"Previous('S', 'v')", 0},
        {"GetVideoPosition('S', 'd')", 1},
        {"SetVideoPosition('S', 'd', 50)", 0},
        {"GetVideoLength('S', 'none')", 1},
        {"SetVideoSource('S', 'd', 'other.wmv')", 0},
        {"SetVideoMute('S', 'd', true)", 0},
        {"IsVideoMute('S', 'd')", 1},
        {"SetVideoVolume('S', 'none', 0.5)", 0},
        {"GetVideoVolume('S', 'd')", 1},
        {"IsReadyForPlay('S', 'd')", 1},
        {"GetVideoTexturesEnable()", 1},
        {"SetVideoTexturesEnable(true)", 0},
        {"PlayOffScreen('none')", 0},
        {"PlayLoopOffScreen('ov', 1)", 0},
        {"StopOffScreen('ov')", 0},
        {"HomeOffScreen('ov')", 0},
        {"EndOffScreen('ov')", 0},
        {"NextOffScreen('ov')", 0},
        {"PlaynextOffScreen('ov')", 0},
        {"PreviousOffScreen('ov')", 0},
        {"GetOffScreenVideoPosition('ov')", 1},
        {"GetOffScreenVideoLength('ov')", 1},
        {"SetOffScreenVideoPosition('ov', 50)", 0},
        {"SetOffScreenVideoSource('ov', 'other.wmv')", 0},
    });
    // Every getter aimed at a dummy, a missing item or a missing off-screen name.
    Run("p, l, v, m, r = GetVideoPosition('S', 'd'), GetVideoLength('S', 'none'), GetVideoVolume('S', 'd'), "
        "IsVideoMute('S', 'd'), IsReadyForPlay('Nobody', 'v') "
        "op, ol = GetOffScreenVideoPosition('ov'), GetOffScreenVideoLength('none')");
    for (const char* name : {"p", "l", "v", "op", "ol"})
        EXPECT_EQ(script.Number(name), 0) << name;
    EXPECT_FALSE(script.Boolean("m"));
    EXPECT_FALSE(script.Boolean("r"));
    EXPECT_EQ(script.Number("stops"), 0) << "no stop action of another item ran";
    // Both items keep the path they were created with after the Set...Source calls above.
    EXPECT_EQ(OffScreen<GAME::NODE_OFFSCREEN_VIDEO>("ov")->VideoSource, "videos\\none.wmv");
    EXPECT_EQ(video->VideoSource, "videos\\none.wmv");
}

// A slide named by a number, and numbers given as numeric strings.
TEST_F(VideoFunctions, NamesMayBeNumbersAndNumbersNumericStrings)
{
    // The slide is named only through CreateVideo's first argument, so the item's key is "12v".
    // The volume '0.25' is read as a number, the mute 0 is true in Lua, and the source 7 becomes
    // the text "7".
    Run("CreateVideo('12', 'v', 'videos\\\\none.wmv', 2, 2, '') SetVideoVolume(12, 'v', '0.25') "
        "SetVideoMute(12, 'v', 0) SetVideoSource(12, 'v', 7) volume = GetVideoVolume(12, 'v') "
        "mute = IsVideoMute('12', 'v')");
    EXPECT_EQ(script.Number("volume"), 0.25);
    EXPECT_TRUE(script.Boolean("mute")) << "every number is true";
    EXPECT_EQ(Item<GAME::VIDEO_NODE>("12v")->VideoSource, "7");
}

TEST_F(VideoFunctions, WithAPlayerTheItemDrivesItInOrderAndConvertsPositions)
{
    Attach();
    Run("SetVideoMute('S', 'v', true) SetVideoVolume('S', 'v', 0.5)");
    EXPECT_EQ(Taken(), (Calls{"SetMute 1", "SetVolume 0.5"}));
    // The clock stands at 1.5 seconds, the time stamped into each Play below.
    RunFrame(1.5);
    // Each start is followed by the stored mute and volume being applied again.
    Run("Play('S', 'v') PlayLoop('S', 'v', 0)");
    EXPECT_EQ(Taken(),
              (Calls{"Play 1.5 once", "SetMute 1", "SetVolume 0.5", "Play 1.5 loop", "SetMute 1", "SetVolume 0.5"}));
    // With 10 frames the last frame index is 9, as in "SeekFrame 9".
    player->FrameCount = 10;
    Run("Stop('S', 'v') Home('S', 'v') End('S', 'v') Next('S', 'v')");
    EXPECT_EQ(Taken(), (Calls{"Stop", "Rewind", "Rewind", "SeekFrame 9"}));
    // One stop action each from Stop, Home and End.
    EXPECT_EQ(script.Number("stops"), 3);

    player->Length = 1000;
    player->Position = 250;
    // 250 of 1000 reads as 25 percent, and 50 percent of 1000 is sent as 500.
    Run("position = GetVideoPosition('S', 'v') SetVideoPosition('S', 'v', 50) length = GetVideoLength('S', 'v')");
    EXPECT_EQ(script.Number("position"), 25);
    EXPECT_EQ(script.Number("length"), 1000);
    EXPECT_EQ(Taken(), (Calls{"SetPlaybackPosition 500"}));

    // 2^32 + 5 has low 32 bits of 5.
    player->Length = (int64_t(1) << 32) + 5;
    player->bReady = true;
    Run("length = GetVideoLength('S', 'v') ready = IsReadyForPlay('S', 'v')");
    EXPECT_EQ(script.Number("length"), 5) << "the low 32 bits";
    EXPECT_TRUE(script.Boolean("ready"));
    player->Length = -1;
    Run("length = GetVideoLength('S', 'v')");
    EXPECT_EQ(script.Number("length"), 4294967295.0) << "read unsigned";

    // With length 0 the position reads 0 and any percentage is sent as 0.
    player->Length = 0;
    Run("position = GetVideoPosition('S', 'v') length = GetVideoLength('S', 'v') SetVideoPosition('S', 'v', 50)");
    EXPECT_EQ(script.Number("position"), 0) << "a length of 0 has no percentage";
    EXPECT_EQ(script.Number("length"), 0);
    EXPECT_EQ(Taken(), (Calls{"SetPlaybackPosition 0"}));
}

// Play after 2 seconds, then at once PlayLoop after 1: only the looped start remains.
TEST_F(VideoFunctions, ALaterDelayedPlayReplacesTheEarlierOne)
{
    Attach();
    // Play is asked for in 2 seconds, then PlayLoop in 1 second, both at the same clock time.
    Run("Play('S', 'v', 2) PlayLoop('S', 'v', 1)");
    // Keeps only the calls that begin with "Play ", dropping the mute and volume calls after each
    // start.
    const auto plays = [&] {
        const Calls calls = Taken();
        Calls found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [](const std::string& call) { return call.rfind("Play ", 0) == 0; });
        return found;
    };
    RunFrame(0.5);
    EXPECT_EQ(plays(), Calls{});
    // The clock reaches 1.1, one second after the requests, and the looped start fires.
    RunFrame(0.6);
    EXPECT_EQ(plays(), Calls{"Play 1.1 loop"});
    RunFrame(1.0);
    // At 2.1 seconds, past the first request's 2 seconds, no second start comes.
    RunFrame(1.0);
    EXPECT_EQ(plays(), Calls{}) << "started once";
}

TEST_F(VideoFunctions, WithoutAPlayerSettingsAreKeptAndStopHomeAndEndFireTheStopAction)
{
    TESTS::LOG_CAPTURE log;
    // With no player, the play calls and the off-screen names that do not exist are only logged,
    // and no stop action runs.
    Run("Play('S', 'v') PlayLoop('S', 'v') Play('S', '%s%n', 0) PlayOffScreen('o%d') PlayLoopOffScreen('o%d')");
    EXPECT_EQ(script.Number("stops"), 0);
    Run("Stop('S', 'v') Home('S', 'v') End('S', 'v')");
    EXPECT_EQ(script.Number("stops"), 3);
    // Action kind 16 with item ID -1, since v's ID was never set.
    const TESTS::SCENARIO_ACTION stop{16, "S", "OnStop", -1};
    EXPECT_EQ(std::count(script.app.actions.begin(), script.app.actions.end(), stop), 3);
    video->SetVideoStopAction("", "");
    Run("Stop('S', 'v') Home('S', 'v') End('S', 'v')");
    EXPECT_EQ(script.Number("stops"), 3) << "no stop action set";

    const std::string text = log.Text();
    for (const char* line :
         {"PLAY VIDEO: v, SLIDE: S\n", "PLAY LOOP VIDEO: v, SLIDE: S\n", "PLAY VIDEO: %s%n, SLIDE: S\n",
          "PLAY VIDEO OFFSCREEN: o%d\n", "PLAY LOOP VIDEO OFFSCREEN: o%d\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // With no player, volume and mute are stored and read back, while position, length and
    // readiness read their defaults.
    Run("SetVideoVolume('S', 'v', 0.25) SetVideoMute('S', 'v', true) volume = GetVideoVolume('S', 'v') "
        "mute = IsVideoMute('S', 'v') position = GetVideoPosition('S', 'v') length = GetVideoLength('S', 'v') "
        "ready = IsReadyForPlay('S', 'v')");
    EXPECT_EQ(script.Number("volume"), 0.25);
    EXPECT_TRUE(script.Boolean("mute"));
    EXPECT_EQ(script.Number("position"), 0);
    EXPECT_EQ(script.Number("length"), 0);
    EXPECT_FALSE(script.Boolean("ready"));
}

// The setting takes the last argument given; none reads false.
TEST_F(VideoFunctions, TheVideoTexturesSettingTakesTheLastArgument)
{
    // Each call is paired with the setting expected after it. A call without arguments reads
    // false, 0 is true in Lua, and with two arguments only the last counts.
    const std::pair<const char*, bool> calls[] = {
        {"SetVideoTexturesEnable(false)", false},     {"SetVideoTexturesEnable(true)", true},
        {"SetVideoTexturesEnable()", false},          {"SetVideoTexturesEnable(0)", true},
        {"SetVideoTexturesEnable(true, nil)", false}, {"SetVideoTexturesEnable(nil, 'yes')", true},
    };
    for (const auto& [text, on] : calls) {
        Run(std::string(text) + " on = GetVideoTexturesEnable()");
        EXPECT_EQ(script.Boolean("on"), on) << text;
    }
    Run("SetVideoTexturesEnable(true)");
}

// Stop actions that delete their own video item, or a sibling while the slide's animations are
// reset, with and without a player.
TEST_F(VideoFunctions, StopActionsMayDeleteVideoItemsWhileTheyRun)
{
    Attach();
    video->SetVideoStopAction("S", "DeleteV");
    // The stop action deletes v while its own Stop is running.
    Run("Stop('S', 'v')");
    EXPECT_EQ(Manager().Registries.Items().count("Sv"), 0u);
    EXPECT_EQ(script.Number("stops"), 1);

    // Two videos whose stop actions delete each other: the first reset fires and deletes the
    // other, which the walk then skips.
    Run("CreateVideo('S', 'v', 'videos\\\\none.wmv', 2, 2, '') Link('S', 'v', 'S') "
        "CreateVideo('S', 'w', 'videos\\\\none.wmv', 2, 2, '') Link('S', 'w', 'S')");
    Item<GAME::VIDEO_NODE>("Sv")->SetVideoStopAction("S", "DeleteW");
    Item<GAME::VIDEO_NODE>("Sw")->SetVideoStopAction("S", "DeleteV");
    // Held here so the slide outlives any deletion its reset starts.
    const REF_PTR<GAME::SLIDE_NODE> slide(Item<GAME::SLIDE_NODE>("SS"));
    slide->ResetAnimation();
    EXPECT_EQ(script.Number("stops"), 2);
    // Exactly one of the two videos is left.
    EXPECT_EQ(Manager().Registries.Items().count("Sv") + Manager().Registries.Items().count("Sw"), 1u);

    // Without deletions, each video of the slide goes to its start and fires its stop once.
    Run("stops = 0 CreateVideo('S', 'x', 'videos\\\\none.wmv', 2, 2, '') Link('S', 'x', 'S') "
        "CreateVideo('S', 'y', 'videos\\\\none.wmv', 2, 2, '') Link('S', 'y', 'S')");
    // Either video may be the one left, so each is looked up and cleared only if it is found.
    for (const char* key : {"Sv", "Sw"})
        if (auto* left = Item<GAME::VIDEO_NODE>(key))
            left->SetVideoStopAction("", "");
    Item<GAME::VIDEO_NODE>("Sx")->SetVideoStopAction("S", "OnStop");
    Item<GAME::VIDEO_NODE>("Sy")->SetVideoStopAction("S", "OnStop");
    // x and y each add one to the count reset to 0 above.
    slide->ResetAnimation();
    EXPECT_EQ(script.Number("stops"), 2);
}

// Without a device: the reports come before anything is looked up.
TEST(VideoFunctionsFatal, PlaybackNamesTakeAStringFirstArgumentOnly)
{
    // A bare script state with no show device; the argument check must fail before any lookup
    // needs one.
    TESTS::SCRIPT_TEST_STATE script;
    // The first arguments are numbers, nil, a boolean, a table, or no argument at all, as in
    // `Previous()`.
    const char* const calls[] = {
        "Play(1, 'v')",     "PlayLoop(nil, 'v')",   "Stop(1, 'v')",          "Home(true, 'v')",
        "End(1, 'v')",      "Next(1, 'v')",         "Playnext(1, 'v')",      "Previous()",
        "PlayOffScreen(1)", "PlayLoopOffScreen(1)", "StopOffScreen(1)",      "HomeOffScreen(1)",
        "EndOffScreen(1)",  "NextOffScreen(1)",     "PlaynextOffScreen({})", "PreviousOffScreen(1)",
    };
    for (const char* call : calls)
        EXPECT_EXIT(script.Run(call), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS),
                    "error: '' : cannot convert parameter 1 to 'const char \\*' ")
            << call;
    // GetVideoLength with a number as slide name does not exit; it returns one value, 0.
    ASSERT_EQ(script.Run("n = select('#', GetVideoLength(1, 'v')) length = GetVideoLength(1, 'v')"), "");
    EXPECT_EQ(script.Number("n"), 1);
    EXPECT_EQ(script.Number("length"), 0);
}

} // namespace
