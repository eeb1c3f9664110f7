// The render-target and off-screen functions as Lua text on a show that draws: lookups that find
// nothing or the wrong kind, clear colours and drawing requests read back from the target, the
// target camera, transparency groups read back from the frame, and alpha sources.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "support/ColorCompare.h"
#include "support/LogCapture.h"

namespace {

using GEOMETRY::V3;

TESTS::SCRIPT_FILES Files()
{
    TESTS::SCRIPT_FILES files;
    for (const char* slide : {"A", "B", "S", "T"})
        files[std::string("scripts\\slides\\") + slide + ".lua"] = "function CreateSlide(name) end";
    return files;
}

class RenderTargetFunctions : public TESTS::SCRIPT_SHOW_TEST {
protected:
    RenderTargetFunctions() : SCRIPT_SHOW_TEST(Files()) {}

    GAME::RENDER_TARGET_NODE* Target(const std::string& name) { return OffScreen<GAME::RENDER_TARGET_NODE>(name); }
    GAME::GROUPNODES_TRANSPARENCY* Group(const std::string& slide, const std::string& name)
    {
        return Item<GAME::SLIDE_NODE>(slide + slide)->GetTransparencyGroup(name);
    }
    static void ExpectRow(const GAME::PROJECTING_CAMERA& camera, int row, const V3& expected, const char* what)
    {
        const V3 actual = camera.GetRow(row);
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " row " << row;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " row " << row;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " row " << row;
    }
};

TEST_F(RenderTargetFunctions, WhatNothingOrAnotherKindAnswersForIsLeftAlone)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateSlideR('T', 0, 0, 0) CreateTransparencyGroup('S', 'g') "
        "CreateDummy('S', 'd') CreateDummy('T', 'd') CreateRenderTarget('rt', 16, 16)");
    // The target functions find render targets only ('Sg' is the group's key); the group
    // functions find a group through its own slide only (T has none); the items must exist.
    ExpectResultCounts({
        {"SetRenderTargetCamera('none', 10, 2, 3, 4)", 0},
        {"SetRenderTargetCameraPosition('Sg', 1, 2, 3)", 0},
        {"SetRenderTargetCameraTarget('none', 1, 2, 3)", 0},
        {"CopyMainCameraToRenderTarget('none')", 0},
        {"RenderSlideToRenderTarget('none', 'S')", 0},
        {"RenderAllSlidesToRenderTarget('Sg')", 0},
        {"SetRenderTargetClearColor('Sg', 1, 2, 3)", 0},
        {"AddItemTransparencyGroup('S', 'g', 'none')", 0},
        {"AddItemTransparencyGroup('T', 'g', 'd')", 0},
        {"AddItemTransparencyGroup('Nobody', 'g', 'd')", 0},
        {"RemoveItemTransparencyGroup('S', 'none', 'd')", 0},
        {"SetTransparencyGroup('T', 'g', 0, 0)", 0},
        {"DestroyTransparencyGroup('T', 'g')", 0},
        {"DestroyTransparencyGroup('S', 'none')", 0},
        {"AddOffScreenAlphaSource('S', 'none', 'rt')", 0},
        {"RemoveOffScreenAlphaSource('S', 'none')", 0},
    });
    EXPECT_TRUE(Manager().RenderTargetRequests.empty());
    EXPECT_TRUE(Group("S", "g")->Members.empty());
    EXPECT_EQ(Group("S", "g")->Alpha, 1.0f);
    EXPECT_TRUE(Item<GAME::NODE>("Td")->OpacityGroups.empty());
}

// A name given as a number, channels as numeric strings; each channel keeps its low 8 bits and
// the colour is opaque whatever the target's format.
TEST_F(RenderTargetFunctions, TheClearColourKeepsEachChannelsLowByteAndFillsTheTarget)
{
    Run("CreateRenderTarget(12, 8, 8, false, true) SetRenderTargetClearColor(12, '300', 0, -1)");
    ASSERT_NE(Target("12"), nullptr);
    EXPECT_EQ(Target("12")->ClearColor, 0xFF2C00FFu);
    Run("SetRenderTargetClearColor('12', 128.9, 256, 2^40)");
    EXPECT_EQ(Target("12")->ClearColor, 0xFF800000u | 0xFFu) << "2^40 saturates to 0x7FFFFFFF";

    Run("SetRenderTargetClearColor('12', 300, 0, -1) RenderAllSlidesToRenderTarget(12)");
    EXPECT_EQ(Manager().RenderTargetRequests.size(), 1u);
    EXPECT_TRUE(ReadTarget("12") != std::vector<uint32_t>(64, 0xFF2C00FFu)) << "nothing is drawn during the call";
    RunFrame();
    EXPECT_EQ(ReadTarget("12"), std::vector<uint32_t>(64, 0xFF2C00FFu));
}

// Slide A shows red at x = -1, slide B blue at x = +1; the target sees through a copy of the main
// camera and clears to green.
TEST_F(RenderTargetFunctions, EachRequestClearsTheTargetSoTheLastSlideAskedForShows)
{
    Run("CreateSlideR('A', -1, 0, 0) CreateSolid('A', 'red', 1, 1, 255, 0, 0) Link('A', 'red', 'A') "
        "CreateSlideR('B', 1, 0, 0) CreateSolid('B', 'blue', 1, 1, 0, 0, 255) Link('B', 'blue', 'B') "
        "CreateRenderTarget('rt', 64, 64) CopyMainCameraToRenderTarget('rt') "
        "SetRenderTargetClearColor('rt', 0, 255, 0)");
    const size_t left = PixelIndex(-1), right = PixelIndex(1);
    Run("RenderSlideToRenderTarget('rt', 'A')");
    RunFrame();
    std::vector<uint32_t> pixels = ReadTarget("rt");
    EXPECT_EQ(pixels.at(left) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixels.at(right) & 0xFFFFFFu, 0x00FF00u);

    Run("RenderSlideToRenderTarget('rt', 'A') RenderSlideToRenderTarget('rt', 'B')");
    RunFrame();
    pixels = ReadTarget("rt");
    EXPECT_EQ(pixels.at(left) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(pixels.at(right) & 0xFFFFFFu, 0x0000FFu);

    RunFrame();
    EXPECT_EQ(ReadTarget("rt"), pixels) << "a target not asked again keeps its picture";
    Run("RenderAllSlidesToRenderTarget('rt')");
    RunFrame();
    pixels = ReadTarget("rt");
    EXPECT_EQ(pixels.at(left) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixels.at(right) & 0xFFFFFFu, 0x0000FFu);
    Run("RenderSlideToRenderTarget('rt', 'Nobody')");
    RunFrame();
    pixels = ReadTarget("rt");
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFFu) == 0x00FF00u; }))
        << "a slide name that names no slide leaves the clear colour";
}

TEST_F(RenderTargetFunctions, TheTargetCameraLooksAtPointsAndAFieldOfViewResetsItsOrientation)
{
    Run("CreateRenderTarget('rt', 16, 16) SetRenderTargetCameraPosition('rt', 1, 2, 3) "
        "SetRenderTargetCameraTarget('rt', 1, 12, 3)");
    const GAME::PROJECTING_CAMERA& camera = Target("rt")->Camera;
    ExpectRow(camera, 0, V3(1, 0, 0), "straight ahead");
    ExpectRow(camera, 1, V3(0, 0, 1), "straight ahead");
    ExpectRow(camera, 2, V3(0, 1, 0), "straight ahead");

    Run("SetRenderTargetCameraTarget('rt', 11, 2, 3)");
    ExpectRow(camera, 2, V3(1, 0, 0), "towards +x");
    ExpectRow(camera, 0, V3(0, -1, 0), "towards +x");
    // Its own position, or straight above it, gives no direction to turn to.
    Run("SetRenderTargetCameraTarget('rt', 1, 2, 3) SetRenderTargetCameraTarget('rt', 1, 2, 9)");
    ExpectRow(camera, 2, V3(1, 0, 0), "no direction");
    ExpectRow(camera, 1, V3(0, 0, 1), "no direction");
    Run("SetRenderTargetCamera('rt', 90, 1.5, 2, 50)");
    ExpectRow(camera, 0, V3(1, 0, 0), "reset");
    ExpectRow(camera, 1, V3(0, 0, 1), "reset");
    ExpectRow(camera, 2, V3(0, 1, 0), "reset");
    ExpectRow(camera, 3, V3(1, 2, 3), "the position stays");
    EXPECT_NEAR(camera.Scale, 1.0f, 0.002f);
    EXPECT_EQ(camera.Aspect, 1.5f);
    EXPECT_EQ(camera.NearDistance, 2.0f);
    EXPECT_EQ(camera.FarDistance, 50.0f);

    // A field of view without a projection keeps the scale and says so once; the rest is taken.
    for (const char* fov : {"0", "720", "math.huge", "0/0"}) {
        TESTS::LOG_CAPTURE log;
        Run(std::string("SetRenderTargetCamera('rt', ") + fov + ", 2, 3, 40)");
        EXPECT_NEAR(camera.Scale, 1.0f, 0.002f) << fov;
        EXPECT_EQ(camera.Aspect, 2.0f) << fov;
        EXPECT_EQ(log.Count("render target [rt]"), 1u) << fov;
    }

    Manager().Camera.SetCameraPosition(V3(5, -6, 7));
    Run("CopyMainCameraToRenderTarget('rt')");
    ExpectRow(camera, 3, V3(5, -6, 7), "a copy of the main camera");
}

// A white 2 x 2 solid on the black back colour, in two groups.
TEST_F(RenderTargetFunctions, GroupAlphasMultiplyIntoTheirMembersDrawing)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'w', 2, 2, 255, 255, 255) Link('S', 'w', 'S') "
        "CreateTransparencyGroup('S', 'half') CreateTransparencyGroup('S', 'most') "
        "AddItemTransparencyGroup('S', 'half', 'w') AddItemTransparencyGroup('S', 'most', 'w') "
        "SetTransparencyGroup('S', 'half', '0.5', 0) SetTransparencyGroup('S', 'most', 0.4, 0)");
    RunFrame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0), 0x333333u, 2)) << std::hex << ColorAt(0);

    Run("RemoveItemTransparencyGroup('S', 'half', 'w')");
    RunFrame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0), 0x666666u, 2)) << std::hex << ColorAt(0);

    Run("DestroyTransparencyGroup('S', 'most')");
    EXPECT_EQ(Manager().Registries.OffScreenItems().count("Smost"), 0u);
    EXPECT_EQ(Group("S", "most"), nullptr);
    RunFrame();
    EXPECT_EQ(ColorAt(0), 0xFFFFFFu);
    Run("DestroyTransparencyGroup('S', 'most')");
    EXPECT_EQ(Manager().Registries.OffScreenItems().count("Shalf"), 1u);
}

// Alpha 0 over 2 seconds after a delay of 1: the fifth argument is the delay. (A delayed task
// begins in the first frame its delay has passed, so the frames land on whole seconds.)
TEST_F(RenderTargetFunctions, AGroupAlphaMovesAfterItsDelayOverItsTime)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateTransparencyGroup('S', 'g') SetTransparencyGroup('S', 'g', 0, 2, 1)");
    const GAME::GROUPNODES_TRANSPARENCY* group = Group("S", "g");
    const struct {
        double Step;
        float Low, High;
    } frames[] = {{0.5, 1.0f, 1.0f}, {0.5, 1.0f, 1.0f}, {0.5, 0.8f, 0.9f}, {0.5, 0.45f, 0.55f}, {1.0, 0.0f, 0.0f}};
    for (const auto& frame : frames) {
        RunFrame(frame.Step);
        EXPECT_GE(group->Alpha, frame.Low) << script.app.dAnimationTime;
        EXPECT_LE(group->Alpha, frame.High) << script.app.dAnimationTime;
    }
    Run("SetTransparencyGroup('S', 'g', 0.75, 0)");
    RunFrame();
    EXPECT_EQ(group->Alpha, 0.75f) << "a time of 0 without delay";
}

TEST_F(RenderTargetFunctions, AnAlphaSourceIsTheOffScreenItemUnderTheWholeKey)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateTransparencyGroup('S', 'g') CreateRenderTarget('rt', 16, 16) "
        "CreateDummy('S', 'd') AddOffScreenAlphaSource('S', 'd', 'Sg')");
    const GAME::NODE* item = Item<GAME::NODE>("Sd");
    EXPECT_EQ(item->AlphaSource.get(), Group("S", "g"));
    Run("AddOffScreenAlphaSource('S', 'd', 'rt')");
    EXPECT_EQ(item->AlphaSource.get(), Target("rt"));
    Run("AddOffScreenAlphaSource('S', 'd', 'g')");
    EXPECT_EQ(item->AlphaSource.get(), nullptr) << "a miss clears the source";
    Run("AddOffScreenAlphaSource('S', 'd', 'rt') RemoveOffScreenAlphaSource('S', 'd')");
    EXPECT_EQ(item->AlphaSource.get(), nullptr);
}

} // namespace
