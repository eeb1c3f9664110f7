// The player as a whole: the program run as its own process, and the start-up pieces that need a
// display (TESTS::DISPLAY_TEST).

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Orvanta/MainDlg.h"
#include "Orvanta/MessageLoop.h"
#include "Orvanta/Orvanta.h"
#include "Orvanta/Startup.h"
#include "Platform/Win32/EventTestHooks.h"
#include "Platform/Win32/WinUser.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/ChildProcess.h"
#include "support/ColorCompare.h"
#include "support/DisplayTest.h"
#include "support/FrameCounter.h"
#include "support/SectionRecorder.h"
#include "support/ShowPackage.h"
#include "support/TempFolder.h"
#include "support/VideoProbe.h"
#include "support/Waiting.h"

namespace {

using TESTS::FRAME_COUNTER;
using TESTS::RECORDING_SECTION;
using TESTS::SECTION_CALL;

// Runs the player with the arguments, the environment variables set (or emptied) as given; see
// TESTS::RunChild for `whileRunning` and the deadline.
TESTS::CHILD_RESULT RunPlayer(const std::vector<std::string>& args, const std::vector<std::string>& variables,
                              const TESTS::WHILE_RUNNING& whileRunning = {})
{
    std::vector<std::string> command = {"/usr/bin/env"};
    command.insert(command.end(), variables.begin(), variables.end());
    command.push_back(ORVANTA_PROGRAM);
    command.insert(command.end(), args.begin(), args.end());
    return TESTS::RunChild(command, whileRunning);
}

// True once the file exists: the show wrote it.
bool WaitUntilExists(const std::string& path)
{
    return TESTS::WaitUntil([&path] { return std::filesystem::exists(path); }, TESTS::PROGRAM_DEADLINE,
                            TESTS::POLL_PAUSE);
}

// Whether the process is the player (not the program that starts it) and catches the signal.
bool CatchesSignal(pid_t pid, int signal)
{
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream name(process + "/comm");
    std::string command;
    std::getline(name, command);
    std::ifstream status(process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return command == "orvanta" && (caught & (1ull << (signal - 1)));
    }
    return false;
}

// True once the player catches the signal (SDL has installed its handler). Until the new process
// has become the player it still carries this test's handlers.
bool WaitUntilCaught(pid_t pid, int signal)
{
    return TESTS::WaitUntil([=] { return CatchesSignal(pid, signal); }, TESTS::HANG_DEADLINE, TESTS::POLL_PAUSE);
}

// A display number where no X server answers.
std::string UnansweredDisplay()
{
    for (int number = 230;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

// Without a display neither the show's window nor the start dialog can open; the message names
// the display that was tried. No Wayland display is probed where none can be, so libwayland says
// nothing about XDG_RUNTIME_DIR.
TEST(Program, WithoutADisplayAnInteractiveShowEndsWithStatusThree)
{
    const std::string display = UnansweredDisplay();
    struct CASE {
        std::vector<std::string> options;
        std::vector<std::string> environment;
        std::string message;
    };
    const std::vector<std::string> none = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=offscreen"};
    const CASE cases[] = {
        {{"-editor", "-w320", "-h200"}, none, "Cannot open the window: no display was found"},
        {{}, none, "Cannot open the start dialog: "},
        {{"-editor", "-w320", "-h200"},
         {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="},
         "Cannot open the window: the display \"" + display + "\" (DISPLAY) does not answer"},
    };
    for (const CASE& test : cases) {
        TESTS::SHOW_PACKAGE show;
        std::vector<std::string> args = test.options;
        args.push_back(show.Write());
        std::vector<std::string> environment = test.environment;
        environment.push_back("ORVANTA_NO_MESSAGEBOX=1");
        const TESTS::CHILD_RESULT run = RunPlayer(args, environment);
        SCOPED_TRACE(test.message);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.errors.find(test.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << run.errors;
    }
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=offscreen", "ORVANTA_NO_MESSAGEBOX=1"};

// A package exported without a display: the show runs until SIGTERM closes it, and the file then
// holds every frame at the fixed rate.
TEST(Program, VideoModeExportsTheShowWithoutADisplay)
{
    TESTS::SHOW_PACKAGE show;
    // An empty slide, activated 0.2 s into the show, saves an empty scenario: its file tells the
    // test that the first few frames after the hundred loading ones have been exported.
    show.InitScript = "function Initialize(s) if s == 0 then CreateSlideR('A', 0, 1000, 0) "
                      "elseif s == 99 then ActivateSlide('A', 0.2) end end";
    show.Files["scripts\\slides\\A.lua"] = TESTS::BytesOf(
        "function CreateSlide(n) end function Activate() StartRecordScenario('running') StopRecordScenario() end");
    const std::string package = show.Write("talk.qsx");
    const TESTS::CHILD_RESULT run = RunPlayer(
        {"-video", "-encwmv", "-cid2", "-vw320", "-vh240", "-fps25", "-bit400000", package}, HEADLESS, [&show](pid_t pid) {
            ASSERT_TRUE(WaitUntilCaught(pid, SIGTERM));
            EXPECT_TRUE(WaitUntilExists(show.Folder / "scenarios/running"));
            kill(pid, SIGTERM);
        });
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string file = show.Folder / "talk.wmv";
    std::map<std::string, std::string> stream = TESTS::ProbeVideoStream(file);
    EXPECT_EQ(stream["codec_name"], "h264");
    EXPECT_EQ(stream["width"], "320");
    EXPECT_EQ(stream["r_frame_rate"], "25/1");
    EXPECT_EQ(TESTS::ListEntries(show.Folder.Path()), (std::vector<std::string>{"scenarios", "scenarios/running", "talk.qsx", "talk.wmv"}))
        << "the video renamed into place, no temporary file left";
    const std::vector<double> times = TESTS::VideoFrameTimes(file);
    ASSERT_GE(times.size(), 5u) << "the frames up to the slide's activation";
    EXPECT_EQ(std::to_string(times.size()), stream["nb_read_frames"]);
    for (size_t frame = 0; frame < times.size(); ++frame)
        EXPECT_NEAR(times[frame], double(frame) * 0.04, 0.001) << frame;
    // The show's clear colour, black, in every frame.
    const std::vector<uint32_t> pixels = TESTS::DecodeVideoFrames(file);
    ASSERT_EQ(pixels.size(), times.size() * 320 * 240);
    EXPECT_TRUE(
        std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return TESTS::ColorNear(p & 0xFFFFFFu, 0, 8); }));
}

// A two-slide show that moves on and ends by itself on delayed activations, exported at 1280 x 720:
// the program ends with status 0, and the file holds the frames the show made. Fixed steps of
// 0.04 s begin after loading; the activations, 1.02 s apart, fall on the 26th and 52nd running
// frames, so 25 red frames, then 27 green ones, the last written in the frame that exits. The
// green slide, drawn first, lies under the red one and is never frozen: an activation comes after
// the slides' update, and a slide unfrozen there would draw only from the next frame.
TEST(Program, AShowThatEndsItselfIsExportedInFull)
{
    TESTS::SHOW_PACKAGE show;
    show.InitScript = "function Initialize(s) if s == 0 then CreateSlideR('B', 0, 1000, 0) "
                      "CreateSlideR('A', 0, 1000, 0) CreateSlideR('End', 0, 1000, 0) "
                      "elseif s == 99 then ActivateSlide('A') end end";
    show.Files["pics\\red.jpg"] = TESTS::SolidJpeg({16, 16, 0xFF0000});
    show.Files["pics\\green.jpg"] = TESTS::SolidJpeg({16, 16, 0x00FF00});
    const std::string picture = "CreateImage(n, 'picture', 'pics\\\\%s.jpg', '', 4000, 4000, 0, 0, 1, 1) "
                                "Link(n, 'picture', n) ";
    auto slide = [&](const char* colour, const std::string& rest) {
        char text[256];
        std::snprintf(text, sizeof(text), picture.c_str(), colour);
        return TESTS::BytesOf("function CreateSlide(n) " + std::string(text) + rest);
    };
    show.Files["scripts\\slides\\A.lua"] = slide("red", "end function Activate() ActivateSlide('B', 1.02) end");
    show.Files["scripts\\slides\\B.lua"] =
        slide("green", "end function Activate() FreezeSlide('A') ActivateSlide('End', 1.02) end");
    show.Files["scripts\\slides\\End.lua"] =
        TESTS::BytesOf("function CreateSlide(n) end function Activate() Exit() end");
    const std::string package = show.Write("talk.qsx");
    const TESTS::CHILD_RESULT run =
        RunPlayer({"-video", "-encwmv", "-cid2", "-vw1280", "-vh720", "-fps25", "-bit4000000", package}, HEADLESS);
    EXPECT_TRUE(run.exited) << run.errors;
    ASSERT_EQ(run.status, 0) << run.errors;

    const std::string file = show.Folder / "talk.wmv";
    std::map<std::string, std::string> stream = TESTS::ProbeShowVideo(file);
    constexpr size_t RED_FRAMES = 25, FRAMES = 52;
    ASSERT_EQ(stream["nb_read_frames"], std::to_string(FRAMES));
    const std::vector<double> times = TESTS::VideoFrameTimes(file);
    ASSERT_EQ(times.size(), FRAMES);
    for (size_t frame = 0; frame < FRAMES; ++frame)
        EXPECT_NEAR(times[frame], double(frame) * 0.04, 0.001) << frame;
    // Each frame as 80 x 45 block means, every block the slide's colour.
    constexpr size_t BLOCKS = 80 * 45;
    const std::vector<uint32_t> blocks = TESTS::DecodeVideoFrames(file, 80, 45);
    ASSERT_EQ(blocks.size(), FRAMES * BLOCKS);
    for (size_t frame = 0; frame < FRAMES; ++frame) {
        const uint32_t colour = frame < RED_FRAMES ? 0xFF0000u : 0x00FF00u;
        const size_t wrong =
            size_t(std::count_if(blocks.begin() + frame * BLOCKS, blocks.begin() + (frame + 1) * BLOCKS,
                                 [&](uint32_t p) { return !TESTS::ColorNear(p & 0xFFFFFFu, colour, 8); }));
        EXPECT_EQ(wrong, 0u) << "frame " << frame;
    }
}

// The demo's whole export takes the player most of a minute on one idle processor.
constexpr std::chrono::minutes DEMO_EXPORT_DEADLINE{30};

// A build folder for the play script (the script behind `make play`): the player and the demo
// package where it looks for them, so that its video is written here, not into the real build.
struct PLAY_FOLDER {
    PLAY_FOLDER()
    {
        std::filesystem::create_directories(Folder / "Orvanta");
        std::filesystem::create_symlink(ORVANTA_PROGRAM, Folder / "Orvanta/orvanta");
        std::filesystem::copy_file(ORVANTA_DEMO_PACKAGE, Folder / "demo.qsx");
    }
    TESTS::TEMP_FOLDER Folder;
};

// Where no display answers (DISPLAY names one where no X server runs) the play script exports the
// demo instead, which walks through its slides and ends the program by itself; it says which
// display it tried.
TEST(Program, ThePlayScriptWithoutADisplayExportsTheDemoToItsEnd)
{
    PLAY_FOLDER build;
    const std::string display = UnansweredDisplay();
    // The script's own bound on the export is raised to the test's, which only a hang reaches.
    const std::chrono::seconds deadline = DEMO_EXPORT_DEADLINE;
    const TESTS::CHILD_RESULT run = TESTS::RunChild(
        {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR", "DISPLAY=" + display,
         "ORVANTA_NO_MESSAGEBOX=1", "ORVANTA_PLAY_SECONDS=" + std::to_string(deadline.count()), ORVANTA_PLAY_SCRIPT,
         build.Folder.Path()},
        {}, deadline + TESTS::HANG_DEADLINE);
    EXPECT_TRUE(run.exited) << run.errors;
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("play: the X display " + display + " (DISPLAY) does not answer; exporting the demo to"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("error"), std::string::npos) << run.errors;
    const std::string file = build.Folder / "demo.wmv";
    std::map<std::string, std::string> stream = TESTS::ProbeShowVideo(file);
    EXPECT_GE(std::stoi("0" + stream["nb_read_frames"]), 5 * 25) << "a few seconds for each slide";
}

// Settings that cannot make a video end the program with status 1 and their reason. The video
// switches come from the command line alone: a package's video-settings script that ends the
// program (Exit) does not hide them.
TEST(Program, AVideoThatCannotBeMadeEndsWithStatusOne)
{
    struct CASE {
        std::vector<std::string> args;
        const char* reason;
        const char* settings; // the package's video-settings script
    };
    const CASE cases[] = {
        {{"-fps0", "-vw32", "-vh32"}, "the frame rate (-fps) must be at least 1", ""},
        {{"-fps25", "-vw0", "-vh32"}, "the video size (-vw, -vh) must be at least 1 x 1", ""},
        {{"-fps0", "-vw32", "-vh32"}, "the frame rate (-fps) must be at least 1", "Exit()"},
        {{"-fps25", "-vw32", "-vh0"}, "the video size (-vw, -vh) must be at least 1 x 1", "Exit()"},
        {{"-fps25", "-vw31", "-vh16", "-cid2"}, "video: ", ""},
        {{"-fps25", "-vw32", "-vh32", "-voutpath/nonexistent/folder"}, "video: ", ""},
    };
    for (const CASE& test : cases) {
        TESTS::SHOW_PACKAGE show;
        show.VideoSettings = test.settings;
        std::vector<std::string> args = {"-video", "-encwmv", show.Write()};
        args.insert(args.end(), test.args.begin(), test.args.end());
        const TESTS::CHILD_RESULT run = RunPlayer(args, HEADLESS);
        SCOPED_TRACE(test.args[0] + " " + test.args[2] + " " + test.settings);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find(test.reason), std::string::npos) << run.errors;
    }
}

// An export whose show fails while loading (a script error, a fatal report inside a script
// function) ends the program before any frame: the earlier video of the same name is left as it
// was, and no file of the failed export remains.
TEST(Program, AnExportThatFailsWhileLoadingLeavesTheEarlierVideo)
{
    struct CASE {
        const char* what;
        const char* initScript;
        int status;
    };
    const CASE cases[] = {
        {"script error", "function Initialize(s) if s == 3 then error('broken show') end end", 1},
        // "scenarios" beside the package is a file: the recording cannot be saved.
        {"fatal report", "function Initialize(s) if s == 3 then StartRecordScenario('x') StopRecordScenario() end end",
         3},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.what);
        TESTS::SHOW_PACKAGE show;
        show.InitScript = test.initScript;
        const std::string package = show.Write("talk.qsx");
        show.Folder.WriteFile("talk.wmv", "an earlier video");
        show.Folder.WriteFile("scenarios", "in the way");
        const std::vector<std::string> before = TESTS::ListEntries(show.Folder.Path());
        const TESTS::CHILD_RESULT run =
            RunPlayer({"-video", "-encwmv", "-cid2", "-vw64", "-vh48", "-fps25", "-bit400000", package}, HEADLESS);
        EXPECT_TRUE(run.exited) << run.errors;
        EXPECT_EQ(run.status, test.status) << run.errors;
        EXPECT_EQ(TESTS::ReadFileText(show.Folder / "talk.wmv"), "an earlier video");
        EXPECT_EQ(TESTS::ListEntries(show.Folder.Path()), before);
    }
}

// Each failure ends the program with its status and says why on standard error: a package that
// cannot be opened, a script error in a call from the engine (the interpreter's message), and a
// fatal report whose message is too long for a message box.
TEST(Program, AFailureEndsWithItsStatusAndItsReasonOnStandardError)
{
    TESTS::TEMP_FOLDER folder;
    const std::string missing = folder / "nothing.qsx";
    const std::string text = folder.WriteFile("notes.qsx", "some notes, no package\n");
    const std::string demo = TESTS::ReadFileText(ORVANTA_DEMO_PACKAGE);
    ASSERT_GT(demo.size(), 1000u);
    const std::string half = folder.WriteFile("half.qsx", demo.substr(0, demo.size() / 2));
    const std::vector<std::string> video = {"-video", "-encwmv", "-cid2", "-vw64", "-vh48", "-fps25"};
    struct CASE {
        const char* name;
        std::string package;     // a path, or a start script for a show package
        std::string slideScript; // scripts\slides\A.lua of that show
        int status;
        std::vector<std::string> reasons;
    };
    const CASE cases[] = {
        {"missing package", missing, "", 1, {"Cannot open the presentation: " + missing + ": does not exist\n"}},
        {"text file", text, "", 1, {text + ": is not a package (no ZIP entry at its start)\n"}},
        {"first half of a package", half, "", 1, {half + ": is truncated: the file ends after "}},
        {"undefined global",
         "function Initialize(s) NoSuchFunction() end",
         "",
         1,
         {"Script error: [string \"function Initialize(s) NoSuchFunction() end\"]:1: "
          "attempt to call global 'NoSuchFunction' (a nil value)\n"}},
        {"one-word typo in a slide script",
         "function Initialize(s) if s == 0 then CreateSlideR('A', 0, 1000, 0) end end",
         "functon CreateSlide(n) end",
         1,
         {"'=' expected near 'CreateSlide'",
          "Script error: scripts\\slides\\A.lua: attempt to call global 'CreateSlide' (a nil value)\n"}},
        {"long fatal message",
         "function Initialize(s) StartRecordScenario(string.rep('L', 5000)) StopRecordScenario() end",
         "",
         3,
         {"Fatal error: Exception in DexoPlayerPro\n", std::string(5000, 'L')}},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        TESTS::SHOW_PACKAGE show;
        std::vector<std::string> args = video;
        if (test.package.rfind("function", 0) == 0) {
            show.InitScript = test.package;
            if (!test.slideScript.empty())
                show.Files["scripts\\slides\\A.lua"] = TESTS::BytesOf(test.slideScript);
            args.push_back(show.Write());
        } else {
            args.push_back(test.package);
        }
        const TESTS::CHILD_RESULT run = RunPlayer(args, HEADLESS);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, test.status) << run.errors;
        for (const std::string& reason : test.reasons)
            EXPECT_NE(run.errors.find(reason), std::string::npos) << reason << "\nin:\n" << run.errors;
    }
}

// A loading step queues a render request on a target, takes the target's name again and exits: the
// program ends in order, with status 0 and nothing left unloaded.
TEST(Program, AnExitWithARequestQueuedEndsInOrder)
{
    TESTS::SHOW_PACKAGE show;
    show.InitScript = "function Initialize(s) if s == 0 then CreateRenderTarget('rt', 16, 16) "
                      "RenderAllSlidesToRenderTarget('rt') CreateRenderTarget('rt', 16, 16) Exit() end end";
    std::vector<std::string> environment = HEADLESS;
    environment.push_back("ORVANTA_LOG=info");
    const TESTS::CHILD_RESULT run = RunPlayer({"-video", "-vw64", "-vh48", "-fps25", show.Write()}, environment);
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Not unloaded"), std::string::npos) << run.errors;
}

// --help prints every switch and exits; "-help" stays the height option, so it starts a show.
TEST(Program, HelpPrintsTheCommandLine)
{
    const TESTS::CHILD_RESULT help = TESTS::RunChild({ORVANTA_PROGRAM, "--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    for (const char* part : {"-editor", "-startdlg", "-scrwindow", "-scrfullscreen ", "-scrfullscreenwindow", "-wN",
                             "-hN", "-video", "-encwmv", "-cidN", "0 Windows Media Video 8", "2 H.264", "-vwN", "-vhN",
                             "-fpsN", "-bitN", "-voutpath", "-pixN", "-gopN", "-qtyN", "-vbr", "writes talk.wmv",
                             "ORVANTA_LOG=info"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    EXPECT_EQ(help.errors, "");

    TESTS::SHOW_PACKAGE show;
    const TESTS::CHILD_RESULT run = RunPlayer({"-editor", "-help", show.Write()},
                                     {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=offscreen", "ORVANTA_NO_MESSAGEBOX=1"});
    EXPECT_EQ(run.status, 3) << "no window without a display";
    EXPECT_EQ(run.errors.find("Usage"), std::string::npos);
}

// Video options that make no file, or not the one asked for, keep their behaviour and say so in
// one warning line; the show itself runs to its end.
TEST(Program, VideoOptionsThatMakeNoFileOrFallBackWarnOnce)
{
    struct CASE {
        std::vector<std::string> options;
        const char* warning;
        bool fileWritten;
    };
    const CASE cases[] = {
        {{}, "warning: -video without -encwmv writes no video file", false},
        {{"-encWMV"}, "warning: -encWMV is no known encoder", false},
        {{"-encwmv", "-cid7"}, "warning: -cid7 is no known codec id (0, 1 or 2); the video is written with codec 0",
         true},
        {{"-encwmv", "-cid2"}, nullptr, true},
    };
    for (const CASE& test : cases) {
        TESTS::SHOW_PACKAGE show;
        show.InitScript = "function Initialize(s) if s == 99 then Exit() end end";
        std::vector<std::string> args = {"-video", "-vw64", "-vh48", "-fps25"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        args.push_back(show.Write("talk.qsx"));
        const TESTS::CHILD_RESULT run = RunPlayer(args, HEADLESS);
        SCOPED_TRACE(testing::PrintToString(test.options));
        EXPECT_EQ(run.status, 0) << run.errors;
        const size_t warnings = Occurrences(run.errors, "warning: ");
        EXPECT_EQ(warnings, test.warning ? 1u : 0u) << run.errors;
        if (test.warning) {
            EXPECT_NE(run.errors.find(test.warning), std::string::npos) << run.errors;
        }
        EXPECT_EQ(std::filesystem::exists(show.Folder / "talk.wmv"), test.fileWritten);
    }
}

class ProgramWindow : public TESTS::DISPLAY_TEST {};

// SIGTERM asks the main window to close: Deinitialize, the quit message, and the orderly shutdown.
TEST_F(ProgramWindow, SigtermEndsTheShowInOrder)
{
    TESTS::SHOW_PACKAGE show;
    const TESTS::CHILD_RESULT run =
        RunPlayer({"-editor", "-w320", "-h200", show.Write()}, {"ORVANTA_NO_MESSAGEBOX=1"}, [](pid_t pid) {
            ASSERT_TRUE(WaitUntilCaught(pid, SIGTERM));
            kill(pid, SIGTERM);
        });
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
}

// With a display the play script opens the demo in its window, where it runs until closed.
TEST_F(ProgramWindow, ThePlayScriptOpensTheDemoInAWindow)
{
    PLAY_FOLDER build;
    const TESTS::CHILD_RESULT run = TESTS::RunChild(
        {"/usr/bin/env", "ORVANTA_NO_MESSAGEBOX=1", ORVANTA_PLAY_SCRIPT, build.Folder.Path()}, [](pid_t pid) {
            ASSERT_TRUE(WaitUntilCaught(pid, SIGTERM));
            // Loading and a few frames of the show: a player that could not open its window
            // would have ended with status 3 by now.
            std::this_thread::sleep_for(std::chrono::seconds(5));
            kill(pid, SIGTERM);
        });
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(build.Folder / "demo.wmv"));
}

TEST_F(ProgramWindow, EveryDisplayIsAMonitor)
{
    MONITOR_LIST monitors;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors)));
    ASSERT_EQ(monitors.size(), size_t(GetSystemMetrics(SM_CMONITORS)));
    ASSERT_FALSE(monitors.empty());
    const MONITORINFOEXA& primary = monitors[0];
    EXPECT_EQ(primary.cbSize, 72u);
    EXPECT_EQ(primary.dwFlags, DWORD(MONITORINFOF_PRIMARY));
    EXPECT_STREQ(primary.szDevice, "\\\\.\\DISPLAY1");
    EXPECT_EQ(primary.rcMonitor.right - primary.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
    // The virtual screen holds every monitor.
    for (const MONITORINFOEXA& monitor : monitors) {
        EXPECT_GE(GetSystemMetrics(SM_CXVIRTUALSCREEN), monitor.rcMonitor.right - monitor.rcMonitor.left);
        EXPECT_GE(GetSystemMetrics(SM_CYVIRTUALSCREEN), monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    }
}

TEST_F(ProgramWindow, AltF4ClosesTheWindowAndEndsTheLoop)
{
    RECORDING_SECTION main, behind;
    // Beside Xvfb's pointer, which rests in the middle of the screen.
    ASSERT_TRUE(main.Open(400, 300, nullptr, 0, 700, 0));
    ASSERT_TRUE(behind.Open(1, 1));
    TESTS::SettleWindows();
    main.Calls.clear();
    const HWND window = main.hWnd;
    // Posted while the window is destroyed, after WM_CLOSE has posted the quit message.
    main.OnMessage = [&](UINT message) {
        if (message == WM_DESTROY)
            PostMessageA(behind.hWnd, WM_USER + 7, 0, 0);
    };
    ASSERT_TRUE(Win32::Test::PushKey(window, "F4", true, true));
    FRAME_COUNTER application;
    RunMessageLoop(application);
    std::vector<SECTION_CALL> calls = main.Calls;
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const SECTION_CALL& c) { return c.name == "Focus"; }),
                calls.end());
    EXPECT_EQ(calls, (std::vector<SECTION_CALL>{{"KeyDown", 0, 0, 0x73}, {"Deinitialize"}}));
    EXPECT_TRUE(main.Received(WM_SYSKEYDOWN));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(behind.Received(WM_USER + 7));
    EXPECT_EQ(application.frames, 0);
}

// The start dialog's Show: the page's window choice, the main window titled after the package,
// the dialog gone, frames drawn by the loop, and the close box's way out.
TEST_F(ProgramWindow, TheStartDialogStartsTheShowInItsWindow)
{
    TESTS::SHOW_PACKAGE show;
    const std::string package = show.Write();
    lua_State* script = CreateScriptState();
    {
        GAME::ORVANTA application;
        application.SlideManager.SetResponders(&application, &application);
        application.AttachScriptState(script);
        pStartDlg = new GAME::MAIN_DLG(application, application.Monitors);
        ASSERT_NE(pStartDlg->hWnd, nullptr);
        pStartDlg->MainPage.pResponder = &application;
        pStartDlg->MainPage.SetPresentation(show.Folder.Path() + "/", "show.qsx");
        GAME::VIDEO_PAGE_DLG& page = pStartDlg->VideoPage;
        page.bWindowed = true;
        page.bFullScreenWindow = page.bAspect43 = false;
        page.bAspectOther = true;
        page.nWidth = 320;
        page.nHeight = 200;
        application.StartShow(2);
        EXPECT_EQ(pStartDlg, nullptr);
        ASSERT_NE(application.hWnd, nullptr);
        char title[256] = {};
        GetWindowTextA(application.hWnd, title, sizeof(title));
        EXPECT_STREQ(title, "show.qsx - Velmora Player");
        EXPECT_EQ(application.GetWindowWidth(), 320);
        EXPECT_EQ(application.GetWindowHeight(), 200);
        EXPECT_FLOAT_EQ(GAME::fCameraAspect, 1.6f);
        for (int frame = 0; frame < 3; ++frame)
            application.Frame();
        EXPECT_EQ(application.nLoadStep, 3);
        application.Exit();
        RunMessageLoop(application);
        EXPECT_EQ(application.pRender, nullptr) << "de-initialised when the window closed";
        application.AttachScriptState(nullptr);
    }
    DestroyScriptState(script);
}

} // namespace
