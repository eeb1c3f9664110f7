#include "support/ScriptHarness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <lua.hpp>
#include <system_error>
#include <vector>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "Orvanta/Orvanta.h"
#include "Platform/Win32/WinUser.h"
#include "SlideNodesLIB/Manager/SelectionTarget.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Script/AppSettings.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLibraries.h"
#include "support/FontSubset.h"
#include "support/ImageWriters.h"
#include "support/PackageWriter.h"
#include "support/SceneWriter.h"
#include "support/ScriptBudget.h"
#include "support/VideoClipWriter.h"

namespace TESTS {

namespace {

constexpr double LOADING_STEP = 0.02;
// The steps of the frames after a chunk, in seconds: the clock stands at 0.04, 0.08, 0.58, 1.08
// and 1.12 at their ends.
constexpr double FRAME_STEPS[SCRIPT_HARNESS::FRAMES] = {0.04, 0.04, 0.5, 0.5, 0.04};

std::vector<uint8_t> FileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A face of the package, small enough to be read and registered in a moment: the printable
// ASCII characters and two beyond them, cut out of an installed face.
std::vector<uint8_t> PackageFace()
{
    std::u16string characters = u"\u00e9\u0416";
    for (char16_t c = 0x20; c < 0x7F; ++c)
        characters += c;
    return SubsetTrueType(FileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"), characters,
                          "Package Sans", "Regular");
}

std::vector<uint8_t> RedJpeg()
{
    const std::vector<uint32_t> pixels(20 * 10, 0xFFFF0000u);
    return WriteJpeg(20, 10, JPEG_COLOURS::RGB, RgbSamplesOf(pixels));
}

const char* const kVideoSettings = "SetScreenSize(64, 64)\nRunDialogShow(false)\n";

const char* const kSlideScript = "function CreateSlide(slide) end\n"
                                 "function Activate() activated = (activated or 0) + 1 end\n"
                                 "function Deactivate() deactivated = (deactivated or 0) + 1 end\n"
                                 "function OnPress(id) pressed = id end\n";

const char* const kTextTable =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Texts><String ID=\"1\">Hello</String><String ID=\"2\">World \xc3\xa9</String></Texts>\n";

const char* const kTable = "<tables>"
                           "<table name=\"t\"><row><col>Tea</col><col>2.5</col></row>"
                           "<row><col>Cake</col><col>-4</col><col>12</col></row></table>"
                           "<table name=\"u\"><row><col>1</col></row></table>"
                           "</tables>\n";

const char* const kTree = "<trees><tree name=\"t\"><node><data>root</data><data channel=\"2\">two</data>"
                          "<children><node><data>a</data></node>"
                          "<node><data>b</data><node><data>b1</data></node></node></children>"
                          "</node></tree></trees>\n";

const char* const kDocument = "<?xml version=\"1.0\"?>\n"
                              "<book><title>First</title>"
                              "<chapter><title>One</title><p>Some <b>bold</b> text</p></chapter>"
                              "<chapter><title>Two</title></chapter></book>\n";

// A textured cube (the texture beside it) and a clip of two colours.
void AddModelAndVideo(PACKAGE_WRITER& package)
{
    REF_PTR<SLIM::XOBJECT> root = SceneNode("Root");
    root->Children.push_back(Node(CubeMesh("Cube", 50.0f, UnlitMaterial("Paint", "2XCLRDS||red.png"))));
    package.Add("models\\cube.slm", SceneFileBytes(*root));
    package.Add("models\\red.png", WritePngOfPixels(2, 2, std::vector<uint32_t>(4, 0xFFFF0000u), false));
    package.Add("videos\\clip.wmv", WriteColourClip({0xFF0000, 0x0000FF}, 32, 10));
}

} // namespace

void AddScriptPackageFiles(PACKAGE_WRITER& package)
{
    package.Add("scripts\\slides\\S.lua", kSlideScript);
    package.Add("scripts\\slides\\common.lua", "function Helper(x) return x * 2 end\nreturn 7\n");
    package.Add("images\\pic.png", WritePngOfPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}, true));
    package.Add("pics\\red.jpg", RedJpeg());
    package.Add("fonts\\PackageSans-Regular.ttf", PackageFace());
    package.Add("text\\default.xml", kTextTable);
    package.Add("data\\table.xml", kTable);
    package.Add("data\\tree.xml", kTree);
    package.Add("data\\doc.xml", kDocument);
    AddModelAndVideo(package);
}

namespace {

std::string WritePackage(const std::string& folder)
{
    PACKAGE_WRITER package;
    package.Add("scripts\\videosettings.lua", kVideoSettings);
    package.Add("scripts\\init.lua", "function Initialize(step) initialized = step end\n");
    AddScriptPackageFiles(package);
    package.AddCentralDirectory();
    const std::string path = folder + "/show.qsx";
    package.Save(path);
    return path;
}

// A state of the player's for its scope, attached to the application.
struct ATTACHED_STATE {
    GAME::ORVANTA& app;
    lua_State* L = CreateScriptState();

    explicit ATTACHED_STATE(GAME::ORVANTA& application) : app(application) { app.AttachScriptState(L); }
    ~ATTACHED_STATE()
    {
        app.AttachScriptState(nullptr);
        DestroyScriptState(L);
    }
};

// Whether a load or a protected call succeeded. The message of its error becomes the run's error when it is
// the first, and only when it is a string: turning anything else into one could meet the budget
// outside any protected call.
bool TakeOutcome(lua_State* L, int status, CHUNK_RUN& run)
{
    if (status == 0)
        return true;
    if (run.Error.empty() && lua_type(L, -1) == LUA_TSTRING)
        run.Error = lua_tostring(L, -1);
    lua_settop(L, 0);
    return false;
}

} // namespace

class SCRIPT_HARNESS::APPLICATION : public GAME::ORVANTA {
public:
    // A script's Exit closes no window here; in the player too the script goes on to its end
    // before the window closes.
    void Close() override {}

    void NextLoadingFrame()
    {
        dAnimationTime += LOADING_STEP;
        FrameHook(LOADING_STEP, dAnimationTime);
    }

    // The clock of a chunk and its frames: from 0, stepping by the harness's steps.
    void StartClock()
    {
        ResetClock();
        SetFixedFPSEnable(true);
        SetFixedFrameTime(FRAME_STEPS[0]);
        FramesRun = 0;
    }

    // As the player stands before its window opens, when its video-settings script runs: the
    // show, the fonts and the renderer go as closing the window lets them go, and a renderer
    // without a device takes the place of the old one, as the application's constructor makes it.
    void LetTheShowGo()
    {
        Deinitialize();
        CreateRender();
        SlideManager.SetResponders(this, this);
    }

    // The show starts again after a chunk that ran as the video-settings script, as the player
    // starts it without its start dialog, on the harness's own display settings; the hundred
    // loading frames run in a protected call under the chunk's budget. Loading frames that a script
    // error or the budget stopped are run to their end without the scripts, so that the next chunk
    // finds a show that has loaded. False when they were stopped.
    bool StartTheShowAgain(lua_State* L, CHUNK_RUN& run)
    {
        StartTheDevice();
        if (TakeOutcome(L, lua_cpcall(L, RunLoadingFrames, this), run))
            return true;
        LoadWithoutTheScripts(L);
        return false;
    }

    // An Exit in a chunk that ran as the video-settings script ends the player there, before its
    // show: neither a loading frame nor a frame runs. The harness takes the request and its quit
    // message back and starts the show again without the scripts, for the next chunk.
    void StartTheShowAgainAfterExit(lua_State* L)
    {
        bExitAsked = false;
        MSG quit;
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        StartTheDevice();
        LoadWithoutTheScripts(L);
    }

    // As the player starts the show, on the harness's own display settings.
    void StartTheDevice()
    {
        VideoSettings = ShowAtStart.Video;
        PrepareShow(2);
        TextureSection.RemoveLastFolder(); // the first start's "textures/" is still there
        Initialize();
    }

    // The loading frames that are left, run to their end without the scripts.
    void LoadWithoutTheScripts(lua_State* L)
    {
        AttachScriptState(nullptr);
        while (SlideManager.bLoading)
            NextLoadingFrame();
        AttachScriptState(L);
    }

    // Run in a protected call with the application as its light user data, as RunFrames.
    static int RunLoadingFrames(lua_State* L)
    {
        APPLICATION& app = *static_cast<APPLICATION*>(lua_touserdata(L, 1));
        const SCRIPT::RUNNING_THREAD running(L);
        while (app.SlideManager.bLoading)
            app.NextLoadingFrame();
        return 0;
    }

    // Run in a protected call with the application as its light user data; FramesRun counts the
    // frames that ended.
    static int RunFrames(lua_State* L)
    {
        APPLICATION& app = *static_cast<APPLICATION*>(lua_touserdata(L, 1));
        // The frames' own code then reports fatally as a script function does under the budget:
        // the report becomes an error of this call.
        const SCRIPT::RUNNING_THREAD running(L);
        for (int frame = 0; frame < FRAMES; ++frame) {
            app.RunFrame(frame);
            ++app.FramesRun;
        }
        return 0;
    }

    int FramesRun = 0;

    // The settings a chunk may change that outlive the slide manager's Deinitialize, as they stand
    // once the show has started; the pick counter as it stood before the slide manager made its
    // own items.
    void KeepStartSettings(uint32_t pickCounterBeforeSlides)
    {
        KeepShowSettings();
        KeepProcessSettings();
        ProcessAtStart.PickCounterBeforeSlides = pickCounterBeforeSlides;
    }

    // After the slide manager's Deinitialize: what it keeps for the next show of the process goes,
    // the settings come back, and the scenarios the chunk recorded beside the package are removed.
    void EmptyWhatOutlivesTheShow()
    {
        EmptyManagerLeftovers();
        RestoreShowSettings();
        RestoreProcessSettings();
        RemoveRecordedScenarios();
    }

private:
    // Of the application and its slide manager.
    struct SHOW_SETTINGS {
        RENDER::VIDEO_SETTINGS Video;
        float ViewportWidth = 0.0f;
        float ViewportHeight = 0.0f;
        float ResolutionScaleCoef = 1.0f;
        int32_t AppStatus = 0;
        bool bStatisticsShown = false;
        float MinSwipeDistance = 0.0f;
        GAME::PROJECTING_CAMERA Camera;
        float SlideViewingDistance = 0.0f;
    };

    // Of the whole process.
    struct PROCESS_SETTINGS {
        int SelectionHeight = 0;
        int32_t VoiceOver = 0;
        int32_t Language = 0;
        bool bVideoTextures = true;
        bool bSound = true;
        int LowTexSizeLim = 0;
        int MiddleTexSizeLim = 0;
        uint32_t PickCounterBeforeSlides = 0;
    };

    void KeepShowSettings()
    {
        ShowAtStart.Video = VideoSettings;
        ShowAtStart.ViewportWidth = SlideManager.ViewportWidth;
        ShowAtStart.ViewportHeight = SlideManager.ViewportHeight;
        ShowAtStart.ResolutionScaleCoef = SlideManager.ResolutionScaleCoef;
        ShowAtStart.AppStatus = SlideManager.AppStatus;
        ShowAtStart.bStatisticsShown = SlideManager.bStatisticsShown;
        ShowAtStart.MinSwipeDistance = SlideManager.Input.GetMinSwipeDistance();
        ShowAtStart.Camera = SlideManager.Camera.Main;
        ShowAtStart.SlideViewingDistance = SlideManager.Camera.SlideViewingDistance;
    }

    void KeepProcessSettings()
    {
        ProcessAtStart.SelectionHeight = GAME::SELECTION_TARGET::GetSelectionSurfHeight();
        ProcessAtStart.VoiceOver = SCRIPT::GetVoiceOver();
        ProcessAtStart.Language = SCRIPT::GetLanguage();
        ProcessAtStart.bVideoTextures = SCRIPT::AreVideoTexturesEnabled();
        ProcessAtStart.bSound = GAME::IsSoundEnabled();
        ProcessAtStart.LowTexSizeLim = GetQualityLowTexSizeLim();
        ProcessAtStart.MiddleTexSizeLim = GetQualityMiddleTexSizeLim();
    }

    // The events and render requests queued after the last frame's passes, the synthetic move,
    // the pointer's path, the swipe and scenario bindings, the time markers, the idle timer, the
    // common user data and the XML data; the text tables as the package's files fill them.
    void EmptyManagerLeftovers()
    {
        GAME::SLIDEMANAGER& manager = SlideManager;
        manager.Input.PointerEvents.clear();
        manager.Input.KeyEvents.clear();
        manager.Input.ProcessMouseMoveEveryFrame(false);
        manager.Input.LastMoveEvent = GAME::INPUT_EVENT();
        manager.Input.ClearPointerPath();
        manager.Input.UnbindLeftHandSwipe();
        manager.Input.UnbindRightHandSwipe();
        manager.Scenario.UnbindScenarioStartEvent();
        manager.Scenario.UnbindScenarioStopEvent();
        manager.Scenario.SetStopScenarioButton("", "");
        manager.RenderTargetRequests.clear();
        manager.Timers.ClearTimeMarkers();
        manager.Timers.StopIdleTimer();
        manager.Values.ClearCommonUserData();
        manager.XmlData.Clear();
        manager.TextTables.Clear();
        manager.TextTables.Load();
    }

    void RestoreShowSettings()
    {
        GAME::SLIDEMANAGER& manager = SlideManager;
        VideoSettings = ShowAtStart.Video;
        manager.ViewportWidth = ShowAtStart.ViewportWidth;
        manager.ViewportHeight = ShowAtStart.ViewportHeight;
        manager.ResolutionScaleCoef = ShowAtStart.ResolutionScaleCoef;
        manager.AppStatus = ShowAtStart.AppStatus;
        manager.bStatisticsShown = ShowAtStart.bStatisticsShown;
        manager.Input.SetMinSwipeDistance(ShowAtStart.MinSwipeDistance);
        // Its position, its parallel view and the distance a move to a slide keeps: starting the
        // slide manager again sets the rest.
        manager.Camera.Main = ShowAtStart.Camera;
        manager.Camera.SlideViewingDistance = ShowAtStart.SlideViewingDistance;
    }

    // The pick counter too: the slide manager's start then gives its items the IDs of the first
    // show, and the chunk's items those the first chunk's had.
    void RestoreProcessSettings()
    {
        GAME::SELECTION_TARGET::SetSelectionSurfHeight(ProcessAtStart.SelectionHeight);
        SCRIPT::SetVoiceOver(ProcessAtStart.VoiceOver);
        SCRIPT::SetLanguage(ProcessAtStart.Language);
        SCRIPT::SetVideoTexturesEnabled(ProcessAtStart.bVideoTextures);
        GAME::SetSoundEnabled(ProcessAtStart.bSound);
        SetQualityLowTexSizeLim(ProcessAtStart.LowTexSizeLim);
        SetQualityMiddleTexSizeLim(ProcessAtStart.MiddleTexSizeLim);
        GAME::NODE_TOUCH_PANEL::ResetTouchPanelSettings();
        GAME::TIMELINE_NODE::EndDrag();
        GAME::NODE::SetPickCounter(ProcessAtStart.PickCounterBeforeSlides);
    }

    // A scenario is recorded into the package's folder, where a later chunk would play it.
    void RemoveRecordedScenarios()
    {
        const std::string folder = Root.GetFolder();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(std::filesystem::path(folder) / "scenarios", ignored);
    }

    // The pointer input a person gives before the frame, at the window's centre. The first move
    // comes before anything new was drawn, so the second finds the items there.
    void GivePointerInput(int frame)
    {
        switch (frame) {
        case 0:
            OnMouseMove(0.0f, 0.0f);
            break;
        case 1:
            OnMouseMove(0.0f, 0.0f);
            OnMouseLeftDown(0.0f, 0.0f);
            break;
        case 2:
            OnMouseLeftUp(0.0f, 0.0f);
            break;
        case 3:
            OnMouseRightDown(0.0f, 0.0f);
            OnMouseRightUp(0.0f, 0.0f);
            OnMouseMiddleDown(0.0f, 0.0f);
            OnMouseMiddleUp(0.0f, 0.0f);
            break;
        default:
            OnMouseMove(0.5f, 0.5f);
            OnMouseLeave();
            break;
        }
    }

    // The player's frame, on the harness's step unless a script has set the clock itself.
    void RunFrame(int frame)
    {
        if (bFixedFPS && dFixedFrameTime == FRAME_STEPS[std::max(frame - 1, 0)])
            SetFixedFrameTime(FRAME_STEPS[frame]);
        GivePointerInput(frame);
        Frame();
    }

    SHOW_SETTINGS ShowAtStart;
    PROCESS_SETTINGS ProcessAtStart;
};

SCRIPT_HARNESS::SCRIPT_HARNESS(const std::string& folder) : application(std::make_unique<APPLICATION>())
{
    APPLICATION& app = *application;
    const std::string package = WritePackage(folder);
    ATTACHED_STATE state(app);
    app.SlideManager.SetResponders(&app, &app);
    app.OnOpen(package);
    app.PrepareShow(2);
    const uint32_t pickCounterBeforeSlides = GAME::NODE::GetPickCounter();
    app.Initialize();
    while (app.SlideManager.bLoading)
        app.NextLoadingFrame();
    app.KeepStartSettings(pickCounterBeforeSlides);
}

SCRIPT_HARNESS::~SCRIPT_HARNESS()
{
    application->Deinitialize();
}

GAME::ORVANTA& SCRIPT_HARNESS::Application()
{
    return *application;
}

namespace {

bool IsSettingsChunk(const uint8_t* data, size_t size)
{
    const std::string_view mark = SCRIPT_HARNESS::SETTINGS_MARK;
    return size >= mark.size() && std::equal(mark.begin(), mark.end(), data);
}

// The loaded chunk, run as the player runs the package's video-settings script when it is one.
bool RunChunk(lua_State* L, GAME::ORVANTA& application, bool asSettings, CHUNK_RUN& run)
{
    if (!asSettings)
        return TakeOutcome(L, lua_pcall(L, 0, 0, 0), run);
    const GAME::ORVANTA::SETTINGS_SCRIPT_RUN settings(application);
    return TakeOutcome(L, lua_pcall(L, 0, 0, 0), run);
}

} // namespace

CHUNK_RUN SCRIPT_HARNESS::Run(const uint8_t* data, size_t size, const std::function<void(lua_State*)>& inspect)
{
    APPLICATION& app = *application;
    const bool asSettings = IsSettingsChunk(data, size);
    if (asSettings)
        app.LetTheShowGo();
    CHUNK_RUN run;
    {
        ATTACHED_STATE state(app);
        lua_State* L = state.L;
        app.StartClock();
        {
            const SCRIPT_BUDGET budget(L);
            const bool loaded = TakeOutcome(
                L, SCRIPT::LoadScriptText(L, reinterpret_cast<const char*>(data), size, "=fuzz", "fuzz"), run);
            const bool chunkFinished = loaded && RunChunk(L, app, asSettings, run);
            run.bExited = asSettings && app.IsExitAsked();
            if (run.bExited)
                app.StartTheShowAgainAfterExit(L);
            // After a settings chunk the show starts whatever else the chunk did, as in the player.
            const bool showLoaded = run.bExited || !asSettings || app.StartTheShowAgain(L, run);
            // A chunk that does not compile made nothing to show. A script error leaves the show
            // running, as one in a script file of the player does; the budget or a fatal report
            // stops everything.
            const bool framesFinished =
                run.bExited || (loaded && showLoaded && !budget.Stopped() &&
                                TakeOutcome(L, lua_cpcall(L, APPLICATION::RunFrames, &app), run));
            run.bFinished = chunkFinished && framesFinished;
            run.FramesRun = app.FramesRun;
            run.bStopped = budget.Stopped();
            run.bFatalReported = budget.FatalReported();
        }
        if (inspect)
            inspect(L);
        app.SlideManager.Deinitialize();
    }
    app.EmptyWhatOutlivesTheShow();
    app.SlideManager.SetResponders(&app, &app);
    app.StartSlides();
    return run;
}

CHUNK_RUN SCRIPT_HARNESS::Run(const std::string& text, const std::function<void(lua_State*)>& inspect)
{
    return Run(reinterpret_cast<const uint8_t*>(text.data()), text.size(), inspect);
}

} // namespace TESTS
