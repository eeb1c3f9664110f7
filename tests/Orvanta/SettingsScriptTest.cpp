// The package's "scripts\videosettings.lua" runs before the show's window, and with it the
// renderer and the fonts, exists. Run as the player runs it (an export without a display), what
// the script makes or calls there ends as any show ends: status 0 and the show's frames in the
// video, with an error line for each call that needs the renderer and is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PackageWriter.h"
#include "support/ScriptHarness.h"
#include "support/TempFolder.h"
#include "support/TypicalCalls.h"
#include "support/VideoProbe.h"

namespace {

using testing::HasSubstr;

// What a refused call's error line says after its name.
constexpr const char* REFUSAL = "' did nothing: it needs the renderer, which starts with the show's window";

// The start script: slide "S" (made by the settings script, or by none) is shown at the last
// loading step, and half a second later slide "End" ends the show.
const char* const kInitScript = R"(function Initialize(step)
  if step == 0 then CreateSlideR('End', 0, 2194, 0) end
  if step == 99 then ActivateSlide('S') ActivateSlide('End', 0.5) end
end
)";
const char* const kEndSlide = "function CreateSlide(name) end\nfunction Activate() Exit() end\n";

// A package of the script tests' files (pictures, faces, data, a model, a video) with the settings
// script given, exported as the player exports it: 160 x 120, 25 frames a second.
struct SETTINGS_SHOW {
    TESTS::TEMP_FOLDER Folder;
    std::string Video = Folder / "show.wmv";

    TESTS::CHILD_RESULT Export(const std::string& settings, bool withInfoLines = false)
    {
        TESTS::PACKAGE_WRITER package;
        package.Add("scripts\\videosettings.lua", settings);
        package.Add("scripts\\init.lua", kInitScript);
        package.Add("scripts\\slides\\End.lua", kEndSlide);
        TESTS::AddScriptPackageFiles(package);
        package.AddCentralDirectory();
        const std::string path = Folder / "show.qsx";
        package.Save(path);
        std::vector<std::string> command = {"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", "ORVANTA_NO_MESSAGEBOX=1"};
        if (withInfoLines)
            command.push_back("ORVANTA_LOG=info");
        for (const char* argument :
             {ORVANTA_PROGRAM, "-video", "-encwmv", "-cid2", "-vw160", "-vh120", "-fps25", "-bit1000000"})
            command.push_back(argument);
        command.push_back(path);
        return TESTS::RunChild(command);
    }

    // The frames of the exported video; 0 when there is none.
    int Frames() const
    {
        if (!std::filesystem::exists(Video))
            return 0;
        return std::stoi("0" + TESTS::ProbeVideoStream(Video)["nb_read_frames"]);
    }
};

// The half second of slide "S" before the show ends, at least.
constexpr int SHOW_FRAMES = 12;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The names of the refused calls in the text, in their order.
std::vector<std::string> RefusedNames(const std::string& text)
{
    std::vector<std::string> names;
    const std::string prefix = "error: '";
    for (const std::string& line : Lines(text)) {
        const size_t refusal = line.find(REFUSAL);
        if (line.rfind(prefix, 0) == 0 && refusal != std::string::npos)
            names.push_back(line.substr(prefix.size(), refusal - prefix.size()));
    }
    return names;
}

// Each kind of item, made after a slide, linked into it; the makers of what draws, and the calls
// that give the quad its corners or the line its second point, are refused.
TEST(SettingsScript, EveryItemKindMadeThereEndsWithTheShowsFrames)
{
    struct ROW {
        const char* Kind;
        const char* Script;  // makes "it" on slide "S"
        const char* Refused; // the call refused, or none
    };
    const ROW rows[] = {
        {"dummy", "CreateDummy('S', 'it')", nullptr},
        {"clip object", "CreateClipObject('S', 'it')", nullptr},
        {"rectangle", "CreateRectangle('S', 'it', 20, 10)", nullptr},
        {"smart object", "CreateSmartObject('S', 'it', 20, 10)", nullptr},
        {"clip window", "CreateClipWindow('S', 'it', -10, -1, -10, 10, 1, 10)", nullptr},
        {"touch panel", "CreateTouchPanel('S', 'it', -0.5, -0.5, 1, 1)", nullptr},
        {"3D sound", "Create3DSound('S', 'it', 'sounds\\\\click.wav')", nullptr},
        {"sound", "CreateSound('S', 'it', 'sounds\\\\click.wav', 0, 0, 1, false, false)", nullptr},
        {"transparency group", "CreateTransparencyGroup('S', 'it')", nullptr},
        {"3D object without its file", "Create3DObject('S', 'it', 'models\\\\none.slm')", nullptr},
        {"quad", "CreateQuad('S', 'it')", nullptr},
        {"line", "CreateLine('S', 'it', 3, 0, 255, 0)", nullptr},
        {"quad with corners",
         "CreateQuad('S', 'it') SetQuadVertexes('S', 'it', -9, 9, 0, 0, -9, -9, 0, 1, 9, 9, 1, 0, 9, -9, 1, 1)",
         "SetQuadVertexes"},
        {"line with two points",
         "CreateLine('S', 'it', 3, 0, 255, 0) CreateDummy('S', 'a') CreateDummy('S', 'b') "
         "AddLinePointSource('S', 'it', 'a') AddLinePointSource('S', 'it', 'b')",
         "AddLinePointSource"},
        {"3D object", "Create3DObject('S', 'it', 'models\\\\cube.slm')", "Create3DObject"},
        {"image", "CreateImage('S', 'it', 'images\\\\pic.png', '', 30, 20, 0, 0, 1, 1)", "CreateImage"},
        {"image whose file is missing", "CreateImage('S', 'it', 'images\\\\none.png', '', 30, 20, 0, 0, 1, 1)",
         "CreateImage"},
        {"picture", "CreatePicture('S', 'it', 'pics\\\\red.jpg', 40, 20)", "CreatePicture"},
        {"solid", "CreateSolid('S', 'it', 50, 50, 0, 128, 255)", "CreateSolid"},
        {"gradient", "CreateGradient('S', 'it', 8, 4, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255)",
         "CreateGradient"},
        {"button", "CreateButton('S', 'it', 'images\\\\pic.png', '', 60, 30)", "CreateButton"},
        {"paint panel", "CreatePaintPanel('S', 'it', -0.5, 0.5, 1, 1)", "CreatePaintPanel"},
        {"extended image", "CreateImageWS('S', 'it', 64, 64, 0, 0, 1, 1)", "CreateImageWS"},
        {"edit field",
         "CreateTextEdit('S', 'it', 'Package Sans', false, false, false, 20, '', 200, 40, 'left', 'top', 'Name', 0, 0, "
         "0)",
         "CreateTextEdit"},
        {"text",
         "CreateText('S', 'it', 'Arial', false, false, false, 20, '', 200, 40, 'left', 'top', 'Hi', 255, 255, 255)",
         "CreateText"},
        {"text by ID",
         "CreateText2('S', 'it', 'Arial', 'Regular', false, false, 20, 200, 40, 'left', 'top', 1, 0, 0, 0)",
         "CreateText2"},
        {"number",
         "CreateNumber('S', 'it', 'Arial', 'Regular', false, false, 20, 100, 30, 'right', 'center', 255, 255, 255, 0, "
         "0, false, 0, 0, 0, 3.5, 0.5, 1, '', '')",
         "CreateNumber"},
        {"timeline", "CreateTimeline('S', 'it', 400, 60, 2000, 2010)", "CreateTimeline"},
        {"HTML image", "CreateHTMLImage('S', 'it', 'about:blank', 100, 80, 256, 256)", "CreateHTMLImage"},
        {"video", "CreateVideo('S', 'it', 'videos\\\\clip.wmv', 100, 80, '', true, true)", "CreateVideo"},
        {"pie chart", "CreatePiechart('S', 'it', 'models\\\\cube.slm')", "CreatePiechart"},
        {"render target", "CreateRenderTarget('it', 32, 32, false, true)", "CreateRenderTarget"},
        {"off-screen video", "CreateOffScreenVideo('it', 'videos\\\\clip.wmv', 'alpha_in_r_channel')", nullptr},
        {"environment object", "SetEnvObject('models\\\\cube.slm')", "SetEnvObject"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.Kind);
        SETTINGS_SHOW show;
        const TESTS::CHILD_RESULT run =
            show.Export(std::string("RunDialogShow(false)\nCreateSlideR('S', 0, 2194, 0)\n") + row.Script +
                        "\nLink('S', 'it', 'S')\n");
        EXPECT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.errors;
        EXPECT_GE(show.Frames(), SHOW_FRAMES);
        EXPECT_EQ(RefusedNames(run.errors),
                  row.Refused ? std::vector<std::string>{row.Refused} : std::vector<std::string>{})
            << run.errors;
    }
}

// One call of every script function with typical arguments, over an item of every kind (those that
// can be made there), each call after a line that names it. What a call is refused, its error line
// names; none of the display and application settings is refused; and the show that follows plays
// to its end.
TEST(SettingsScript, EveryScriptFunctionCalledThereEndsWithTheShowsFrames)
{
    ASSERT_EQ(TESTS::RegisteredNamesWithoutTypicalCall(TESTS::RegisteredScriptNames()), std::vector<std::string>());
    ASSERT_EQ(TESTS::TypicalCallsNotRegistered(TESTS::RegisteredScriptNames()), std::vector<std::string>());
    std::string settings = std::string("RunDialogShow(false)\n") + TESTS::TypicalFixtureScript() + "MakeFixture()\n";
    for (const TESTS::TYPICAL_CALL& call : TESTS::TypicalCalls()) {
        if (std::string(call.Name) == "Exit")
            continue; // ends the program at once: AnExitThereEndsTheProgramBeforeTheShow
        settings += std::string("PrintMessage('call ") + call.Name + "')\npcall(function() " + call.Name + "(" +
                    call.Arguments + ") end)\n";
    }
    settings += "PrintMessage('calls done')\n";
    SETTINGS_SHOW show;
    const TESTS::CHILD_RESULT run = show.Export(settings, true);
    ASSERT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("SCRIPT MESSAGE: calls done\n"));
    EXPECT_GE(show.Frames(), SHOW_FRAMES);

    // The refusals after each call's line name that call.
    const std::string marker = "SCRIPT MESSAGE: call ";
    std::string calling;
    std::set<std::string> refused;
    for (const std::string& line : Lines(run.errors)) {
        if (line.find(marker) != std::string::npos)
            calling = line.substr(line.find(marker) + marker.size());
        for (const std::string& name : RefusedNames(line + "\n")) {
            if (calling.empty())
                continue; // the fixture's makers
            EXPECT_EQ(name, calling) << line;
            refused.insert(name);
        }
    }
    EXPECT_FALSE(refused.empty());
    for (const char* setting : {"SetScreenSize", "SetFullScreenMode", "SetAntialiasingMode", "SetTargetScreenSize",
                                "SetSelectionSurfHeight", "SetFixedFPSLimit", "RunDialogShow", "IsVideoMakerMode"})
        EXPECT_EQ(refused.count(setting), 0u) << setting;
    std::string list;
    for (const std::string& name : refused)
        list += name + " ";
    RecordProperty("refused", list);
}

// Exit() in the settings script ends the program with status 0 before the show starts: no
// window, no loading frame, no video; the rest of the script still runs, as it does when Exit
// closes the show's window.
TEST(SettingsScript, AnExitThereEndsTheProgramBeforeTheShow)
{
    SETTINGS_SHOW show;
    const TESTS::CHILD_RESULT run = show.Export("PrintMessage('before') Exit() PrintMessage('after')", true);
    EXPECT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("SCRIPT MESSAGE: before\nSCRIPT MESSAGE: after\n"));
    EXPECT_THAT(run.errors, testing::Not(HasSubstr("StartShow")));
    EXPECT_FALSE(std::filesystem::exists(show.Video));
}

// An export tells its settings script that it is one.
TEST(SettingsScript, AnExportIsTheVideoMakerModeThereAlready)
{
    SETTINGS_SHOW show;
    const TESTS::CHILD_RESULT run = show.Export("PrintMessage('video ' .. tostring(IsVideoMakerMode()))", true);
    EXPECT_TRUE(run.exited && run.status == 0) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("SCRIPT MESSAGE: video true\n"));
}

} // namespace
