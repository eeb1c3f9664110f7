// The display and application settings functions, run as Lua text on a headless application.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/LogCapture.h"

namespace {

using testing::ExitedWithCode;

// Counts Exit calls, so the test can see that the script's Exit reaches the application responder.
class APP_RECORDER : public GAME::APP_RESPONSE {
public:
    void Exit() override { ++exits; }
    int exits = 0;
};

class DisplayFunctions : public testing::Test {
protected:
    // Returns the app's settings by reference, so values written by a script are read live.
    RENDER::VIDEO_SETTINGS& Settings() { return script.app.VideoSettings; }
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }

    TESTS::SCRIPT_TEST_STATE script;
};

TEST_F(DisplayFunctions, DisplaySettingsTakeTheLastArgument)
{
    // SetVSync(false, true) stores true from the last argument, and SetHz(60.9) truncates to 60.
    Run("SetFullScreenMode(true) SetWindowFullScreenMode(true) SetVSync(false, true) SetVSyncChange(true) "
        "SetDrawFPS(true) RunDialogShow(false) SetHz(60.9) SetDrawPixelPerUnit(70)");
    EXPECT_TRUE(Settings().bFullScreen);
    EXPECT_TRUE(Settings().bFullScreenWindow);
    EXPECT_TRUE(Settings().bVSync) << "the last of two arguments";
    EXPECT_TRUE(Settings().bVSyncChange);
    EXPECT_TRUE(Settings().bDrawFPS);
    EXPECT_FALSE(Settings().bShowStartDialog);
    EXPECT_EQ(Settings().nRefreshRate, 60);
    EXPECT_EQ(Settings().nPixelsPerUnit, 70);

    Run("SetScreenSize(1024, 768.9) w, h = GetScreenWidth(), GetScreenHeight()");
    EXPECT_EQ(script.Number("w"), 1024);
    EXPECT_EQ(script.Number("h"), 768);
    // With four arguments, only the last two set the size.
    Run("SetScreenSize(1, 2, 800, 600)");
    EXPECT_EQ(Settings().nWidth, 800);
    EXPECT_EQ(Settings().nHeight, 600);

    // 4.7 truncates to 4, while 9 and -1 are stored as 0 just like 0 itself.
    const std::pair<const char*, int> antialiasing[] = {{"4.7", 4}, {"8", 8}, {"9", 0}, {"0", 0}, {"-1", 0}};
    for (const auto& [level, stored] : antialiasing) {
        Run(std::string("SetAntialiasingMode(") + level + ")");
        EXPECT_EQ(Settings().nAntialiasing, stored) << level;
    }
}

TEST_F(DisplayFunctions, TargetScreenSizeAndScaleCoefficient)
{
    // select('#') counts the returned values: two, both 0 before any target size is set.
    Run("n = select('#', GetTargetScreenSize()) w0, h0 = GetTargetScreenSize()");
    EXPECT_EQ(script.Number("n"), 2);
    EXPECT_EQ(script.Number("w0"), 0);
    EXPECT_EQ(script.Number("h0"), 0);
    Run("SetTargetScreenSize(1920, 1080) w, h = GetTargetScreenSize() tw = GetTargetScreenWidth() "
        "th = GetTargetScreenHeight() SetResolutionScaleCoef(0.5) c = GetResolutionScaleCoef()");
    EXPECT_EQ(script.Number("w"), 1920);
    EXPECT_EQ(script.Number("h"), 1080);
    EXPECT_EQ(script.Number("tw"), 1920);
    EXPECT_EQ(script.Number("th"), 1080);
    EXPECT_EQ(script.Number("c"), 0.5);
}

TEST_F(DisplayFunctions, FixedSteppingIgnoresRatesThatGiveNoFiniteStep)
{
    Run("SetFixedFPSEnable(true) SetFixedFPSLimit(25)");
    EXPECT_TRUE(script.app.bFixedFPS);
    EXPECT_EQ(script.app.dFixedFrameTime, 1.0 / 25.0) << "in double precision";
    TESTS::LOG_CAPTURE log;
    // None of these rates yields a finite step: zero, a negative, NaN from 0/0, 1e-320 (whose
    // reciprocal overflows to infinity) and a non-number. Each is logged and the 1/25 step stays.
    for (const char* rate : {"0", "-5", "0/0", "1e-320", "'x'"}) {
        Run(std::string("SetFixedFPSLimit(") + rate + ")");
        EXPECT_EQ(script.app.dFixedFrameTime, 1.0 / 25.0) << rate;
    }
    EXPECT_EQ(log.Count("SetFixedFPSLimit: "), 5u);
    Run("SetFixedFPSEnable(false)");
    EXPECT_FALSE(script.app.bFixedFPS);
}

// These values belong to the process, so the test sets sound, video-maker mode and the texture
// limits back afterwards for later tests in the same process.
TEST_F(DisplayFunctions, ProcessWideValues)
{
    Run("SetLanguage(3) SetVoiceOver(2) SetAppStatus(7) SetSoundEnable(false) "
        "l, v, s, video = GetLanguage(), GetVoiceOver(), GetAppStatus(), IsVideoMakerMode()");
    EXPECT_EQ(script.Number("l"), 3);
    EXPECT_EQ(script.Number("v"), 2);
    EXPECT_EQ(script.Number("s"), 7);
    EXPECT_FALSE(script.Boolean("video"));
    EXPECT_FALSE(GAME::IsSoundEnabled());
    GAME::SetSoundEnabled(true);
    GAME::SetVideoMakerMode(true);
    Run("video = IsVideoMakerMode()");
    EXPECT_TRUE(script.Boolean("video"));
    GAME::SetVideoMakerMode(false);

    Run("SetQualityLowTexSizeLim(256) SetQualityMiddleTexSizeLim(2048)");
    EXPECT_EQ(GetQualityLowTexSizeLim(), 256);
    EXPECT_EQ(GetQualityMiddleTexSizeLim(), 2048);
    SetQualityLowTexSizeLim(512);
    SetQualityMiddleTexSizeLim(1024);

    APP_RECORDER recorder;
    // The recorder is passed in the second responder slot, which receives Exit.
    script.app.SlideManager.SetResponders(nullptr, &recorder);
    Run("Exit()");
    EXPECT_EQ(recorder.exits, 1);
}

TEST_F(DisplayFunctions, TextHelpers)
{
    // atoi skips leading spaces, stops at the first non-digit, gives 0 for 'x' and saturates
    // overflow. StringToUTF8Hex writes every byte as %XX in uppercase, letters and spaces
    // included: é's two bytes give %C3%A9.
    Run("a, b, c, d = atoi('  42px'), atoi('x'), atoi('-17'), atoi('99999999999') "
        "h1, h2, h3, h4 = StringToUTF8Hex('abc'), StringToUTF8Hex('a b'), StringToUTF8Hex('\\195\\169'), "
        "StringToUTF8Hex('')");
    EXPECT_EQ(script.Number("a"), 42);
    EXPECT_EQ(script.Number("b"), 0);
    EXPECT_EQ(script.Number("c"), -17);
    EXPECT_EQ(script.Number("d"), 2147483647) << "saturated";
    EXPECT_EQ(script.String("h1"), "%61%62%63");
    EXPECT_EQ(script.String("h2"), "%61%20%62");
    EXPECT_EQ(script.String("h3"), "%C3%A9");
    EXPECT_EQ(script.String("h4"), "");

    TESTS::LOG_CAPTURE log;
    // The % sequences must reach the log literally, so the message is never used as a format.
    Run("PrintMessage('100%s %n done')");
    EXPECT_EQ(log.Count("SCRIPT MESSAGE: 100%s %n done\n"), 1u);
}

// Beside the package only, under the reading rules: case-insensitive names, regular files, never
// above the package's folder; a FIFO is not opened.
TEST(DisplayFunctionFiles, ExternalFilesAreLookedUpBesideThePackage)
{
    TESTS::SCRIPT_TEST_STATE script(TESTS::SCRIPT_FILES{{"scripts\\init.lua", "x = 1"}});
    script.folder.WriteFile("show/movie.avi", "x");
    script.folder.WriteFile("secret.txt", "x");
    script.folder.WriteFile("show/sub/inner.txt", "x");
    // A named pipe beside the package must report false, as it is not a regular file.
    ASSERT_EQ(mkfifo((script.folder / "show/pipe").c_str(), 0600), 0);
    const std::pair<const char*, bool> cases[] = {
        {"movie.avi", true}, {"MOVIE.AVI", true}, {"sub\\\\inner.txt", true}, {"../secret.txt", false},
        {"sub", false},      {"pipe", false},     {"missing.avi", false},     {"", false},
    };
    for (const auto& [name, exists] : cases) {
        ASSERT_EQ(script.Run(std::string("e = DoesExternalFileExist('") + name + "')"), "");
        EXPECT_EQ(script.Boolean("e"), exists) << name;
    }
    // Internal lookups search the package only, so movie.avi, which exists only on disk beside it,
    // is not found.
    ASSERT_EQ(script.Run("i, j = DoesInternalFileExist('scripts/init.lua'), DoesInternalFileExist('movie.avi')"), "");
    EXPECT_TRUE(script.Boolean("i"));
    EXPECT_FALSE(script.Boolean("j"));
    ASSERT_EQ(script.Run("f = DoesFileExist('Nowhere', 'nothing', 'movie.avi')"), "");
    EXPECT_FALSE(script.Boolean("f"));
}

// A type-tested argument of the wrong type stops the program with its message; with no argument
// the missing one is tested.
TEST_F(DisplayFunctions, MismatchedTypesStopTheProgram)
{
    // The reported function name can differ from the one called: SetVSyncChange reports 'SetVSync'
    // and SetScreenSize reports 'InitBunlerPaths'. The first bad parameter is the one named, and
    // each message ends in a space.
    const std::pair<const char*, const char*> cases[] = {
        {"SetFullScreenMode(1)", "error: 'SetFullScreenMode' : cannot convert parameter 1 to 'bool' "},
        {"SetFullScreenMode()", "error: 'SetFullScreenMode' : cannot convert parameter 1 to 'bool' "},
        {"SetVSyncChange('yes')", "error: 'SetVSync' : cannot convert parameter 1 to 'bool' "},
        {"SetHz('60')", "error: 'SetHz' : cannot convert parameter 1 to 'int' "},
        {"SetScreenSize('1024', 768)", "error: 'InitBunlerPaths' : cannot convert parameter 1 to 'int' "},
        {"SetScreenSize('1024', 'x')", "error: 'InitBunlerPaths' : cannot convert parameter 1 to 'int' "},
        {"SetScreenSize(1024)", "error: 'InitBunlerPaths' : cannot convert parameter 2 to 'int' "},
    };
    // EXPECT_EXIT runs the call in a child process and matches the message as a regular expression
    // against its error output.
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

} // namespace
