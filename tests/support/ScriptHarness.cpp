#include "support/ScriptHarness.h"

#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <vector>

#include "Orvanta/Orvanta.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLibraries.h"
#include "support/FontSubset.h"
#include "support/ImageWriters.h"
#include "support/PackageWriter.h"
#include "support/ScriptBudget.h"

namespace TESTS {

namespace {

constexpr double FRAME_STEP = 0.02;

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

std::string WritePackage(const std::string& folder)
{
    PACKAGE_WRITER package;
    package.Add("scripts\\videosettings.lua", kVideoSettings);
    package.Add("scripts\\init.lua", "function Initialize(step) initialized = step end\n");
    package.Add("scripts\\slides\\S.lua", kSlideScript);
    package.Add("scripts\\slides\\common.lua", "function Helper(x) return x * 2 end\nreturn 7\n");
    package.Add("images\\pic.png", WritePngOfPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}, true));
    package.Add("pics\\red.jpg", RedJpeg());
    package.Add("fonts\\PackageSans-Regular.ttf", PackageFace());
    package.Add("text\\default.xml", kTextTable);
    package.Add("data\\table.xml", kTable);
    package.Add("data\\tree.xml", kTree);
    package.Add("data\\doc.xml", kDocument);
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

} // namespace

class SCRIPT_HARNESS::APPLICATION : public GAME::ORVANTA {
public:
    // A script's Exit closes no window here; in the player too the script goes on to its end
    // before the window closes.
    void Close() override {}

    void NextFrame()
    {
        dAnimationTime += FRAME_STEP;
        FrameHook(FRAME_STEP, dAnimationTime);
    }
};

SCRIPT_HARNESS::SCRIPT_HARNESS(const std::string& folder) : application(std::make_unique<APPLICATION>())
{
    APPLICATION& app = *application;
    const std::string package = WritePackage(folder);
    ATTACHED_STATE state(app);
    app.SlideManager.SetResponders(&app, &app);
    app.OnOpen(package);
    app.PrepareShow(2);
    app.Initialize();
    while (app.SlideManager.bLoading)
        app.NextFrame();
}

SCRIPT_HARNESS::~SCRIPT_HARNESS()
{
    application->Deinitialize();
}

GAME::ORVANTA& SCRIPT_HARNESS::Application()
{
    return *application;
}

CHUNK_RUN SCRIPT_HARNESS::Run(const uint8_t* data, size_t size, const std::function<void(lua_State*)>& inspect)
{
    APPLICATION& app = *application;
    CHUNK_RUN run;
    {
        ATTACHED_STATE state(app);
        lua_State* L = state.L;
        {
            const SCRIPT_BUDGET budget(L);
            int status = SCRIPT::LoadScriptText(L, reinterpret_cast<const char*>(data), size, "=fuzz", "fuzz");
            if (status == 0)
                status = lua_pcall(L, 0, 0, 0);
            run.bFinished = status == 0;
            // Only a string: turning anything else into one could meet the budget outside any
            // protected call.
            if (status != 0 && lua_type(L, -1) == LUA_TSTRING)
                run.Error = lua_tostring(L, -1);
            lua_settop(L, 0);
            run.bStopped = budget.Stopped();
            run.bFatalReported = budget.FatalReported();
        }
        if (inspect)
            inspect(L);
        app.SlideManager.Deinitialize();
    }
    app.SlideManager.SetResponders(&app, &app);
    app.StartSlides();
    return run;
}

CHUNK_RUN SCRIPT_HARNESS::Run(const std::string& text, const std::function<void(lua_State*)>& inspect)
{
    return Run(reinterpret_cast<const uint8_t*>(text.data()), text.size(), inspect);
}

} // namespace TESTS
