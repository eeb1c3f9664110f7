// The texture-coordinate animation functions, run as Lua text on a started show with an image
// item (image and mask layer) and a text item (mask layer only), on a stepped clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace {

// Colours of the picture's left and right halves as alpha-red-green-blue words. The checks mask
// off alpha and compare only the low 24 bits with what RgbAt reads.
constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu;
const float kWhite[3] = {1.0f, 1.0f, 1.0f};

class TexcoordFunctions : public testing::Test {
protected:
    TexcoordFunctions()
        : show(TESTS::SCRIPT_FILES{{"pics\\halves.png", TESTS::TwoColourPng(16, 8, RED, BLUE)},
                                   {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}})
    {
        show.Manager().Camera.Main.SetRow(3, GEOMETRY::V3(0, -960, 0), 1);
        // Backslashes are doubled twice: C++ turns each "\\\\" into "\\" in the Lua text, and Lua
        // then turns that into one backslash in the path. The image is 960 by 540 and linked under
        // slide S.
        Run("CreateSlideR('S', 0, 0, 0) "
            "CreateImage('S', 'i', 'pics\\\\halves.png', '', 960, 540, 0, 0, 1, 1) Link('S', 'i', 'S')");
        // Items are found by slide name followed by item name, so slide S and item i give "Si".
        image = show.Item<GAME::IMAGE_NODE>("Si");
        // The text item is registered under slide S as "t". It has a mask layer but no image
        // layer, so image-layer names must leave it alone.
        text = show.Register(new GAME::TEXT_NODE("t", "DejaVu Sans Mono", "Book", false, false, 20.0f, 0.0f, 0.0f,
                                                 GAME::HALIGN_LEFT, GAME::VALIGN_TOP, kWhite, 0.0f, 0.0f,
                                                 &show.script.app),
                             "S", "t");
        show.Item("SS")->Link(text); // the slide gives its resources back
    }
    GAME::TEXCOORD_ANIMATION& Layer() { return image->GetImageLayer(); }
    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    double Number(const char* name) { return show.script.Number(name); }

    TESTS::SCRIPT_SHOW show;
    GAME::IMAGE_NODE* image = nullptr;
    GAME::TEXT_NODE* text = nullptr;
};

// Every name on a missing item; the image layer's names on a text item, which has none.
TEST_F(TexcoordFunctions, MissingItemsAndLayersGiveTheirDefaults)
{
    // Each case gives the Lua call, how many results it returns and those results as Lua table
    // text.
    TESTS::ExpectDefaults(show.script, {
                                           {"IsAnimationTexcoordEnable('S', 'missing')", 1, "{false}"},
                                           {"IsAnimationTexcoordMaskEnable('S', 'missing')", 1, "{false}"},
                                           {"IsAnimationTexcoordEnable('S', 't')", 1, "{false}"},
                                           {"GetShiftSpeed('S', 'missing')", 2, "{0, 0}"},
                                           {"GetShiftSpeedMask('S', 'missing')", 2, "{0, 0}"},
                                           {"GetShiftSpeed('S', 't')", 2, "{0, 0}"},
                                           {"ResetAnimation('missing')", 0, "{}"},
                                           {"ShiftU('S', 'missing', 1, 0)", 0, "{}"},
                                           {"ShiftV('S', 'missing', 1, 0)", 0, "{}"},
                                           {"ShiftUV('S', 'missing', 1, 1, 0)", 0, "{}"},
                                           {"ShiftULoopStart('S', 'missing', 1, 1)", 0, "{}"},
                                           {"ShiftVLoopStart('S', 'missing', 1, 1)", 0, "{}"},
                                           {"ShiftUVLoopStart('S', 'missing', 1, 1, 1)", 0, "{}"},
                                           {"ShiftULoopStop('S', 'missing')", 0, "{}"},
                                           {"ShiftVLoopStop('S', 'missing')", 0, "{}"},
                                           {"ShiftUVLoopStop('S', 'missing')", 0, "{}"},
                                           {"RotateUV('S', 'missing', 90, 0)", 0, "{}"},
                                           {"RotateUVLoopStart('S', 'missing', 1)", 0, "{}"},
                                           {"RotateUVLoopStop('S', 'missing')", 0, "{}"},
                                           {"SetRotateUVPoint('S', 'missing', 0, 0)", 0, "{}"},
                                           {"SetAnimationTexcoordEnable('S', 'missing', true)", 0, "{}"},
                                           {"ShiftUMask('S', 'missing', 1, 0)", 0, "{}"},
                                           {"ShiftVMask('S', 'missing', 1, 0)", 0, "{}"},
                                           {"ShiftUVMask('S', 'missing', 1, 1, 0)", 0, "{}"},
                                           {"ShiftUMaskLoopStart('S', 'missing', 1, 1)", 0, "{}"},
                                           {"ShiftVMaskLoopStart('S', 'missing', 1, 1)", 0, "{}"},
                                           {"ShiftUVMaskLoopStart('S', 'missing', 1, 1, 1)", 0, "{}"},
                                           {"ShiftUMaskLoopStop('S', 'missing')", 0, "{}"},
                                           {"ShiftVMaskLoopStop('S', 'missing')", 0, "{}"},
                                           {"ShiftUVMaskLoopStop('S', 'missing')", 0, "{}"},
                                           {"RotateUVMask('S', 'missing', 90, 0)", 0, "{}"},
                                           {"RotateUVMaskLoopStart('S', 'missing', 1)", 0, "{}"},
                                           {"RotateUVMaskLoopStop('S', 'missing')", 0, "{}"},
                                           {"SetRotateUVMaskPoint('S', 'missing', 0, 0)", 0, "{}"},
                                           {"SetAnimationTexcoordMaskEnable('S', 'missing', true)", 0, "{}"},
                                           {"SetAnimationTexcoordEnable('S', 't', true)", 0, "{}"},
                                           {"ShiftULoopStart('S', 't', 1, 1)", 0, "{}"},
                                       });
    // The image-layer calls on 't' must not have reached its mask layer: it stays disabled and
    // keeps a loop distance of 0.
    EXPECT_FALSE(text->GetMaskLayer().IsAnimationTexcoordEnable());
    EXPECT_EQ(text->GetMaskLayer().ULoopDistance, 0.0f);
}

// "Mask" names act on the mask layer, the others on the image layer; a text item has only the
// mask layer. Numbers name items, numeric strings are numbers.
TEST_F(TexcoordFunctions, EachNameActsOnItsLayer)
{
    // The same image is also registered as slide "12", item "7", so the numbers 12 and 7 find it
    // like the strings do.
    show.Manager().RegisterItem(image, "12", "7");
    Run("ShiftU(12, 7, '0.25', 0) ShiftVMask('12', '7', 0.5, 0) ShiftUMask('S', 't', 0.75, 0) ShiftU('S', 't', 1, 0)");
    // An offset is the negated shift: ShiftU by '0.25' gives -0.25. U and V stay separate.
    EXPECT_EQ(Layer().OffsetU, -0.25f);
    EXPECT_EQ(Layer().OffsetV, 0.0f);
    EXPECT_EQ(image->GetMaskLayer().OffsetV, -0.5f);
    EXPECT_EQ(image->GetMaskLayer().OffsetU, 0.0f);
    // The mask shift on 't' lands. ShiftU on 't' does nothing, because there is no image layer.
    EXPECT_EQ(text->GetMaskLayer().OffsetU, -0.75f);
}

TEST_F(TexcoordFunctions, ShiftsSetTargetsOnTheClock)
{
    Run("on = IsAnimationTexcoordEnable('S', 'i') u, v = GetShiftSpeed('S', 'i')");
    EXPECT_FALSE(show.script.Boolean("on"));
    EXPECT_EQ(Number("u"), 0.0);
    EXPECT_EQ(Number("v"), 0.0);

    // Two shifts of 0.5 still give -0.5, because each sets a target offset rather than adding a
    // step.
    Run("ShiftU('S', 'i', 0.5, 0) ShiftU('S', 'i', 0.5, 0)");
    EXPECT_EQ(Layer().OffsetU, -0.5f) << "a target, not a step; on a disabled layer too";
    // Going by the checks below, the argument after the value is a duration (0 here) and the next
    // one is a delay of 2 s. At 1.9 s nothing has moved; at 2.1 s the offset jumps.
    Run("ShiftU('S', 'i', 0.25, 0, 2)");
    show.Frame(1.9);
    EXPECT_EQ(Layer().OffsetU, -0.5f);
    show.Frame(0.2);
    EXPECT_EQ(Layer().OffsetU, -0.25f);
    // Here the argument after u and v is a 2 s duration. At 1 s the smoothstep weight is 0.5, so U
    // goes from -0.25 halfway to -1 (-0.625) and V from 0 to -1.
    Run("ShiftUV('S', 'i', 1, 2, 2)");
    show.Frame(1.0);
    EXPECT_FLOAT_EQ(Layer().OffsetU, -0.625f) << "half way, smoothstep";
    EXPECT_FLOAT_EQ(Layer().OffsetV, -1.0f);
    show.Frame(1.0);
    EXPECT_EQ(Layer().OffsetU, -1.0f);
    EXPECT_EQ(Layer().OffsetV, -2.0f);
}

// Loops store their parameters always and run only while the layer is enabled; a stop puts the
// offset back; a V shift during a V loop changes what the stop puts back, a U shift does not.
TEST_F(TexcoordFunctions, LoopsRunOnlyWhileEnabledAndStopWhereTheyStarted)
{
    // On a disabled layer the loop's distance is stored, so GetShiftSpeed reports 1, but no loop
    // object exists.
    Run("ShiftULoopStart('S', 'i', 1, 10) u, v = GetShiftSpeed('S', 'i')");
    EXPECT_EQ(Number("u"), 1.0);
    EXPECT_EQ(Layer().ULoop.get(), nullptr);

    // Enabling with 0 works because every Lua number is true. U moves a distance of 1 every 10 s,
    // so 5 s takes it from -0.1 to -0.6. V moves -2 every 4 s, so 5 s gives -2.5, shown negated as
    // 2.5.
    Run("SetAnimationTexcoordEnable('S', 'i', 0) ShiftU('S', 'i', 0.1, 0) ShiftULoopStart('S', 'i', 1, 10) "
        "ShiftVLoopStart('S', 'i', -2, 4)");
    EXPECT_TRUE(Layer().IsAnimationTexcoordEnable()) << "every number is true";
    show.Frame(5.0);
    EXPECT_NEAR(Layer().OffsetU, -0.6f, 1e-5);
    EXPECT_NEAR(Layer().OffsetV, 2.5f, 1e-5);
    // GetShiftSpeed reports the loop distances, not the current motion. The V shift sets where the
    // V stop returns (-0.3); the U shift is forgotten, so U returns to -0.1.
    Run("ShiftU('S', 'i', 0.3, 0) ShiftV('S', 'i', 0.3, 0) u, v = GetShiftSpeed('S', 'i')");
    EXPECT_EQ(Number("u"), 1.0);
    EXPECT_EQ(Number("v"), -2.0);
    Run("ShiftUVLoopStop('S', 'i')");
    EXPECT_EQ(Layer().OffsetU, -0.1f);
    EXPECT_EQ(Layer().OffsetV, -0.3f);

    Run("ShiftULoopStart('S', 'i', 1, 10) ShiftULoopStart('S', 'i', 1, 0)");
    EXPECT_EQ(Layer().ULoop.get(), nullptr) << "a period of 0 stops the loop and starts none";
    // Stopping keeps the parameters, so resetting slide S starts the U loop again on the enabled
    // layer.
    Run("ShiftULoopStart('S', 'i', 1, 10) ShiftULoopStop('S', 'i') ResetAnimation('S')");
    ASSERT_NE(Layer().ULoop.get(), nullptr) << "the slide restarts the stopped loop";
    // Disabling removes the running loop but keeps its distance for GetShiftSpeed.
    Run("SetAnimationTexcoordEnable('S', 'i', false) u = GetShiftSpeed('S', 'i')");
    EXPECT_EQ(Layer().ULoop.get(), nullptr);
    EXPECT_EQ(Number("u"), 1.0) << "parameters kept";
}

// The angle goes to radians in double precision; a rotation needs an enabled layer and no loop.
TEST_F(TexcoordFunctions, RotationsAndThePivot)
{
    Run("RotateUV('S', 'i', 90, 0)");
    EXPECT_EQ(Layer().Angle, 0.0f) << "disabled layer";
    Run("SetAnimationTexcoordEnable('S', 'i', true) RotateUV('S', 'i', 45, 0)");
    // The degrees are turned into radians in double precision and then rounded once to float,
    // which is why an exact comparison holds.
    EXPECT_EQ(Layer().Angle, float(45.0 * M_PI / 180.0));
    // The stop sets the angle to 0 even when no loop runs.
    Run("RotateUVLoopStop('S', 'i')");
    EXPECT_EQ(Layer().Angle, 0.0f);
    // A period of -4 turns a quarter turn per second backwards: after 1 s the angle is about
    // -pi/2.
    Run("RotateUVLoopStart('S', 'i', -4) RotateUV('S', 'i', 90, 0)");
    EXPECT_EQ(Layer().Angle, 0.0f) << "ignored while the loop runs";
    show.Frame(1.0);
    EXPECT_NEAR(Layer().Angle, -M_PI / 2, 1e-4);
    Run("RotateUVLoopStart('S', 'i', 0)");
    EXPECT_EQ(Layer().Angle, 0.0f);
    EXPECT_EQ(Layer().RotationLoop.get(), nullptr);
    // A numeric string is read as a number for the pivot, as elsewhere.
    Run("SetRotateUVPoint('S', 'i', 0.25, '0.75')");
    EXPECT_EQ(Layer().PivotU, 0.25f);
    EXPECT_EQ(Layer().PivotV, 0.75f);
}

// An enabled, tiled image shifted by half its width shows its halves swapped.
TEST_F(TexcoordFunctions, AShiftedTiledImageShowsItsHalvesSwapped)
{
    // On the 960-wide image, x = -240 and x = 240 fall in the red and blue halves.
    const GEOMETRY::V3 left(-240, 0, 0), right(240, 0, 0);
    show.Frame(0.0);
    EXPECT_EQ(show.RgbAt(left), RED & 0xFFFFFFu);
    EXPECT_EQ(show.RgbAt(right), BLUE & 0xFFFFFFu);
    // Tiling U wraps the coordinates, and the shift of 0.5 puts the offset at -0.5, but the draw
    // ignores both until the layer is enabled.
    Run("SetTileEnables('S', 'i', true, false) ShiftU('S', 'i', 0.5, 0)");
    show.Frame(0.0);
    EXPECT_EQ(show.RgbAt(left), RED & 0xFFFFFFu) << "not before the layer is enabled";
    Run("SetAnimationTexcoordEnable('S', 'i', true)");
    show.Frame(0.0);
    // Once enabled, moving by half the width with wrapping brings the blue half to the left and
    // the red half to the right.
    EXPECT_EQ(show.RgbAt(left), BLUE & 0xFFFFFFu);
    EXPECT_EQ(show.RgbAt(right), RED & 0xFFFFFFu);
}

} // namespace
