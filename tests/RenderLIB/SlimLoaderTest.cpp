// The scene loader on a started headless renderer: scene files from a package become models with
// meshes, materials and textures (found beside the model), skins bound to their bones, lights
// with projector maps, attributes and clips of quantised keys; models of one file reload
// together; animation data that cannot play is refused; and a loaded textured cube is drawn and
// moved by its clip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Geometry/PIIIAlgebra.h"
#include "DrawTestSupport.h"
#include "HeadlessRender.h"
#include "Render/OneFrame.h"
#include "Render/RenderObject.h"
#include "Render/ShaderData.h"
#include "ShadingReference.h"
#include "support/ColorCompare.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/ModelOwner.h"
#include "support/PackageWriter.h"
#include "support/RenderReadBack.h"
#include "support/SceneWriter.h"
#include "support/TempFolder.h"

namespace {

using RENDER::RENDEROBJECT;
using testing::HasSubstr;

// A8R8G8B8 colours. The background is a clear colour that differs from both texture colours, so a
// read-back pixel tells which one it shows.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBackground = 0xFF203040u;

// A 4 x 4 PNG filled with one colour, used as a texture entry in the package.
std::vector<uint8_t> FlatPng(uint32_t color)
{
    return TESTS::WritePngOfPixels(4, 4, std::vector<uint32_t>(16, color), false);
}

// Uses dynamic_cast, so a render object of another type gives null. The tests check that with
// ASSERT_NE before using the result.
template <class T> T* As(const REF_PTR<RENDER::ROBJECT>& object)
{
    return dynamic_cast<T*>(object.get());
}

// Returns the material of part `part` of a node's mesh. The node's render object must be an RMESH;
// at() throws when the part does not exist.
RENDER::SHADERDATA* MaterialOf(RENDER::OBJECT* node, size_t part = 0)
{
    return static_cast<RENDER::SHADERDATA*>(As<RENDER::RMESH>(node->pRenderObject)->Meshes.at(part)->pMaterial.get());
}

// The owner is a MODEL_TEST_OWNER, so App() reaches the loader, texture folders, light registry
// and blend state. Models are loaded into a started 64 x 64 renderer.
class SlimLoaderTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    std::unique_ptr<TESTS::RENDER_OWNER> NewOwner() const override
    {
        return std::make_unique<TESTS::MODEL_TEST_OWNER>();
    }
    void SetUp() override { Start(64, 64); }
    // Every loaded model goes through UnloadSlimObject before the owner is reset, so its
    // registration and any lights leave the registries while the app still exists. The references
    // are cleared before the owner goes.
    void TearDown() override
    {
        for (const REF_PTR<RENDEROBJECT>& model : models)
            App().Loader.UnloadSlimObject("", model.get());
        models.clear();
        owner.reset();
    }

    TESTS::MODEL_TEST_OWNER& App() const { return static_cast<TESTS::MODEL_TEST_OWNER&>(*owner); }

    // Adds a scene file (and its entries' '\\' names) to the package.
    void AddScene(const std::string& path, const SLIM::XOBJECT& root)
    {
        package.Add(path, TESTS::SceneFileBytes(root));
    }
    // Writes the package to the temp folder as show.qsx and opens it. Entries added afterwards are
    // not in the saved file, so every AddScene and package.Add comes before this call.
    void OpenShow()
    {
        const std::string path = folder / "show.qsx";
        package.Save(path);
        owner->OpenPackage(path);
    }
    // A new model loaded from the path; given back at the end of the test.
    RENDEROBJECT* Load(const std::string& path, bool* loaded = nullptr)
    {
        // The model is kept before loading, so a failed load, or one ending in a fatal report, is
        // still unloaded in TearDown.
        models.push_back(new RENDEROBJECT(&App()));
        const bool result = App().Loader.LoadSlimObject(path, models.back().get(), &owner->Root);
        if (loaded)
            *loaded = result;
        return models.back().get();
    }
    // Loading that must end in a fatal report; its message.
    std::string LoadFatal(const std::string& path)
    {
        // Runs the load under ExpectFatal and returns the fatal message it reports.
        return TESTS::ExpectFatal([&] { Load(path); });
    }

    TESTS::TEMP_FOLDER folder;
    TESTS::PACKAGE_WRITER package;
    std::vector<REF_PTR<RENDEROBJECT>> models;
};

// A half-size cube with a textured material and a translated plate with a light-map-only material.
// The test checks that material settings carry over and that textures are found beside the model.
TEST_F(SlimLoaderTest, MeshesGetTheirBuffersMaterialsAndTexturesFromBesideTheModel)
{
    REF_PTR<SLIM::XSHADER_BASE> paint = TESTS::UnlitMaterial("Paint", "2XCLRDS||red.png");
    paint->Glossiness = 30.0f;
    paint->CullMode = 0;
    paint->DiffuseMap.Filter = 2;
    paint->ReflectionMap.Amount = 0.5f;
    REF_PTR<SLIM::XSHADER_BASE> lightOnly = TESTS::Material("LightOnly");
    lightOnly->LightMap.Key = "2XCLRDS||blue.png";
    lightOnly->FifthMap.Frames = {1, 2}; // a frame list without a key: a slot without texture
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    root->Children.push_back(TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, paint)));
    root->Children.push_back(TESTS::Node(TESTS::PlateMesh("Plate", 1, 1, lightOnly), TESTS::Translation(0, 2, 0)));
    AddScene("models\\box.slim", *root);
    package.Add("models\\red.png", FlatPng(kRed)).Add("models\\blue.png", FlatPng(kBlue));
    OpenShow();
    // Recorded so the test can check that loading puts the texture folder list back as it was.
    const std::vector<std::string> foldersBefore = App().Textures.GetFolders();

    bool loaded = false;
    RENDEROBJECT* model = Load("models/box.slim", &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(App().Textures.GetFolders(), foldersBefore);
    EXPECT_EQ(App().Loader.GetRegisteredPath(model), "models/box.slim");
    RENDER::OBJECT* tree = model->GetRoot();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Name, "Root");
    EXPECT_EQ(tree->KindCode, 0);
    ASSERT_EQ(tree->Children.size(), 2u);
    RENDER::OBJECT* cube = tree->Children[0].get();
    EXPECT_EQ(cube->KindCode, RENDER::OBJECT_KIND_MESH);
    // Matrices use row vectors, so row 3 of Local holds the plate's translation (0, 2, 0).
    EXPECT_EQ(tree->Children[1]->Local.GetRow(3), GEOMETRY::V3(0, 2, 0));

    RENDER::MATMESH* part = As<RENDER::RMESH>(cube->pRenderObject)->Meshes.at(0).get();
    // Six faces of four corners give 24 vertices. Six faces of two triangles of three indices give
    // 36, drawn as one range.
    EXPECT_EQ(part->pGeometry->pVB->GetMaxVertices(), 24);
    EXPECT_EQ(part->pGeometry->pVB->GetFormat(), 1);
    EXPECT_EQ(part->pGeometry->pIB->GetMaxIndices(), 36);
    ASSERT_EQ(part->Ranges.size(), 1u);
    EXPECT_EQ(part->Ranges[0].Count, 36u);

    RENDER::SHADERDATA* material = MaterialOf(cube);
    EXPECT_EQ(material->Name, "Paint");
    EXPECT_FLOAT_EQ(material->Glossiness, 30.0f);
    EXPECT_EQ(material->SelfIllumination, 1.0f);
    EXPECT_EQ(material->CullMode, 0);
    EXPECT_EQ(material->Filter, 2);
    EXPECT_EQ(material->ReflectionAmount, 0.5f);
    ASSERT_NE(material->pDiffuseFrame, nullptr);
    EXPECT_EQ(App().Textures.GetTextureKey(material->pDiffuseFrame->GetTexture()), "2XCLRDS||red.png");
    EXPECT_EQ(material->pLightMapFrame, nullptr);
    // A diffuse texture puts DIFFUSE_TEXTURE in the pixel define key, which shows the defines are
    // built during the load.
    EXPECT_NE(material->PixelKey.find("DIFFUSE_TEXTURE"), std::string::npos); // defines built

    RENDER::SHADERDATA* plate = MaterialOf(tree->Children[1].get());
    // The plate's material names only a light map. The fifth slot has frames but no key, so it
    // gets a frame whose texture is null.
    EXPECT_EQ(plate->pDiffuseFrame, nullptr);
    ASSERT_NE(plate->pLightMapFrame, nullptr);
    EXPECT_NE(plate->pLightMapFrame->GetTexture(), nullptr);
    ASSERT_NE(plate->pFifthFrame, nullptr);
    EXPECT_EQ(plate->pFifthFrame->GetTexture(), nullptr);
}

// While a model loads, its folder (up to its last '/' or '\', the whole path when it has neither)
// is searched for its textures first; afterwards the folder list is as before. Each model's texture
// has a name of its own, so that none is found because an earlier model loaded it.
TEST_F(SlimLoaderTest, TheModelsFolderIsSearchedOnlyWhileItLoads)
{
    // Model is the path given to Load, Entry the package name of the scene, Texture the package
    // name of the image beside it, and Key the texture key in the material.
    struct FILES {
        const char* Model; // as loaded
        const char* Entry; // as the package names it
        const char* Texture;
        const char* Key;
    };
    // "car.slim" has no separator, so the whole path counts as its folder and its texture is
    // stored under "car.slim\\paint.png". The second row loads with '/' while the package names
    // use '\'.
    const FILES files[] = {
        {"car.slim", "car.slim", "car.slim\\paint.png", "2XCLRDS||paint.png"},
        {"cars/red/car.slim", "cars\\red\\car.slim", "cars\\red\\red.png", "2XCLRDS||red.png"},
        // As package names and the scripts name files.
        {"boats\\blue\\boat.slim", "boats\\blue\\boat.slim", "boats\\blue\\blue.png", "2XCLRDS||blue.png"}};
    for (const FILES& file : files) {
        REF_PTR<SLIM::XOBJECT> root = TESTS::Node(TESTS::PlateMesh("P", 1, 1, TESTS::UnlitMaterial("m", file.Key)));
        AddScene(file.Entry, *root);
        package.Add(file.Texture, FlatPng(kRed));
    }
    OpenShow();
    for (const FILES& file : files) {
        RENDEROBJECT* model = Load(file.Model);
        ASSERT_NE(model->GetRoot(), nullptr) << file.Model;
        RENDER::TEXTURE* texture = MaterialOf(model->GetRoot())->pDiffuseFrame->GetTexture();
        EXPECT_NE(texture, nullptr) << file.Model;
        EXPECT_EQ(App().Textures.GetTextureKey(texture), file.Key) << file.Model;
        // The folder list starts empty, so after each load it must be empty again.
        EXPECT_TRUE(App().Textures.GetFolders().empty());
    }
}

TEST_F(SlimLoaderTest, SkinsAreBoundToTheirBonesWithOffsetsFromTheScene)
{
    // Hip sits at (0, 1, 0) with Knee one unit above it, giving world (0, 2, 0); the skin node
    // sits at (2, 0, 0). With twice set, a second Hip makes the name ambiguous. The bone names
    // given are what the skin refers to.
    auto scene = [](const std::vector<std::string>& bones, bool twice) {
        REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
        REF_PTR<SLIM::XOBJECT> hip = TESTS::SceneNode("Hip", TESTS::Translation(0, 1, 0));
        hip->Children.push_back(TESTS::SceneNode("Knee", TESTS::Translation(0, 1, 0)));
        root->Children.push_back(hip);
        if (twice)
            root->Children.push_back(TESTS::SceneNode("Hip"));
        REF_PTR<SLIM::XRSKINMESH> skin = new SLIM::XRSKINMESH("Skin");
        skin->Groups = TESTS::PlateMesh("p", 1, 1, TESTS::Material("m"))->Groups;
        skin->BoneNames = bones;
        root->Children.push_back(TESTS::Node(skin, TESTS::Translation(2, 0, 0)));
        return root;
    };
    AddScene("skin.slim", *scene({"Hip", "Knee"}, false));
    AddScene("wildcard.slim", *scene({"Hi*"}, false)); // one scene match, no node of that name
    AddScene("twice.slim", *scene({"Hip"}, true));
    AddScene("nameless.slim", *scene({""}, false));
    OpenShow();

    RENDER::OBJECT* tree = Load("skin.slim")->GetRoot();
    RENDER::OBJECT* skinNode = tree->Children[1].get();
    EXPECT_EQ(skinNode->KindCode, RENDER::OBJECT_KIND_SKINMESH);
    auto* skin = As<RENDER::RSKINMESH>(skinNode->pRenderObject);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->Skin.Bones.size(), 2u);
    EXPECT_EQ(skin->Skin.Bones[0], tree->Children[0]);
    EXPECT_EQ(skin->Skin.Bones[1], tree->Children[0]->Children[0]);
    // skin world x inverse(bone world): (2, 0, 0) - (0, 1, 0) and (2, 0, 0) - (0, 2, 0).
    EXPECT_EQ(skin->Skin.Offsets[0].GetRow(3), GEOMETRY::V3(2, -1, 0));
    EXPECT_EQ(skin->Skin.Offsets[1].GetRow(3), GEOMETRY::V3(2, -2, 0));

    // Each bad skin ends in a fatal report. A pattern name finds no node, a duplicate name is
    // found 2 times, and an empty name is found 0 times.
    EXPECT_EQ(LoadFatal("wildcard.slim"), "Assertion failed (pO)");
    EXPECT_EQ(LoadFatal("twice.slim"), " skin refers to bone Hip which was found 2 times\n");
    EXPECT_EQ(LoadFatal("nameless.slim"), " skin refers to bone (no name given) which was found 0 times\n");
}

TEST_F(SlimLoaderTest, LightsKeepTheirRecordAndProjectorMapAndJoinTheRegistry)
{
    // The light's InnerCone and OuterCone become Hotspot and Falloff on the render light. Its
    // projector map is a texture found beside the model.
    REF_PTR<SLIM::XRLIGHT> lamp = new SLIM::XRLIGHT("Lamp");
    lamp->LightType = 3;
    lamp->Color[1] = 0.5f;
    lamp->Intensity = 2.0f;
    lamp->Range = 9.0f;
    lamp->InnerCone = 0.5f;
    lamp->OuterCone = 0.75f;
    lamp->ExtraFactor = 1.5f;
    lamp->ProjectorMap.Key = "2XCLRDS||slide.png";
    AddScene("lamp.slim", *TESTS::Node(lamp));
    package.Add("slide.png", FlatPng(kBlue));
    OpenShow();

    RENDEROBJECT* model = Load("lamp.slim");
    // Held here: unloading lets the model's tree, and with it the light, go.
    const REF_PTR<RENDER::RLIGHT> light = As<RENDER::RLIGHT>(model->GetRoot()->pRenderObject);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->LightType, 3);
    EXPECT_EQ(light->Color[1], 0.5f);
    EXPECT_EQ(light->Intensity, 2.0f);
    EXPECT_EQ(light->Range, 9.0f);
    EXPECT_EQ(light->Hotspot, 0.5f);
    EXPECT_EQ(light->Falloff, 0.75f);
    EXPECT_EQ(light->ExtraFactor, 1.5f);
    ASSERT_NE(light->pProjectionFrame, nullptr);
    EXPECT_NE(light->pProjectionFrame->GetTexture(), nullptr);
    // While loaded, the light has one record in the registry. Unloading removes the record, drops
    // the projection frame and clears the model's registered path.
    EXPECT_EQ(App().Lights.Records().size(), 1u);

    App().Loader.UnloadSlimObject("", model);
    EXPECT_TRUE(App().Lights.Records().empty());
    EXPECT_EQ(light->pProjectionFrame, nullptr);
    EXPECT_EQ(App().Loader.GetRegisteredPath(model), "");
}

// Four attributes are given, but XOBJECTPARAM has no render record, so three come out, in order.
// The composite box resolves each name to a node below it. "Nowhere" matches none and keeps its
// place as null, and box 1's Max lands in Box[1][1].
TEST_F(SlimLoaderTest, AttributesBecomeRenderRecordsAndCompositeBoxesFindTheirNodesBelow)
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    root->Children.push_back(TESTS::SceneNode("Child"));
    auto* composite = new SLIM::XCOMPOSITEABB();
    composite->Names = {"Child", "Nowhere"};
    composite->Boxes[1].Max = GEOMETRY::V3(1, 2, 3);
    root->Attributes.push_back(composite);
    auto* abb = new SLIM::XCOLLISIONABB();
    abb->Name = "hit";
    root->Attributes.push_back(abb);
    auto* imesh = new SLIM::XINTERSECTIONMESH();
    imesh->Points = {{1, 2, 3}};
    root->Attributes.push_back(imesh);
    root->Attributes.push_back(new SLIM::XOBJECTPARAM("a", "b")); // no render record
    AddScene("boxes.slim", *root);
    OpenShow();

    RENDER::OBJECT* tree = Load("boxes.slim")->GetRoot();
    ASSERT_EQ(tree->Attributes.size(), 3u);
    auto* box = dynamic_cast<RENDER::COMPOSITEABB*>(tree->Attributes[0].get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Objects.size(), 2u);
    EXPECT_EQ(box->Objects[0], tree->Children[0]);
    EXPECT_EQ(box->Objects[1], nullptr);
    EXPECT_EQ(box->Box[1][1], GEOMETRY::V3(1, 2, 3));
    EXPECT_EQ(dynamic_cast<RENDER::COLLISIONABB*>(tree->Attributes[1].get())->Name, "hit");
    EXPECT_EQ(dynamic_cast<RENDER::IMESH*>(tree->Attributes[2].get())->Points.size(), 1u);
}

// Keys a, a, a, b, b: the second key repeats both neighbours and is dropped; the last stays.
REF_PTR<SLIM::XPRSVCONTROLLER> RepeatingKeys(const std::string& clip)
{
    // The rotation has keys only at times 0 and 2.
    return TESTS::PRSV_KEYS()
        .Position(0, {1, 0, 0})
        .Position(1, {1, 0, 0})
        .Position(2, {1, 0, 0})
        .Position(3, {3, 0, 0})
        .Position(4, {3, 0, 0})
        .Rotation(0, 0, 0, 0, 1)
        .Rotation(2, 0, 0, 0, 1)
        .Build(clip);
}

// Controllers with the empty clip name go into a clip named "Default" at index 0. Those named
// "Walk" make the second clip, with one controller slot per scene controller.
TEST_F(SlimLoaderTest, ClipsGroupTracksByNameWithQuantisedKeys)
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    root->Controllers.push_back(RepeatingKeys(""));
    REF_PTR<SLIM::XOBJECT> child = TESTS::SceneNode("Child");
    // A narrow range on every axis: 1.0 to 1.2 on x, 0 on y and z.
    child->Controllers.push_back(
        TESTS::PRSV_KEYS().Position(0.5f, {1.0f, 0, 0}).Position(1.5f, {1.2f, 0, 0}).Build("Walk"));
    auto* range = new SLIM::XLACONTROLLER("Walk");
    range->RangeOn = true;
    range->RangeStart = 0.25f;
    range->RangeEnd = 0.75f;
    child->Controllers.push_back(range);
    child->Controllers.push_back(new SLIM::XTEXACONTROLLER("Walk"));
    auto* noise = new SLIM::XVNOISECONTROLLER("Walk");
    noise->Period = 2.0f;
    child->Controllers.push_back(noise);
    root->Children.push_back(child);
    AddScene("walk.slim", *root);
    OpenShow();

    RENDEROBJECT* model = Load("walk.slim");
    ASSERT_EQ(model->Clips.size(), 2u);
    const RENDER::ANIM_CLIP& idle = model->Clips[0];
    EXPECT_EQ(idle.Name, "Default");
    auto* prsv = dynamic_cast<ANIMA::ACONTROLLER_PRSV*>(idle.Controllers.at(0).get());
    ASSERT_NE(prsv, nullptr);
    EXPECT_EQ(prsv->Target.get(), model->GetRoot());
    const std::vector<ANIMA::POSITION_KEY>& kept = prsv->Data->Position.Keys;
    // Position keys at times 0 to 4 lose the repeat at time 1, leaving times 0, 2, 3 and 4. So
    // kept[1] is the key at time 2.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[1].Time, 2.0f);
    EXPECT_EQ(prsv->Data->Rotation.Keys.size(), 2u); // two keys stay, however equal
    EXPECT_EQ(idle.State.KeyMin, 0.0f);
    EXPECT_EQ(idle.State.KeyMax, 4.0f);
    GEOMETRY::V3 position;
    float rotation[4];
    GEOMETRY::SCALE_RECORD scale;
    int32_t visibility;
    // At 3.5 the position lies between keys 3 and 4, both at x = 3, so x is 3. At 2.5 it lies
    // halfway between x = 1 at time 2 and x = 3 at time 3, so x is 2.
    prsv->Evaluate(3.5f, position, rotation, scale, visibility);
    EXPECT_NEAR(position.x, 3.0f, 1e-3f);
    EXPECT_EQ(visibility, 1);
    prsv->Evaluate(2.5f, position, rotation, scale, visibility);
    EXPECT_NEAR(position.x, 2.0f, 1e-3f);

    const RENDER::ANIM_CLIP& walk = model->Clips[1];
    EXPECT_EQ(walk.Name, "Walk");
    ASSERT_EQ(walk.Controllers.size(), 4u);
    // The play-range and texture-animation controllers leave null slots. The range itself goes to
    // the clip state as HasRange and RangeEnd.
    EXPECT_FALSE(walk.Controllers[1]); // play range
    EXPECT_FALSE(walk.Controllers[2]); // texture animation, not played
    EXPECT_NE(dynamic_cast<ANIMA::ACONTROLLER_VNOISE*>(walk.Controllers[3].get()), nullptr);
    EXPECT_TRUE(walk.State.HasRange);
    EXPECT_EQ(walk.State.RangeEnd, 0.75f);
    // KeyMax is the last key time of the clip, 1.5.
    EXPECT_EQ(walk.State.KeyMax, 1.5f);
    const ANIMA::KADATA_PRSV& narrow = *dynamic_cast<ANIMA::ACONTROLLER_PRSV*>(walk.Controllers[0].get())->Data;
    // The x range 1.0 to 1.2 is widened to 0.5 to 1.7, a span of 1.2 quantised over 16 bits, so
    // the step is 1.2 / 65535.01. The y range of 0 widens to -0.5 to 0.5.
    EXPECT_NEAR(narrow.PositionOffset[0], 0.5f, 1e-6f); // widened by 0.5 on each side
    EXPECT_NEAR(narrow.PositionStep[0], 1.2f / 65535.01f, 1e-9f);
    EXPECT_NEAR(narrow.PositionOffset[1], -0.5f, 1e-6f);
    EXPECT_EQ(walk.State.Speed, 1.0f);
    EXPECT_EQ(walk.State.Blend, 1);
}

// The face has two targets, but "smile" gets 32 vertices and does not match the mesh. The load
// logs this and leaves that slot null. The controller starts at 1 and lasts 2, so the clip ends at
// time 3.
TEST_F(SlimLoaderTest, MorphControllersDriveTheWeightsOfTheirMesh)
{
    REF_PTR<SLIM::XRMORPHMESH> face = new SLIM::XRMORPHMESH("Face");
    face->Groups = TESTS::PlateMesh("p", 1, 1, TESTS::Material("m"))->Groups;
    for (const char* name : {"frown", "smile"}) {
        SLIM::XMORPHTARGET target;
        target.Name = name;
        target.Groups.resize(1);
        target.Groups[0].Buffers.resize(1);
        target.Groups[0].Buffers[0].Vertices = face->Groups[0].Buffers[0].Vertices;
        face->Targets.push_back(target);
    }
    face->Targets.back().Groups[0].Buffers[0].Vertices.resize(32); // does not match the mesh
    auto* smile = new SLIM::MORPHCONTROLLER("Talk");
    smile->TargetName = "smile";
    smile->Start = 1.0f;
    smile->Duration = 2.0f;
    smile->KeyTimes = {0, 65535};
    smile->Weights = {0, 65535};
    REF_PTR<SLIM::XOBJECT> node = TESTS::Node(face);
    node->Controllers.push_back(smile);
    AddScene("face.slim", *node);
    OpenShow();

    TESTS::LOG_CAPTURE log;
    RENDEROBJECT* model = Load("face.slim");
    EXPECT_THAT(log.Text(), HasSubstr("SLIMLOADER: Face: morph target smile does not match part 0 of the mesh\n"));
    auto* mesh = As<RENDER::RMORPHMESH>(model->GetRoot()->pRenderObject);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->MorphTargets.size(), 1u);
    ASSERT_EQ(mesh->MorphTargets[0].size(), 2u);
    EXPECT_NE(mesh->MorphTargets[0][0], nullptr);
    EXPECT_EQ(mesh->MorphTargets[0][1], nullptr); // keeps its place
    ASSERT_EQ(model->Clips.size(), 1u);
    EXPECT_EQ(model->Clips[0].State.KeyMax, 3.0f);
    // Setting Time directly makes Update evaluate the clip at time 2. That is (2 - 1) / 2 =
    // halfway between key times 0 and 65535, so the weight is halfway from 0 to 65535, which is
    // 0.5.
    model->Clips[0].State.Time = 2.0f;
    model->Clips[0].State.LastTime = 0.0f;
    model->Update(0.0);
    EXPECT_NEAR(mesh->Weights.Weights[0], 0.5f, 1e-3f);
    EXPECT_EQ(mesh->Weights.TargetIds[0], 2u);
}

TEST_F(SlimLoaderTest, AnimationDataThatCannotPlayIsRefused)
{
    // A morph mesh with one target, "smile", that has no geometry.
    auto morphNode = [] {
        REF_PTR<SLIM::XRMORPHMESH> face = new SLIM::XRMORPHMESH("Face");
        SLIM::XMORPHTARGET target;
        target.Name = "smile";
        face->Targets.push_back(target);
        return TESTS::Node(face);
    };
    auto morph = [](std::vector<uint16_t> times, std::vector<uint16_t> weights, const char* target = "smile") {
        auto* controller = new SLIM::MORPHCONTROLLER("Talk");
        controller->TargetName = target;
        controller->KeyTimes = std::move(times);
        controller->Weights = std::move(weights);
        return controller;
    };
    struct CASE {
        const char* File;
        REF_PTR<SLIM::XOBJECT> Node;
        SLIM::XOBJECTCONTROLLER* Controller;
        const char* Message;
    };
    REF_PTR<SLIM::XPRSVCONTROLLER> noScaleKeys = TESTS::PRSV_KEYS().Build("Walk");
    noScaleKeys->Tracks[SLIM::XPRSVCONTROLLER::SCALE].Keys.clear();
    // In order: a scale track without keys; 3 key times against 2 weights; a single key; a target
    // name that the mesh lacks; and a morph controller on a node with no morph mesh. Messages from
    // the checks name the file.
    const CASE cases[] = {
        {"keys.slim", TESTS::SceneNode("n"), noScaleKeys.get(),
         "slim: keys.slim: XPRSVCONTROLLER: the scale track has no keys\n"},
        {"lists.slim", morphNode(), morph({0, 9, 65535}, {0, 1}),
         "slim: lists.slim: MORPHCONTROLLER: 3 key times and 2 weights; two or more of each, as many of both, "
         "are needed\n"},
        {"one.slim", morphNode(), morph({0}, {7}),
         "slim: one.slim: MORPHCONTROLLER: 1 key times and 1 weights; two or more of each, as many of both, "
         "are needed\n"},
        {"target.slim", morphNode(), morph({0, 1}, {0, 1}, "grin"), "Assertion failed (ntarget>=0)"},
        {"mesh.slim", TESTS::SceneNode("n"), morph({0, 1}, {0, 1}), "Assertion failed (pTargetMesh)"},
    };
    // All scenes are added before the package is saved and opened once.
    for (const CASE& c : cases) {
        c.Node->Controllers.push_back(c.Controller);
        AddScene(c.File, *c.Node);
    }
    OpenShow();
    for (const CASE& c : cases)
        EXPECT_EQ(LoadFatal(c.File), c.Message) << c.File;
}

// Two models load a.slim and one loads b.slim. Loading b.slim into the first model as well appends
// its clip, while the registered path stays the first one given.
TEST_F(SlimLoaderTest, ModelsOfOneFileReloadTogether)
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    root->Controllers.push_back(RepeatingKeys("Walk"));
    AddScene("a.slim", *root);
    AddScene("b.slim", *root);
    package.Add("empty.slim", TESTS::SceneFileBytes({{"Other", {1, 2, 3}}}));
    package.Add("", TESTS::SceneFileBytes({{"Other", {1, 2, 3}}})); // an entry stored without a name
    OpenShow();

    RENDEROBJECT* first = Load("a.slim");
    RENDEROBJECT* second = Load("a.slim");
    RENDEROBJECT* other = Load("b.slim");
    EXPECT_TRUE(App().Loader.LoadSlimObject("b.slim", first, &owner->Root)); // loaded twice: clips appended
    EXPECT_EQ(first->Clips.size(), 2u);
    EXPECT_EQ(App().Loader.GetRegisteredPath(first), "a.slim"); // the first path is kept

    // Reloading through one model of a.slim reloads every model registered to that path. The
    // b.slim model stays NEW, and the first model is unloaded and loaded once, so it is back to
    // one clip.
    EXPECT_TRUE(App().Loader.ReloadSlimObjects("", second, &owner->Root));
    EXPECT_EQ(first->LoadState, RENDEROBJECT::LOAD_STATE_RELOADED);
    EXPECT_EQ(second->LoadState, RENDEROBJECT::LOAD_STATE_RELOADED);
    EXPECT_EQ(other->LoadState, RENDEROBJECT::LOAD_STATE_NEW);
    EXPECT_EQ(first->Clips.size(), 1u); // unloaded, then loaded once
    ASSERT_NE(second->GetRoot(), nullptr);

    REF_PTR<RENDEROBJECT> stranger = new RENDEROBJECT(&App());
    // A model never loaded has no registered path, so the reload fails.
    EXPECT_FALSE(App().Loader.ReloadSlimObjects("", stranger.get(), &owner->Root));
    bool loaded = true;
    // A missing file fails without a tree or a registration.
    RENDEROBJECT* missing = Load("absent.slim", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(missing->GetRoot(), nullptr);
    EXPECT_EQ(App().Loader.GetRegisteredPath(missing), "");
    TESTS::LOG_CAPTURE log;
    // empty.slim holds only an "Other" entry, so object [0] is not found. The nameless package
    // entry gives the same message, with a placeholder instead of the empty file name.
    RENDEROBJECT* empty = Load("empty.slim", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(empty->GetRoot(), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("SLIMLOADER: empty.slim [0] -- no such object\n"));
    TESTS::LOG_CAPTURE nameless;
    EXPECT_EQ(Load("", &loaded)->GetRoot(), nullptr);
    EXPECT_THAT(nameless.Text(), HasSubstr("SLIMLOADER: (no file name given) [0] -- no such object\n"));
}

// A textured cube drawn through the renderer with a camera in front of it, then moved out of the
// centre by its clip.
TEST_F(SlimLoaderTest, ALoadedCubeShowsItsTextureAndItsClipMovesIt)
{
    // A half-size red cube at the origin, whose "Slide" clip moves x from 0 to 3 over one second.
    REF_PTR<SLIM::XOBJECT> cube =
        TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, TESTS::UnlitMaterial("m", "2XCLRDS||red.png")));
    cube->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(1, {3, 0, 0}).Build("Slide"));
    AddScene("cube.slim", *cube);
    package.Add("red.png", FlatPng(kRed));
    OpenShow();
    RENDEROBJECT* model = Load("cube.slim");
    model->StopAllClips(); // as the 3D item does after a load
    model->ToggleClip("Slide");

    // The camera sits at z = -3 looking at the origin, with a 1 radian vertical field of view and
    // aspect 1. The cube then covers the centre of the 64 x 64 target.
    Render()->SetCamera(TESTS::ToMatrix(RenderTest::LookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0})),
                        TESTS::ToMatrix(RenderTest::PerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f)));
    // The clip advances first, then blend state is reset and transforms are recomputed before the
    // clear and draw. The lambda returns the back buffer read back as rows of 64 pixels.
    auto frame = [&](double t) {
        model->Update(t);
        App().Blend.Reset();
        model->UpdateTransforms();
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        clear.Color = kBackground;
        Render()->Clear(&clear);
        model->SetOpacity(1.0f);
        model->Render(t);
        return TESTS::ReadBackBuffer(Render());
    };
    const std::vector<uint32_t> still = frame(0.0);
    // Index y * 64 + x: the centre pixel (32, 32) is red, and pixel (2, 2) near the corner shows
    // the background.
    EXPECT_TRUE(TESTS::ColorNear(still[32 * 64 + 32], kRed, 1));
    EXPECT_TRUE(TESTS::ColorNear(still[2 * 64 + 2], kBackground, 1));
    const std::vector<uint32_t> moved = frame(1.0);
    // At t = 1 the cube has moved to x = 3, out of the centre, so the centre pixel shows the
    // background.
    EXPECT_TRUE(TESTS::ColorNear(moved[32 * 64 + 32], kBackground, 1));
}

} // namespace
