// The 3D object item on generated scenes, through the slide manager's frame and the real
// renderer: texels, opacity and multiply colours, the pick pass with and without the opacity map,
// clips, blend factors across loads and reloads, copies, and the fatal reports.

#include <gtest/gtest.h>

#include "Render/RenderObject.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ColorCompare.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/SceneWriter.h"

namespace {

using GAME::OBJ3D_NODE;
using GEOMETRY::V3;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kNoPick = 0xFF000000u;

// A w x h plate facing the harness camera (its face turned from -z to -y, its v running up).
REF_PTR<SLIM::XOBJECT> Plate(const std::string& name, float w, float h, const REF_PTR<SLIM::XSHADER_BASE>& material,
                             float x)
{
    GEOMETRY::MATRIX facing = TESTS::Translation(x, 0, 0);
    facing.SetRow(1, V3(0, 0, -1), 0);
    facing.SetRow(2, V3(0, 1, 0), 0);
    return TESTS::Node(TESTS::PlateMesh(name, w, h, material), facing);
}

// An unlit material drawn from both sides (which side faces the camera is not the point here).
REF_PTR<SLIM::XSHADER_BASE> TwoSided(const std::string& name, const std::string& diffuseKey)
{
    REF_PTR<SLIM::XSHADER_BASE> material = TESTS::UnlitMaterial(name, diffuseKey);
    material->CullMode = 0;
    return material;
}

class Obj3DNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
        app.Manager.ResolutionScaleCoef = 1.0f; // design units are world units
    }
    // "models\pair.slim": under a node "Mover" (clip "Slide": x by 2 over a second), two white
    // 1 x 1 plates side by side whose materials are both named "Paint". "models\half.slim": a
    // 2 x 1 plate showing "half.png" (left half opaque red, right half transparent blue), its
    // texture alpha (kept by the key's recipe) the material's opacity; blend pair (source,
    // destination).
    void WriteScenes(TESTS::PACKAGE_WRITER& package, int32_t source = 1, int32_t destination = 0, int plates = 1)
    {
        REF_PTR<SLIM::XOBJECT> pair = TESTS::SceneNode("Root");
        REF_PTR<SLIM::XOBJECT> mover = TESTS::SceneNode("Mover");
        mover->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(1, {2, 0, 0}).Build("Slide"));
        mover->Children.push_back(Plate("Left", 1, 1, TwoSided("Paint", ""), -0.5f));
        mover->Children.push_back(Plate("Right", 1, 1, TwoSided("Paint", ""), 0.5f));
        pair->Children.push_back(mover);
        package.Add("models\\pair.slim", TESTS::SceneFileBytes(*pair));

        REF_PTR<SLIM::XOBJECT> half = TESTS::SceneNode("Root", TESTS::Translation(3, 0, 3));
        for (int i = 0; i < plates; ++i) {
            REF_PTR<SLIM::XSHADER_BASE> cutout = TwoSided("Cutout", "2XCLKDS||half.png");
            cutout->AlphaChannelUse = 1;
            cutout->SourceBlend = source;
            cutout->DestinationBlend = destination;
            half->Children.push_back(Plate("Half", 2, 1, cutout, 0));
        }
        package.Add("models\\half.slim", TESTS::SceneFileBytes(*half));
        std::vector<uint32_t> texels(16);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = i % 4 < 2 ? kRed : (kBlue & 0x00FFFFFFu);
        package.Add("models\\half.png", TESTS::WritePngOfPixels(4, 4, texels, true));
    }
    void OpenScenes()
    {
        TESTS::PACKAGE_WRITER package;
        WriteScenes(package);
        app.OpenPackage(package);
    }
    REF_PTR<OBJ3D_NODE> Object(const std::string& file)
    {
        REF_PTR<OBJ3D_NODE> object = app.Make<OBJ3D_NODE>("o", file);
        slide->Link(object.get());
        return object;
    }
    uint32_t ColorAt(float x, float z = 0) { return app.PixelAt(app.ReadPixels(), V3(x, 0, z)); }
    uint32_t PickAt(float x, float z = 0)
    {
        float clip[2];
        app.Camera.Project(clip, V3(x, 0, z));
        return app.Manager.GetPickColor(clip[0], clip[1]);
    }
    // A frame with a click queued, so that the pick pass runs when an item asks for it.
    void ClickFrame()
    {
        app.Manager.Input.PointerEvents.push_back({GAME::INPUT_EVENT::LEFT_DOWN, 0.9f, 0.9f});
        app.RunFrame(0.0);
    }
    static RENDER::SHADERDATA& Material(OBJ3D_NODE& object, size_t i) { return *object.MeshRecords.at(i).Material; }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
};

TEST_F(Obj3DNodeTest, TheModelShowsItsTexelsAtTheItemsPlace)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/half.slim");
    ASSERT_EQ(object->MeshRecords.size(), 1u);
    EXPECT_EQ(object->SourceBlend, 1);
    EXPECT_EQ(object->DestinationBlend, 0);
    app.RunFrame(0.0);
    app.RunFrame(0.0);
    // The root's own translation is dropped: the plate stands at the item's origin.
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), kRed, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.5f), kBlue, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-1.5f), kBack, 1));

    // The model follows the item, scaled by the resolution coefficient about the item's origin.
    object->SetPosition(V3(1.5f, 0, 0));
    app.Manager.ResolutionScaleCoef = 0.5f;
    app.RunFrame(0.0);
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(1.3f), kRed, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(1.7f), kBlue, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.9f), kBack, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), kBack, 1));
}

TEST_F(Obj3DNodeTest, OpacityAndMultiplyColoursReachTheMaterials)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/pair.slim");
    ASSERT_EQ(object->MeshRecords.size(), 2u);
    app.RunFrame(0.0);
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), kWhite, 1));

    // Only the first of the two materials named "Paint"; an unknown name changes nothing.
    object->SetMultColorObject3D("Paint", V3(0, 1, 0));
    object->SetMultColorObject3D("Absent", V3(0, 0, 0));
    object->SetMultColor(V3(1, 1, 0));
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), 0xFF00FF00u, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.5f), 0xFFFFFF00u, 1));

    // Half opacity blends once the item's own pair (source alpha) is forced on the materials.
    object->SetBlendFactors(770, 771);
    object->ForceUseObject3DAlphaMode(true);
    object->SetTransparency(0.5f, 0, 0);
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(0.5f), 0xFF808000u, 2));
}

TEST_F(Obj3DNodeTest, ThePickPassPaintsThePickColourWhereTheMeshCovers)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/half.slim");
    object->SetPressAction("s", "Press");
    app.RunFrame(0.0); // the pick pass draws with the alpha of the last colour pass

    // Interest without polygon selection: drawn into the pick pass, never hit.
    ClickFrame();
    EXPECT_EQ(PickAt(-0.5f), object->PickId);
    EXPECT_EQ(PickAt(0.5f), object->PickId);
    EXPECT_EQ(PickAt(-1.5f), kNoPick);
    float clip[2];
    app.Camera.Project(clip, V3(-0.5f, 0, 0));
    EXPECT_FALSE(object->HitTest(clip[0], clip[1]));
    object->bPolygonSelection = true;
    EXPECT_TRUE(object->HitTest(clip[0], clip[1]));

    // With the opacity map as selection mask only the opaque half counts.
    object->bOpacityMapAsSelectionMask = true;
    object->UpdateShaderData();
    ClickFrame();
    EXPECT_EQ(PickAt(-0.5f), object->PickId);
    EXPECT_EQ(PickAt(0.5f), kNoPick);

    // Without interest the item stays out of the pick pass.
    REF_PTR<OBJ3D_NODE> mute = Object("models/pair.slim");
    mute->SetPosition(V3(0, 0, 1.5f));
    ClickFrame();
    EXPECT_EQ(PickAt(-0.5f, 1.5f), kNoPick);
}

TEST_F(Obj3DNodeTest, ClipsPlayPauseAndStopByName)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/pair.slim");
    RENDER::ANIM_CLIP* clip = object->Model->FindClip("Slide");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->State.Paused, 1); // every clip starts stopped

    struct STEP {
        const char* What;
        void (OBJ3D_NODE::*Call)(const std::string&);
        const char* Clip;
        uint8_t Paused;
    };
    const STEP steps[] = {
        {"play", &OBJ3D_NODE::Resume3DObjectAnimation, "Slide", 0},
        {"play again pauses", &OBJ3D_NODE::Resume3DObjectAnimation, "Slide", 1},
        {"an unknown name", &OBJ3D_NODE::Pause3DObjectAnimation, "Absent", 1},
        {"every clip", &OBJ3D_NODE::Pause3DObjectAnimation, "", 0},
        {"stop every clip flips", &OBJ3D_NODE::Stop3DObjectAnimation, "", 1},
        {"stop by name flips", &OBJ3D_NODE::Stop3DObjectAnimation, "Slide", 0},
    };
    for (const STEP& step : steps) {
        clip->State.Time = 0.5f;
        (object.get()->*step.Call)(step.Clip);
        EXPECT_EQ(clip->State.Paused, step.Paused) << step.What;
        const bool stopped = step.Call == &OBJ3D_NODE::Stop3DObjectAnimation;
        EXPECT_EQ(clip->State.Time, stopped ? 0.0f : 0.5f) << step.What;
    }

    // Playing, the clip moves the model between frames (the transforms a frame behind).
    app.RunFrame(0.0);
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), kWhite, 1));
    app.RunFrame(1.0);
    app.RunFrame(0.0);
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(-0.5f), kBack, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(1.5f), kWhite, 1));
}

TEST_F(Obj3DNodeTest, ForcedBlendOffRestoresThePairsOfTheLastLoad)
{
    TESTS::PACKAGE_WRITER package;
    WriteScenes(package, 770, 771);
    app.OpenPackage(package);
    REF_PTR<OBJ3D_NODE> object = Object("models/half.slim");
    object->ForceUseObject3DAlphaMode(true);
    EXPECT_EQ(Material(*object, 0).SourceBlend, 1);
    EXPECT_EQ(Material(*object, 0).DestinationBlend, 0);
    object->ForceUseObject3DAlphaMode(false);
    EXPECT_EQ(Material(*object, 0).SourceBlend, 770);
    EXPECT_EQ(Material(*object, 0).DestinationBlend, 771);

    // The file changes to two plates of another pair and the loader reloads it while blend is
    // forced: the item takes the new pairs up as they were loaded.
    object->ForceUseObject3DAlphaMode(true);
    TESTS::PACKAGE_WRITER changed;
    WriteScenes(changed, 0x302, 0x304, 2);
    app.OpenPackage(changed);
    ASSERT_TRUE(app.Loader.ReloadSlimObjects("", object->Model.get(), &app.GetFileSystemRoot()));
    app.RunFrame(0.0);
    EXPECT_EQ(object->Model->LoadState, RENDER::RENDEROBJECT::LOAD_STATE_ACKNOWLEDGED);
    ASSERT_EQ(object->MeshRecords.size(), 2u);
    EXPECT_EQ(Material(*object, 1).SourceBlend, 1);
    object->ForceUseObject3DAlphaMode(false);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Material(*object, i).SourceBlend, 0x302) << i;
        EXPECT_EQ(Material(*object, i).DestinationBlend, 0x304) << i;
    }
}

TEST_F(Obj3DNodeTest, ACopyLoadsItsOwnModelWithBothForceTileFlags)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/half.slim");
    object->SetUseForceTile(false, true);
    object->SetUseForceTile(false, false);
    EXPECT_FALSE(Material(*object, 0).bForceMaskTiling);
    EXPECT_FALSE(Material(*object, 0).bForceDiffuseTiling);

    REF_PTR<GAME::NODE> instance;
    object->CreateInstance(instance);
    REF_PTR<OBJ3D_NODE> copy = app.Keep(static_cast<OBJ3D_NODE*>(instance.get()));
    EXPECT_EQ(copy->Model.get(), nullptr); // a blank item loads nothing
    copy->CopyFrom(object.get(), slide, "copy", "s");
    ASSERT_NE(copy->Model.get(), nullptr);
    EXPECT_NE(copy->Model.get(), object->Model.get());
    EXPECT_EQ(app.Loader.GetRegisteredPath(copy->Model.get()), "models/half.slim");
    EXPECT_TRUE(copy->bMaskForceTile && copy->bImageForceTile);
    EXPECT_TRUE(Material(*copy, 0).bForceMaskTiling && Material(*copy, 0).bForceDiffuseTiling);

    // Releasing unloads through the loader.
    const REF_PTR<RENDER::RENDEROBJECT> model = copy->Model;
    copy->ReleaseResources();
    EXPECT_EQ(app.Loader.GetRegisteredPath(model.get()), "");
}

TEST_F(Obj3DNodeTest, AMeshNodeWithoutItsMeshIsFatal)
{
    OpenScenes();
    REF_PTR<OBJ3D_NODE> object = Object("models/half.slim");
    RENDER::OBJECT* plate = object->Model->GetRoot()->Children.at(0).get();
    for (const int32_t kind : {RENDER::OBJECT_KIND_MESH, RENDER::OBJECT_KIND_SKINMESH}) {
        const REF_PTR<RENDER::ROBJECT> kept = plate->pRenderObject;
        plate->KindCode = kind;
        if (kind == RENDER::OBJECT_KIND_MESH)
            plate->pRenderObject = new RENDER::RDUMMY();
        EXPECT_EQ(TESTS::ExpectFatal([&] { object->UpdateShaderData(); }), "Assertion failed (pRMesh)") << kind;
        plate->pRenderObject = kept;
    }
    plate->KindCode = RENDER::OBJECT_KIND_MESH;
}

} // namespace
