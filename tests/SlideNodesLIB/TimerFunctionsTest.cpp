// The timer, time-marker and scenario functions, run as Lua text; the slide manager's frames on a
// stepped clock call the slide script, whose functions note their calls in the global `calls`.
#include <gmock/gmock.h>

#include <filesystem>
#include <unistd.h>

#include "ScriptFunctionTest.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/LogCapture.h"

namespace {

// Shared with TestClock, so each daily timer reads whatever minute At last set; the fixture resets
// it to a default TIME_OF_DAY before each test.
GAME::TIME_OF_DAY clock;

GAME::TIME_OF_DAY TestClock()
{
    return clock;
}

// Each function adds its own letter to the Lua global calls, so the order of the calls reads as
// one string. SelfStop removes itself and Victim, then starts Tick. Restart stops the scenario and
// plays 'rec' again from inside the replay.
const char* const slideScript = R"(
calls = calls or ''
function Note(text) calls = calls .. text end
function Tick() Note('t') end
function Daily() Note('d') end
function Idle() Note('i') end
function Started() Note('<') end
function Stopped() Note('>') end
function Press(id) Note('p' .. (id or '')) end
function Key() Note('k') end
function SelfStop() Note('s') StopTimer('S', 'SelfStop') StopTimer('S', 'Victim') StartTimer('S', 'Tick', 1) end
function Victim() Note('v') end
function Restart() Note('r') StopScenario() PlayScenario('rec') end
)";

class TimerFunctions : public TESTS::SCRIPT_FUNCTION_TEST {
protected:
    TimerFunctions() : SCRIPT_FUNCTION_TEST({{"scripts\\slides\\S.lua", slideScript}})
    {
        // The hook is installed before the clock is reset, so no daily timer ever reads the system
        // time.
        Manager().Timers.pTimeOfDay = TestClock;
        clock = {};
    }
    // Takes the calls noted so far.
    std::string Calls()
    {
        // The text is read and then cleared, so each expectation sees only the calls made since
        // the previous Calls.
        const std::string calls = script.String("calls");
        Run("calls = ''");
        return calls;
    }
    // The minute of the test clock, then one frame.
    void At(int hour, int minute)
    {
        clock = {hour, minute};
        Step(0.125);
    }
};

// Each call names unknown markers, scenarios or timers, so every function gets through its path
// for missing data.
TEST_F(TimerFunctions, EveryFunctionGivesItsCountOfResults)
{
    ExpectResults({
        {"BindScenarioStartEvent('S', 'Started')", 0},
        {"BindScenarioStopEvent('S', 'Stopped')", 0},
        {"GetTimeMarker('none')", 1},
        {"IsScenarioPlaying()", 1},
        {"PlayScenario('none')", 0},
        {"RemoveTimeMarker('none')", 0},
        {"SetStopScenarioButton('S', 'b')", 0},
        {"StartIdleTimer('S', 'Idle', 5)", 0},
        {"StartRecordScenario('none')", 0},
        {"StartTimeMarker('m', 0)", 0},
        {"StartTimer('S', 'Tick', 5)", 0},
        {"StartTimerWithLimitedCirles('S', 'Tick', 5, 1)", 0},
        {"StopIdleTimer()", 0},
        {"StopRecordScenario()", 0},
        {"StopScenario()", 0},
        {"StopTimer('S', 'Tick')", 0},
        {"UnbindScenarioStartEvent()", 0},
        {"UnbindScenarioStopEvent()", 0},
    });
    // An unknown marker reads -1, and with no scenario running IsScenarioPlaying reads false.
    Run("m, n = GetTimeMarker('none'), IsScenarioPlaying()");
    EXPECT_EQ(Number("m"), -1);
    EXPECT_FALSE(script.Boolean("n"));
}

// A numeric string reads as a number, a number as a name.
TEST_F(TimerFunctions, NumbersNameTimersAndNumericStringsAreNumbers)
{
    // The slide becomes '12', the function becomes '34' (found as a global), and '2' is a 2-second
    // interval. It fires at 2.0 seconds, not at 1.875.
    Run("_G['34'] = function() calls = (calls or '') .. 'x' end StartTimer(12, 34, '2')");
    Step(1.875);
    EXPECT_EQ(Calls(), "");
    Step(0.125);
    EXPECT_EQ(Calls(), "x");
}

TEST_F(TimerFunctions, IntervalTimersCountTheirCyclesAndRestart)
{
    Run("StartTimer('S', 'Tick', 2)");
    // With an interval of 2, nothing is due at 1.875. By 6.0 seconds (1.875 + 4.125) three cycles
    // have passed.
    Step(1.875);
    EXPECT_EQ(Calls(), "");
    Step(4.125);
    EXPECT_EQ(Calls(), "ttt") << "at 2, 4 and 6 seconds";
    // Stopping the unknown 'None' does nothing. The limited timer fires at 1.5, 3 and 4.5 seconds,
    // then stops.
    Run("StopTimer('S', 'Tick') StopTimer('S', 'None') StartTimerWithLimitedCirles('S', 'Tick', 1.5, 3)");
    Step(10.0);
    EXPECT_EQ(Calls(), "ttt");
    EXPECT_TRUE(Manager().Timers.GetTimers().empty()) << "removed after its last cycle";

    // Started again under the same key: replaced, the count from 0.
    Run("StartTimerWithLimitedCirles('S', 'Tick', 1, 2)");
    // The first start fires once at 1.0 ('t'). The restart at that point replaces it with a count
    // of 0, which adds two more firings ('tt').
    Step(1.0);
    Run("StartTimerWithLimitedCirles('S', 'Tick', 1, 2)");
    Step(5.0);
    EXPECT_EQ(Calls(), "ttt");
}

TEST_F(TimerFunctions, DailyTimersFireOnceInTheirMinute)
{
    // Two numbers after the function name give a daily hour and minute: Daily at 9:30, and Tick at
    // 9:31 on at most 2 days.
    Run("StartTimer('S', 'Daily', 9, 30) StartTimerWithLimitedCirles('S', 'Tick', 9, 31, 2)");
    At(9, 29);
    At(9, 30);
    // A second frame in the same minute does not fire Daily again.
    At(9, 30);
    EXPECT_EQ(Calls(), "d");
    At(9, 31);
    // Leaving the minute (10:00) lets the same minute fire again on its return.
    At(10, 0);
    At(9, 30);
    At(9, 31);
    EXPECT_EQ(Calls(), "tdt");
    At(10, 0);
    At(9, 31);
    At(9, 30);
    EXPECT_EQ(Calls(), "d") << "the limited one fired on two days";
}

TEST_F(TimerFunctions, ATimerThatStopsTimersAndStartsAnotherFiresNothingStopped)
{
    // Both timers are due in the same 1-second frame, and SelfStop removes Victim while that frame
    // is firing.
    Run("StartTimer('S', 'SelfStop', 1) StartTimer('S', 'Victim', 1)");
    Step(1.0);
    const std::string calls = Calls();
    EXPECT_TRUE(calls == "s" || calls == "vs") << calls << ": the victim only when it came first";
    ASSERT_EQ(Manager().Timers.GetTimers().size(), 1u);
    // Timers are keyed by the slide name followed by the function name.
    EXPECT_EQ(Manager().Timers.GetTimers().count("STick"), 1u);
    Step(1.0);
    EXPECT_EQ(Calls(), "t");
}

TEST_F(TimerFunctions, TimeMarkersAndTheIdleTimer)
{
    // 'five' ends at 5 seconds. A limit of 0 ('free') or no limit ('nolimit') never ends the
    // marker.
    Run("StartTimeMarker('free', 0) StartTimeMarker('five', 5) StartTimeMarker('nolimit')");
    Step(4.875);
    Run("f, g = GetTimeMarker('five'), GetTimeMarker('free')");
    EXPECT_NEAR(Number("f"), 4.875, 1e-5);
    // 4.875 + 0.125 reaches 5 exactly, so 'five' is removed in that same update.
    Step(0.125);
    Run("f, g, h = GetTimeMarker('five'), GetTimeMarker('free'), GetTimeMarker('nolimit')");
    EXPECT_EQ(Number("f"), -1) << "finished and removed in the update that reached 5";
    EXPECT_NEAR(Number("g"), 5, 1e-5);
    EXPECT_NEAR(Number("h"), 5, 1e-5);
    Run("RemoveTimeMarker('free') g = GetTimeMarker('free')");
    EXPECT_EQ(Number("g"), -1);

    Run("StartIdleTimer('S', 'Idle', 2)");
    // The reset after 1 second restarts the 2-second wait. It fires between 1.875 and 2.125
    // seconds after the reset.
    Step(1.0);
    Manager().Timers.ResetIdleTimer();
    Step(1.875);
    EXPECT_EQ(Calls(), "");
    Step(0.25);
    EXPECT_EQ(Calls(), "i");
    Step(5.0);
    EXPECT_EQ(Calls(), "") << "once";
    // StopIdleTimer right after StartIdleTimer means the 1-second idle timer never fires, and its
    // slide and function are cleared.
    Run("StartIdleTimer('S', 'Idle', 1) StopIdleTimer()");
    Step(2.0);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(Manager().Timers.IdleTimer.bArmed);
    EXPECT_TRUE(Manager().Timers.IdleTimer.Slide.empty() && Manager().Timers.IdleTimer.Function.empty());
}

// Recorded from fired events, saved beside the package, replayed one due action a frame in
// order; the stop event only when the replay reaches its end.
TEST_F(TimerFunctions, ARecordingReplaysItsActionsInOrderAndThenTheStopEvent)
{
    // Recording is not counted as playing.
    Run("BindScenarioStartEvent('S', 'Started') BindScenarioStopEvent('S', 'Stopped') StartRecordScenario('rec') "
        "recording = IsScenarioPlaying()");
    EXPECT_FALSE(script.Boolean("recording"));
    // The last argument 7 reaches Press as its id ('p7'). The later -1 passes no id ('p').
    FireSlideEvent(script.L, "S", "Press", 1, 7);
    Step(1.0);
    FireSlideEvent(script.L, "S", "Key", 4, -1);
    FireSlideEvent(script.L, "S", "Tick", 6, -1); // activation: not recorded
    Step(1.0);
    FireSlideEvent(script.L, "S", "Press", 1, -1);
    Run("StopRecordScenario()");
    // While recording, every event still runs live, including the unrecorded Tick.
    EXPECT_EQ(Calls(), "p7ktp");
    ASSERT_TRUE(std::filesystem::exists(script.folder.Path() + "/show/scenarios/rec"));

    // PlayScenario fires the bound start event ('<') at once, before any frame.
    Run("PlayScenario('rec') playing = IsScenarioPlaying()");
    EXPECT_TRUE(script.Boolean("playing"));
    EXPECT_EQ(Calls(), "<");
    // The actions were recorded at 0, 1 and 2 seconds. They replay at 0.125 (p7), 1.125 (k) and
    // 2.625 (p, then '>' since the end has been reached). Tick is not replayed.
    Step(0.125);
    EXPECT_EQ(Calls(), "p7");
    Step(1.0);
    EXPECT_EQ(Calls(), "k");
    Step(1.5);
    EXPECT_EQ(Calls(), "p>");
    EXPECT_FALSE(Manager().Scenario.GetCurrent());

    Run("PlayScenario('rec')");
    // One frame plays 'p7'. StopScenario then drops the rest, and the later 3 seconds replay
    // nothing.
    Step(0.125);
    Run("StopScenario()");
    Step(3.0);
    EXPECT_EQ(Calls(), "<p7") << "no stop event after StopScenario";
}

// A replayed action stops its own scenario and plays it again from inside the replay step.
TEST_F(TimerFunctions, AReplayedActionMayStopAndReplaceItsScenario)
{
    // Recorded while the slide's script is in force with a harmless Restart.
    FireSlideEvent(script.L, "S", "Key", -1, -1);
    // The recording names Restart, but the no-op keeps it from stopping anything while recording.
    Run("RealRestart = Restart function Restart() end StartRecordScenario('rec')");
    FireSlideEvent(script.L, "S", "Restart", 1, -1);
    Run("StopRecordScenario() Restart = RealRestart calls = '' PlayScenario('rec')");
    // Each 0.125-second frame replays Restart, which stops and restarts 'rec'. So each of the
    // three frames adds one 'r' and the scenario is left playing.
    Step(0.375);
    EXPECT_EQ(Calls(), "rrr");
    EXPECT_TRUE(Manager().IsScenarioPlaying());
    // Stopped so the test ends with no scenario running.
    Run("StopScenario()");
}

TEST_F(TimerFunctions, ScenarioNamesThatLeaveTheirFolderWriteNothing)
{
    // The names are: a parent step, a backslash parent step (the Lua text holds one backslash), an
    // absolute path, an empty name and '..' alone.
    for (const char* name : {"../x", "..\\\\x", "/tmp/x", "", ".."}) {
        Run(std::string("StartRecordScenario('") + name + "')");
        FireSlideEvent(script.L, "S", "Press", 1, -1);
        Run("StopRecordScenario()");
    }
    EXPECT_FALSE(std::filesystem::exists(script.folder.Path() + "/show/x"));
    EXPECT_FALSE(std::filesystem::exists(script.folder.Path() + "/x"));
    // Not even the scenarios folder is created for a refused name.
    EXPECT_FALSE(std::filesystem::exists(script.folder.Path() + "/show/scenarios"));
}

// A package unpacked with a "scenarios" link that leads outside its folder, or with a link in
// place of the scenario file: the recording is refused with one error line, nothing is written and
// the link's target keeps its bytes. A plain recording is still written and plays back.
TEST_F(TimerFunctions, ScenarioFilesAreNeverWrittenThroughALinkOrOutsideThePresentation)
{
    namespace fs = std::filesystem;
    const TESTS::TEMP_FOLDER& folder = script.folder;
    // Both targets sit in the temporary folder beside show, so any write through a link would
    // change them.
    const std::string secret = folder.WriteFile("secret.txt", "secret");
    folder.WriteFile("outside/keep.txt", "outside");
    struct CASE {
        const char* link;
        const char* target;
        const char* reason;
    };
    const CASE cases[] = {
        {"show/scenarios", "../outside", "a folder on the way lies outside the presentation's folder"},
        {"show/scenarios/rec", "../../secret.txt", "the name is a symbolic link"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_directories(fs::path(folder / c.link).parent_path());
        // The target is relative, so it resolves from the link's own folder: show/../outside and
        // show/scenarios/../../secret.txt.
        ASSERT_EQ(symlink(c.target, (folder / c.link).c_str()), 0);
        TESTS::LOG_CAPTURE log;
        Run("StartRecordScenario('rec')");
        FireSlideEvent(script.L, "S", "Press", 1, 7);
        Run("StopRecordScenario()");
        // Exactly one ERROR line per case, naming the scenario path and the reason.
        EXPECT_EQ(log.Count("ERROR"), 1u) << log.Text();
        EXPECT_THAT(log.Text(), testing::HasSubstr("/show/scenarios/rec: not written: " + std::string(c.reason)));
        EXPECT_FALSE(Manager().Scenario.GetCurrent());
        // The link itself stays in place; it is neither replaced nor followed.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / c.link)));
        EXPECT_EQ(TESTS::ReadFileText(secret), "secret");
        EXPECT_EQ(TESTS::ListEntries(folder / "outside"), std::vector<std::string>{"keep.txt"});
        fs::remove(folder / c.link);
        // Cleared so the next case starts from an empty show folder.
        fs::remove_all(folder / "show/scenarios");
    }
    // The live Press still ran in each refused case.
    EXPECT_EQ(Calls(), "p7p7");

    Run("StartRecordScenario('rec')");
    FireSlideEvent(script.L, "S", "Press", 1, 7);
    Run("StopRecordScenario() PlayScenario('rec')");
    Step(0.125);
    EXPECT_EQ(Calls(), "p7p7") << "recorded, then replayed";
    // The plain recording writes only the file 'rec'.
    EXPECT_EQ(TESTS::ListEntries(folder / "show/scenarios"), std::vector<std::string>{"rec"});
}

} // namespace
