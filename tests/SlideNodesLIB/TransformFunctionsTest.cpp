// The transform and motion functions, run as Lua text; tasks and spins advance on a stepped clock.
#include <cmath>

#include "ScriptFunctionTest.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ColorCompare.h"
#include "support/ShowPackage.h"

namespace {

using testing::ExitedWithCode;

// A 16×16 solid JPEG stored at pics\red.jpg, for the image and quad tests.
TESTS::SCRIPT_FILES Files()
{
    const std::vector<uint8_t> jpeg = TESTS::SolidJpeg({16, 16, 0xFF0000});
    return {{"pics\\red.jpg", std::string(jpeg.begin(), jpeg.end())}};
}

class TransformFunctions : public TESTS::SCRIPT_FUNCTION_TEST {
protected:
    TransformFunctions() : SCRIPT_FUNCTION_TEST(Files())
    {
        // Slide S sits at y 10 and the dummy d is linked under it, so d's global y is 10 plus its
        // own y.
        Run("CreateSlideR('S', 0, 10, 0) CreateDummy('S', 'd') Link('S', 'd', 'S')");
    }
    // Items are looked up by the slide name joined to the item name: "Sd".
    GAME::NODE& D() { return *Item("Sd"); }
    double X() { return D().GetPosition().x; }
};

TEST_F(TransformFunctions, OnAMissingItemEveryFunctionGivesItsDefaults)
{
    // Each getter on a missing item must leave one result and each setter none. SetRotation on the
    // slide 'Nobody' covers a missing slide.
    std::vector<std::pair<std::string, int>> calls;
    for (const char* getter : {"GetAngleX", "GetAngleY", "GetAngleZ", "GetGlobalPositionX", "GetGlobalPositionY",
                               "GetGlobalPositionZ", "GetHeight", "GetPositionX", "GetPositionY", "GetPositionZ",
                               "GetScaleX", "GetScaleY", "GetScaleZ", "GetWidth"})
        calls.emplace_back(std::string(getter) + "('S', 'missing')", 1);
    for (const char* setter :
         {"Move('S', 'missing', 1, 2, 3, 1, 0, 1, 2)", "MoveQuadVertexPosition('S', 'missing', 0, 1, 1, 1)",
          "MoveQuadVertexTexcoords('S', 'missing', 0, 1, 1, 1)", "RotateLoopXStart('S', 'missing', 2)",
          "RotateLoopXStop('S', 'missing')", "RotateLoopYStart('S', 'missing', 2)", "RotateLoopYStop('S', 'missing')",
          "RotateLoopZStart('S', 'missing', 2)", "RotateLoopZStop('S', 'missing')", "RotateX('S', 'missing', 9, 1)",
          "RotateY('S', 'missing', 9, 1)", "RotateZ('S', 'missing', 9, 1)", "Scale('S', 'missing', 2, 2, 2, 1)",
          "SetPosition('S', 'missing', 1, 2, 3)", "SetQuadVertexes('S', 'missing')",
          "SetRotation('Nobody', 'd', 1, 2, 3)", "SetRotationLoopEnable('S', 'missing', false)",
          "SetScale('S', 'missing', 2, 2, 2)"})
        calls.emplace_back(setter, 0);
    ExpectDefaults(calls);
}

// Arguments: a numeric string reads as a number, a number as a name.
TEST_F(TransformFunctions, NumbersNameItemsAndNumericStringsAreNumbers)
{
    // '12'+'34' and '1'+'234' give the same joined key "1234", so the test expects the reads and
    // writes to reach the dummy through either split.
    Run("CreateDummy(12, 34) SetScale('1', 234, '2', '3.5', 'x') sx, sy, sz = GetScaleX(1, '234'), GetScaleY('12', "
        "34), GetScaleZ(12, 34)");
    EXPECT_EQ(Number("sx"), 2);
    EXPECT_EQ(Number("sy"), 3.5);
    EXPECT_EQ(Number("sz"), 0) << "a string that is no number reads 0";
}

TEST(TransformFunctionsFatal, SetPositionTestsItsArgumentsLastFirst)
{
    // A fresh script state without the fixture, since each case ends the process.
    TESTS::SCRIPT_TEST_STATE script;
    // SetPosition does not accept numeric strings: a string in a float place is fatal. The report
    // names the last bad parameter first: with '2' at 4 and 1 at 1, parameter 4 is reported. A
    // missing fifth argument counts as parameter 5. The messages are regular expressions, so '*'
    // is escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"SetPosition('S', 'd', 1, 2, '3')", "error: 'SetPosition' : cannot convert parameter 5 to 'float' "},
        {"SetPosition(1, 'd', 1, '2', 3)", "error: 'SetPosition' : cannot convert parameter 4 to 'float' "},
        {"SetPosition('S', 'd', '1', 2, 3)", "error: 'SetPosition' : cannot convert parameter 3 to 'float' "},
        {"SetPosition('S', 2, 1, 2, 3)", "error: 'SetPosition' : cannot convert parameter 2 to 'const char \\*' "},
        {"SetPosition(nil, 'd', 1, 2, 3)", "error: 'SetPosition' : cannot convert parameter 1 to 'const char \\*' "},
        {"SetPosition('S', 'd', 1, 2)", "error: 'SetPosition' : cannot convert parameter 5 to 'float' "},
        // The report names the function as registered, whatever name the script calls it by.
        {"local move = SetPosition; move('S', 'd', 1, 2)", "error: 'SetPosition' : cannot convert parameter 5 "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

TEST_F(TransformFunctions, MovesOnTheClock)
{
    // Time 0: at once, or after the delay.
    Run("Move('S', 'd', 5, 0, 0, 0)");
    EXPECT_EQ(X(), 5);
    // Move's arguments are slide, item, x, y, z, time, delay, mode, k. Here time 0 with a 2-second
    // delay means nothing changes at 1.875 and the move lands by 2.125.
    Run("Move('S', 'd', 7, 0, 0, 0, 2)");
    Step(1.875);
    EXPECT_EQ(X(), 5);
    Step(0.25);
    EXPECT_EQ(X(), 7);

    // A new move stops the running one where it stands and starts from there.
    Run("SetPosition('S', 'd', 0, 0, 0) Move('S', 'd', 10, 0, 0, 2)");
    // At half the 2-second time, x reads 5.
    Step(1.0);
    const double halfway = X();
    EXPECT_NEAR(halfway, 5, 1e-4);
    Run("Move('S', 'd', 0, 0, 0, 1, 0, 1, 1)"); // linear
    // Linear mode (1, k 1) back to 0 over 1 second: after 0.5 seconds x is half of halfway. By
    // 1.125 seconds it is exactly 0.
    Step(0.5);
    EXPECT_NEAR(X(), halfway / 2, 1e-3);
    Step(0.625);
    EXPECT_EQ(X(), 0);

    // Delay 3, then delay 1 before either began: the first is cancelled.
    Run("Move('S', 'd', 30, 0, 0, 0, 3) Move('S', 'd', 10, 0, 0, 0, 1)");
    // The 3-second move never lands, because the 1-second one replaced it before it began.
    Step(1.125);
    EXPECT_EQ(X(), 10);
    Step(3.0);
    EXPECT_EQ(X(), 10);

    // A delayed move lets the running one go on until it begins.
    Run("SetPosition('S', 'd', 0, 0, 0) Move('S', 'd', 10, 0, 0, 2, 0, 1, 1) Move('S', 'd', -10, 0, 0, 1, 1, 1, 1)");
    // The linear move reaches 5 at 1 second, and then the second begins from there. Half of its 1
    // second gives 5 + (-10 - 5)/2 = -2.5.
    Step(1.0);
    EXPECT_NEAR(X(), 5, 1e-3);
    Step(0.5);
    EXPECT_NEAR(X(), -2.5, 1e-3) << "from 5 toward -10, half way";

    // SetPosition stops running and waiting moves.
    Run("Move('S', 'd', 9, 9, 9, 1) Move('S', 'd', 8, 8, 8, 1, 0.5) SetPosition('S', 'd', 1, 2, 3)");
    Step(2.0);
    Run("x, y, z = GetPositionX('S', 'd'), GetPositionY('S', 'd'), GetPositionZ('S', 'd')");
    // Packs x, y, z into one number: (1, 2, 3) gives 123, so neither move landed after
    // SetPosition.
    EXPECT_EQ(Number("x") * 100 + Number("y") * 10 + Number("z"), 123);
}

// With exactly 8 arguments k is 0: mode 1 accelerates (s²); mode 2 waits, then jumps to the end.
TEST_F(TransformFunctions, MoveWithEightArgumentsTakesKZero)
{
    Run("SetPosition('S', 'd', 0, 0, 0) Move('S', 'd', 10, 0, 0, 2, 0, 1)");
    // Mode 1 with k 0 gives 10 × 0.5² = 2.5 at half of the 2 seconds.
    Step(1.0);
    EXPECT_NEAR(X(), 2.5, 1e-3);
    Run("SetPosition('S', 'd', 0, 0, 0) Move('S', 'd', 10, 0, 0, 2, 0, 2, 5)");
    // In mode 2, x stays 0 through 1.875 seconds and is 10 by 2.125.
    Step(1.875);
    EXPECT_EQ(X(), 0);
    Step(0.25);
    EXPECT_EQ(X(), 10);
}

TEST_F(TransformFunctions, TurnsAndAnglesAreDegreesThatWrapOnce)
{
    Run("RotateX('S', 'd', 90, 1)");
    Step(1.125);
    Run("a = GetAngleX('S', 'd')");
    EXPECT_NEAR(Number("a"), 90, 1e-4);
    // The target 400 is absolute: from 90, the angle ends at 400 - 360 = 40.
    Run("RotateX('S', 'd', 400, 1)");
    Step(1.125);
    Run("a = GetAngleX('S', 'd')");
    EXPECT_NEAR(Number("a"), 40, 1e-3);
    // SetRotation keeps 400 as given until the next update wraps it.
    Run("SetRotation('S', 'd', 400, 0, 0) a = GetAngleX('S', 'd')");
    EXPECT_NEAR(Number("a"), 400, 1e-3) << "no update yet";
    Step(0.125);
    Run("a = GetAngleX('S', 'd')");
    EXPECT_NEAR(Number("a"), 40, 1e-3);
    // Scale is eased: half way at half time.
    Run("Scale('S', 'd', 3, 3, 3, 2) sx = GetScaleX('S', 'd')");
    EXPECT_EQ(Number("sx"), 1);
    Step(1.0);
    EXPECT_NEAR(D().ScaleFactors.y, 2, 1e-4);
}

TEST_F(TransformFunctions, SpinsTurnAboutTheAxisAndPutTheirAngleBack)
{
    // 57.29577951308232 is degrees per radian. A 4-second period turns 90 degrees a second, so
    // from 10 the angle reaches 100 after 1 second.
    Run("SetRotation('S', 'd', 0, 10, 0) RotateLoopYStart('S', 'd', 4)");
    Step(1.0);
    EXPECT_NEAR(D().Rotation.y * 57.29577951308232, 100, 1e-2) << "a quarter turn a second";
    Run("a = GetAngleY('S', 'd')");
    EXPECT_NEAR(Number("a"), 10, 1e-4) << "the angle at the spin's start";
    Run("RotateY('S', 'd', 50, 0)");
    EXPECT_NEAR(D().Rotation.y * 57.29577951308232, 100, 1e-2) << "no turn while spinning";
    Run("SetRotation('S', 'd', 0, 20, 0)");
    Step(1.0);
    EXPECT_NEAR(D().Rotation.y * 57.29577951308232, 110, 1e-2) << "the spin goes on from the new angle";
    // A period of 0 puts the angle back to the spin's 20 and stores period 0.
    Run("RotateLoopYStart('S', 'd', 0)");
    EXPECT_NEAR(D().Rotation.y * 57.29577951308232, 20, 1e-4) << "period 0 only stops the spin";
    EXPECT_EQ(D().LoopPeriods.y, 0);

    // A negative period turns the other way: from 0 to -90 after 1 second.
    Run("RotateLoopZStart('S', 'd', -4)");
    Step(1.0);
    EXPECT_NEAR(D().Rotation.z * 57.29577951308232, -90, 1e-2);

    // Switching loops off stops the X and Z spins and puts Z back to its start angle, 0.
    Run("RotateLoopXStart('S', 'd', 2) SetRotationLoopEnable('S', 'd', false)");
    EXPECT_EQ(D().Rotation.z, 0);
    EXPECT_FALSE(D().RotationLoops[0] || D().RotationLoops[2]);
    Run("RotateLoopXStart('S', 'd', 8)");
    EXPECT_FALSE(D().RotationLoops[0]) << "no spin while switched off";
    // The number 1 reads as true. ResetAnimation restarts each spin whose stored period is not 0:
    // X from 8 and Z from -4.
    Run("SetRotationLoopEnable('S', 'd', 1)");
    D().ResetAnimation();
    EXPECT_TRUE(D().RotationLoops[0]) << "restarted from the stored period";
    EXPECT_FALSE(D().RotationLoops[1]) << "the Y period was 0";
    EXPECT_TRUE(D().RotationLoops[2]) << "switching off kept the Z period";
}

TEST_F(TransformFunctions, GlobalPositionsAreThoseOfTheLastUpdateAndDummiesHaveNoSize)
{
    // One update first, so the global position reflects d at 0 under S at y 10.
    Step(0.125);
    Run("SetPosition('S', 'd', 1, 2, 3) gy = GetGlobalPositionY('S', 'd') w, h = GetWidth('S', 'd'), "
        "GetHeight('S', 'd')");
    // SetPosition does not update the global position until the next update: y is still 10. A
    // dummy's width and height are both 0.
    EXPECT_EQ(Number("gy"), 10);
    EXPECT_EQ(Number("w") + Number("h"), 0);
    Step(0.125);
    Run("gx, gy = GetGlobalPositionX('S', 'd'), GetGlobalPositionY('S', 'd')");
    EXPECT_EQ(Number("gx"), 1);
    // After the update: x is 1 and y is 10 + 2.
    EXPECT_EQ(Number("gy"), 12);
}

TEST_F(TransformFunctions, QuadCornersAreSetAtOnceOrMovedAndBadCornersIgnored)
{
    StartDevice();
    Run("CreateQuad('S', 'q') Link('S', 'q', 'S') CreateImage('S', 'i', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1)");
    auto* quad = dynamic_cast<GAME::QUAD_NODE*>(Item("Sq"));
    ASSERT_NE(quad, nullptr);
    // Corner 2's two coordinates go to x and z (y stays 0). The move takes 2 seconds in linear
    // mode.
    Run("MoveQuadVertexPosition('S', 'q', 2, 4, 6, 2, 0, 1, 1)");
    Step(1.0);
    // Four numbers per corner: x, z, u, v. Setting the corners also resets each colour to
    // 0xFFFFFFFF.
    Run("SetQuadVertexes('S', 'q', -1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1)");
    const float expected[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    for (int c = 0; c < 4; ++c) {
        const GAME::QUAD_VERTEX& corner = quad->Corners[c];
        EXPECT_EQ(corner.Position.x, expected[c][0]) << c;
        EXPECT_EQ(corner.Position.y, 0) << c;
        EXPECT_EQ(corner.Position.z, expected[c][1]) << c;
        EXPECT_EQ(corner.Texcoords.u, expected[c][2]) << c;
        EXPECT_EQ(corner.Texcoords.v, expected[c][3]) << c;
        EXPECT_EQ(corner.Color, 0xFFFFFFFFu) << c;
    }
    // After 2.125 seconds in all, the corner move started earlier has overwritten corner 2's
    // SetQuadVertexes values with its end place.
    Step(1.125);
    EXPECT_EQ(quad->Corners[2].Position.x, 4) << "the running corner move goes on to its end";
    EXPECT_EQ(quad->Corners[2].Position.z, 6);

    Run("MoveQuadVertexTexcoords('S', 'q', 3, 0.5, 0.25, 0, 0, 1)");
    EXPECT_EQ(quad->Corners[3].Texcoords.u, 0.5f) << "eight arguments keep k = 1; time 0 sets at once";
    const GAME::QUAD_VERTEX before[4] = {quad->Corners[0], quad->Corners[1], quad->Corners[2], quad->Corners[3]};
    // Corners 4, -1, NaN (0/0) and 1e12 are out of range. The image 'i' is not a quad. None of
    // these calls may change anything.
    Run("for _, c in ipairs({4, -1, 0/0, 1e12}) do MoveQuadVertexPosition('S', 'q', c, 9, 9, 0) "
        "MoveQuadVertexTexcoords('S', 'q', c, 9, 9, 0) end "
        "MoveQuadVertexPosition('S', 'i', 0, 9, 9, 0) SetQuadVertexes('S', 'i', 9, 9, 9, 9)");
    // One step, so any move that had been accepted would have applied by now.
    Step(0.1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(quad->Corners[c].Position.x, before[c].Position.x) << c;
        EXPECT_EQ(quad->Corners[c].Texcoords.u, before[c].Texcoords.u) << c;
    }
    EXPECT_EQ(Item("Si")->GetPosition().x, 0) << "an image has no corners";
}

TEST_F(TransformFunctions, AMovedImageIsDrawnAtItsEndPlace)
{
    StartDevice();
    // The 2×2 image is drawn at its start place at once, then moves to x 6, z -5 over 1 second.
    Run("CreateImage('S', 'img', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) Link('S', 'img', 'S') "
        "Move('S', 'img', 6, 0, -5, 1)");
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(Frame(), 0, 0), 0xFF0000u, 2));
    Step(1.125);
    const TESTS::PIXELS pixels = Frame();
    // After 1.125 seconds the start place is empty (0) and the image is drawn at its end place.
    EXPECT_EQ(ColorAt(pixels, 0, 0), 0u);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(pixels, 6, -5), 0xFF0000u, 2));
}

} // namespace
