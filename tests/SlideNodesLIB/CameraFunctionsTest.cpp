// The camera, light and environment functions, run as Lua text; camera moves on a stepped clock
// and read back through the started device.
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "ScriptFunctionTest.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/LogCapture.h"
#include "support/SceneWriter.h"

namespace {

using GEOMETRY::V3;
using testing::ExitedWithCode;

// Fixture on the script-function test base; its one helper reads the camera manager's current
// position, so tests can check where the script moved the camera.
class CameraFunctions : public TESTS::SCRIPT_FUNCTION_TEST {
protected:
    V3 CameraPosition() { return Manager().Camera.GetCameraPosition(); }
};

TEST_F(CameraFunctions, EveryFunctionGivesItsCountOfResults)
{
    // Each pair is a call's Lua text and the number of values it must return; setters return none,
    // GetCameraTarget returns its three coordinates.
    ExpectResults({
        {"EnableParallelCameraMode(false)", 0},
        {"GetCameraAspect()", 1},
        {"GetCameraPositionX()", 1},
        {"GetCameraPositionY()", 1},
        {"GetCameraPositionZ()", 1},
        {"GetCameraTarget()", 3},
        {"GetCameraTargetX()", 1},
        {"GetCameraTargetY()", 1},
        {"GetCameraTargetZ()", 1},
        {"InitCameraTarget(0, 0, 0)", 0},
        {"IsCameraAspect169()", 1},
        {"IsCameraAspect43()", 1},
        {"MoveCamera(0, 0, 0, 0, 1, 0, 0)", 0},
        {"MoveCameraToPoint(0, 0, 0, 0)", 0},
        {"MoveCameraToSlide('Nobody', 0, 0)", 0},
        {"MoveTargetCamera(0, 0, 0, 0)", 0},
        {"RotateSun(0, 0, 0)", 0},
        {"SetAmbient(0, 0, 0)", 0},
        {"SetCameraAspect(1)", 0},
        {"SetCameraFOV(90)", 0},
        {"SetCameraMaxDist(10000)", 0},
        {"SetCameraMinDist(0.1)", 0},
        {"SetCameraPosition(0, 0, 0)", 0},
        {"SetCameraTarget(0, 1, 0, 0)", 0},
        {"SetCameraUpDir(0, 0, 1)", 0},
        {"SetEnvObject('none.slim')", 0},
        {"SetMinDYBetweenCamAndSlide(0)", 0},
        {"SetParallelCameraArea(40, 40)", 0},
        {"SetSunColor(255, 255, 255)", 0},
        {"SetSunDir(-0.5, 0.7, -0.5)", 0},
    });
    // The zero-time moves above all went to the origin, and MoveCameraToSlide on a slide that does
    // not exist leaves the camera there.
    EXPECT_EQ(CameraPosition(), V3(0, 0, 0)) << "no slide Nobody to move to";
}

// A numeric string reads as a number, a number as a slide name.
TEST_F(CameraFunctions, NumbersNameSlidesAndNumericStringsAreNumbers)
{
    // The slide is registered under the string '12', and the number 12 finds it; '10', '7' and '0'
    // are read as numbers. The final zero-time MoveCameraToPoint decides the position.
    Run("function CreateSlide() end CreateSlideR('12', 4, 50, 6) SetMinDYBetweenCamAndSlide('10') "
        "MoveCameraToSlide(12, '7', '0') "
        "MoveCameraToPoint('1', 2, '3', 0)");
    EXPECT_EQ(CameraPosition(), V3(1, 2, 3));
    Run("MoveCameraToSlide(12, 0, 0)");
    // With back-off 0 and time 0 the camera stands at the slide's x and z, with y = 50 - 10 = 40
    // from the minimum distance set above.
    EXPECT_EQ(CameraPosition(), V3(4, 40, 6));
}

// Each case runs in a child process that must exit with the fatal status; the message is a regex,
// so the star is escaped. With two string parameters, as in the first case, parameter 3 is the one
// named.
TEST(CameraFunctionsFatal, TypeTestedArguments)
{
    TESTS::SCRIPT_TEST_STATE script;
    const std::pair<const char*, const char*> cases[] = {
        {"SetCameraPosition('1', 2, '3')", "error: 'SetCameraPosition' : cannot convert parameter 3 to 'Number' "},
        {"SetCameraPosition(1, '2', 3)", "error: 'SetCameraPosition' : cannot convert parameter 2 to 'Number' "},
        {"SetCameraPosition('1', 2, 3)", "error: 'SetCameraPosition' : cannot convert parameter 1 to 'Number' "},
        {"SetEnvObject(1)", "error: 'SetEnvObject' : cannot convert parameter 1 to 'const char \\*' "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

TEST_F(CameraFunctions, AspectsAndProjectionSettings)
{
    // 1.7777778 and 16/9 count as 16:9, but 1.78 does not, so the 16:9 test allows almost no
    // difference.
    const std::pair<const char*, std::pair<bool, bool>> aspects[] = {
        {"1.7777778", {true, false}}, {"16/9", {true, false}}, {"1.78", {false, false}}, {"4/3", {false, true}}};
    for (const auto& [aspect, expected] : aspects) {
        Run(std::string("SetCameraAspect(") + aspect +
            ") a, w, n = GetCameraAspect(), IsCameraAspect169(), "
            "IsCameraAspect43()");
        EXPECT_EQ(float(Number("a")), Manager().Camera.GetCameraAspect()) << aspect;
        EXPECT_EQ(script.Boolean("w"), expected.first) << aspect;
        EXPECT_EQ(script.Boolean("n"), expected.second) << aspect;
    }
    GAME::PROJECTING_CAMERA& camera = Manager().Camera.Main;
    // The loop ended on 4/3, yet the projection keeps aspect 1 until SetCameraFOV runs below.
    EXPECT_EQ(camera.Aspect, 1.0f) << "the view takes the aspect with the next field of view";
    Run("SetCameraFOV(90) EnableParallelCameraMode(0) SetParallelCameraArea(8, 6) SetCameraMaxDist(500) "
        "SetCameraMinDist(2)");
    EXPECT_NEAR(camera.Scale, 1.0f, 1e-3);
    EXPECT_EQ(camera.Aspect, 4.0f / 3.0f);
    // In Lua only false and nil are false, so EnableParallelCameraMode(0) switches parallel mode
    // on.
    EXPECT_TRUE(camera.bParallel) << "the number 0 is true";
    // The 8 by 6 area is centred: left -4, right 4, top 3, bottom -3.
    EXPECT_EQ(camera.ParallelLeft, -4);
    EXPECT_EQ(camera.ParallelTop, 3);
    EXPECT_EQ(camera.FarDistance, 500);
    EXPECT_EQ(camera.NearDistance, 2);

    // Without a projection the settings stay, with one log line each.
    TESTS::LOG_CAPTURE log;
    // A field of view of 0, a width of 0 and a NaN height are each refused and logged, so scale
    // and area keep the values from above.
    Run("SetCameraFOV(0) SetParallelCameraArea(0, 6) SetParallelCameraArea(8, 0/0)");
    EXPECT_NEAR(camera.Scale, 1.0f, 1e-3);
    EXPECT_EQ(camera.ParallelRight, 4);
    EXPECT_EQ(camera.ParallelBottom, -3);
    EXPECT_EQ(log.Count("field of view"), 1u);
    EXPECT_EQ(log.Count("parallel camera area"), 2u);
    EXPECT_EQ(log.Count("parallel camera area 0 x 6"), 1u);
}

TEST_F(CameraFunctions, TargetsAndMovesOnTheClock)
{
    // The rows are copied after InitializeCamera so that later calls can be checked against them.
    Manager().Camera.InitializeCamera(1.0f, 90.0f);
    const GEOMETRY::MATRIX rows = Manager().Camera.Main;
    Run("InitCameraTarget(5, 6, 7) x, y, z = GetCameraTarget() tz = GetCameraTargetZ() SetCameraUpDir(0, 0, 2)");
    // 5 + 6 + 7 from GetCameraTarget plus 7 from GetCameraTargetZ gives 25.
    EXPECT_EQ(Number("x") + Number("y") + Number("z") + Number("tz"), 25);
    EXPECT_EQ(Manager().Camera.Main.GetRow(2), rows.GetRow(2)) << "not turned";
    EXPECT_EQ(Manager().Camera.UpDir, V3(0, 0, 2)) << "stored as given";

    Run("SetCameraTarget(10, 0, 0, 0)");
    EXPECT_NEAR(Manager().Camera.Main.GetRow(2).x, 1.0f, 1e-5) << "aimed at once";
    // Time 2 and delay 1: after one second the old target is still in place, and by three seconds
    // the new one is reached.
    Run("SetCameraTarget(0, 10, 0, 2, 1)");
    Step(1.0);
    EXPECT_EQ(Manager().Camera.Target, V3(10, 0, 0)) << "delayed";
    Step(2.0);
    EXPECT_EQ(Manager().Camera.Target, V3(0, 10, 0));

    // Moves queue one after the other.
    Run("MoveCameraToPoint(4, 0, 0, 1) MoveTargetCamera(4, 0, 8, 1)");
    // The second move starts only when the first ends: after 1 s the camera is at (4, 0, 0), after
    // 2 s at (4, 0, 8).
    Step(1.0);
    EXPECT_EQ(CameraPosition(), V3(4, 0, 0));
    Step(1.0);
    EXPECT_EQ(CameraPosition(), V3(4, 0, 8));
    Run("MoveCamera(1, 2, 3, 1, 10, 3, 1, 1) px = GetCameraPositionX()");
    // Read right after the call, x is still 4, so this move has not begun yet.
    EXPECT_EQ(Number("px"), 4);
    Step(2.0);
    EXPECT_EQ(CameraPosition(), V3(1, 2, 3));
}

// Through half the back-off to a midpoint, then in front of the slide at the minimum distance.
TEST_F(CameraFunctions, MoveCameraToSlideGoesInFrontOfTheSlide)
{
    // Slide at (20, 50, 10), minimum distance 10, back-off 30, time 2: after one second x and z
    // are halfway, at 10 and 5, and the move ends at y = 50 - 10 = 40.
    Run("CreateSlideR('S', 20, 50, 10) SetMinDYBetweenCamAndSlide(10) MoveCameraToSlide('S', 30, 2)");
    Step(1.0);
    EXPECT_EQ(CameraPosition(), V3(10, -30, 5));
    Step(1.0);
    EXPECT_EQ(CameraPosition(), V3(20, 40, 10));
}

TEST_F(CameraFunctions, MoveCameraToSlideAtOnceCentresTheSlide)
{
    StartDevice();
    Run("CreateSlideR('S', 30, 50, 7) CreateSolid('S', 's', 2, 2, 255, 255, 255) Link('S', 's', 'S') "
        "SetMinDYBetweenCamAndSlide(10)");
    // Before the move the 2 by 2 white solid is out of view, so the centre pixel is black.
    EXPECT_EQ(ColorAt(Frame(), 0, 0), 0u);
    Run("MoveCameraToSlide('S', 100, 0)");
    const TESTS::PIXELS pixels = Frame();
    // After the zero-time move the solid covers the centre and (0.5, 0.5) but not (2, 0) or (0,
    // -2).
    EXPECT_EQ(ColorAt(pixels, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(ColorAt(pixels, 0.5f, 0.5f), 0xFFFFFFu);
    EXPECT_EQ(ColorAt(pixels, 2, 0), 0u);
    EXPECT_EQ(ColorAt(pixels, 0, -2), 0u);
}

TEST_F(CameraFunctions, LightsConvertAndFadesAreNotInterrupted)
{
    Run("SetAmbient(300, 127.5, 0)");
    // Channels are divided by 255 but not clamped: 300 gives more than 1, 127.5 gives 0.5, and
    // alpha is set to 1.
    EXPECT_EQ(Manager().Lights.AmbientColor.r, float(300 / 255.0));
    EXPECT_EQ(Manager().Lights.AmbientColor.g, 0.5f);
    EXPECT_EQ(Manager().Lights.AmbientColor.a, 1.0f);
    // A 2-second fade to blue, then an immediate red; after 2 s the colour is blue, so the fade
    // was not cut short.
    Run("SetAmbient(0, 0, 255, 2) SetAmbient(255, 0, 0)");
    Step(2.0);
    EXPECT_EQ(Manager().Lights.AmbientColor.b, 1.0f) << "the first fade went on to its colour";
    EXPECT_EQ(Manager().Lights.AmbientColor.r, 0.0f);
    Run("SetSunColor(0, 255, 0, 0, 1)");
    Step(1.0);
    EXPECT_EQ(Manager().Lights.SunColor.g, 1.0f);

    Run("SetSunDir(0, 3, 4)");
    const V3 unit = Manager().Lights.SunDir;
    // (0, 3, 4) has length 5, so the stored unit vector is (0, 0.6, 0.8).
    EXPECT_NEAR(unit.y, 0.6f, 1e-7);
    EXPECT_NEAR(unit.z, 0.8f, 1e-7);
    TESTS::LOG_CAPTURE log;
    Run("SetSunDir(0, 0, 0) SetSunDir(0/0, 1, 0)");
    EXPECT_EQ(Manager().Lights.SunDir, unit) << "no direction to take";
    EXPECT_EQ(log.Count("has no direction"), 2u);
    EXPECT_EQ(log.Count("SetSunDir: (0, 0, 0) has no direction"), 1u);

    // Turning (0, 1, 0) by 180 about the third axis over one second ends at y = -1.
    Run("SetSunDir(0, 1, 0) RotateSun(0, 0, 180, 1)");
    Step(1.0);
    EXPECT_NEAR(Manager().Lights.SunDir.y, -1.0f, 1e-4);
}

// The scene lies above the package's folder: the name that climbs there loads nothing, the same
// scene beside the package loads.
TEST_F(CameraFunctions, AnEnvironmentSceneOutsideThePresentationIsNotLoaded)
{
    StartDevice();
    // The same one-node scene is written both above the show folder and inside it, so only the
    // path decides whether it loads.
    const std::vector<uint8_t> scene = TESTS::SceneFileBytes(*TESTS::SceneNode("Root"));
    script.folder.WriteFile("env.slim", scene);
    script.folder.WriteFile("show/beside.slim", scene);
    Run("SetEnvObject('../env.slim')");
    EXPECT_TRUE(!Manager().EnvObject || Manager().EnvObject->GetRoot() == nullptr);
    Run("SetEnvObject('beside.slim')");
    ASSERT_NE(Manager().EnvObject.get(), nullptr);
    EXPECT_NE(Manager().EnvObject->GetRoot(), nullptr);
}

} // namespace
