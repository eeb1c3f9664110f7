// The colour, transparency and blending functions, run as Lua text; drawing read back through the
// started device.
#include <cmath>
#include <map>

#include "ScriptFunctionTest.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ColorCompare.h"

namespace {

using testing::ExitedWithCode;

// Each test gets a started device and slide S holding a linked white 20 x 20 solid 's' and an
// unlinked gradient 'g' whose colours are all zero. Items are registered under the slide name
// followed by the item name, so 's' in 'S' is "Ss".
class ColorFunctions : public TESTS::SCRIPT_FUNCTION_TEST {
protected:
    // The device first: solids build their geometry when they are made.
    ColorFunctions()
    {
        StartDevice();
        // The gradient is never linked, so it is not drawn. Its twelve zero channels are what the
        // colour test later expects back from corners that were never set.
        Run("CreateSlideR('S', 0, 10, 0) CreateSolid('S', 's', 20, 20, 255, 255, 255) Link('S', 's', 'S') "
            "CreateGradient('S', 'g', 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    }
    // Dereferences the registry entry without a check, so it relies on the constructor's solid
    // still being registered under "Ss".
    GAME::NODE& Solid() { return *Item("Ss"); }
    // Assigns up to three results of the Lua call to the globals a, b and c and reads them back as
    // doubles; a float stored by the item arrives widened, which is why some expectations are
    // written as float values.
    std::vector<double> Numbers(const std::string& call)
    {
        Run("a, b, c = " + call);
        return {Number("a"), Number("b"), Number("c")};
    }
};

// Each entry is a call and the number of results its defaults give. A solid asked for a gradient
// colour and a gradient asked for a solid colour count as missing too, and the setters give no
// results.
TEST_F(ColorFunctions, OnAMissingItemEveryFunctionGivesItsDefaults)
{
    ExpectDefaults({
        {"GetGradientColor('S', 'missing', 0)", 3},
        {"GetGradientColor('S', 's', 0)", 3},
        {"GetMultColor('S', 'missing')", 3},
        {"GetSavedTransparency('S', 'missing')", 1},
        {"GetSavedTransparencySlide('Nobody')", 1},
        {"GetSolidColor('S', 'missing')", 3},
        {"GetSolidColor('S', 'g')", 3},
        {"GetTransparency('S', 'missing')", 1},
        {"GetTransparencySlide('Nobody')", 1},
        {"SetBlendFactors('S', 'missing', 1, 1)", 0},
        {"SetColor('S', 'missing', 1, 2, 3, 0)", 0},
        {"SetCullFace('S', 'missing', 1)", 0},
        {"SetMultColor('S', 'missing', 1, 2, 3)", 0},
        {"SetSavedTransparency('S', 'missing', 0.5)", 0},
        {"SetSavedTransparencySlide('Nobody', 0.5)", 0},
        {"SetTransparency('S', 'missing', 0.5, 0)", 0},
        {"SetTransparencySlide('Nobody', 0.5, 0)", 0},
        {"UseOpacityMapAsSelectionMask('S', 'missing', true)", 0},
        {"UsePolygonSelection('S', 'missing', true)", 0},
    });
}

TEST_F(ColorFunctions, NumbersNameItemsAndNumericStringsAreNumbers)
{
    // Numbers name items too, so slide 1 and item 2 make the key "12". For the multiplier '255'
    // and '51' are read as numbers, giving 255 / 255 = 1, 0 and 51 / 255, which compares equal to
    // 0.2f.
    Run("CreateSolid(1, 2, 1, 1, 0, 0, 0) SetMultColor('1', 2, '255', 0, '51')");
    EXPECT_EQ(Numbers("GetMultColor(1, '2')"), (std::vector<double>{1.0, 0.0, 0.2f}));
}

// Runs without a started device. Each case must end the process with the fatal status and a
// message matching the regular expression, hence the escaped star. When several arguments are
// wrong the last one is reported: SetBackColor('1', 2, '3') names parameter 3, not 1, and a
// missing third argument is also reported as parameter 3.
TEST(ColorFunctionsFatal, TypeTestedArguments)
{
    TESTS::SCRIPT_TEST_STATE script;
    const std::pair<const char*, const char*> cases[] = {
        {"SetTransparency(1, 's', 0.5, 0)",
         "error: 'SetTransparency' : cannot convert parameter 1 to 'const char \\*' "},
        {"SetTransparencySlide(nil, 0.5, 0)",
         "error: 'SetTransparencySlide' : cannot convert parameter 1 to 'const char \\*' "},
        {"SetBackColor('1', 2, '3')", "error: 'SetBackColor' : cannot convert parameter 3 to 'Number' "},
        {"SetBackColor(1, '2', 3)", "error: 'SetBackColor' : cannot convert parameter 2 to 'Number' "},
        {"SetBackColor('1', 2, 3)", "error: 'SetBackColor' : cannot convert parameter 1 to 'Number' "},
        {"SetBackColor(1, 2)", "error: 'SetBackColor' : cannot convert parameter 3 to 'Number' "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
    // Numbers, numeric strings and even a table in the later positions raise no error; an empty
    // string from Run means the script ran without an error.
    EXPECT_EQ(script.Run("SetTransparency('S', 2, '0.5', '1') SetTransparencySlide('S', '1', {})"), "")
        << "only the slide name is tested";
}

// Each case appends its codes to the call. Codes 1 to 10 map to fixed values (1 stays 1, 4 gives
// 0x302, 10 gives 0x308), while 0 and codes outside that range give 0. 2.9 gives the value of code
// 2, so fractions are cut before the lookup, and with no codes both factors become 0.
TEST_F(ColorFunctions, BlendCodesConvertAndEverythingElseIsZero)
{
    const struct {
        const char* codes;
        int32_t source;
        int32_t destination;
    } cases[] = {
        {", 1, 10", 1, 0x308}, {", 4, 5", 0x302, 0x303}, {", 0, 11", 0, 0}, {", 2.9, -1", 0x300, 0}, {"", 0, 0}};
    // The same solid is used for every case, so each call must overwrite both factors. The last
    // case checks that leaving the codes out resets them rather than keeping the previous pair.
    for (const auto& c : cases) {
        Run(std::string("SetBlendFactors('S', 's'") + c.codes + ")");
        EXPECT_EQ(Solid().SourceBlend, c.source) << c.codes;
        EXPECT_EQ(Solid().DestinationBlend, c.destination) << c.codes;
    }
}

TEST_F(ColorFunctions, ColoursConvertAsEachFunctionSays)
{
    // The multiplier clamps and truncates before dividing: 300 gives 1, -5 gives 0, and 127.9 is
    // cut to 127 and stored as 127 / 255 in a float.
    Run("SetMultColor('S', 's', 300, -5, 127.9)");
    EXPECT_EQ(Numbers("GetMultColor('S', 's')"), (std::vector<double>{1.0, 0.0, 127.0f / 255.0f}));

    // The solid's own colour is divided without clamping or truncating: 127.5 / 255 = 0.5, and 300
    // / 255 is kept above 1.
    Run("SetColor('S', 's', 127.5, 300, 0)");
    EXPECT_EQ(Numbers("GetSolidColor('S', 's')"), (std::vector<double>{0.5, float(300 / 255.0), 0.0}));
    // The fourth argument picks a gradient corner. Index 2 takes 255, 128, 0, while indices 4 and
    // -1 lie outside 0..3 and are dropped.
    Run("SetColor('S', 'g', 255, 128, 0, 2) SetColor('S', 'g', 9, 9, 9, 4) SetColor('S', 'g', 9, 9, 9, -1)");
    EXPECT_EQ(Numbers("GetGradientColor('S', 'g', 2)"), (std::vector<double>{1.0, float(128 / 255.0), 0.0}));
    EXPECT_EQ(Numbers("GetGradientColor('S', 'g', 4)"), (std::vector<double>{0, 0, 0}));
    // Read straight from the node, because the Lua getter cannot show that corners 0, 1 and 3 were
    // left alone.
    const auto& colors = dynamic_cast<GAME::GRADIENT_NODE*>(Item("Sg"))->Colors;
    for (int i : {0, 1, 3})
        EXPECT_EQ(colors[i].x, 0) << "an index outside 0..3 changes no colour: " << i;

    // The background: low 8 bits of the integers; read back a little below each integer.
    EXPECT_EQ(Numbers("GetBackColor()"), (std::vector<double>{0, 0, 0}));
    // Each channel keeps only its low 8 bits and is packed with red highest: -1 gives 0xFF, 256
    // gives 0x00 and 300 (0x12C) gives 0x2C, so the result is 0xFF002C.
    Run("SetBackColor(-1, 256, 300)");
    EXPECT_EQ(Manager().BackColor, 0xFF002Cu);
    // 256 wraps to 0 in red, so the whole colour is 0.
    Run("SetBackColor(256, 0, 0)");
    EXPECT_EQ(Manager().BackColor, 0u);
    Run("SetBackColor(255, 255, 1)");
    // The getter does not give back 255 and 1 exactly but the next float below each, so the
    // expected values are built with nextafter on floats.
    const double below255 = std::nextafter(255.0f, 0.0f), below1 = std::nextafter(1.0f, 0.0f);
    EXPECT_EQ(Numbers("GetBackColor()"), (std::vector<double>{below255, below255, below1}));
}

TEST_F(ColorFunctions, PolygonSelectionStoresTheNegationAndSavedTransparencyIsKept)
{
    // The stored flag is the negation of the argument. True stores false, while false and a
    // missing argument store true. 0, which Lua counts as true, stores false.
    const std::pair<const char*, bool> cases[] = {{", true", false}, {", false", true}, {", 0", false}, {"", true}};
    for (const auto& [flag, expected] : cases) {
        Run(std::string("UsePolygonSelection('S', 's'") + flag + ")");
        EXPECT_EQ(Solid().bPolygonSelection, expected) << flag;
    }
    // The saved transparencies start at values that sum to 2. They are then set and read back
    // independently, one for the item and one for the slide.
    Run("UseOpacityMapAsSelectionMask('S', 's', 1) n, m = GetSavedTransparency('S', 's'), "
        "GetSavedTransparencySlide('S') SetSavedTransparency('S', 's', 0.25) SetSavedTransparencySlide('S', 0.75) "
        "a, b = GetSavedTransparency('S', 's'), GetSavedTransparencySlide('S')");
    EXPECT_TRUE(Solid().bOpacityMapAsSelectionMask);
    EXPECT_EQ(Number("n") + Number("m"), 2);
    EXPECT_EQ(Number("a"), 0.25);
    EXPECT_EQ(Number("b"), 0.75);
}

TEST_F(ColorFunctions, TransparencyOnTheClock)
{
    Run("SetTransparency('S', 's', 0.5, 0) t = GetTransparency('S', 's')");
    EXPECT_EQ(Number("t"), 0.5) << "time 0 sets at once";
    // Time 0 with a delay of 1: after 0.875 seconds the old 0.5 stays, and after 1.125 seconds in
    // all the new 0 has been set.
    Run("SetTransparency('S', 's', 0, 0, 1)");
    Step(0.875);
    EXPECT_EQ(Solid().Transparency, 0.5f);
    Step(0.25);
    EXPECT_EQ(Solid().Transparency, 0.0f) << "after the delay";
    // Now over 2 seconds with no delay; one second in, a linear change from 0 to 1 stands at 0.5.
    Run("SetTransparency('S', 's', 1, 2)");
    Step(1.0);
    Run("t = GetTransparency('S', 's')");
    EXPECT_NEAR(Number("t"), 0.5, 1e-6) << "the value in between";
    Run("SetTransparencySlide('S', 0.25, 0) t = GetTransparencySlide('S')");
    EXPECT_EQ(Number("t"), 0.25);
}

TEST_F(ColorFunctions, DrawnColoursBlendsAndBackground)
{
    // Blue background and a solid multiplied to red: white times red gives pure red at the centre.
    Run("SetBackColor(0, 0, 255) SetMultColor('S', 's', 255, 0, 0)");
    TESTS::PIXELS pixels = Frame();
    EXPECT_EQ(ColorAt(pixels, 0, 0), 0xFF0000u) << "white times red";
    Run("SetTransparency('S', 's', 0.5, 0)");
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(Frame(), 0, 0), 0x800080u, 2)) << "half red over the blue background";
    // Transparency 1 with both blend codes set to 1 adds the solid's red to the blue already
    // drawn.
    Run("SetTransparency('S', 's', 1, 0) SetBlendFactors('S', 's', 1, 1)");
    EXPECT_EQ(ColorAt(Frame(), 0, 0), 0xFF00FFu) << "red added to blue";
    // Moved to z = 100, the solid leaves the sampled point, so the pixel shows the new green
    // background.
    Run("SetPosition('S', 's', 0, 0, 100) SetBackColor(0, 255, 0)");
    EXPECT_EQ(ColorAt(Frame(), 0, 0), 0x00FF00u) << "the frame cleared with the background";
}

// Modes 1 and 2 each cull one face: of a solid and a turned copy, each leaves one, not the same;
// 0 and any other mode leave both.
TEST_F(ColorFunctions, CullModesHideOneFaceAndOtherModesNone)
{
    // Solid s shrinks to 4 x 4 at x = -5, and a second 4 x 4 solid t at x = 5 is turned by 180, so
    // the two show the camera opposite faces.
    Run("SetScale('S', 's', 0.2, 1, 0.2) SetPosition('S', 's', -5, 0, 0) CreateSolid('S', 't', 4, 4, 255, 255, 255) "
        "Link('S', 't', 'S') SetPosition('S', 't', 5, 0, 0) SetRotation('S', 't', 0, 0, 180)");
    std::map<int, std::pair<bool, bool>> shown; // front, back
    for (int mode : {0, 1, 2, 7, -1}) {
        Run("SetCullFace('S', 's', " + std::to_string(mode) + ") SetCullFace('S', 't', " + std::to_string(mode) + ")");
        // SetCullFace keeps the value as given, even 7 and -1, which draw like 0.
        EXPECT_EQ(Solid().CullMode, mode) << "stored as given";
        const TESTS::PIXELS pixels = Frame();
        // Sampled at each solid's centre: any non-zero colour means that solid was drawn.
        shown[mode] = {ColorAt(pixels, -5, 0) != 0, ColorAt(pixels, 5, 0) != 0};
    }
    for (int mode : {0, 7, -1})
        EXPECT_EQ(shown[mode], std::make_pair(true, true)) << mode;
    for (int mode : {1, 2})
        EXPECT_NE(shown[mode].first, shown[mode].second) << mode;
    EXPECT_NE(shown[1], shown[2]);
}

} // namespace
