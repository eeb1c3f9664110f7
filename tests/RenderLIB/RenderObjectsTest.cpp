// Render-object trees: name lookup, world matrices, the drawing walk with its one Submit per
// mesh, bone palettes, instancing (with bones missing from the target tree) and the unloading of
// geometry shared between meshes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Render/OneFrame.h"
#include "Render/RenderVisitors.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SceneTestOwner.h"
#include "support/FatalCapture.h"
#include "support/MatrixNear.h"
#include "support/RenderOwner.h"

namespace {

using namespace RENDER;
using GEOMETRY::MATRIX;
using GEOMETRY::V3;
using TESTS::ExpectMatrixNear;
using TESTS::HELD;

// Builds a tree from "name(child,child(grandchild))"; `nodes` lists the nodes in depth-first
// order.
OBJECT* ParseNode(const char*& text, SCENE_OWNER* owner, std::vector<OBJECT*>& nodes)
{
    // The name is built character by character, up to the next '(', ')', ',' or the end of the
    // text.
    OBJECT* node = new OBJECT(owner);
    node->Name.clear();
    while (*text && *text != '(' && *text != ')' && *text != ',')
        node->Name += *text++;
    nodes.push_back(node);
    // Each '(' or ',' starts one child, parsed recursively. For "a(b,c)", b stops at the ',' and c
    // stops at the ')', the final increment steps past the ')', and the node order is a, b, c.
    if (*text == '(') {
        do {
            ++text;
            node->AddChild(ParseNode(text, owner, nodes));
        } while (*text == ',');
        ++text;  // ')'
    }
    return node;
}

OBJECT* BuildTree(const char* text, SCENE_OWNER* owner, std::vector<OBJECT*>& nodes)
{
    return ParseNode(text, owner, nodes);
}

MATRIX Translation(float x, float y, float z) { return MATRIX().Translation(V3(x, y, z)); }

struct FIND_CASE {
    const char* tree;
    const char* name;
    int expected;  // depth-first index of the node found, -1 for none
};

// The table holds a tree, a name and the depth-first index of the node expected to be found. The
// last match wins, and a matching node's own subtree is never searched.
TEST(RenderObjects, FindByNameTakesTheLastMatchAndNeverLooksBelowOne)
{
    const FIND_CASE cases[] = {
        {"root(A,A)", "A", 2},                          // two children of one name: the second
        {"root(Arm(Arm))", "Arm", 1},                   // the child below a match is never examined
        {"Arm(Arm)", "Arm", 0},                         // the node itself
        {"root(Bone(Bone),x(Bone),Tip)", "Bone", 4},    // later subtrees replace earlier matches
        {"root(Deep,x(y(Deep)))", "Deep", 4},
        {"root(x(y(Deep)),Deep)", "Deep", 4},
        {"root(Bone,x)", "bone", -1},                   // exact, case-sensitive
        {"root(Bone,x)", "Bon", -1},
    };
    TESTS::TEST_SCENE_OWNER app;
    for (const FIND_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + " / " + c.name);
        std::vector<OBJECT*> nodes;
        HELD<OBJECT> root(BuildTree(c.tree, &app, nodes));
        OBJECT* expected = c.expected < 0 ? nullptr : nodes[c.expected];

        // FindByNameRaw writes to raw only when it finds a match, so raw starts at a known node in
        // order to prove that it is left untouched.
        OBJECT* sentinel = nodes[0];
        OBJECT* raw = sentinel;
        root->FindByNameRaw(c.name, raw);
        EXPECT_EQ(raw, expected ? expected : sentinel);  // untouched when nothing matches

        // FindByName returns a held reference, which raises the found node's count.
        const HELD<OBJECT> held = root->FindByName(c.name);
        EXPECT_EQ(held.get(), expected);
        if (held) {
            EXPECT_EQ(held->GetRefs(), 2u);  // the tree's and the caller's
        }
    }
}

// Once the root's reference is dropped the tree is freed, but arm survives through its own HELD
// reference. It must lose its parent link and act as a root.
TEST(RenderObjects, ASubtreeKeptPastItsTreeBecomesARoot)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(arm(hand),leg)", &app, nodes));
    const HELD<OBJECT> arm(nodes[1]);
    OBJECT* hand = nodes[2];

    root.reset();

    EXPECT_EQ(arm->GetRefs(), 1u);
    EXPECT_EQ(arm->pParent, nullptr);  // no pointer back into the freed tree
    EXPECT_EQ(hand->Root(), arm.get());
    arm->UpdateTransforms();           // a root again: its world is its local
    ExpectMatrixNear(arm->World, arm->Local);
}

TEST(RenderObjects, WorldIsLocalTimesParentWorldDownTheTree)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(arm(hand),leg)", &app, nodes));
    OBJECT* arm = nodes[1];
    OBJECT* hand = nodes[2];
    root->Local = Translation(10, 0, 0);
    // A rotation of about 90 degrees about Z.
    arm->Local = MATRIX().RotationZ(1.5707964f);
    hand->Local = Translation(0, 2, 0);
    root->World = Translation(99, 99, 99);  // a root's world is its local, whatever it was

    root->UpdateTransforms();

    ExpectMatrixNear(root->World, Translation(10, 0, 0));
    // The hand's offset is turned by the arm, then moved by the root: (0,2,0) -> (-2,0,0) -> (8,0,0).
    const V3 handOrigin = hand->World.TransformPoint(V3(0, 0, 0));
    EXPECT_NEAR(handOrigin.x, 8.0f, 1e-5f);
    EXPECT_NEAR(handOrigin.y, 0.0f, 1e-5f);
    // The leg's local transform is identity, so its world equals the root's.
    ExpectMatrixNear(nodes[3]->World, Translation(10, 0, 0));

    // A subtree updated on its own starts from its parent's current world.
    arm->Local = MATRIX::Identity;
    // With the arm now identity, the hand's world is (0,2,0) moved by the root's (10,0,0), which
    // gives (10,2,0).
    arm->UpdateTransforms();
    ExpectMatrixNear(hand->World, Translation(10, 2, 0));
}

// `count` material meshes, each with its own geometry (vertex buffers numbered from
// `firstBuffer`) and one range.
std::vector<HELD<MATMESH>> MakeParts(SCENE_OWNER* owner, int count, uintptr_t firstBuffer = 1)
{
    // Part i has range start i and buffer firstBuffer+i, so parts and their unloads can be told
    // apart. Their geometry is tied to the owner's renderer, which records the unloads.
    std::vector<HELD<MATMESH>> parts;
    for (int i = 0; i < count; ++i) {
        MATMESH* part = new MATMESH;
        part->pGeometry = new VBIB(owner->GetRenderInterface());
        part->pGeometry->pVB = TESTS::FakeVertexBuffer(firstBuffer + i);
        part->Ranges.push_back(PRIMITIVE_RANGE{PRIM_TRIANGLELIST, uint32_t(i), 3});
        parts.emplace_back(part);
    }
    return parts;
}

RMESH* MakeMesh(SCENE_OWNER* owner, int parts, uintptr_t firstBuffer = 1)
{
    RMESH* mesh = new RMESH(owner);
    mesh->Meshes = MakeParts(owner, parts, firstBuffer);
    return mesh;
}

RLIGHT* MakeLight(SCENE_OWNER* owner, int32_t type)
{
    RLIGHT* light = new RLIGHT(owner);
    light->LightType = type;
    light->Range = 1.0f;
    return light;
}

TEST(RenderObjects, AMeshOfThreeMaterialsIsOneSubmitOfThreeEntriesWithTheirLights)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(model,lamp1,lamp2,sun)", &app, nodes));
    // The lights have to be registered with AddLights before the walk, so that each mesh entry is
    // given them.
    nodes[1]->SetRenderObject(MakeMesh(&app, 3));
    nodes[2]->SetRenderObject(MakeLight(&app, LIGHT_OMNI));
    nodes[3]->SetRenderObject(MakeLight(&app, LIGHT_SPOT));
    nodes[4]->SetRenderObject(MakeLight(&app, LIGHT_DIRECTIONAL));
    app.Lights.AddLights(root.get());

    // The PROCESS_MESHES visitor walks the tree. A mesh with three material parts becomes a single
    // Submit with three entries, each carrying one omni and one spot light and no projected light.
    PROCESS_MESHES draw(&app);
    root->Accept(&draw);

    ASSERT_EQ(app.Render.Submissions.size(), 1u);
    const TESTS::SUBMISSION& submission = app.Render.Submissions[0];
    EXPECT_EQ(submission.pMatrix, &nodes[1]->World);
    const RMESH* mesh = static_cast<RMESH*>(nodes[1]->pRenderObject.get());
    ASSERT_EQ(submission.Meshes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(submission.Meshes[i].pMesh, mesh->Meshes[i]);
        EXPECT_EQ(submission.Meshes[i].Refs, 2u);     // the mesh's and the draw list's
        EXPECT_EQ(mesh->Meshes[i]->GetRefs(), 1u);    // the list's is given back
        EXPECT_EQ(submission.Meshes[i].Lights.NumOmni, 1);
        EXPECT_EQ(submission.Meshes[i].Lights.NumSpot, 1);
        EXPECT_EQ(submission.Meshes[i].Lights.NumProjected, 0);
        EXPECT_EQ(submission.Meshes[i].Lights.Omni[0]->Type, LIGHT_OMNI);
    }

    // The mesh's own Render draws the same way.
    mesh->Meshes[0]->Lights.NumOmni = 0;
    nodes[1]->pRenderObject->Render(nodes[1]);
    ASSERT_EQ(app.Render.Submissions.size(), 2u);
    EXPECT_EQ(app.Render.Submissions[1].Meshes.size(), 3u);
    EXPECT_EQ(app.Render.Submissions[1].Meshes[0].Lights.NumOmni, 1);
    // RemoveLights undoes the AddLights made at the start of the test.
    app.Lights.RemoveLights(root.get());
}

// The hidden node and its child are both skipped. Only the root (node 0) and the shown node (node
// 3) are submitted, in walk order.
TEST(RenderObjects, AnInvisibleNodeHidesItsWholeSubtree)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(hidden(child),shown)", &app, nodes));
    for (OBJECT* node : nodes)
        node->SetRenderObject(MakeMesh(&app, 1));
    nodes[1]->Visible = 0;

    PROCESS_MESHES draw(&app);
    root->Accept(&draw);

    ASSERT_EQ(app.Render.Submissions.size(), 2u);
    EXPECT_EQ(app.Render.Submissions[0].pMatrix, &nodes[0]->World);
    EXPECT_EQ(app.Render.Submissions[1].pMatrix, &nodes[3]->World);
}

// A skinned-mesh scene: the skin node at (10,0,0) and bones "Hip" and "Knee".
struct SKIN_SCENE {
    // The Hip's world is a 90-degree turn followed by (10,5,0), and the Knee adds (1,1,1) in the
    // Hip's frame. The skin is at (10,0,0). The worlds are computed once, here.
    explicit SKIN_SCENE(SCENE_OWNER* owner) : root(BuildTree("scene(Hip(Knee),skin)", owner, nodes))
    {
        nodes[0]->Local = MATRIX::Identity;
        nodes[1]->Local = MATRIX().RotationZ(1.5707964f) * Translation(10, 5, 0);
        nodes[2]->Local = Translation(1, 1, 1);
        nodes[3]->Local = Translation(10, 0, 0);
        root->UpdateTransforms();
    }
    OBJECT* Hip() const { return nodes[1]; }
    OBJECT* Knee() const { return nodes[2]; }
    OBJECT* Skin() const { return nodes[3]; }

    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root;
};

TEST(RenderObjects, BonePaletteRowsAreTheColumnsOfOffsetTimesBoneTimesInverseSkin)
{
    TESTS::TEST_SCENE_OWNER app;
    SKIN_SCENE scene(&app);
    RSKINMESH* skin = new RSKINMESH(&app);
    skin->Meshes = MakeParts(&app, 1);
    skin->Skin.Bones = {scene.Hip()};
    skin->Skin.Offsets = {MATRIX::Identity};
    scene.Skin()->SetRenderObject(skin);

    PROCESS_MESHES draw(&app);
    scene.root->Accept(&draw);

    // Hip x inverse(skin) = RotationZ(90 degrees) x Translation(0,5,0).
    ASSERT_EQ(skin->Palette.size(), 1u);
    // A translation sits in the bottom row of a MATRIX (m[3]), so each palette row, being a
    // column, ends in one translation component. That is why the 5 appears at the end of row 1.
    const float expected[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 5}, {0, 0, 1, 0}};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(skin->Palette[0].Row[row][k], expected[row][k], 1e-5f) << row << "," << k;
    EXPECT_TRUE(app.Render.Submissions.empty());  // skinned geometry is not drawn
}

// The software skin's palette keeps each whole MATRIX rather than three rows. Its own Render
// computes the palette without a walk.
TEST(RenderObjects, SoftwareSkinPaletteKeepsWholeMatrices)
{
    TESTS::TEST_SCENE_OWNER app;
    SKIN_SCENE scene(&app);
    RSKINMESH_SW* skin = new RSKINMESH_SW(&app);
    skin->Skin.Bones = {scene.Knee()};
    skin->Skin.Offsets = {Translation(0, 0, 2)};
    scene.Skin()->SetRenderObject(skin);

    skin->Render(scene.Skin());

    ASSERT_EQ(skin->Palette.size(), 1u);
    MATRIX inverseSkin;
    PIII_ALGEBRA::pTable->Invert(scene.Skin()->World, inverseSkin);
    ExpectMatrixNear(skin->Palette[0], Translation(0, 0, 2) * scene.Knee()->World * inverseSkin);
}

// Morph meshes are held but never submitted, neither by the walk nor by their own Render. A
// morph-skin gets its palette only from its own Render.
TEST(RenderObjects, MorphMeshesAreHeldButNotDrawn)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(morph,morphskin)", &app, nodes));
    RMORPHMESH* morph = new RMORPHMESH(&app);
    morph->Meshes = MakeParts(&app, 2);
    nodes[1]->SetRenderObject(morph);
    RMORPHSKINMESH* morphSkin = new RMORPHSKINMESH(&app);
    morphSkin->Skin.Bones = {nodes[0]};
    morphSkin->Skin.Offsets = {MATRIX::Identity};
    nodes[2]->SetRenderObject(morphSkin);

    PROCESS_MESHES draw(&app);
    root->Accept(&draw);
    morph->Render(nodes[1]);

    EXPECT_TRUE(app.Render.Submissions.empty());
    EXPECT_TRUE(morphSkin->Palette.empty());  // the walk passes it over
    morphSkin->Render(nodes[2]);              // its own Render computes the palette
    EXPECT_EQ(morphSkin->Palette.size(), 1u);
    // The weights and target ids still hold their initial values after Render.
    EXPECT_EQ(morph->Weights.Weights[3], -777.0f);
    EXPECT_EQ(morph->Weights.TargetIds[0], 0u);
}

TEST(RenderObjects, InstanceSharesOrCopiesAMesh)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<RMESH> mesh(MakeMesh(&app, 2));
    mesh->Meshes[1]->BoneLists.push_back(INDEX_LIST{7, {1, 2, 3}});

    HELD<ROBJECT> shared;
    // With no unique flag the instance shares: the holder gets the same mesh and one more
    // reference.
    mesh->Instance(nullptr, shared, nullptr);
    EXPECT_EQ(shared.get(), mesh.get());
    EXPECT_EQ(mesh->GetRefs(), 2u);
    const bool notUnique = false;
    // A unique flag of false shares too. The holder gives back its previous reference to the same
    // mesh, so the count stays at 2.
    mesh->Instance(nullptr, shared, &notUnique);  // the holder's previous reference is given back
    EXPECT_EQ(mesh->GetRefs(), 2u);

    const bool unique = true;
    HELD<ROBJECT> copied;
    // A unique instance is a new RMESH with new material parts. The parts share their geometry,
    // which raises each geometry's count to 2, and copy their ranges and bone lists.
    mesh->Instance(nullptr, copied, &unique);
    RMESH* copy = dynamic_cast<RMESH*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, mesh.get());
    EXPECT_EQ(copy->pOwner, &app);
    ASSERT_EQ(copy->Meshes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->Meshes[i], mesh->Meshes[i]);
        EXPECT_EQ(copy->Meshes[i]->pGeometry.get(), mesh->Meshes[i]->pGeometry.get());
        EXPECT_EQ(copy->Meshes[i]->pGeometry->GetRefs(), 2u);
        EXPECT_EQ(copy->Meshes[i]->Ranges[0].Start, mesh->Meshes[i]->Ranges[0].Start);
    }
    ASSERT_EQ(copy->Meshes[1]->BoneLists.size(), 1u);
    EXPECT_EQ(copy->Meshes[1]->BoneLists[0].Indices, (std::vector<uint32_t>{1, 2, 3}));

    shared.reset();
    copied.reset();
    EXPECT_EQ(mesh->GetRefs(), 1u);
    // Dropping both holders returns the mesh and its geometry to the test's single reference.
    EXPECT_EQ(mesh->Meshes[0]->pGeometry->GetRefs(), 1u);
}

// A standard material whose diffuse frame holds `texture`.
SHADERDATA* MakeMaterial(SCENE_OWNER* owner, TEXTURE* texture, float opacity = 1.0f)
{
    SHADERDATA* material = new SHADERDATA;
    material->Name = "steel";
    material->Opacity = opacity;
    material->pDiffuseFrame = new ONE_FRAME(owner);
    material->pDiffuseFrame->SetTexture(texture);
    // BuildDefines runs after the diffuse frame is set. The copy test compares the PixelDefines it
    // produces.
    material->BuildDefines();
    return material;
}

// A unique instance copies each material, so the copy is held only by its part, with the name and
// opacity copied. The diffuse frame is shared, and dropping the copy returns the frame's count to
// 1.
TEST(RenderObjects, AUniqueInstanceCopiesTheMaterialsAndSharesTheirFrames)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<TEXTURE> texture(new RenderTest::TEST_TEXTURE);
    HELD<RMESH> mesh(MakeMesh(&app, 1));
    mesh->Meshes[0]->pMaterial = MakeMaterial(&app, texture.get(), 0.5f);

    const bool unique = true;
    HELD<ROBJECT> out;
    mesh->Instance(nullptr, out, &unique);
    const SHADERDATA* source = static_cast<SHADERDATA*>(mesh->Meshes[0]->pMaterial.get());
    const SHADERDATA* copy = dynamic_cast<SHADERDATA*>(static_cast<RMESH*>(out.get())->Meshes[0]->pMaterial.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetRefs(), 1u);
    EXPECT_EQ(copy->Name, "steel");
    EXPECT_EQ(copy->Opacity, 0.5f);
    EXPECT_EQ(copy->pDiffuseFrame, source->pDiffuseFrame);
    EXPECT_EQ(copy->PixelDefines, source->PixelDefines);
    out.reset();
    EXPECT_EQ(source->pDiffuseFrame->GetRefs(), 1u);
}

// Unload takes the material off the part. The test's own HELD reference keeps the material alive
// at a count of 1, and Unload clears its diffuse frame. The texture's last holder hands it to the
// owner, and the renderer unloads it.
TEST(RenderObjects, UnloadGivesTheMaterialTexturesBackAndDropsTheMaterial)
{
    TESTS::TEST_SCENE_OWNER app;
    TEXTURE* texture = new RenderTest::TEST_TEXTURE;
    HELD<RMESH> mesh(MakeMesh(&app, 1));
    HELD<SHADERDATA> material(MakeMaterial(&app, texture));
    mesh->Meshes[0]->pMaterial = material.get();

    mesh->Unload();

    EXPECT_EQ(mesh->Meshes[0]->pMaterial.get(), nullptr);
    EXPECT_EQ(material->GetRefs(), 1u);
    EXPECT_EQ(material->pDiffuseFrame, nullptr);
    EXPECT_EQ(app.Forgotten, (std::vector<TEXTURE*>{texture}));  // the only holder gave it back
    EXPECT_EQ(app.Render.Unloaded, (std::vector<TEXTURE*>{texture}));
}

TEST(RenderObjects, OpacityReachesTheMaterialsOfVisibleStaticMeshesOnly)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(shown,hidden(below),skin)", &app, nodes));
    std::vector<SHADERDATA*> materials;
    for (int i : {1, 2, 3, 4}) {
        // Node 4 gets an RSKINMESH, and the others plain RMESHes. With two materials per node,
        // materials 2k and 2k+1 belong to node k+1.
        RMESH* mesh = i == 4 ? new RSKINMESH(&app) : new RMESH(&app);
        mesh->Meshes = MakeParts(&app, 2);
        for (const HELD<MATMESH>& part : mesh->Meshes) {
            materials.push_back(MakeMaterial(&app, nullptr));
            part->pMaterial = materials.back();
        }
        nodes[i]->SetRenderObject(mesh);
    }
    nodes[2]->Visible = 0;

    // The multiplier reaches only the materials of static meshes on visible nodes. A hidden node's
    // subtree and the skinned mesh are skipped.
    PROCESS_OPACITY_MULT fade(0.25f);
    root->Accept(&fade);

    const float expected[] = {0.25f, 0.25f, 1, 1, 1, 1, 1, 1};  // shown; hidden, below, skin untouched
    for (size_t i = 0; i < materials.size(); ++i)
        EXPECT_EQ(materials[i]->OpacityMultiplier, expected[i]) << "material " << i;
}

// Lights and dummies ignore the unique flag and hand out themselves. Overwriting out with the
// dummy gives the light's extra reference back.
TEST(RenderObjects, LightsAndPlaceholdersInstanceAsThemselves)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<RLIGHT> light(MakeLight(&app, LIGHT_OMNI));
    HELD<RDUMMY> dummy(new RDUMMY(&app));
    const bool unique = true;
    HELD<ROBJECT> out;
    light->Instance(nullptr, out, &unique);
    EXPECT_EQ(out.get(), light.get());
    dummy->Instance(nullptr, out, &unique);
    EXPECT_EQ(out.get(), dummy.get());
    EXPECT_EQ(light->GetRefs(), 1u);
}

TEST(RenderObjects, SkinnedInstancesRebindBonesByNameAndAMissingBoneStandsStill)
{
    TESTS::TEST_SCENE_OWNER app;
    SKIN_SCENE source(&app);
    HELD<RSKINMESH> skin(new RSKINMESH(&app));
    skin->Meshes = MakeParts(&app, 1);
    skin->Skin.Bones = {source.Hip(), source.Knee()};
    skin->Skin.Offsets = {Translation(1, 2, 3), Translation(4, 5, 6)};

    // The copy's tree has a Hip but no Knee; the skin node sits deep, so the root is found by
    // following the parents.
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> target(BuildTree("copy(Hip,group(skin))", &app, nodes));
    nodes[3]->Local = Translation(10, 0, 0);
    target->UpdateTransforms();

    HELD<ROBJECT> out;
    // The bones are looked up by name in the target tree. Hip is found, Knee is missing and
    // becomes null. The offsets are copied as they are, and with no unique flag the material parts
    // are shared.
    skin->Instance(nodes[3], out, nullptr);
    RSKINMESH* copy = dynamic_cast<RSKINMESH*>(out.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, skin.get());  // always a new skinned mesh
    EXPECT_EQ(copy->Meshes, skin->Meshes);  // not unique: the material meshes are shared
    EXPECT_EQ(skin->Meshes[0]->GetRefs(), 2u);
    ASSERT_EQ(copy->Skin.Bones.size(), 2u);
    EXPECT_EQ(copy->Skin.Bones[0], nodes[1]);
    EXPECT_EQ(copy->Skin.Bones[1], nullptr);
    EXPECT_EQ(copy->Skin.Offsets[1].m[3][0], 4.0f);

    // The missing bone counts as identity: offset x inverse(skin world) = Translation(-6,5,6).
    copy->Render(nodes[3]);
    ASSERT_EQ(copy->Palette.size(), 2u);
    // The missing bone counts as identity, so its entry is Translation(4,5,6) times
    // inverse(Translation(10,0,0)), which is (-6,5,6). The translation shows in column 3 of the
    // rows.
    EXPECT_NEAR(copy->Palette[1].Row[0][3], -6.0f, 1e-5f);
    EXPECT_NEAR(copy->Palette[1].Row[1][3], 5.0f, 1e-5f);
    EXPECT_NEAR(copy->Palette[1].Row[2][3], 6.0f, 1e-5f);
    EXPECT_NEAR(copy->Palette[1].Row[0][0], 1.0f, 1e-5f);

    // A copy of the copy: its missing bone has no name to look up and stays missing.
    HELD<ROBJECT> second;
    const bool unique = true;
    // The null bone has no name to look up, so it stays null. The unique flag gives new material
    // parts.
    copy->Instance(nodes[3], second, &unique);
    RSKINMESH* secondCopy = dynamic_cast<RSKINMESH*>(second.get());
    ASSERT_NE(secondCopy, nullptr);
    EXPECT_EQ(secondCopy->Skin.Bones[0], nodes[1]);
    EXPECT_EQ(secondCopy->Skin.Bones[1], nullptr);
    EXPECT_NE(secondCopy->Meshes[0], skin->Meshes[0]);  // unique: new material meshes
}

TEST(RenderObjects, InstancingAMorphMeshIsFatalAtItsHeader)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<RMORPHMESH> morph(new RMORPHMESH(&app));
    HELD<RMORPHSKINMESH> morphSkin(new RMORPHSKINMESH(&app));
    HELD<ROBJECT> out;
    // Instancing either morph type hits a fatal assertion reported from RenderObjects.h, before
    // out is assigned.
    for (ROBJECT* kind : {static_cast<ROBJECT*>(morph.get()), static_cast<ROBJECT*>(morphSkin.get())}) {
        const TESTS::FATAL_REPORT report = TESTS::ExpectFatalReport([&] { kind->Instance(nullptr, out, nullptr); });
        EXPECT_EQ(report.message, "Assertion failed (0)");
        EXPECT_NE(report.source.find("RenderObjects.h"), std::string::npos) << report.source;
    }
    EXPECT_EQ(out, nullptr);
}

// The unique copy shares both geometries, so unloading the original only drops its references and
// clears its parts' geometry. The walk from the root then unloads the copy's geometries and the
// hidden subtree's buffer 5, in tree order. A second walk finds nothing left.
TEST(RenderObjects, SharedGeometryIsUnloadedOnceByItsLastHolder)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<OBJECT*> nodes;
    HELD<OBJECT> root(BuildTree("root(original,copy,hidden(plain))", &app, nodes));
    RMESH* original = MakeMesh(&app, 2, 1);
    original->Meshes[1]->pGeometry->pIB = TESTS::FakeIndexBuffer(9);  // one indexed geometry
    nodes[1]->SetRenderObject(original);
    HELD<ROBJECT> copy;
    const bool unique = true;
    original->Instance(nodes[2], copy, &unique);
    nodes[2]->SetRenderObject(copy.get());
    copy.reset();
    nodes[3]->Visible = 0;  // unloading walks invisible nodes too
    nodes[4]->SetRenderObject(MakeMesh(&app, 1, 5));

    nodes[1]->Unload();  // the copy still uses both geometries
    EXPECT_TRUE(app.Render.UnloadedVertexBuffers.empty());
    EXPECT_TRUE(app.Render.UnloadedIndexBuffers.empty());
    EXPECT_EQ(original->Meshes[0]->pGeometry.get(), nullptr);

    root->Unload();
    using TESTS::FakeVertexBuffer;
    EXPECT_EQ(app.Render.UnloadedVertexBuffers,
              (std::vector<VERTEXBUFFER*>{FakeVertexBuffer(1), FakeVertexBuffer(2), FakeVertexBuffer(5)}));
    EXPECT_EQ(app.Render.UnloadedIndexBuffers, (std::vector<INDEXBUFFER*>{TESTS::FakeIndexBuffer(9)}));

    root->Unload();  // nothing is left to give back
    EXPECT_EQ(app.Render.UnloadedVertexBuffers.size(), 3u);
    EXPECT_EQ(app.Render.UnloadedIndexBuffers.size(), 1u);
}

// This runs against a headless D9 renderer, whose VertexBuffers and IndexBuffers lists hold the
// live buffers. The shared pair stays listed until the last holder unloads it, and unloading again
// removes nothing further.
TEST(RenderObjects, SharedBuffersLeaveTheRenderersListsOnceAfterTheLastUnload)
{
    TESTS::RENDER_OWNER owner;
    ASSERT_TRUE(owner.Initialize(TESTS::RENDER_OWNER::HeadlessSettings(16, 16)));
    D9RENDER* render = owner.D9();
    const size_t vertexBuffers = render->VertexBuffers.size();
    const size_t indexBuffers = render->IndexBuffers.size();
    TESTS::TEST_SCENE_OWNER app;
    HELD<RMESH> original(new RMESH(&app));
    MATMESH* part = new MATMESH;
    part->pGeometry = new VBIB(render);
    VB_DESC vertices;
    vertices.Format = 25;
    vertices.MaxVertices = 3;
    part->pGeometry->pVB = render->CreateVertexBuffer(&vertices);
    IB_DESC indices;
    indices.IndexFormat = INDEX_FORMAT_16;
    indices.MaxIndices = 3;
    part->pGeometry->pIB = render->CreateIndexBuffer(&indices);
    original->Meshes.emplace_back(part);
    HELD<ROBJECT> copy;
    const bool unique = true;
    original->Instance(nullptr, copy, &unique);

    original->Unload();
    EXPECT_EQ(render->VertexBuffers.size(), vertexBuffers + 1);
    EXPECT_EQ(render->IndexBuffers.size(), indexBuffers + 1);
    copy->Unload();
    EXPECT_EQ(render->VertexBuffers.size(), vertexBuffers);
    EXPECT_EQ(render->IndexBuffers.size(), indexBuffers);
    original->Unload();
    copy->Unload();
}

// Destroying the mesh without Unload still unloads its geometry's vertex and index buffers.
TEST(RenderObjects, AGeometryDroppedWithoutUnloadStillGivesItsBuffersBack)
{
    TESTS::TEST_SCENE_OWNER app;
    {
        HELD<RMESH> mesh(MakeMesh(&app, 1, 3));
        mesh->Meshes[0]->pGeometry->pIB = TESTS::FakeIndexBuffer(4);
    }
    EXPECT_EQ(app.Render.UnloadedVertexBuffers, (std::vector<VERTEXBUFFER*>{TESTS::FakeVertexBuffer(3)}));
    EXPECT_EQ(app.Render.UnloadedIndexBuffers, (std::vector<INDEXBUFFER*>{TESTS::FakeIndexBuffer(4)}));
}

// A software skin's Unload gives back only the buffer of its second geometry and leaves the first
// geometry in place.
TEST(RenderObjects, SoftwareSkinUnloadGivesBackItsSecondGeometry)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<RSKINMESH_SW> skin(new RSKINMESH_SW(&app));
    MATMESH_SW* part = new MATMESH_SW;
    part->pGeometry[0] = new VBIB(&app.Render);
    part->pGeometry[0]->pVB = TESTS::FakeVertexBuffer(1);
    part->pGeometry[1] = new VBIB(&app.Render);
    part->pGeometry[1]->pVB = TESTS::FakeVertexBuffer(2);
    skin->Meshes.emplace_back(part);

    skin->Unload();
    EXPECT_EQ(app.Render.UnloadedVertexBuffers, (std::vector<VERTEXBUFFER*>{TESTS::FakeVertexBuffer(2)}));
    EXPECT_NE(part->pGeometry[0].get(), nullptr);
}

} // namespace
