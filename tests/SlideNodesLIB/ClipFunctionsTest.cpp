// The clipping functions, run as Lua text on a started show and read back through the screen: a
// red solid cut by a clip object's plane, a slide's clip box and a clip window's box.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/LogCapture.h"

namespace {

using GEOMETRY::V3;

constexpr uint32_t RED = 0xFF0000u;

class ClipFunctions : public testing::Test {
protected:
    ClipFunctions() : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", "function CreateSlide(name) end"}})
    {
        show.Manager().Camera.Main.SetRow(3, V3(0, -960, 0), 1);
        Run("CreateSlideR('S', 0, 0, 0)");
    }
    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    // Whether the solid shows at each point of the slide plane.
    // After a frame of `step` seconds.
    std::vector<bool> Shown(double step, std::initializer_list<V3> points)
    {
        show.Frame(step);
        std::vector<bool> shown;
        for (const V3& point : points)
            shown.push_back(show.RgbAt(point) == RED);
        return shown;
    }

    TESTS::SCRIPT_SHOW show;
};

TEST_F(ClipFunctions, MissingItemsAndOtherClassesChangeNothing)
{
    Run("CreateDummy('S', 'dummy')");
    TESTS::ExpectDefaults(show.script, {
                                           {"SetClipPlane('S', 'missing', 0, 0, 0, 0, 1, 0, 0)", 0, "{}"},
                                           {"SetSlideClipPlane('missing', 0, 0, 0, 0, 1, 0, 0)", 0, "{}"},
                                           {"DisableClipPlane('S', 'missing', 0)", 0, "{}"},
                                           {"SetSlideClipBox('missing', 0, 0, 0, 1, 1, 1)", 0, "{}"},
                                           {"SetSlideClipBox('S', 0, 0, 0, 1, 1, 1, 2)", 0, "{}"},
                                           {"SetSlideClipBoxEnable('missing', true)", 0, "{}"},
                                           {"SetSlideMinPointClipBox('missing', 0, 0, 0, 0, 0)", 0, "{}"},
                                           {"SetSlideMaxPointClipBox('missing', 0, 0, 0, 0, 0)", 0, "{}"},
                                           {"SetClipBox('S', 'dummy', 0, 0, 0, 1, 1, 1, 0, 0)", 0, "{}"},
                                           {"SetMinPointClipBox('S', 'missing', 0, 0, 0, 0, 0)", 0, "{}"},
                                           {"SetMaxPointClipBox('S', 'dummy', 0, 0, 0, 0, 0)", 0, "{}"},
                                       });
    EXPECT_EQ(show.Item<GAME::NODE>("Sdummy")->Tasks.size(), 0u);
}

// Planes 0 to 5 only: 6, -1, NaN and a huge index change nothing and log one line each; the
// index is truncated toward zero. Numbers name items, numeric strings are numbers.
TEST_F(ClipFunctions, PlaneIndicesOutsideTheSixChangeNothing)
{
    Run("CreateClipObject('S', 'c')");
    GAME::NODE* clip = show.Item<GAME::NODE>("Sc");
    GAME::NODE* slide = show.Item<GAME::NODE>("SS");
    {
        TESTS::LOG_CAPTURE log;
        Run("SetClipPlane('S', 'c', 6, 1, 2, 3, 1, 0, 0) SetClipPlane('S', 'c', -1, 1, 2, 3, 1, 0, 0) "
            "SetClipPlane('S', 'c', 0/0, 1, 2, 3, 1, 0, 0) SetSlideClipPlane('S', 1e300, 1, 2, 3, 1, 0, 0) "
            "DisableClipPlane('S', 'c', 6)");
        EXPECT_EQ(log.Count("ERROR"), 5u);
        EXPECT_EQ(log.Count("\n"), 5u);
    }
    for (GAME::NODE* item : {clip, slide})
        for (const GAME::CLIP_PLANE& plane : item->ClipPlanes) {
            EXPECT_FALSE(plane.bEnabled);
            EXPECT_EQ(plane.Point1.x, 0.0f);
        }

    show.Manager().RegisterItem(clip, "12", "7");
    Run("SetClipPlane(12, 7, 2.7, '1', 2, 3, 0, 0, 1) SetSlideClipPlane('S', -0.5, 4, 5, 6, 1, 0, 0)");
    const GAME::CLIP_PLANE& plane = clip->ClipPlanes[2];
    EXPECT_TRUE(plane.bEnabled);
    EXPECT_EQ(plane.Mode, GAME::CLIP_PLANE::POINT_NORMAL);
    EXPECT_EQ(plane.Point1.x, 1.0f);
    EXPECT_EQ(plane.Normal.z, 1.0f);
    EXPECT_TRUE(plane.bTransformPoint1 && plane.bTransformNormal) << "both in the item's space";
    EXPECT_TRUE(slide->ClipPlanes[0].bEnabled) << "-0.5 truncates to plane 0";
    Run("DisableClipPlane(12, 7, 2)");
    EXPECT_FALSE(plane.bEnabled);
    EXPECT_EQ(plane.Point1.x, 1.0f) << "the values stay";
}

// A clip object with normal (1, 0, 0) keeps its child's x >= 0 half; turned by 90 degrees about
// y, the cut turns with it. An image's plane is stored but cuts nothing.
TEST_F(ClipFunctions, AClipObjectsPlaneCutsItsChildrenAndTurnsWithIt)
{
    Run("CreateClipObject('S', 'c') Link('S', 'c', 'S') CreateSolid('S', 'solid', 1600, 900, 255, 0, 0) "
        "Link('S', 'solid', 'c') SetClipPlane('S', 'solid', 0, 0, 0, 0, 1, 0, 0)");
    const V3 left(-400, 0, 0), right(400, 0, 0), up(0, 0, 300), down(0, 0, -300);
    EXPECT_EQ(Shown(0.0, {left, right}), std::vector<bool>({true, true}));

    Run("SetClipPlane('S', 'c', 0, 0, 0, 0, 1, 0, 0)");
    EXPECT_EQ(Shown(0.0, {left, right}), std::vector<bool>({false, true}));

    show.Item<GAME::NODE>("Sc")->SetRotation(V3(0.0f, float(M_PI / 2), 0.0f));
    const std::vector<bool> turned = Shown(0.0, {up, down, V3(-300, 0, 200), V3(300, 0, 200)});
    EXPECT_NE(turned[0], turned[1]) << "the cut now runs along x";
    EXPECT_EQ(turned[2], turned[3]);
    EXPECT_EQ(turned[2], turned[0]);
}

// What a plane cuts away is not picked through the selection target either.
TEST(ClipPicking, ACutAwayPartIsNotPicked)
{
    const TESTS::SCRIPT_FILES files = {
        {"scripts\\slides\\S.lua", "function CreateSlide(name) end function Press() presses = (presses or 0) + 1 end"}};
    TESTS::SCRIPT_SHOW show(files);
    show.Manager().Camera.Main.SetRow(3, V3(0, -960, 0), 1);
    ASSERT_EQ(show.Run("CreateSlideR('S', 0, 0, 0) CreateClipObject('S', 'c') Link('S', 'c', 'S') "
                       "CreateSolid('S', 'solid', 1600, 900, 255, 0, 0) Link('S', 'solid', 'c') "
                       "SetPressAction('S', 'solid', 'Press') SetClipPlane('S', 'c', 0, 0, 0, 0, 1, 0, 0)"),
              "");
    // Picked through the selection target, not by its outline.
    show.Item("Ssolid")->bPolygonSelection = true;
    show.Frame(0.0);
    show.Click(-0.5f, 0.0f);
    EXPECT_EQ(show.script.Number("presses"), 0.0);
    show.Click(0.5f, 0.0f);
    EXPECT_EQ(show.script.Number("presses"), 1.0) << "the kept half is picked";
}

// A new slide's box is the design screen; seven arguments set it at once (its y plays no part),
// more animate it; the corner functions always read their time and delay.
TEST_F(ClipFunctions, TheSlideBoxKeepsWhatLiesInsideIt)
{
    Run("CreateSolid('S', 'solid', 3000, 1500, 255, 0, 0) Link('S', 'solid', 'S') SetSlideClipBoxEnable('S', 1)");
    show.Manager().Camera.Main.SetRow(3, V3(0, -1920, 0), 1);
    EXPECT_EQ(Shown(0.0, {V3(850, 0, 0), V3(1100, 0, 0), V3(0, 0, 420), V3(0, 0, 660), V3(-850, 0, -420)}),
              std::vector<bool>({true, false, true, false, true}));
    show.Manager().Camera.Main.SetRow(3, V3(0, -960, 0), 1);

    Run("SetSlideClipBox('S', -480, 100, -270, 480, -100, 270)");
    EXPECT_EQ(Shown(0.0, {V3(400, 0, 200), V3(600, 0, 0), V3(0, 0, 350)}), std::vector<bool>({true, false, false}));

    Run("SetSlideClipBox('S', -960, 0, -540, 960, 0, 540, 2)");
    EXPECT_EQ(Shown(0.0, {V3(600, 0, 0)}), std::vector<bool>({false}));
    EXPECT_EQ(Shown(1.0, {V3(600, 0, 0), V3(800, 0, 0)}), std::vector<bool>({true, false}));
    Run("SetSlideMaxPointClipBox('S', 300, 0, 300) SetSlideMinPointClipBox('S', -300, 0, -300, 2, 1)");
    EXPECT_EQ(Shown(1.0, {V3(350, 0, 0), V3(-700, 0, 0)}), std::vector<bool>({false, true}));
    EXPECT_EQ(Shown(2.0, {V3(-350, 0, 0), V3(-250, 0, 0)}), std::vector<bool>({false, true}));

    Run("SetSlideClipBoxEnable('S', false)");
    EXPECT_EQ(Shown(0.0, {V3(900, 0, 0)}), std::vector<bool>({true}));
}

// A slide plane above 3 clips in addition to the box and stays when the box is switched off; one of
// planes 0 to 3 is the box's while the box is on.
TEST_F(ClipFunctions, SlidePlanesBesideTheBox)
{
    Run("CreateSolid('S', 'solid', 1800, 1000, 255, 0, 0) Link('S', 'solid', 'S') SetSlideClipBoxEnable('S', true) "
        "SetSlideClipBox('S', -480, 0, -270, 480, 0, 270) SetSlideClipPlane('S', 4, 0, 0, 0, 1, 0, 0) "
        "SetSlideClipPlane('S', 0, 0, 0, 0, -1, 0, 0)");
    EXPECT_EQ(Shown(0.0, {V3(-200, 0, 0), V3(200, 0, 0), V3(600, 0, 0)}), std::vector<bool>({false, true, false}));
    Run("SetSlideClipBoxEnable('S', false)");
    EXPECT_EQ(Shown(0.0, {V3(-200, 0, 0), V3(200, 0, 0), V3(600, 0, 0)}), std::vector<bool>({false, true, true}));
}

TEST_F(ClipFunctions, AClipWindowsBoxAnimates)
{
    Run("CreateClipWindow('S', 'w', -480, 0, -270, 480, 0, 270) Link('S', 'w', 'S') "
        "CreateSolid('S', 'solid', 1800, 1000, 255, 0, 0) Link('S', 'solid', 'w')");
    EXPECT_EQ(Shown(0.0, {V3(400, 0, 0), V3(600, 0, 0)}), std::vector<bool>({true, false}));
    Run("SetClipBox('S', 'w', -960, 0, -540, 960, 0, 540, 2, 0)");
    EXPECT_EQ(Shown(1.0, {V3(600, 0, 0), V3(800, 0, 0)}), std::vector<bool>({true, false}));
    EXPECT_EQ(Shown(1.0, {V3(800, 0, 0)}), std::vector<bool>({true}));
    Run("SetMaxPointClipBox('S', 'w', 100, 0, 100) SetMinPointClipBox('S', 'w', -100, 0, -100, 0)");
    EXPECT_EQ(Shown(0.0, {V3(50, 0, 0), V3(150, 0, 0), V3(-150, 0, 0)}), std::vector<bool>({true, false, false}));
    Run("DisableClipPlane('S', 'w', 1)");
    EXPECT_EQ(Shown(0.0, {V3(150, 0, 0)}), std::vector<bool>({false})) << "rewritten at every draw";
}

// The viewport as last computed: 0 before; from sizes above 0 only.
TEST(ClipViewport, TheViewportFitsTheTargetScreen)
{
    TESTS::SCRIPT_TEST_STATE script;
    ASSERT_EQ(script.Run("n = select('#', CalcSlideClipWindow()) w0, h0 = CalcSlideClipWindow() "
                         "SetTargetScreenSize(1920, 1080) SetScreenSize(1280, 1024) w1, h1 = CalcSlideClipWindow() "
                         "SetScreenSize(2560, 1080) w2, h2 = CalcSlideClipWidth(), CalcSlideClipHeight() "
                         "SetScreenSize(0, 0) w3, h3 = CalcSlideClipWindow()"),
              "");
    const std::pair<const char*, double> expected[] = {
        {"n", 2},     {"w0", 0},    {"h0", 0},    {"w1", 1280}, {"h1", 720},
        {"w2", 1920}, {"h2", 1080}, {"w3", 1920}, {"h3", 1080},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(script.Number(name), value) << name;
}

} // namespace
