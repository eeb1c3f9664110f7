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
#include "support/ImageWriters.h"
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

// A mask whose left half lets nothing through and whose right half lets everything through (4 x 4:
// masks are packed in 4 x 4 blocks). A quad's corners take the mask's top left texel: a masked
// quad is not seen.
std::vector<uint8_t> HalfMask()
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back(i % 4 < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    return TESTS::WritePngOfPixels(4, 4, pixels, true);
}

// A package of the script tests' files (pictures, faces, data, a model, a video) and the mask
// "masks\half.png", with the settings script given, exported as the player exports it: 160 x 120,
// 25 frames a second.
struct SETTINGS_SHOW {
    TESTS::TEMP_FOLDER Folder;
    std::string Video = Folder / "show.wmv";
    std::string InitScript = kInitScript;

    TESTS::CHILD_RESULT Export(const std::string& settings, bool withInfoLines = false)
    {
        TESTS::PACKAGE_WRITER package;
        package.Add("scripts\\videosettings.lua", settings);
        package.Add("scripts\\init.lua", InitScript);
        package.Add("scripts\\slides\\End.lua", kEndSlide);
        package.Add("masks\\half.png", HalfMask());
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
        // The texture-cache form: the key names a texture loaded before, and nothing is loaded yet.
        {"image of a texture key", "CreateImage('S', 'it', '2XCLKDS||images\\\\pic.png', 30, 20, 0, 0, 1, 1)",
         "CreateImage"},
        {"quad with a mask of a texture key",
         "CreateQuad('S', 'it') LoadMaskTexcode('S', 'it', '2XCLKDS||images\\\\pic.png')", "LoadMaskTexcode"},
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

// What the settings script refuses of the typical calls, made one after another as below: the
// makers of what draws (the 3D object's model is there), the environment object, a line's second
// point, the quad's corners, and every change of a mask or a crop.
const std::set<std::string> kRefusedInSettings = {
    "AddLinePointSource",    "Create3DObject",         "CreateButton",          "CreateGradient", "CreateHTMLImage",
    "CreateImage",           "CreateImageWS",          "CreateNumber",          "CreateNumber2",  "CreatePaintPanel",
    "CreatePicture",         "CreatePiechart",         "CreateRenderTarget",    "CreateSolid",    "CreateText",
    "CreateText2",           "CreateTextAligned",      "CreateTextAligned2",    "CreateTextEdit", "CreateTextEdit2",
    "CreateTextEditAligned", "CreateTextEditAligned2", "CreateTimeline",        "CreateVideo",    "LoadMask",
    "LoadMaskTexcode",       "Object3DLoadMask",       "Object3DSetMaskEnable", "SetCrop",        "SetCropMask",
    "SetEnvObject",          "SetMaskEnable",          "SetQuadVertexes"};

// One call of every script function with typical arguments, each on an item the settings script can
// make where it applies (the fixture's items of every such kind, the 3D object without its model),
// each call after a line that names it and none in a protected call: an error would end the script.
// What a call is refused, its error line names, and the names refused are exactly those expected;
// none of the display and application settings is refused; and the show that follows plays to its
// end.
TEST(SettingsScript, EveryScriptFunctionCalledThereEndsWithTheShowsFrames)
{
    ASSERT_EQ(TESTS::RegisteredNamesWithoutTypicalCall(TESTS::RegisteredScriptNames()), std::vector<std::string>());
    ASSERT_EQ(TESTS::TypicalCallsNotRegistered(TESTS::RegisteredScriptNames()), std::vector<std::string>());
    std::string settings = std::string("RunDialogShow(false)\n") + TESTS::TypicalFixtureScript() +
                           TESTS::SETTINGS_FIXTURE_MODEL + "MakeFixture()\n";
    for (const TESTS::TYPICAL_CALL& call : TESTS::TypicalCalls()) {
        if (std::string(call.Name) == "Exit")
            continue; // ends the program at once: AnExitThereEndsTheProgramBeforeTheShow
        settings += std::string("PrintMessage('call ") + call.Name + "')\n" + call.Name + "(" +
                    TESTS::OnItemsOfTheSettingsScript(call) + ")\n";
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
    EXPECT_EQ(refused, kRefusedInSettings);
    for (const char* setting : {"SetScreenSize", "SetFullScreenMode", "SetAntialiasingMode", "SetTargetScreenSize",
                                "SetSelectionSurfHeight", "SetFixedFPSLimit", "RunDialogShow", "IsVideoMakerMode"})
        EXPECT_EQ(refused.count(setting), 0u) << setting;
}

// A refused call in the settings script changes nothing that a script or the drawing can see. Each
// row is run twice: show a makes the call twice in the settings script (both refused), then once in
// "scripts\init.lua"; show b makes only the call in init.lua. Both end with status 0 and draw the
// same frames, and the getters answer the same in init.lua after the call.
//
// Init.lua gives the quad its corners and a red picture as its source: it covers most of the view,
// red, unless its mask hides it. The mask's texture key is that of "masks\half.png" loaded as an
// image there.
struct TWIN_ROW {
    const char* Name;    // the function, as its refusal names it
    const char* Item;    // makes "it" on slide "S" in the settings script
    const char* Call;    // Lua text of the call
    const char* Getters; // a Lua expression that init.lua prints after the call
};

void PrintTo(const TWIN_ROW& row, std::ostream* out)
{
    *out << row.Call;
}

const char* const kQuad = "CreateQuad('S', 'it')";
const char* const kModelLess = "Create3DObject('S', 'it', 'models\\\\none.slm')";
const char* const kLine = "CreateLine('S', 'it', 3, 0, 255, 0) CreateDummy('S', 'a') CreateDummy('S', 'b') "
                          "SetPosition('S', 'b', 300, 0, 200) Link('S', 'a', 'S') Link('S', 'b', 'S') "
                          "AddLinePointSource('S', 'it', 'a')";
const char* const kDummy = "CreateDummy('S', 'it')"; // beside the environment object
const char* const kCrops = "Joined(GetCrop('S', 'it')) .. ' / ' .. Joined(GetCropMask('S', 'it'))";
const char* const kNothing = "'-'";

// The mask and crop calls, each refused on a quad and on a 3D object without its model.
const std::pair<const char*, const char*> kMaskAndCropCalls[] = {
    {"SetCrop", "SetCrop('S', 'it', 0.25, 0, 0.75, 1)"},
    {"SetCropMask", "SetCropMask('S', 'it', 0.5, 0, 1, 1)"},
    {"SetMaskEnable", "SetMaskEnable('S', 'it', true)"},
    {"Object3DSetMaskEnable", "Object3DSetMaskEnable('S', 'it', true)"},
    {"LoadMask", "LoadMask('S', 'it', 'masks\\\\half.png')"},
    {"Object3DLoadMask", "Object3DLoadMask('S', 'it', 'masks\\\\half.png')"},
    {"LoadMaskTexcode", "LoadMaskTexcode('S', 'it', '2XCLKDS||masks\\\\half.png')"},
};

std::vector<TWIN_ROW> TwinRows()
{
    std::vector<TWIN_ROW> rows;
    for (const char* item : {kQuad, kModelLess}) {
        for (const auto& [name, call] : kMaskAndCropCalls)
            rows.push_back({name, item, call, kCrops});
        if (item == kQuad)
            rows.push_back({"SetQuadVertexes", kQuad,
                            "SetQuadVertexes('S', 'it', -60, 40, 0, 0, -60, -40, 0, 1, 60, 40, 1, 0, 60, -40, 1, 1)",
                            kCrops});
    }
    rows.push_back({"AddLinePointSource", kLine, "AddLinePointSource('S', 'it', 'b')", kNothing});
    rows.push_back({"SetEnvObject", kDummy, "SetEnvObject('models\\\\cube.slm')", kNothing});
    return rows;
}

class SettingsTwins : public testing::TestWithParam<TWIN_ROW> {
protected:
    // The start script of the row: the quad drawn (corners, the red picture) and the mask image
    // loaded, the call, its getters' answer; then slide "S" shown and, half a second later, "End".
    static std::string InitScript(const TWIN_ROW& row)
    {
        return std::string("function Joined(...)\n"
                           "  local text = ''\n"
                           "  for i = 1, select('#', ...) do text = text .. ' ' .. tostring(select(i, ...)) end\n"
                           "  return text\n"
                           "end\n"
                           "function Initialize(step)\n"
                           "  if step == 0 then\n"
                           "    CreateSlideR('End', 0, 2194, 0)\n"
                           "    CreateImage('S', 'red', 'pics\\\\red.jpg', '', 40, 20, 0, 0, 1, 1)\n"
                           "    CreateImage('S', 'mask', 'masks\\\\half.png', '', 40, 20, 0, 0, 1, 1)\n") +
               (row.Item == kQuad ? "    SetQuadVertexes('S', 'it', -400, 300, 0, 0, -400, -300, 0, 1, 400, 300, 1, 0, "
                                    "400, -300, 1, 1)\n    SetQuadSourceFromImage('S', 'it', 'S', 'red')\n"
                                  : "") +
               "    " + row.Call + "\n    PrintMessage('got ' .. " + row.Getters +
               ")\n"
               "  end\n"
               "  if step == 99 then ActivateSlide('S') ActivateSlide('End', 0.5) end\n"
               "end\n";
    }

    struct OUTCOME {
        TESTS::CHILD_RESULT Run;
        std::vector<uint32_t> Frames;
    };
    static OUTCOME Export(const TWIN_ROW& row, bool refusedFirst)
    {
        SETTINGS_SHOW show;
        show.InitScript = InitScript(row);
        std::string settings = std::string("RunDialogShow(false)\nCreateSlideR('S', 0, 2194, 0)\n") + row.Item +
                               "\nLink('S', 'it', 'S')\n";
        if (refusedFirst)
            settings += std::string(row.Call) + "\n" + row.Call + "\n";
        OUTCOME outcome{show.Export(settings, true), {}};
        outcome.Frames = TESTS::DecodeVideoFrames(show.Video);
        return outcome;
    }

    // The lines init.lua printed.
    static std::vector<std::string> Answers(const std::string& errors)
    {
        std::vector<std::string> answers;
        for (const std::string& line : Lines(errors))
            if (line.rfind("SCRIPT MESSAGE: got ", 0) == 0)
                answers.push_back(line);
        return answers;
    }
};

TEST_P(SettingsTwins, ARefusedCallThereChangesNothingTheShowSees)
{
    const TWIN_ROW& row = GetParam();
    const OUTCOME a = Export(row, true);
    const OUTCOME b = Export(row, false);
    ASSERT_TRUE(a.Run.exited && a.Run.status == 0) << a.Run.status << "\n" << a.Run.errors;
    ASSERT_TRUE(b.Run.exited && b.Run.status == 0) << b.Run.status << "\n" << b.Run.errors;
    EXPECT_EQ(RefusedNames(a.Run.errors), std::vector<std::string>(2, row.Name)) << a.Run.errors;
    EXPECT_EQ(RefusedNames(b.Run.errors), std::vector<std::string>()) << b.Run.errors;
    EXPECT_EQ(Answers(a.Run.errors), Answers(b.Run.errors));
    EXPECT_EQ(Answers(a.Run.errors).size(), 1u) << a.Run.errors;
    EXPECT_GE(a.Frames.size(), size_t(SHOW_FRAMES) * 160 * 120);
    EXPECT_TRUE(a.Frames == b.Frames) << "the frames differ";
}

std::string TwinRowName(const testing::TestParamInfo<TWIN_ROW>& info)
{
    const std::map<const char*, const char*> items = {
        {kQuad, "OnAQuad"}, {kModelLess, "OnAModelLess3DObject"}, {kLine, "OnALine"}, {kDummy, ""}};
    return std::string(info.param.Name) + items.at(info.param.Item);
}

INSTANTIATE_TEST_SUITE_P(EveryRefusedSetter, SettingsTwins, testing::ValuesIn(TwinRows()), TwinRowName);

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
