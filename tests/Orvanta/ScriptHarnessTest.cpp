// The script fuzz target's harness: the player's application started as a show starts, each seed
// of the target run to its last line in it, and the inputs the target has found run clean.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "Orvanta/Orvanta.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Manager/SelectionTarget.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "support/FatalCapture.h"
#include "support/ScriptHarness.h"
#include "support/ScriptSeeds.h"
#include "support/TempFolder.h"

namespace {

class ScriptHarnessTest : public testing::Test {
protected:
    // Starting the application takes a while: one for the suite.
    static void SetUpTestSuite()
    {
        folder = new TESTS::TEMP_FOLDER();
        harness = new TESTS::SCRIPT_HARNESS(folder->Path());
    }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
        delete folder;
        folder = nullptr;
    }

    // The string value of a global (empty when it is neither a string nor a boolean).
    static std::string GlobalText(lua_State* L, const std::string& name)
    {
        lua_getglobal(L, name.c_str());
        std::string value;
        if (lua_isstring(L, -1))
            value = lua_tostring(L, -1);
        else if (lua_isboolean(L, -1))
            value = lua_toboolean(L, -1) ? "true" : "false";
        lua_pop(L, 1);
        return value;
    }

    // The chunk's run and the string value of a global it or its frames left.
    static TESTS::CHUNK_RUN Run(const std::string& text, const char* global, std::string& value)
    {
        return harness->Run(text, [&](lua_State* L) { value = GlobalText(L, global); });
    }

    // The global "result" a chunk that runs to its end leaves after its frames, and what the probe
    // reads of the player then.
    static std::string ReadBack(const std::string& text, std::string (*probe)())
    {
        std::string read;
        const TESTS::CHUNK_RUN run = harness->Run(
            text, [&](lua_State* L) { read = GlobalText(L, "result") + " | " + (probe ? probe() : std::string()); });
        EXPECT_TRUE(run.bFinished) << text << "\n" << run.Error;
        return read;
    }

    static GAME::SLIDEMANAGER& Manager() { return harness->Application().SlideManager; }

    // Each seed runs to its last line and through its frames (none after a settings seed's Exit), in
    // which its timers, bindings and actions set what it lists.
    static void ExpectEachRunsToItsLastLine(const std::vector<TESTS::SCRIPT_SEED>& seeds)
    {
        ASSERT_FALSE(seeds.empty());
        for (const TESTS::SCRIPT_SEED& seed : seeds) {
            SCOPED_TRACE(seed.Name);
            std::string ended;
            std::vector<std::string> reached;
            const TESTS::CHUNK_RUN run = harness->Run(seed.Text, [&](lua_State* L) {
                ended = GlobalText(L, TESTS::SEED_END_GLOBAL);
                for (const std::string& name : seed.Reached)
                    reached.push_back(GlobalText(L, name));
            });
            EXPECT_TRUE(run.bFinished) << run.Error;
            EXPECT_FALSE(run.bStopped);
            EXPECT_EQ(run.FramesRun, run.bExited ? 0 : TESTS::SCRIPT_HARNESS::FRAMES);
            EXPECT_EQ(ended, "true");
            for (size_t i = 0; i < reached.size(); ++i)
                EXPECT_EQ(reached[i], "true") << seed.Reached[i];
        }
    }

    static TESTS::TEMP_FOLDER* folder;
    static TESTS::SCRIPT_HARNESS* harness;
};

TESTS::TEMP_FOLDER* ScriptHarnessTest::folder = nullptr;
TESTS::SCRIPT_HARNESS* ScriptHarnessTest::harness = nullptr;

// What the player has started when its first script runs is there for every chunk, the slide
// manager's part started again after each one.
TEST_F(ScriptHarnessTest, ChunksMeetWhatThePlayerStartsBeforeItsScripts)
{
    for (int chunk = 0; chunk < 2; ++chunk) {
        SCOPED_TRACE(chunk);
        GAME::ORVANTA& app = harness->Application();
        EXPECT_FALSE(app.SlideManager.bLoading);
        EXPECT_NE(app.SlideManager.XmlPlatform, nullptr);
        EXPECT_NE(app.SlideManager.StatisticsSlide, nullptr);
        EXPECT_NE(app.SlideManager.EnvNode, nullptr);
        EXPECT_EQ(app.SlideManager.TextTables.GetString(1), u"Hello");
        EXPECT_EQ(FONTSYSTEM::PackageFaces.count("Package Sans"), 1u);
        EXPECT_EQ(FONTSYSTEM::SystemFaces.count("Arial"), 1u);
        EXPECT_EQ(app.GetWindowWidth(), 64);
        std::string text;
        const TESTS::CHUNK_RUN run = Run("function CreateSlide() end\n"
                                         "CreateSlideR('S', 0, 2194, 0)\n"
                                         "CreateText2('S', 't', 'Package Sans', 'Regular', false, false, 20, 200, 40,"
                                         "            'left', 'top', 2, 255, 255, 255)\n"
                                         "text = GetText('S', 't')\n",
                                         "text", text);
        EXPECT_TRUE(run.bFinished) << run.Error;
        EXPECT_EQ(text, "World \xc3\xa9");
    }
}

TEST_F(ScriptHarnessTest, EverySeedRunsToItsLastLine)
{
    ExpectEachRunsToItsLastLine(TESTS::ScriptSeeds());
}

// The frames follow a chunk that ran or failed, not one that did not compile or was stopped; the
// budget, a script error and a fatal report end them, and a script's own clock steps them.
TEST_F(ScriptHarnessTest, FramesRunAfterTheChunkWithinItsBudget)
{
    struct ROW {
        const char* name;
        const char* script;
        bool finished, stopped, fatal;
        int framesRun;
        const char* error;  // a part of the run's error
        const char* result; // the global "result" after the frames
    };
    const ROW rows[] = {
        {"a timer that loops", "function Loop() result = 'looped' while true do end end StartTimer('F', 'Loop', 0)",
         false, true, false, 0, "budget", "looped"},
        {"a timer that fails", "function Fail() error('failed in a frame') end StartTimer('F', 'Fail', 1)", false,
         false, false, 3, "failed in a frame", ""},
        {"a fatal report in a timer",
         "function Fatal() result = 'reported' CreateImage('F', 'i') end StartTimer('F', 'Fatal', 1)", false, true,
         true, 3, "fatal report", "reported"},
        {"a binding of no function", "BindKey(65, 'F', 'Missing', true) SendKeyDownEvent(65)", false, false, false, 0,
         "Missing", ""},
        {"a chunk that fails", "function T() result = (result or 0) + 1 end StartTimer('F', 'T', 0) error('failed')",
         false, false, false, 5, "failed", "5"},
        {"a chunk that loops", "function T() result = 'fired' end StartTimer('F', 'T', 0) while true do end", false,
         true, false, 0, "budget", ""},
        {"a chunk that does not compile", "StartTimer('F', 'T', 0) end", false, false, false, 0, "'<eof>' expected",
         ""},
        {"its own clock", "SetFixedFPSLimit(1) function T() result = 'fired' end StartTimer('F', 'T', 4)", true, false,
         false, 5, "", "fired"},
        {"the harness's clock", "function T() result = 'fired' end StartTimer('F', 'T', 1.1)", true, false, false, 5,
         "", "fired"},
        {"a timer past the frames", "function T() result = 'fired' end StartTimer('F', 'T', 1.2)", true, false, false,
         5, "", ""},
    };
    const TESTS::FATAL_CAPTURE fresh; // the log takes reports again after the fatal one
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.name);
        std::string result;
        const TESTS::CHUNK_RUN run = Run(row.script, "result", result);
        EXPECT_EQ(run.bFinished, row.finished) << run.Error;
        EXPECT_EQ(run.bStopped, row.stopped);
        EXPECT_EQ(run.bFatalReported, row.fatal);
        EXPECT_EQ(run.FramesRun, row.framesRun);
        EXPECT_NE(run.Error.find(row.error), std::string::npos) << run.Error;
        EXPECT_EQ(result, row.result);
    }
}

// What a chunk leaves that outlives the slide manager's end (settings, markers, the idle timer,
// the synthetic move, a render request) is gone before the next chunk: it reads what the first
// chunk of the harness reads, and its frames fire nothing of the other's.
TEST_F(ScriptHarnessTest, NoChunkMeetsWhatAnotherLeft)
{
    const char* const reader = "function Idle() result = 'idled' end\n"
                               "result = GetTargetScreenWidth() .. ' ' .. GetTargetScreenHeight() .. ' ' .. "
                               "GetResolutionScaleCoef() .. ' ' .. GetAppStatus() .. ' ' .. GetTimeMarker('m')\n";
    std::string before, after;
    const TESTS::CHUNK_RUN first = Run(reader, "result", before);
    EXPECT_TRUE(first.bFinished) << first.Error;
    const int selectionHeight = GAME::SELECTION_TARGET::GetSelectionSurfHeight();
    std::string ignored;
    const TESTS::CHUNK_RUN leaving =
        Run("CreateRenderTarget('rt', 8, 8) RenderAllSlidesToRenderTarget('rt')\n"
            "SetTargetScreenSize(10, 20) SetResolutionScaleCoef(3) SetAppStatus(7) SetSelectionSurfHeight(300)\n"
            "StartTimeMarker('m', 0) StartIdleTimer('F', 'Idle', 0) ProcessMouseMoveEveryFrame(true)\n"
            "SendKeyDownEvent(65) while true do end",
            "result", ignored);
    ASSERT_TRUE(leaving.bStopped);
    GAME::ORVANTA& app = harness->Application();
    EXPECT_TRUE(app.SlideManager.RenderTargetRequests.empty());
    EXPECT_TRUE(app.SlideManager.Input.KeyEvents.empty());
    EXPECT_FALSE(app.SlideManager.Input.IsMouseMoveEveryFrame());
    EXPECT_EQ(GAME::SELECTION_TARGET::GetSelectionSurfHeight(), selectionHeight);
    Run(reader, "result", after);
    EXPECT_EQ(after, before);
    EXPECT_NE(before.find(" -1"), std::string::npos) << before;
}

// What a chunk sets that the process or the application keeps beyond the slide manager's end is
// back at the started show's value for the next chunk. The reader puts it into its global "result"
// (or, where no script can read it, the probe reads the player's own value after the frames): it
// reads the same before the setter's chunk and after it, and something else right after the
// setter in the setter's own chunk.
TEST_F(ScriptHarnessTest, NoChunkReadsWhatAnotherSet)
{
    struct ROW {
        const char* name;
        const char* setter;
        const char* reader;
        std::string (*probe)(); // null when the reader says it all
    };
    const ROW rows[] = {
        {"common user data", "AddCommonUserData('k', 'kept')", "result = GetCommonUserData('k')", nullptr},
        {"XML tables, trees and documents",
         R"(LoadTable('data\\table.xml', 't') LoadTree('data\\tree.xml', 't') LoadXML('data\\doc.xml'))",
         R"(result = tostring(GetTableStringData('data\\table.xml', 't', 1, 0)) ..)"
         R"(GetTreeNodeData('data\\tree.xml', 't', '0') .. GetXMLStringData('data\\doc.xml', 'chapter/title'))",
         nullptr},
        {"voice-over, language and video textures", "SetVoiceOver(3) SetLanguage(4) SetVideoTexturesEnable(false)",
         "result = GetVoiceOver() .. ' ' .. GetLanguage() .. ' ' .. tostring(GetVideoTexturesEnable())", nullptr},
        {"sound", "SetSoundEnable(false)", "", [] { return std::string(GAME::IsSoundEnabled() ? "sound" : "silent"); }},
        {"texture-size limits", "SetQualityLowTexSizeLim(64) SetQualityMiddleTexSizeLim(128)", "",
         [] { return std::to_string(GetQualityLowTexSizeLim()) + " " + std::to_string(GetQualityMiddleTexSizeLim()); }},
        // The click at the centre flicks the panel only when no distance is too short.
        {"touch-panel thresholds", "SetTouchPanelSettings(10, 0)",
         "function CreateSlide(slide) end\n"
         "function Flicked() result = 'flicked' end\n"
         "CreateSlideR('F', 0, 2194, 0) CreateTouchPanel('F', 'touch', -0.5, -0.5, 1, 1)\n"
         "Link('F', 'touch', 'F') SetTouchPanelLeftFlick('F', 'touch', 'Flicked')",
         nullptr},
        // The pointer's last move leaves the window's centre: a path that stayed shows it, and with
        // no shortest swipe the move counts as moving.
        {"swipe distance and pointer path", "SetMinSwipeDistance(0)",
         "local x, y = GetSavedMouseCoords(-1)\n"
         "result = tostring(IsMouseMoving()) .. ' ' .. x .. ' ' .. y\n"
         "function Late() result = result .. ' ' .. tostring(IsMouseMoving()) end\n"
         "StartTimer('F', 'Late', 1.1)",
         nullptr},
        {"scenario events and stop button",
         "BindScenarioStartEvent('F', 'Started') BindScenarioStopEvent('F', 'Stopped')\n"
         "SetStopScenarioButton('F', 'stop')",
         "function Started() result = (result or '') .. 'started ' end\n"
         "function Stopped() result = (result or '') .. 'stopped' end\n"
         "StartRecordScenario('events') StopRecordScenario() PlayScenario('events')",
         [] { return Manager().Scenario.StopButton.Slide + Manager().Scenario.StopButton.Function; }},
        {"a recorded scenario", "StartRecordScenario('kept') StopRecordScenario()",
         R"(result = tostring(DoesExternalFileExist('scenarios\\kept')))", nullptr},
        // A move to a slide stops the distance in front of it.
        {"camera", "SetCameraPosition(10, 20, 30) SetMinDYBetweenCamAndSlide(500) EnableParallelCameraMode(true)",
         "result = GetCameraPositionX() .. ' ' .. GetCameraPositionY() .. ' ' .. GetCameraPositionZ()\n"
         "CreateSlideR('S', 0, 2194, 0) MoveCameraToSlide('S', 0, 0)\n"
         "result = result .. ' ' .. GetCameraPositionY()",
         [] { return std::string(Manager().Camera.Main.bParallel ? "parallel" : "perspective"); }},
        // A fade that went on would still darken the sun; the angles of the last turn are what the
        // next one turns from.
        {"sun", "SetSunColor(0, 0, 0, 100) RotateSun(45, 0, 0)", "RotateSun(90, 0, 0)",
         [] {
             const GAME::SCENE_LIGHTS& lights = Manager().Lights;
             return std::to_string(lights.SunColor.r) + " " + std::to_string(lights.SunDir.x) + " " +
                    std::to_string(lights.SunDir.y) + " " + std::to_string(lights.SunDir.z);
         }},
        {"statistics overlay", "SendKeyUpEvent(116)", "",
         [] { return std::string(Manager().bStatisticsShown ? "shown" : "hidden"); }},
        // The press at the centre starts the drag; the slide goes before the release reaches it.
        {"a timeline's drag",
         "function CreateSlide(slide) end\n"
         "function Gone() DeleteSlide('F') end\n"
         "CreateSlideR('F', 0, 2194, 0) CreateTimeline('F', 'timeline', 400, 60, 2000, 2010)\n"
         "Link('F', 'timeline', 'F') StartTimer('F', 'Gone', 0.5)",
         "", [] { return std::string(GAME::TIMELINE_NODE::IsDragActive() ? "dragging" : "still"); }},
        {"pick counter", "CreateDummy('F', 'd')", "", [] { return std::to_string(GAME::NODE::GetPickCounter()); }},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = ReadBack(row.reader, row.probe);
        EXPECT_NE(ReadBack(std::string(row.setter) + "\n" + row.reader, row.probe), before);
        EXPECT_EQ(ReadBack(row.reader, row.probe), before);
    }
}

// Inputs the fuzz target found from the seeds of replaced items and shuffled trees: each handed a
// picture or an image the texture its item had freed. They run to their last line.
TEST_F(ScriptHarnessTest, FoundTextureInputsRunToTheirLastLine)
{
    const std::vector<TESTS::SCRIPT_SEED> found = {
        {"texture-1.lua",
         "function CreateSlide(slide) end\n"
         "CreateSlideR(\"S\", 0, 2194, 0)\n"
         "CreateDummy(\"S\", \"k\")\n"
         "Link(\"S\", \"k\", \"S\")\n"
         "CreateImage(\"S\", \"k\", \"images\\\\pic.png\", \"\", 64, 64, 0, 0, 1, 1)\n"
         "Link(\"S\", \"k\", \"S\")\n"
         "CreateText(\"C\", \"k\", \"Arial\", false, false, false, 20, \"\", 100, 30, \"left\", \"top\", \"k\", 255, 255, "
         "255)\n"
         "Link(\"S\", \"k\", \"S\")\n"
         "CreatePicture(\"S\", \"k\", \"pics\\\\red.jpg\", 20, 10)\n"
         "DeleteSlideItem(\"S\x0b\xaa\xaa\xaa\xaa\xaa\xaa\xaa\", \"k\")\n"
         "CreatePicture(\"S\", \"k\", \"pics\\\\red.jpg\", 20, 10)\n"
         "CreateSlideR(\"S\", 0, 2194, 0)\n"
         "Link(\"S\", \"metrics-variak\", \"S\")\n"
         "DeleteSlide(\"S\")\n"
         "CreatePicture(\"S\", \"p\", \"pics\\\\red.jpg\", 20, 10)\n"
         "seedEnded = true\n"},
        {"texture-2.lua",
         "function CreateSlide(slide) end\n"
         "local state = 20240\n"
         "local function pick(count) state = state * 16807 % 2147483647 return state % count + 1 end\n"
         "local slides, names = {\"S\xe7\xd3\xdf\xddT\", \"ST\"}, {\"a\", \"b\", \"Ta\", \"c\", \"S\", \"T\", \"ab\"}\n"
         "for _, slide in ipairs(slides) do CreateSlideR(slide, 0, 2194, 0) end\n"
         "for step = 1, 300 do\n"
         "  local slide, name, other = slides[pick(#slides)], names[pick(#names)], names[pick(#names)]\n"
         "  local operation = pick(9)\n"
         "  if operation == 1 then CreateDummy(slide, name)\n"
         "  elseif operation == 2 then CreatePicture(slide, name, \"pics\\\\red.jpg\", 20, 10)\n"
         "  elseif operation == 3 then CreateImage(slide, name, \"images\\\\pic.png\", \"\", 64, 64, 0, 0, 1, 1)\n"
         "  elseif operation == 4 then Link(slide, name, other)\n"
         "  elseif operation == 5 then Link(slide, name, slide)\n"
         "  elseif operation == 6 then ReLinking(slide, name, other, pick(3) - 1)\n"
         "  elseif operation == 7 then DeleteSlideItem(slide, name)\n"
         "  elseif operation == 8 then DeleteSlide(slide) CreateSlideR(slide, 0, 2194, 0)\n"
         "  else CreateText(slide, name, \"Arial\", false, false, false, 20, \"\", 100, 30, \"left\", \"top\", name, 257, "
         "255, 255)\n"
         "  end\n"
         "end\n"
         "seedEnded = true\n"},
    };
    ExpectEachRunsToItsLastLine(found);
}

// A settings chunk runs as the player runs its video-settings script: an Exit there ends the
// player once the chunk has run to its end, before its show, so no frame follows; the next chunk
// meets a show that has started, and runs its frames.
TEST_F(ScriptHarnessTest, AnExitInASettingsChunkEndsItBeforeTheShow)
{
    std::string after;
    const TESTS::CHUNK_RUN exited =
        Run(std::string(TESTS::SCRIPT_HARNESS::SETTINGS_MARK) + "Exit() after = 'ran'", "after", after);
    EXPECT_TRUE(exited.bExited);
    EXPECT_TRUE(exited.bFinished) << exited.Error;
    EXPECT_EQ(exited.FramesRun, 0);
    EXPECT_EQ(after, "ran");
    EXPECT_FALSE(harness->Application().IsExitAsked());

    const TESTS::CHUNK_RUN next = harness->Run("CreateSlideR('S', 0, 2194, 0)");
    EXPECT_FALSE(next.bExited);
    EXPECT_TRUE(next.bFinished) << next.Error;
    EXPECT_EQ(next.FramesRun, TESTS::SCRIPT_HARNESS::FRAMES);
    EXPECT_TRUE(harness->Application().IsRendererRunning());
}

// A button whose picture cannot be read is cut short by the fatal report, which the player would
// end on. It had made its quads before it loaded the picture, and nothing was left to unload them:
// they stayed with the renderer, and leaked once a settings chunk let the renderer go.
TEST_F(ScriptHarnessTest, AButtonCutShortByItsPictureLeavesNoQuadsBehind)
{
    const auto vertexBuffers = [] {
        return static_cast<RENDER::D9RENDER*>(harness->Application().pRender)->VertexBuffers.size();
    };
    const size_t before = vertexBuffers();
    const TESTS::CHUNK_RUN run = harness->Run("CreateSlideR('S', 0, 2194, 0) "
                                              "CreateButton('S', 'b', 'images\\\\none.png', '', 20, 10)");
    EXPECT_TRUE(run.bFatalReported) << run.Error;
    EXPECT_EQ(vertexBuffers(), before);
}

// The data loads once ended the input in Xerces, which the harness had not started: they run
// clean, and what they load can be read.
TEST_F(ScriptHarnessTest, FoundInputsRunClean)
{
    struct ROW {
        const char* script;
        const char* expected; // the global "result" after the chunk
    };
    const ROW rows[] = {
        {"LoadTable(\"t\", \"x.xml\")", ""},
        {"LoadTree(\"t\", \"x.xml\")", ""},
        {"ReloadTable(\"t\", \"x.xml\")", ""},
        {"ReloadTree(\"t\", \"x.xml\")", ""},
        {"LoadXML(\"x.xml\")", ""},
        // The same loads with the arguments that mutations leave: bytes, numbers, none.
        {"CreateSlideR(\"S\", 0, 2194, 0) LoadTree(\"\\0\\255\", 7) result = GetTreeNodeData(\"\\0\\255\", 7, \"0\")",
         ""},
        {"LoadXML() LoadXML(12) result = GetXMLStringData(12, \"a/b\") .. GetXMLStringData(nil, \"/\")", ""},
        {"LoadTable(\"data\\\\table.xml\", \"t\") result = GetTableStringData(\"data\\\\table.xml\", \"t\", 1, 0)",
         "Cake"},
        {"ReloadTree(\"data\\\\tree.xml\", \"t\") result = GetTreeNodeChildName(\"data\\\\tree.xml\", \"t\", \"2\", 0)",
         "3"},
        {"LoadXML(\"data\\\\doc.xml\") result = GetXMLStringData(\"data\\\\doc.xml\", \"chapter/p\")",
         "Some bold text"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.script);
        std::string result;
        const TESTS::CHUNK_RUN run = Run(row.script, "result", result);
        EXPECT_TRUE(run.bFinished) << run.Error;
        EXPECT_FALSE(run.bFatalReported);
        EXPECT_EQ(result, row.expected);
    }
}

} // namespace
