// The 3D object functions as Lua text on a generated scene: three clips toggled by name and all
// together, a mesh colour read back from the frame, the forced alpha mode, and the items these
// functions leave alone.
#include <gtest/gtest.h>

#include "Render/RenderObject.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "support/ColorCompare.h"
#include "support/ImageWriters.h"
#include "support/SceneWriter.h"

namespace {

using GEOMETRY::V3;

// A 1 x 1 plate facing the camera (its face turned from -z to -y), drawn from both sides in its
// material's white, or in the texture of the key.
REF_PTR<SLIM::XOBJECT> Plate(const std::string& name, float x, const std::string& textureKey = "")
{
    GEOMETRY::MATRIX facing = TESTS::Translation(x, 0, 0);
    facing.SetRow(1, V3(0, 0, -1), 0);
    facing.SetRow(2, V3(0, 1, 0), 0);
    REF_PTR<SLIM::XSHADER_BASE> material = TESTS::UnlitMaterial("Paint", textureKey);
    material->CullMode = 0;
    return TESTS::Node(TESTS::PlateMesh(name, 1, 1, material), facing);
}

// "models\three.slim": three nodes each moved by a clip of its own ("1", "2", "3"), and two white
// 1 x 1 plates side by side at x = -0.5 and +0.5 whose materials are both named "Paint".
// "models\green\plate.slim": one plate at x = -0.5 in the green of "green.png" beside it.
TESTS::SCRIPT_FILES Files()
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    for (const char* clip : {"1", "2", "3"}) {
        REF_PTR<SLIM::XOBJECT> mover = TESTS::SceneNode(std::string("Mover") + clip);
        mover->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(10, {1, 0, 0}).Build(clip));
        root->Children.push_back(mover);
    }
    root->Children.push_back(Plate("Left", -0.5f));
    root->Children.push_back(Plate("Right", 0.5f));
    const std::vector<uint8_t> scene = TESTS::SceneFileBytes(*root);
    REF_PTR<SLIM::XOBJECT> greenRoot = TESTS::SceneNode("Root");
    greenRoot->Children.push_back(Plate("Green", -0.5f, "2XCLRDS||green.png"));
    const std::vector<uint8_t> green = TESTS::SceneFileBytes(*greenRoot);
    const std::vector<uint8_t> texture = TESTS::WritePngOfPixels(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u), false);
    return {{"models\\three.slim", std::string(scene.begin(), scene.end())},
            {"models\\green\\plate.slim", std::string(green.begin(), green.end())},
            {"models\\green\\green.png", std::string(texture.begin(), texture.end())},
            {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}};
}

class Object3DFunctions : public TESTS::SCRIPT_SHOW_TEST {
protected:
    Object3DFunctions() : SCRIPT_SHOW_TEST(Files()) {}
    void SetUp() override
    {
        Run("CreateSlideR('S', 0, 0, 0) Create3DObject('S', 'o', 'models\\\\three.slim') Link('S', 'o', 'S') "
            "CreateDummy('S', 'd')");
        object = Item<GAME::OBJ3D_NODE>("So");
        ASSERT_TRUE(object && object->Model);
        ASSERT_EQ(object->MeshRecords.size(), 2u);
    }
    RENDER::ANIM_CLIP& Clip(const char* name) { return *object->Model->FindClip(name); }

    GAME::OBJ3D_NODE* object = nullptr;
};

TEST_F(Object3DFunctions, MissingItemsAndOtherClassesAreLeftAlone)
{
    ExpectResultCounts({
        {"Play3DObjectAnimation('S', 'none', '1')", 0},
        {"Pause3DObjectAnimation('S', 'd', '1')", 0},
        {"Resume3DObjectAnimation('Nobody', 'o', '1')", 0},
        {"Stop3DObjectAnimation('S', 'd', '')", 0},
        {"SetMultColorObject3D('S', 'd', 'Paint', 255, 0, 0)", 0},
        {"ForceUseObject3DAlphaMode('S', 'none', true)", 0},
    });
    for (const char* clip : {"1", "2", "3"}) {
        EXPECT_EQ(Clip(clip).State.Paused, 1) << "a new item's clips wait paused at their start";
        EXPECT_EQ(Clip(clip).State.Time, 0.0f);
    }
    EXPECT_FALSE(object->bForcedBlend);
}

// Each step runs its script text, then a frame of `step` seconds; the clips' paused flags and times
// after it.
TEST_F(Object3DFunctions, ClipsToggleBetweenPlayingAndPausedByNameOrAllTogether)
{
    const struct {
        const char* Text;
        double Step;
        uint8_t Paused[3];
        float Time[3];
    } steps[] = {
        // Resume on a new item starts the clip as Play would; the clip name may be a number.
        {"Resume3DObjectAnimation('S', 'o', 1)", 0.5, {0, 1, 1}, {0.5f, 0, 0}},
        // Play again pauses it at the time reached.
        {"Play3DObjectAnimation('S', 'o', '1')", 0.5, {1, 1, 1}, {0.5f, 0, 0}},
        {"Play3DObjectAnimation('S', 'o', 'none')", 0.0, {1, 1, 1}, {0.5f, 0, 0}},
        // Every clip flips: the one playing pauses, the other two play on from where they stood.
        {"Play3DObjectAnimation('S', 'o', '2') Pause3DObjectAnimation('S', 'o', '')",
         0.25,
         {0, 1, 0},
         {0.75f, 0, 0.25f}},
        // Stop on a paused clip plays it from 0; on a playing one it pauses at 0.
        {"Pause3DObjectAnimation('S', 'o', '1') Stop3DObjectAnimation('S', 'o', '1')",
         0.25,
         {0, 1, 0},
         {0.25f, 0, 0.5f}},
        {"Stop3DObjectAnimation('S', 'o', '3')", 0.25, {0, 1, 1}, {0.5f, 0, 0}},
        // Stop with no name flips every clip and rewinds them all.
        {"Stop3DObjectAnimation('S', 'o', '')", 0.25, {1, 0, 0}, {0, 0.25f, 0.25f}},
    };
    for (const auto& step : steps) {
        Run(step.Text);
        RunFrame(step.Step);
        for (int i = 0; i < 3; ++i) {
            const char* name[] = {"1", "2", "3"};
            EXPECT_EQ(Clip(name[i]).State.Paused, step.Paused[i]) << step.Text << ", clip " << name[i];
            EXPECT_NEAR(Clip(name[i]).State.Time, step.Time[i], 1e-4f) << step.Text << ", clip " << name[i];
        }
    }

    // A disabled clip: Play leaves it alone, Stop rewinds it without touching its paused flag.
    RENDER::ANIM_CLIP& disabled = Clip("1");
    disabled.State.Enabled = 0;
    disabled.State.Time = 0.5f;
    Run("Play3DObjectAnimation('S', 'o', '1')");
    EXPECT_EQ(disabled.State.Paused, 1);
    Run("Stop3DObjectAnimation('S', 'o', '1')");
    EXPECT_EQ(disabled.State.Paused, 1);
    EXPECT_EQ(disabled.State.Time, 0.0f);
}

// Both meshes are named "Paint": only the first takes the colour, each channel truncated and
// clamped (300 gives 255, -5 gives 0, '128.9' gives 128).
TEST_F(Object3DFunctions, AMeshColourReachesTheFirstMeshOfTheName)
{
    RunFrame();
    RunFrame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), 0xFFFFFFu, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.5f), 0xFFFFFFu, 1));

    Run("SetMultColorObject3D('S', 'o', 'Paint', '300', -5, '128.9') SetMultColorObject3D('S', 'o', 'None', 0, 0, 0)");
    RunFrame();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), 0xFF0080u, 1)) << std::hex << ColorAt(-0.5f);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.5f), 0xFFFFFFu, 1)) << std::hex << ColorAt(0.5f);
    EXPECT_EQ(object->GetMultColor().y, 1.0f) << "the item's own multiply colour stays";
}

// A model finds the texture beside it whether its name parts folders with '\', as the package's
// own names do, or with '/'; both draw the same. The name with '\' loads first, while nothing
// has loaded the texture yet.
TEST_F(Object3DFunctions, ATexturedModelFindsItsTextureWhicheverSeparatorItsNameHas)
{
    Run("DeleteSlideItem('S', 'o')");
    for (const char* name : {"models\\\\green\\\\plate.slim", "models/green/plate.slim"}) {
        Run(std::string("Create3DObject('S', 'g', '") + name + "') Link('S', 'g', 'S')");
        RunFrame();
        RunFrame();
        EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), 0x00FF00u, 1)) << name << ": " << std::hex << ColorAt(-0.5f);
        Run("DeleteSlideItem('S', 'g')");
    }
}

// A pie chart is a 3D object item: its model's clips and its forced alpha mode answer as well.
TEST_F(Object3DFunctions, APieChartAnswersAsA3DObject)
{
    Run("CreatePiechart('S', 'pie', 'models\\\\three.slim') Play3DObjectAnimation('S', 'pie', '2') "
        "Stop3DObjectAnimation('S', 'pie', '3') ForceUseObject3DAlphaMode('S', 'pie', true)");
    auto* pie = Item<GAME::PIECHART_NODE>("Spie");
    ASSERT_TRUE(pie && pie->Model);
    EXPECT_EQ(pie->Model->FindClip("1")->State.Paused, 1);
    EXPECT_EQ(pie->Model->FindClip("2")->State.Paused, 0);
    EXPECT_EQ(pie->Model->FindClip("3")->State.Paused, 0);
    EXPECT_TRUE(pie->bForcedBlend);
    EXPECT_EQ(Clip("2").State.Paused, 1) << "the other item's clips stay";
}

TEST_F(Object3DFunctions, EveryNumberSwitchesTheForcedAlphaModeOn)
{
    const std::pair<const char*, bool> calls[] = {
        {"ForceUseObject3DAlphaMode('S', 'o', 0)", true},
        {"ForceUseObject3DAlphaMode('S', 'o')", false},
        {"ForceUseObject3DAlphaMode('S', 'o', 'no')", true},
        {"ForceUseObject3DAlphaMode('S', 'o', false)", false},
    };
    for (const auto& [text, forced] : calls) {
        Run(text);
        EXPECT_EQ(object->bForcedBlend, forced) << text;
    }
}

} // namespace
