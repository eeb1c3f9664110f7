// The presentation application headless: no window, the device on its off-screen back buffer,
// frames driven by calling FrameHook (so the back buffer can be read before it is presented).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

#include "Core/Timer.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/Orvanta.h"
#include "Orvanta/VideoExport/MmfVideoCreator.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/WinUser.h"
#include "Render/RenderBuffers.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/ColorCompare.h"
#include "support/FakeTimerClock.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/ShowPackage.h"
#include "support/TempFolder.h"
#include "support/VideoProbe.h"

namespace {

using testing::HasSubstr;

// The application with its window's close request recorded instead of posted, and the steps of
// its frames kept.
class TEST_ORVANTA : public GAME::ORVANTA {
public:
    void Close() override { ++closes; }
    void FrameHook(double step, double time) override
    {
        steps.push_back(step);
        ORVANTA::FrameHook(step, time);
    }
    int closes = 0;
    std::vector<double> steps;
};

// A video exporter that keeps what it is given.
class RECORDING_CREATOR : public VIDEOCREATOR {
public:
    RECORDING_CREATOR(size_t frameBytes, bool beginSucceeds) : bytes(frameBytes), succeeds(beginSucceeds) {}
    bool Begin() override
    {
        ++begins;
        if (!succeeds)
            ReportFailure("begin", "refused by the test");
        return succeeds;
    }
    bool WriteFrame(const void* pixels) override
    {
        const uint8_t* data = static_cast<const uint8_t*>(pixels);
        frames.emplace_back(data, data + bytes);
        return true;
    }
    bool Finalize() override
    {
        ++finalizes;
        return true;
    }

    size_t bytes;
    bool succeeds;
    int begins = 0;
    int finalizes = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// Side of the square blocks whose mean colours stand for a frame when a video is compared with
// what was written into it (whole frames of a long video would not fit in memory).
constexpr int BLOCK = 16;

// The means of a frame's BLOCK x BLOCK blocks (X8R8G8B8, rows top first), block rows top first.
std::vector<uint32_t> BlockMeans(const uint8_t* pixels, int width, int height)
{
    std::vector<uint32_t> means;
    for (int by = 0; by < height / BLOCK; ++by)
        for (int bx = 0; bx < width / BLOCK; ++bx) {
            uint32_t sums[3] = {};
            for (int y = by * BLOCK; y < (by + 1) * BLOCK; ++y)
                for (int x = bx * BLOCK; x < (bx + 1) * BLOCK; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += pixels[(size_t(y) * width + x) * 4 + channel];
            uint32_t mean = 0;
            for (int channel = 0; channel < 3; ++channel)
                mean |= ((sums[channel] + BLOCK * BLOCK / 2) / (BLOCK * BLOCK)) << (8 * channel);
            means.push_back(mean);
        }
    return means;
}

// Hands every frame on to a real exporter and keeps its block means.
class RECORDING_EXPORTER : public VIDEOCREATOR {
public:
    RECORDING_EXPORTER(VIDEOCREATOR* exporter, int frameWidth, int frameHeight)
        : pExporter(exporter), width(frameWidth), height(frameHeight)
    {
    }
    bool Begin() override { return pExporter->Begin(); }
    bool WriteFrame(const void* pixels) override
    {
        Frames.push_back(BlockMeans(static_cast<const uint8_t*>(pixels), width, height));
        return pExporter->WriteFrame(pixels);
    }
    bool Finalize() override { return pExporter->Finalize(); }

    REF_PTR<VIDEOCREATOR> pExporter;
    int width, height;
    std::vector<std::vector<uint32_t>> Frames;
};

// The largest difference of one channel between two colours.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int distance = 0;
    for (int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return distance;
}

class OrvantaTest : public testing::Test {
protected:
    void SetUp() override
    {
        CmdLineSettings = CMDLINE_SETTINGS();
        script = CreateScriptState();
    }
    void TearDown() override
    {
        if (app) {
            if (app->pRender && app->pRender->State == RENDER::RENDER_STATE_RUNNING)
                app->Deinitialize();
            app->AttachScriptState(nullptr);
        }
        app.reset();
        DestroyScriptState(script);
        CmdLineSettings = CMDLINE_SETTINGS();
        GAME::SetVideoMakerMode(false);
    }

    // The application on the package, opened and started headless at the settings' size.
    void Start(const std::string& package)
    {
        app = std::make_unique<TEST_ORVANTA>();
        app->SlideManager.SetResponders(app.get(), app.get());
        app->AttachScriptState(script);
        app->OnOpen(package);
        app->Initialize();
    }
    // Video mode at 25 frames a second, as "-video" with the size sets it.
    static void VideoMode(int32_t width, int32_t height)
    {
        CmdLineSettings.bVideo = true;
        CmdLineSettings.nVideoWidth = width;
        CmdLineSettings.nVideoHeight = height;
        CmdLineSettings.nVideoFps = 25;
        GAME::SetVideoMakerMode(true);
    }
    void Frames(int count, double step = 0.02)
    {
        for (int i = 0; i < count; ++i)
            app->FrameHook(step, app->dAnimationTime += step);
    }
    // Whole frames through the application's clock, on a millisecond clock the test moves by
    // `milliseconds` before each frame.
    void ClockedFrames(int count, uint32_t milliseconds)
    {
        for (int i = 0; i < count; ++i) {
            clock.milliseconds += milliseconds;
            app->Frame();
        }
    }
    // Makes the clock the application's frame timer; after Start.
    void UseTestClock()
    {
        timer.Init(false);
        app->SetFrameTimer(&timer);
        app->ResetClock();
    }
    std::vector<uint32_t> Screen()
    {
        std::vector<uint32_t> pixels(size_t(app->GetWindowWidth()) * app->GetWindowHeight());
        app->pRender->ReadScreen(pixels, 0, 0);
        return pixels;
    }
    // The steps the start script's Initialize logged since the last call.
    std::string Steps()
    {
        std::string steps;
        const std::string text = log->Text();
        log.reset();
        log = std::make_unique<TESTS::LOG_CAPTURE>();
        const std::string mark = "SCRIPT MESSAGE: step ";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            steps += text.substr(at + mark.size(), text.find('\n', at) - at - mark.size()) + ",";
        return steps;
    }

    // Made by the tests that read the log (it holds standard output, test failures included).
    std::unique_ptr<TESTS::LOG_CAPTURE> log;
    lua_State* script = nullptr;
    std::unique_ptr<TEST_ORVANTA> app;
    TESTS::FAKE_TIMER_CLOCK clock;
    CORE::FRAME_TIMER timer{clock};
};

std::string StepList(int from, int to)
{
    std::string steps;
    for (int step = from; step < to; ++step)
        steps += std::to_string(step) + ",";
    return steps;
}

TEST_F(OrvantaTest, OpeningRunsTheVideoSettingsScriptAndTheEditorSwitchReplacesItsChoices)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "PrintMessage('settings') SetScreenSize(96, 64) SetFullScreenMode(true) RunDialogShow(false)";
    const std::string path = show.Write();
    log = std::make_unique<TESTS::LOG_CAPTURE>();
    TEST_ORVANTA application;
    application.AttachScriptState(script);
    application.OnOpen(path);
    EXPECT_EQ(application.VideoSettings.nWidth, 96);
    EXPECT_EQ(application.VideoSettings.nHeight, 64);
    EXPECT_TRUE(application.VideoSettings.bFullScreen);
    EXPECT_FALSE(application.VideoSettings.bShowStartDialog);
    // The script was the last one run: a second opening does not run it again.
    application.OnOpen(path);
    const std::string text = log->Text();
    EXPECT_EQ(text.find("SCRIPT MESSAGE: settings"), text.rfind("SCRIPT MESSAGE: settings"));

    CmdLineSettings.bEditor = true;
    CmdLineSettings.nWidth = 320;
    CmdLineSettings.nHeight = 200;
    application.OnOpen(path);
    EXPECT_EQ(application.VideoSettings.nWidth, 320);
    EXPECT_EQ(application.VideoSettings.nWindowHeight, 200);
    EXPECT_FALSE(application.VideoSettings.bFullScreen);
    EXPECT_FALSE(application.VideoSettings.bShowStartDialog) << "-startdlg not given";
    application.AttachScriptState(nullptr);
}

// A window the device cannot make would end the player as it opens: without the start dialog the
// screen's own size is taken instead, with an error line, and the show starts; a size it can make
// is kept as the script set it.
TEST_F(OrvantaTest, AWindowSizeTheDeviceCannotMakeGivesWayToTheScreensSize)
{
    struct CASE {
        const char* request;
        bool kept;
    };
    const CASE cases[] = {
        {"SetScreenSize(64, 48)", true},
        {"SetScreenSize(100000, 100000)", false},
        {"SetScreenSize(1e9, -5)", false},
        {"SetScreenSize(0, 0)", false},
    };
    // Starting a show sets the camera's aspect for the whole program: the later tests' is kept.
    const float aspect = GAME::fCameraAspect;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.request);
        TESTS::SHOW_PACKAGE show;
        show.VideoSettings = std::string("RunDialogShow(false) SetFullScreenMode(false) ") + c.request;
        const std::string path = show.Write();
        TESTS::LOG_CAPTURE capture;
        app = std::make_unique<TEST_ORVANTA>();
        app->SlideManager.SetResponders(app.get(), app.get());
        app->AttachScriptState(script);
        app->OnOpen(path);
        ASSERT_TRUE(app->PrepareShow(2));
        const RENDER::VIDEO_SETTINGS& settings = app->VideoSettings;
        if (c.kept) {
            EXPECT_EQ(settings.nWidth, 64);
            EXPECT_EQ(settings.nHeight, 48);
        } else {
            EXPECT_EQ(capture.Count("cannot be made"), 1u);
            EXPECT_EQ(settings.nWidth, int32_t(app->CurrentDisplayMode.Width));
            EXPECT_EQ(settings.nHeight, int32_t(app->CurrentDisplayMode.Height));
        }
        app->Initialize();
        ASSERT_EQ(app->pRender->State, RENDER::RENDER_STATE_RUNNING);
        Frames(101);
        app->Deinitialize();
        app->AttachScriptState(nullptr);
        app.reset();
    }
    GAME::fCameraAspect = aspect;
}

// The video-settings script runs before the show starts the slide manager: the data it loads is
// read all the same (missing files too) and stays loaded for the show.
TEST_F(OrvantaTest, TheVideoSettingsScriptLoadsDataBeforeTheShowStarts)
{
    TESTS::SHOW_PACKAGE show;
    show.Files["data\\doc.xml"] = TESTS::BytesOf("<doc><v>seven</v></doc>");
    show.Files["data\\table.xml"] =
        TESTS::BytesOf("<t><table name=\"a\"><row><col>1</col><col>2</col></row></table></t>");
    show.Files["data\\tree.xml"] = TESTS::BytesOf("<t><tree name=\"a\"><node><data>r</data></node></tree></t>");
    show.VideoSettings =
        "LoadXML('data\\\\doc.xml') LoadTable('data\\\\table.xml', 'a') LoadTree('data\\\\tree.xml', 'a') "
        "ReloadTable('t', 'x.xml') ReloadTree('t', 'x.xml') LoadXML('x.xml') SetScreenSize(64, 48)";
    show.InitScript =
        "function Initialize(s) PrintMessage(GetXMLStringData('data\\\\doc.xml', 'doc/v') .. "
        "GetTableColumsCount('data\\\\table.xml', 'a') .. GetTreeNodeData('data\\\\tree.xml', 'a', '0')) end";
    log = std::make_unique<TESTS::LOG_CAPTURE>();
    Start(show.Write());
    Frames(1);
    EXPECT_THAT(log->Text(), HasSubstr("SCRIPT MESSAGE: seven2r"));
}

// Initialize(0) .. Initialize(99), one a frame; then the running phase with the manager's clear
// colour.
TEST_F(OrvantaTest, LoadingCallsInitializeAHundredTimesThenTheShowRuns)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(64, 48)";
    log = std::make_unique<TESTS::LOG_CAPTURE>();
    Start(show.Write());
    EXPECT_TRUE(app->SlideManager.bLoading);
    Frames(1);
    EXPECT_EQ(Steps(), "0,");
    Frames(98);
    EXPECT_EQ(Steps(), StepList(1, 99));
    EXPECT_TRUE(app->SlideManager.bLoading);
    Frames(1);
    EXPECT_EQ(Steps(), "99,");
    EXPECT_FALSE(app->SlideManager.bLoading);
    EXPECT_EQ(app->nLoadStep, 0);
    EXPECT_FALSE(app->bFixedFPS) << "fixed stepping is for video mode";

    app->SlideManager.BackColor = 0xFF204080u;
    Frames(1);
    EXPECT_EQ(Steps(), "") << "no loading call after the hundredth";
    EXPECT_EQ(Screen()[10] & 0xFFFFFFu, 0x204080u);
}

// Slides with a button and an image built by the package's scripts; a click at the button runs its
// press function, whose activation of the second slide unfreezes it and freezes the first.
// (Linking and press actions are set from here until their script functions exist.)
TEST_F(OrvantaTest, TheRunningShowDrawsTheScriptsSlidesAndAClickActivatesTheNextOne)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(64, 48)";
    show.InitScript = "function Initialize(s) if s == 0 then CreateSlideR('A', 0, 1000, 0) "
                      "CreateSlideR('B', 0, 1000, 0) end end";
    show.Files["pics\\red.jpg"] = TESTS::SolidJpeg({16, 16, 0xFF0000});
    show.Files["pics\\green.jpg"] = TESTS::SolidJpeg({16, 16, 0x00FF00});
    show.Files["scripts\\slides\\A.lua"] =
        TESTS::BytesOf("function CreateSlide(n) CreateButton(n, 'picture', 'pics\\\\red.jpg', '', 4000, 4000) end "
                       "function OnPress() SetAppStatus(5) ActivateSlide('B') end");
    show.Files["scripts\\slides\\B.lua"] = TESTS::BytesOf(
        "function CreateSlide(n) CreateImage(n, 'picture', 'pics\\\\green.jpg', '', 4000, 4000, 0, 0, 1, 1) "
        "FreezeSlide(n) end "
        "function Activate() UnfreezeSlide('B') FreezeSlide('A') end");
    Start(show.Write());
    Frames(100);
    ASSERT_FALSE(app->SlideManager.bLoading);
    // The camera stands at the origin looking along +y; the slides lie 1000 units ahead.
    const auto& items = app->SlideManager.Registries.Items();
    ASSERT_EQ(app->SlideManager.Slides.size(), 2u);
    for (const char* slide : {"A", "B"})
        items.at(std::string(slide) + slide)->Link(items.at(std::string(slide) + "picture").get());
    items.at("Apicture")->SetPressAction("A", "OnPress");
    Frames(1);
    EXPECT_TRUE(TESTS::ColorNear(Screen()[24 * 64 + 32] & 0xFFFFFFu, 0xFF0000u, 2));

    app->OnMouseLeftDown(0.0f, 0.0f);
    Frames(1);
    app->OnMouseLeftUp(0.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(app->SlideManager.AppStatus, 5);
    EXPECT_TRUE(items.at("AA")->bFrozen);
    EXPECT_FALSE(items.at("BB")->bFrozen);
    Frames(1);
    EXPECT_TRUE(TESTS::ColorNear(Screen()[24 * 64 + 32] & 0xFFFFFFu, 0x00FF00u, 2));
    app->SlideManager.DeleteSlideItem("A", "A");
    app->SlideManager.DeleteSlideItem("B", "B");
}

// A script's Exit while loading asks the window to close; the frame's loading goes on.
TEST_F(OrvantaTest, ExitWhileLoadingClosesTheWindowAfterTheScriptCall)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(64, 48)";
    show.InitScript = "function Initialize(s) if s == 1 then Exit() SetAppStatus(s) end end";
    Start(show.Write());
    Frames(1);
    EXPECT_EQ(app->closes, 0);
    Frames(1);
    EXPECT_EQ(app->closes, 1);
    EXPECT_EQ(app->SlideManager.AppStatus, 1) << "the script went on after Exit";
    EXPECT_EQ(app->nLoadStep, 2);
}

struct LOADING_CUT_CASE {
    const char* name;
    const char* call; // on the child c, right after d's name is taken
};

// What a loading step saw and left: the counts it took (SetAppStatus), the colour of the first
// frame after the loading, and the render targets alive then.
struct LOADED {
    int32_t counts;
    uint32_t color;
    size_t targets;
};

// The loading steps see what the show sees. Step 0 makes blue c under the slide, below a green
// square, and (for `heldByD`) under a dummy d that is never linked; step 1 takes d's name and calls
// the row's function on c at once. As c's next call, it acts as if d had never held it. Each later
// step makes a render target shown by a quad and takes both names again: what a step leaves
// unreached goes within the step, so no target piles up over the loading.
TEST_F(OrvantaTest, ALoadingStepActsOnWhatTheShowReachesAndLeavesNothingUnreached)
{
    const LOADING_CUT_CASE cases[] = {
        {"moved to the end", "MoveItemToEnd('S', 'c')"},
        {"re-linked", "ReLinking('S', 'c', 'box', 0)"},
        {"deleted", "DeleteSlideItem('S', 'c')"},
    };
    const auto load = [&](const LOADING_CUT_CASE& c, bool heldByD) {
        TESTS::SHOW_PACKAGE show;
        show.VideoSettings = "SetScreenSize(64, 48)";
        show.InitScript = std::string("function Initialize(s) if s == 0 then CreateSlideR('S', 0, 1000, 0) "
                                      "CreateSolid('S', 'c', 4000, 4000, 0, 0, 255) Link('S', 'c', 'S') "
                                      "CreateSolid('S', 'square', 4000, 4000, 0, 255, 0) Link('S', 'square', 'S') "
                                      "CreateDummy('S', 'box') Link('S', 'box', 'S') CreateDummy('S', 'd') "
                                      "SaveSlide('S') ") +
                          (heldByD ? "Link('S', 'c', 'd') " : "") + "elseif s == 1 then CreateDummy('S', 'd') " +
                          c.call +
                          " SetAppStatus(10 * GetChildrenCount('S', 'S') + GetChildrenCount('S', 'box')) else "
                          "CreateRenderTarget('rt', 256, 256) CreateQuad('S', 'q') SetQuadSourceFromRT('S', 'q', 'rt') "
                          "CreateDummy('S', 'q') CreateRenderTarget('rt', 256, 256) end end";
        show.Files["scripts\\slides\\S.lua"] = TESTS::BytesOf("function CreateSlide(n) end");
        Start(show.Write());
        const size_t targets = dynamic_cast<RENDER::D9RENDER&>(*app->pRender).RenderTargets.size();
        Frames(101);
        const LOADED loaded{app->SlideManager.AppStatus, Screen()[24 * 64 + 32] & 0xFFFFFFu,
                            dynamic_cast<RENDER::D9RENDER&>(*app->pRender).RenderTargets.size() - targets};
        app->Deinitialize();
        app->AttachScriptState(nullptr);
        app.reset();
        DestroyScriptState(script);
        script = CreateScriptState();
        return loaded;
    };
    for (const LOADING_CUT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const LOADED cut = load(c, true), control = load(c, false);
        EXPECT_EQ(cut.counts, control.counts);
        EXPECT_TRUE(TESTS::ColorNear(cut.color, control.color, 2)) << std::hex << cut.color << " " << control.color;
        EXPECT_EQ(cut.targets, 1u) << "the last step's target alone";
    }
    EXPECT_TRUE(TESTS::ColorNear(load(cases[0], true).color, 0x0000FFu, 2)) << "c lifted over the square";
}

struct EXIT_CASE {
    const char* name;
    const char* init; // scripts\init.lua
    bool click;       // the show's press action exits, after the frame has drawn
};

// A script exits with a render request queued on a target whose name it took again, from a loading
// step and from a press action (the pointer pass comes after the frame's drawing, so the request
// waits for a frame that never comes). The end lets go of the request while the renderer lives:
// the target goes with the rest, and nothing is left unloaded.
TEST_F(OrvantaTest, AnExitWithARequestQueuedOnAReplacedTargetEndsClean)
{
    const char* const queueAndExit = "CreateRenderTarget('rt', 16, 16) RenderAllSlidesToRenderTarget('rt') "
                                     "CreateRenderTarget('rt', 16, 16) Exit()";
    const EXIT_CASE cases[] = {
        {"from a loading step", "function Initialize(s) if s == 0 then CreateSlideR('S', 0, 1000, 0) Queue() end end",
         false},
        {"from the show",
         "function Initialize(s) if s == 0 then CreateSlideR('S', 0, 1000, 0) "
         "CreateButton('S', 'b', 'pics\\\\red.jpg', '', 4000, 4000) Link('S', 'b', 'S') "
         "SetPressAction('S', 'b', 'Queue') end end",
         true},
    };
    for (const EXIT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TESTS::SHOW_PACKAGE show;
        show.VideoSettings = "SetScreenSize(64, 48)";
        show.InitScript = c.init;
        show.Files["pics\\red.jpg"] = TESTS::SolidJpeg({16, 16, 0xFF0000});
        show.Files["scripts\\slides\\S.lua"] =
            TESTS::BytesOf("function CreateSlide(n) end function Queue() " + std::string(queueAndExit) + " end");
        Start(show.Write());
        Frames(c.click ? 101 : 1);
        if (c.click) {
            app->OnMouseLeftDown(0.0f, 0.0f);
            Frames(1);
            app->OnMouseLeftUp(0.0f, 0.0f);
            Frames(1);
        }
        ASSERT_EQ(app->closes, 1);
        ASSERT_EQ(app->SlideManager.RenderTargetRequests.size(), 1u);
        {
            TESTS::LOG_CAPTURE log;
            app->Deinitialize();
            EXPECT_EQ(log.Count("Not unloaded"), 0u) << log.Text();
        }
        EXPECT_TRUE(app->SlideManager.RenderTargetRequests.empty());
        app->AttachScriptState(nullptr);
        app.reset();
        DestroyScriptState(script);
        script = CreateScriptState();
    }
}

// The splash is drawn centred at its own pixel size; the load bar lies 92 pixels below the
// centre, as wide as its background, and grows by a hundredth of it per frame.
TEST_F(OrvantaTest, TheLoadingScreenShowsTheSplashCentredAndTheBarGrows)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(160, 120)";
    show.Splash = {40, 20, 0xFF0000};
    show.LoadBar = {8, 8, 0x00FF00};
    show.LoadBarBackground = {100, 10, 0x0000FF};
    Start(show.Write());
    Frames(51);
    const std::vector<uint32_t> screen = Screen();
    auto at = [&](int x, int y) { return screen[size_t(y) * 160 + x] & 0xFFFFFFu; };
    // The quads' edges lie half a pixel off the centre (the 1/W and 1/H terms), between pixel
    // centres, so each texel covers one pixel. Splash: columns 61 .. 100, rows 50 .. 69.
    EXPECT_TRUE(TESTS::ColorNear(at(61, 50), 0xFF0000u, 2));
    EXPECT_TRUE(TESTS::ColorNear(at(100, 69), 0xFF0000u, 2));
    EXPECT_EQ(at(60, 50), 0u);
    EXPECT_EQ(at(101, 69), 0u);
    EXPECT_EQ(at(61, 49), 0u);
    EXPECT_EQ(at(61, 70), 0u);
    // Background: columns 31 .. 130, rows 101 .. 110 (92 pixels below the centre); the bar
    // written for step 50 covers its left half.
    EXPECT_TRUE(TESTS::ColorNear(at(31, 105), 0x00FF00u, 2));
    EXPECT_TRUE(TESTS::ColorNear(at(80, 105), 0x00FF00u, 2));
    EXPECT_TRUE(TESTS::ColorNear(at(81, 105), 0x0000FFu, 2));
    EXPECT_TRUE(TESTS::ColorNear(at(130, 110), 0x0000FFu, 2));
    EXPECT_EQ(at(131, 105), 0u);
    EXPECT_EQ(at(31, 111), 0u);
}

// 1280 x 720 with a 400 x 20 background: the bar's rectangle, and its vertices per step.
TEST_F(OrvantaTest, TheLoadBarRectangleFollowsTheBackgroundImage)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(1280, 720)";
    show.LoadBarBackground = {400, 20, 0x808080};
    show.LoadBar = {4, 4, 0xFFFFFF};
    Start(show.Write());
    EXPECT_FLOAT_EQ(GAME::fLoadBarX, -0.31171876f);
    EXPECT_FLOAT_EQ(GAME::fLoadBarX + GAME::fLoadBarWidth, 0.31328124f);
    EXPECT_FLOAT_EQ(GAME::fLoadBarY, -0.15416667f);
    EXPECT_FLOAT_EQ(GAME::fLoadBarY + GAME::fLoadBarHeight, -0.09861112f);
    for (int step : {0, 1, 2}) {
        Frames(1);
        const float* vertices = static_cast<const float*>(app->pLoadBarQuad->LockRead(0, 4, 0));
        // Vertex 2 (top right) starts at float 12: its x is the bar's left edge plus its width.
        EXPECT_FLOAT_EQ(vertices[12], GAME::fLoadBarX + GAME::fLoadBarWidth * float(step) * 0.01f) << step;
        EXPECT_FLOAT_EQ(vertices[1], GAME::fLoadBarY + GAME::fLoadBarHeight);
        app->pLoadBarQuad->Unlock();
    }
}

TEST_F(OrvantaTest, WithoutTheBackgroundImageTheBarHasNoSize)
{
    TESTS::SHOW_PACKAGE show;
    show.VideoSettings = "SetScreenSize(64, 48)";
    show.LoadBar = {4, 4, 0xFFFFFF};
    Start(show.Write());
    EXPECT_EQ(GAME::fLoadBarWidth, 0.0f);
    EXPECT_EQ(GAME::fLoadBarHeight, 0.0f);
    Frames(100);
    EXPECT_EQ(app->pLoadBarQuad, nullptr) << "released with the loading screen";
    EXPECT_EQ(app->pSplashTexture.get(), nullptr);
}

// F9 asks for a screenshot (and is queued), Escape closes unless a script bound its key-up, F10
// always closes; in video mode no input reaches the slides and F9 does nothing.
TEST_F(OrvantaTest, ThePlayersOwnKeys)
{
    struct CASE {
        const char* name;
        bool video;
        bool escapeBound;
        uint32_t key;
        bool screenshot;
        int closes;
        size_t queued;
    };
    const CASE cases[] = {
        {"F9", false, false, 0x78, true, 0, 1},           {"F9 video", true, false, 0x78, false, 0, 0},
        {"Escape", false, false, 0x1B, false, 1, 1},      {"Escape bound", false, true, 0x1B, false, 0, 1},
        {"Escape video", true, false, 0x1B, false, 1, 0}, {"F10", false, false, 0x79, false, 1, 1},
        {"F10 video", true, false, 0x79, false, 1, 0},    {"A", false, false, 0x41, false, 0, 1},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        CmdLineSettings.bVideo = test.video;
        TEST_ORVANTA application;
        if (test.escapeBound)
            application.SlideManager.Input.BindKey(0x1B, "s", "OnEscape", false);
        application.OnKeyUp(test.key);
        application.OnMouseLeftDown(0.0f, 0.0f);
        EXPECT_EQ(application.pRender->bScreenshotRequested, test.screenshot);
        EXPECT_EQ(application.closes, test.closes);
        EXPECT_EQ(application.SlideManager.Input.KeyEvents.size(), test.queued);
        EXPECT_EQ(application.SlideManager.Input.PointerEvents.size(), test.queued);
    }
}

// Each pointer and key operation of the window hands its event to the slides' queues, and none
// does in video mode, where the show plays on its own.
TEST_F(OrvantaTest, WindowInputReachesTheSlidesExceptInVideoMode)
{
    struct CASE {
        const char* name;
        void (*send)(GAME::ORVANTA&);
        size_t pointer;
        size_t keys;
    };
    const CASE cases[] = {
        {"left down", [](GAME::ORVANTA& a) { a.OnMouseLeftDown(1, 2); }, 1, 0},
        {"left up", [](GAME::ORVANTA& a) { a.OnMouseLeftUp(1, 2); }, 1, 0},
        {"move", [](GAME::ORVANTA& a) { a.OnMouseMove(1, 2); }, 1, 0},
        {"right down", [](GAME::ORVANTA& a) { a.OnMouseRightDown(1, 2); }, 1, 0},
        {"right up", [](GAME::ORVANTA& a) { a.OnMouseRightUp(1, 2); }, 1, 0},
        {"middle down", [](GAME::ORVANTA& a) { a.OnMouseMiddleDown(1, 2); }, 1, 0},
        {"middle up", [](GAME::ORVANTA& a) { a.OnMouseMiddleUp(1, 2); }, 1, 0},
        {"leave", [](GAME::ORVANTA& a) { a.OnMouseLeave(); }, 1, 0},
        {"key down", [](GAME::ORVANTA& a) { a.OnKeyDown(0x41); }, 0, 1},
        {"key up", [](GAME::ORVANTA& a) { a.OnKeyUp(0x41); }, 0, 1},
        {"char", [](GAME::ORVANTA& a) { a.OnChar(0x61); }, 0, 1},
    };
    for (bool video : {false, true}) {
        CmdLineSettings.bVideo = video;
        for (const CASE& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (video ? " in video mode" : ""));
            TEST_ORVANTA application;
            test.send(application);
            EXPECT_EQ(application.SlideManager.Input.PointerEvents.size(), video ? 0u : test.pointer);
            EXPECT_EQ(application.SlideManager.Input.KeyEvents.size(), video ? 0u : test.keys);
            EXPECT_EQ(application.closes, 0);
        }
    }
}

// Video mode: every running frame is drawn into the video target, handed to the exporter as
// packed top-row-first pixels and shown in the window; the step is 1 / fps after loading.
TEST_F(OrvantaTest, VideoModeHandsEveryRunningFrameToTheExporter)
{
    VideoMode(32, 16);
    TESTS::SHOW_PACKAGE show;
    app = std::make_unique<TEST_ORVANTA>();
    auto* creator = new RECORDING_CREATOR(32 * 16 * 4, true);
    app->SetVideoCreator(creator);
    app->AttachScriptState(script);
    app->OnOpen(show.Write());
    EXPECT_EQ(app->VideoSettings.nWidth, 32) << "the video size is the mode size";
    app->Initialize();
    EXPECT_EQ(creator->begins, 1);
    Frames(100);
    EXPECT_TRUE(creator->frames.empty()) << "loading frames are not exported";
    EXPECT_TRUE(app->bFixedFPS);
    EXPECT_EQ(app->dFixedFrameTime, double(1.0f / 25.0f));

    const uint32_t colours[] = {0xFF102030u, 0xFFC08040u};
    for (uint32_t colour : colours) {
        app->SlideManager.BackColor = colour;
        Frames(1);
    }
    ASSERT_EQ(creator->frames.size(), 2u);
    for (size_t frame = 0; frame < 2; ++frame) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(creator->frames[frame].data());
        for (size_t i : {size_t(0), size_t(32 * 16 - 1)})
            EXPECT_EQ(pixels[i] & 0xFFFFFFu, colours[frame] & 0xFFFFFFu) << frame;
    }
    // The window shows the target.
    EXPECT_TRUE(TESTS::ColorNear(Screen()[0] & 0xFFFFFFu, 0xC08040u, 1));
    app->Deinitialize();
    EXPECT_EQ(creator->finalizes, 1);
    EXPECT_EQ(app->closes, 0);
}

// The loading frames step by the real clock in interactive play, as the show's frames do, and by
// one video frame each in a video, from the first one on, however long the machine takes for them.
// A script's requests for fixed stepping (made by the video-settings script and at every loading
// step) set the step in play; in a video they change nothing and say so.
TEST_F(OrvantaTest, LoadingStepsByTheRealClockInPlayAndByOneVideoFrameInAVideo)
{
    struct ROW {
        bool video;
        uint32_t milliseconds; // between two frames
        std::string request;
        float step; // of every loading frame
        bool fixed; // fixed stepping on after loading
    };
    const std::string fast = "SetFixedFPSEnable(true) SetFixedFPSLimit(1000)";
    const ROW rows[] = {{false, 70, "", 0.07f, false},
                        {false, 4, "", 0.004f, false},
                        {true, 70, "", 1.0f / 25.0f, true},
                        {true, 4, "", 1.0f / 25.0f, true},
                        {false, 70, fast, 0.001f, true},
                        {true, 70, fast, 1.0f / 25.0f, true},
                        {true, 70, "SetFixedFPSEnable(false)", 1.0f / 25.0f, true}};
    TESTS::SHOW_PACKAGE show;
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.video ? "video, " : "play, ") + std::to_string(row.milliseconds) + " ms " +
                     row.request);
        show.VideoSettings = "SetScreenSize(32, 16) " + row.request;
        show.InitScript = "function Initialize(s) " + row.request + " end";
        const std::string package = show.Write();
        CmdLineSettings = CMDLINE_SETTINGS();
        GAME::SetVideoMakerMode(false);
        if (row.video)
            VideoMode(32, 16);
        auto capture = std::make_unique<TESTS::LOG_CAPTURE>();
        Start(package);
        UseTestClock();
        ClockedFrames(GAME::ORVANTA::LOAD_STEPS, row.milliseconds);
        const size_t refusals = capture->Count(" ignored: an export steps by one video frame\n");
        capture.reset();
        EXPECT_EQ(refusals > 0, row.video && !row.request.empty());
        ASSERT_FALSE(app->SlideManager.bLoading);
        ASSERT_EQ(app->steps.size(), size_t(GAME::ORVANTA::LOAD_STEPS));
        for (size_t frame = 0; frame < app->steps.size(); ++frame)
            ASSERT_FLOAT_EQ(float(app->steps[frame]), row.step) << "loading frame " << frame;
        if (row.video) {
            // Summed in double, as the clock sums its steps.
            EXPECT_EQ(app->dAnimationTime, 100.0 * double(1.0f / 25.0f));
        }
        EXPECT_EQ(app->bFixedFPS, row.fixed);
        app->Deinitialize();
        app->AttachScriptState(nullptr);
        app.reset();
    }
}

// A show of two solids that move, spin, jump and change colour: its tasks, spins, delayed slide
// activations and timers start while it loads and after it. It ends itself about two and a half
// seconds after loading. Every half second from its first slide on, a timer runs `request`.
std::string WriteMovingShow(TESTS::SHOW_PACKAGE& show, const std::string& request = "",
                            const std::string& fileName = "show.qsx")
{
    show.InitScript = R"(
function Initialize(s)
    if s == 0 then
        SetBackColor(20, 30, 60)
        CreateSlideR('A', 0, 1000, 0)
        CreateSlideR('End', 0, 1000, 0)
    elseif s == 10 then
        Move('A', 'bar', 120, 0, 40, 3.0)
        RotateLoopYStart('A', 'bar', 2.0)
        StartTimer('A', 'Jump', 0.3)
    elseif s == 60 then
        ActivateSlide('B', 4.3)
    elseif s == 99 then
        ActivateSlide('A', 0.2)
    end
end)";
    show.Files["scripts\\slides\\A.lua"] = TESTS::BytesOf(R"(
function CreateSlide(n)
    CreateSolid(n, 'bar', 220, 50, 255, 200, 0)
    Link(n, 'bar', n)
    SetPosition(n, 'bar', -120, 0, 40)
    CreateSolid(n, 'dot', 60, 60, 0, 220, 90)
    Link(n, 'dot', n)
    SetPosition(n, 'dot', -150, 0, -120)
    CreateSolid(n, 'box', 70, 70, 230, 60, 60)
    Link(n, 'box', n)
    SetPosition(n, 'box', 150, 0, -100)
end
function Jump()
    jumps = (jumps or 0) + 1
    SetPosition('A', 'dot', -150 + (jumps % 5) * 60, 0, -120)
end
function Activate()
    Move('A', 'box', 150, 0, 120, 1.5, 0.4)
    RotateLoopYStart('A', 'box', 1.3)
    StartTimer('A', 'Flash', 0.45)
    StartTimer('A', 'Request', 0.5)
    ActivateSlide('B', 1.1)
end
function Flash()
    flashes = (flashes or 0) + 1
    SetTransparency('A', 'box', (flashes % 2) * 0.6 + 0.4, 0.2)
end
function Request()
    )" + request + R"(
end)");
    show.Files["scripts\\slides\\B.lua"] = TESTS::BytesOf(R"(
function CreateSlide(n) end
function Activate()
    Scale('A', 'dot', 1.8, 1.8, 1.8, 0.9, 0.2)
    ActivateSlide('End', 1.2)
end)");
    show.Files["scripts\\slides\\End.lua"] =
        TESTS::BytesOf("function CreateSlide(n) end function Activate() Exit() end");
    return show.Write(fileName);
}

// The same show exported several times is the same video, frame for frame and byte for byte:
// once loading a hundred times faster than the other and drawing its later frames at other
// speeds, and once more for each script request for another step, which an export ignores (at
// 1000 frames a second the show would crawl to some 1,150 frames; at a million, or on the real
// clock, it would never end or end early). The show's clock counts video frames from the first
// loading frame on, and the encoder turns equal frames into equal files.
TEST_F(OrvantaTest, AnExportIsTheSameVideoHoweverFastTheMachineLoadsAndDrawsTheShow)
{
    constexpr int W = 96, H = 64;
    struct EXPORT {
        uint32_t loading, running; // milliseconds between frames
        std::string request;       // run by the show's timer
    };
    const EXPORT exports[] = {{1, 90, ""},
                              {100, 3, ""},
                              {1, 90, "SetFixedFPSLimit(1000)"},
                              {1, 90, "SetFixedFPSLimit(1e6)"},
                              {1, 90, "SetFixedFPSEnable(false)"}};
    TESTS::SHOW_PACKAGE show;
    for (int32_t codec : {0, 2}) {
        SCOPED_TRACE(codec == 0 ? "Windows Media Video 8" : "H.264");
        TESTS::TEMP_FOLDER folder;
        std::vector<std::string> files;
        for (const EXPORT& run : exports) {
            SCOPED_TRACE(std::to_string(run.loading) + " / " + std::to_string(run.running) + " ms " + run.request);
            const std::string package =
                WriteMovingShow(show, run.request, "show" + std::to_string(files.size()) + ".qsx");
            files.push_back(folder / ("show" + std::to_string(files.size()) + ".wmv"));
            // A fresh script state: nothing the first export's scripts left behind.
            DestroyScriptState(script);
            script = CreateScriptState();
            VideoMode(W, H);
            auto log = std::make_unique<TESTS::LOG_CAPTURE>();
            app = std::make_unique<TEST_ORVANTA>();
            app->SlideManager.SetResponders(app.get(), app.get());
            app->SetVideoCreator(
                new MMFVIDEOCREATOR(files.back().substr(0, files.back().size() - 4), codec, W, H, 25, 1000000));
            app->AttachScriptState(script);
            app->OnOpen(package);
            app->Initialize();
            UseTestClock();
            ClockedFrames(GAME::ORVANTA::LOAD_STEPS, run.loading);
            for (int frame = 0; frame < 25 * 10 && app->closes == 0; ++frame)
                ClockedFrames(1, run.running);
            // The control for the requests: the timer did ask, in vain.
            EXPECT_EQ(log->Count(" ignored: an export steps by one video frame\n") > 0, !run.request.empty());
            log.reset();
            ASSERT_EQ(app->closes, 1) << "the show did not end itself";
            app->Deinitialize();
            ASSERT_EQ(app->GetVideoFailure(), "");
            app->AttachScriptState(nullptr);
            app.reset();
        }
        const std::vector<uint32_t> first = TESTS::DecodeVideoFrames(files[0]);
        const size_t frameSize = size_t(W) * H;
        for (size_t other = 1; other < files.size(); ++other) {
            SCOPED_TRACE("export " + std::to_string(other) + " " + exports[other].request);
            const std::vector<uint32_t> second = TESTS::DecodeVideoFrames(files[other]);
            ASSERT_EQ(first.size(), second.size())
                << "frames: " << first.size() / frameSize << ", " << second.size() / frameSize;
            const auto differ = std::mismatch(first.begin(), first.end(), second.begin());
            EXPECT_TRUE(differ.first == first.end())
                << "frame " << (differ.first - first.begin()) / frameSize << " differs first";
            EXPECT_TRUE(TESTS::ReadFileText(files[0]) == TESTS::ReadFileText(files[other])) << "the files differ";
        }
        // The control: the show moves all along, so a shift of its clock would show.
        std::set<std::vector<uint32_t>> pictures;
        for (size_t at = 0; at < first.size(); at += frameSize)
            pictures.insert(std::vector<uint32_t>(first.begin() + at, first.begin() + at + frameSize));
        EXPECT_GE(pictures.size(), first.size() / frameSize * 3 / 4);
    }
}

TEST_F(OrvantaTest, AVideoThatCannotBeginClosesTheShow)
{
    CmdLineSettings.bVideo = true;
    CmdLineSettings.nVideoWidth = 32;
    CmdLineSettings.nVideoHeight = 16;
    CmdLineSettings.nVideoFps = 25;
    TESTS::SHOW_PACKAGE show;
    app = std::make_unique<TEST_ORVANTA>();
    app->SetVideoCreator(new RECORDING_CREATOR(32 * 16 * 4, false));
    app->AttachScriptState(script);
    app->OnOpen(show.Write());
    app->Initialize();
    EXPECT_EQ(app->closes, 1);
    EXPECT_EQ(app->GetVideoFailure(), "video: begin: refused by the test");
}

// The real exporter, handed no pixels for one frame: a frame it cannot write.
class FAILING_FRAME_CREATOR : public MMFVIDEOCREATOR {
public:
    FAILING_FRAME_CREATOR(const std::string& baseName, int32_t failingFrame)
        : MMFVIDEOCREATOR(baseName, 0, 32, 16, 25, 0), failing(failingFrame)
    {
    }
    bool WriteFrame(const void* pixels) override
    {
        return MMFVIDEOCREATOR::WriteFrame(GetFrameIndex() == failing ? nullptr : pixels);
    }
    int32_t failing;
};

// A frame that cannot be written closes the show, and the export is discarded: the earlier video
// of the name stays as it was and the export leaves no file. The same export without the failure
// replaces the earlier video.
TEST_F(OrvantaTest, AFailedVideoIsDiscardedAndAWholeOneReplacesTheEarlierVideo)
{
    VideoMode(32, 16);
    TESTS::SHOW_PACKAGE show;
    const std::string package = show.Write();
    for (int32_t failing : {3, -1}) {
        SCOPED_TRACE(failing);
        TESTS::TEMP_FOLDER folder;
        const std::string earlier = folder.WriteFile("show.wmv", "an earlier video");
        app = std::make_unique<TEST_ORVANTA>();
        app->SetVideoCreator(new FAILING_FRAME_CREATOR(folder / "show", failing));
        app->AttachScriptState(script);
        app->OnOpen(package);
        app->Initialize();
        Frames(GAME::ORVANTA::LOAD_STEPS + 6);
        app->Deinitialize();
        app->AttachScriptState(nullptr);
        EXPECT_EQ(TESTS::ListEntries(folder.Path()), (std::vector<std::string>{"show.wmv"}));
        if (failing >= 0) {
            EXPECT_EQ(app->closes, 1);
            EXPECT_EQ(app->GetVideoFailure(), "video: WriteFrame: no pixels for frame 3");
            EXPECT_TRUE(TESTS::ReadFileText(earlier) == "an earlier video") << "the earlier video replaced";
        } else {
            EXPECT_EQ(app->closes, 0);
            EXPECT_EQ(app->GetVideoFailure(), "");
            EXPECT_EQ(TESTS::VideoFrameTimes(earlier).size(), 6u);
        }
        app.reset();
    }
}

// Without a renderer the show cannot be drawn: starting it is a fatal report that says so, not a
// crash at the first picture.
TEST_F(OrvantaTest, AShowWhoseRendererCannotStartIsAFatalReport)
{
    D3D9::AdapterOverrides overrides;
    overrides.noRuntime = true;
    D3D9::ScopedAdapterOverrides noRuntime(overrides);
    TESTS::SHOW_PACKAGE show;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Start(show.Write()); }), "Cannot start the renderer: the show cannot be drawn");
}

// Pixels of the screen within a few steps of the colour, in the rows from y0 up to y1.
size_t PixelsNear(const std::vector<uint32_t>& screen, int width, int y0, int y1, uint32_t colour)
{
    return size_t(std::count_if(screen.begin() + size_t(y0) * width, screen.begin() + size_t(y1) * width,
                                [&](uint32_t p) { return TESTS::ColorNear(p & 0xFFFFFFu, colour, 12); }));
}

// The bundled demo through the real program, at the program's largest step: the title's text
// fades in, a click on the Next button runs its function and the camera travels to the stage,
// which waits there for the viewer; the arrow keys step back and forth through the slides.
TEST_F(OrvantaTest, TheDemoShowsItsTitleAndMovesOnlyWhenTheViewerAsks)
{
    log = std::make_unique<TESTS::LOG_CAPTURE>();
    Start(ORVANTA_DEMO_PACKAGE);
    ASSERT_EQ(app->GetWindowWidth(), 1280);
    ASSERT_EQ(app->GetWindowHeight(), 720);
    Frames(100, 0.1);
    ASSERT_FALSE(app->SlideManager.bLoading);
    ASSERT_EQ(app->SlideManager.Slides.size(), 4u);
    ASSERT_EQ(app->SlideManager.CameraLinkedSlides.size(), 1u) << "the Nav slide";
    Frames(30, 0.1);
    // The slides stand where one unit is one pixel: the title's letters, 150 high in the colour
    // of the text, fill rows 200 to 340; the stage's caption rows 80 to 140.
    constexpr uint32_t TEXT_COLOUR = 0xECF0FF;
    const std::vector<uint32_t> title = Screen();
    EXPECT_GT(PixelsNear(title, 1280, 200, 340, TEXT_COLOUR), 10000u);
    EXPECT_EQ(PixelsNear(title, 1280, 80, 140, TEXT_COLOUR), 0u);
    EXPECT_FLOAT_EQ(app->SlideManager.Camera.GetCameraPosition().x, 0.0f);

    // Pointer positions are in view coordinates (-1 to 1, y up). The Nav slide goes with the
    // camera, 300 units below its axis at 2190 units, where the half height of the view is
    // 2190 x 0.16406 units: the button's centre is at y = -300 / 359.3.
    const float buttonX = 0.0f, buttonY = -0.835f;
    // A click beside the button moves nothing.
    app->OnMouseLeftDown(0.0f, 0.3f);
    Frames(1);
    app->OnMouseLeftUp(0.0f, 0.3f);
    Frames(2);
    EXPECT_THAT(log->Text(), testing::Not(HasSubstr("SCRIPT MESSAGE: next")));
    log.reset();
    log = std::make_unique<TESTS::LOG_CAPTURE>();
    app->OnMouseLeftDown(buttonX, buttonY);
    Frames(1);
    app->OnMouseLeftUp(buttonX, buttonY);
    Frames(1);
    EXPECT_THAT(log->Text(), HasSubstr("SCRIPT MESSAGE: next: Stage"));
    // The camera backs off on its way to the stage, 1400 units to the right, in 1.8 s.
    Frames(9, 0.1);
    EXPECT_LT(app->SlideManager.Camera.GetCameraPosition().y, -100.0f);
    Frames(20, 0.1);
    EXPECT_FLOAT_EQ(app->SlideManager.Camera.GetCameraPosition().x, 1400.0f);
    EXPECT_FLOAT_EQ(app->SlideManager.Camera.GetCameraPosition().y, 0.0f);
    const std::vector<uint32_t> stage = Screen();
    EXPECT_GT(PixelsNear(stage, 1280, 80, 140, TEXT_COLOUR), 3000u) << "the caption";
    EXPECT_EQ(PixelsNear(stage, 1280, 200, 340, TEXT_COLOUR), 0u) << "no title";

    // Outside a video the stage stays well past the 5.5 s after which a video moves on.
    Frames(50, 0.1);
    EXPECT_FLOAT_EQ(app->SlideManager.Camera.GetCameraPosition().x, 1400.0f);

    // The left arrow goes back a slide, from the title round to the finale, 1400 units right of
    // the stage; the right arrow goes on, from the finale round to the title.
    struct STEP {
        uint32_t key;
        const char* message;
        float cameraX;
    };
    const STEP steps[] = {
        {VK_LEFT, "previous: Title", 0.0f}, {VK_LEFT, "previous: Finale", 2800.0f}, {VK_RIGHT, "next: Title", 0.0f}};
    for (const STEP& step : steps) {
        SCOPED_TRACE(step.message);
        log.reset();
        log = std::make_unique<TESTS::LOG_CAPTURE>();
        app->OnKeyDown(step.key);
        Frames(1);
        app->OnKeyUp(step.key);
        Frames(30, 0.1);
        EXPECT_THAT(log->Text(), HasSubstr(std::string("SCRIPT MESSAGE: ") + step.message));
        EXPECT_FLOAT_EQ(app->SlideManager.Camera.GetCameraPosition().x, step.cameraX);
    }
    for (const char* slide : {"Title", "Stage", "Finale", "Nav", "End"})
        app->SlideManager.DeleteSlideItem(slide, slide);
}

// The demo exported in-process through the real exporter, at the program's settings: it walks
// through its slides and ends itself, and the file holds every frame written, each decoding to
// what was captured.
TEST_F(OrvantaTest, TheDemoExportsItselfToItsEndAndTheVideoHoldsEveryFrameWritten)
{
    constexpr int W = 1280, H = 720;
    VideoMode(W, H);
    TESTS::TEMP_FOLDER folder;
    auto* exporter = new MMFVIDEOCREATOR(folder / "demo", 2, W, H, 25, 4000000);
    auto* recorder = new RECORDING_EXPORTER(exporter, W, H);
    app = std::make_unique<TEST_ORVANTA>();
    app->SlideManager.SetResponders(app.get(), app.get());
    app->SetVideoCreator(recorder);
    app->AttachScriptState(script);
    app->OnOpen(ORVANTA_DEMO_PACKAGE);
    app->Initialize();
    // The program steps 1 / 25 s once loading is over; at most 30 s of show.
    for (int frame = 0; frame < GAME::ORVANTA::LOAD_STEPS + 25 * 30 && app->closes == 0; ++frame)
        app->FrameHook(0.04, app->dAnimationTime += 0.04);
    ASSERT_EQ(app->closes, 1) << "the show did not end itself";
    app->Deinitialize();
    ASSERT_EQ(exporter->GetFailure(), "");

    const size_t frames = recorder->Frames.size();
    EXPECT_EQ(size_t(exporter->GetFrameIndex()), frames);
    const std::string file = folder / "demo.wmv";
    std::map<std::string, std::string> stream = TESTS::ProbeShowVideo(file);
    EXPECT_EQ(stream["nb_read_frames"], std::to_string(frames));
    const size_t blocks = size_t(W / BLOCK) * (H / BLOCK);
    const std::vector<uint32_t> decoded = TESTS::DecodeVideoFrames(file, W / BLOCK, H / BLOCK);
    ASSERT_EQ(decoded.size(), frames * blocks);
    int worst = 0;
    size_t worstAt = 0;
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t block = 0; block < blocks; ++block) {
            const int distance = ChannelDistance(decoded[frame * blocks + block], recorder->Frames[frame][block]);
            if (distance > worst) {
                worst = distance;
                worstAt = frame * blocks + block;
            }
        }
    EXPECT_LE(worst, 8) << "frame " << worstAt / blocks << ", block " << worstAt % blocks;
    // Every content slide had its turn: the frames show more than one picture.
    std::set<std::vector<uint32_t>> pictures;
    for (size_t frame = 0; frame < frames; frame += 25)
        pictures.insert(recorder->Frames[frame]);
    EXPECT_GE(pictures.size(), 3u);
}

} // namespace
