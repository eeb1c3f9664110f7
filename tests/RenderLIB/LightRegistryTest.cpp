// The light registry: its key hash, the sine table, the records Update computes for each light
// type (range, scale, cone), which lights a material mesh is given, and registration by tree.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Render/OneFrame.h"
#include "SceneTestOwner.h"

namespace {

using namespace RENDER;
using GEOMETRY::MATRIX;
using GEOMETRY::V3;
using TESTS::HELD;

constexpr float PI = 3.14159265f;

// Makes a pointer from an integer, so keys can be built from chosen address values; the tests here
// only hash and compare them.
template <class T>
T* Fake(uintptr_t value)
{
    return reinterpret_cast<T*>(value);
}

TEST(LightRegistry, KeysHashWithFnv1aOverTheLowFourBytesOfTheirXor)
{
    // LIGHT_KEY_HASH is default-constructed, so the hash keeps no per-instance state.
    const LIGHT_KEY_HASH hash;
    EXPECT_EQ(hash(LIGHT_KEY{}), 0x4B95F515u);  // four zero bytes
    EXPECT_EQ(hash(LIGHT_KEY{Fake<OBJECT>(0x12345678), nullptr, nullptr}), 0xA3649785u);
    // Only the XOR counts, and only its low 32 bits, taken lowest byte first.
    const LIGHT_KEY spread{Fake<OBJECT>(0x12340000), Fake<OBJECT>(0x5600),
                           Fake<RLIGHT>(uintptr_t(0x100000078ull))};
    // 0x12340000 ^ 0x5600 ^ 0x100000078 has the low 32 bits 0x12345678, so the hash equals the
    // single-pointer key above, and the bit above bit 31 has no effect.
    EXPECT_EQ(hash(spread), 0xA3649785u);
    // The same four bytes in reverse order give another hash, so byte order matters.
    EXPECT_EQ(hash(LIGHT_KEY{Fake<OBJECT>(0x78563412), nullptr, nullptr}), 0x5B1454E5u);
}

TEST(LightRegistry, TheSineTableHoldsSixDecimalsAndGivesCosinesWithinOneThousandth)
{
    EXPECT_EQ(SineTableEntry(0), 0.0f);
    // Entry 2048 is the peak and entry 6144 the trough, so 2048 entries make a quarter turn and
    // the table spans 8192 per turn.
    EXPECT_EQ(SineTableEntry(2048), 1.0f);
    EXPECT_EQ(SineTableEntry(6144), -1.0f);
    EXPECT_EQ(SineTableEntry(1000), 0.693971f);
    EXPECT_EQ(SineTableEntry(5000), -0.639124f);
    EXPECT_EQ(TableCos(0.0f), 1.0f);
    EXPECT_EQ(TableCos(PI), -1.0f);
    float worst = 0.0f;
    // The sweep covers two turns either side of zero in steps of 0.001 rad.
    for (float x = -2.0f * PI; x <= 2.0f * PI; x += 0.001f)
        worst = std::max(worst, std::fabs(TableCos(x) - std::cos(x)));
    EXPECT_LT(worst, 1e-3f);
    // The lower bound shows that TableCos really goes through the table rather than falling back
    // to std::cos.
    EXPECT_GT(worst, 1e-5f);  // it is a table, not the library cosine
}

TEST(LightRegistry, TheSunLightIsADirectionalLightAlongTheUnitSunDirection)
{
    const float color[4] = {0.9f, 0.8f, 0.7f, 0.5f};
    // The direction (0, 3, -4) has length 5, so the unit direction is (0, 0.6, -0.8), with 0 as
    // the fourth component.
    const LIGHT sun = MakeSunLight(color, V3(0, 3, -4));
    EXPECT_EQ(sun.Type, LIGHT_DIRECTIONAL);
    EXPECT_EQ(std::vector<float>(sun.Color, sun.Color + 4), std::vector<float>(color, color + 4));
    EXPECT_FLOAT_EQ(sun.Position[1], 0.6f);
    EXPECT_FLOAT_EQ(sun.Position[2], -0.8f);
    EXPECT_EQ(sun.Position[0], 0.0f);
    EXPECT_EQ(sun.Position[3], 0.0f);
    EXPECT_EQ(std::vector<float>(sun.Cone, sun.Cone + 4), std::vector<float>(4, 0.0f));
    EXPECT_FALSE(sun.bEnabled);
    EXPECT_EQ(sun.pNodeMatrix, nullptr);

    // A zero direction gives a zero position rather than dividing by a zero length.
    const LIGHT none = MakeSunLight(color, V3(0, 0, 0));
    EXPECT_EQ(std::vector<float>(none.Position, none.Position + 4), std::vector<float>(4, 0.0f));
}

// One light on node "lamp" of a tree "root(lamp)", registered with a registry.
class LightRecordTest : public ::testing::Test {
protected:
    // Builds the tree root(lamp) and gives lamp its light. The colour (1, 0.5, 0.25) at intensity
    // 2 is what the records scale to (2, 1, 0.5).
    LightRecordTest()
    {
        lamp->Name = "lamp";
        root->AddChild(lamp);
        lamp->SetRenderObject(light);
        light->Color[0] = 1.0f;
        light->Color[1] = 0.5f;
        light->Color[2] = 0.25f;
        light->Intensity = 2.0f;
    }
    // Runs before the members are destroyed, so the registry drops this tree's records, and any
    // map they hold, while root is still held.
    ~LightRecordTest() override { app.Lights.RemoveLights(root.get()); }

    // at() throws for a key that was never registered, which fails the test rather than reading a
    // default record.
    const LIGHT& Record() const { return app.Lights.Records().at(LIGHT_KEY{root.get(), lamp, light}); }

    // Registers the light with that type and placement and updates the registry.
    const LIGHT& UpdateWith(int32_t type, const MATRIX& local)
    {
        // Transforms are updated before AddLights and Update so that World reflects Local. The
        // returned reference stays valid across later Updates, because an unordered_map keeps
        // references to its elements until they are erased.
        light->LightType = type;
        lamp->Local = local;
        root->UpdateTransforms();
        app.Lights.AddLights(root.get());
        app.Lights.Update();
        return Record();
    }

    TESTS::TEST_SCENE_OWNER app;
    HELD<OBJECT> root{new OBJECT(&app)};
    OBJECT* lamp = new OBJECT(&app);
    RLIGHT* light = new RLIGHT(&app);
};

void ExpectVector(const float* actual, std::vector<float> expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// A translation-only MATRIX built from the three offsets.
MATRIX Translation(float x, float y, float z) { return MATRIX().Translation(V3(x, y, z)); }

TEST_F(LightRecordTest, ARegisteredLightWaitsForUpdateForItsValues)
{
    light->LightType = LIGHT_SPOT;
    light->Hotspot = 0.5f;
    light->Falloff = 0.75f;
    app.Lights.AddLights(root.get());
    // Without an Update, only the type, hotspot, falloff and enabled flag come from the light.
    // Colour, cone, node matrix and map stay empty.
    const LIGHT& record = Record();
    EXPECT_EQ(record.Type, LIGHT_SPOT);
    EXPECT_EQ(record.Hotspot, 0.5f);
    EXPECT_EQ(record.Falloff, 0.75f);
    EXPECT_TRUE(record.bEnabled);
    ExpectVector(record.Color, {0, 0, 0, 0});
    ExpectVector(record.Cone, {0, 0, 0, 0});
    EXPECT_EQ(record.pNodeMatrix, nullptr);
    EXPECT_EQ(record.pProjectionMap.get(), nullptr);
}

TEST_F(LightRecordTest, AnOmniLightSitsAtItsNodeAndItsRangeGrowsWithTheNodeScale)
{
    light->Range = 5.0f;
    const LIGHT& record = UpdateWith(LIGHT_OMNI, Translation(1, 2, 3));
    // The colour is light colour times intensity, and the fourth component is 1 / range², here 1 /
    // 25.
    ExpectVector(record.Color, {2.0f, 1.0f, 0.5f, 1.0f / 25.0f});
    ExpectVector(record.Position, {1, 2, 3, 15});
    ExpectVector(record.SpotDirection, {0, 0, 0, 0});
    EXPECT_EQ(record.pNodeMatrix, nullptr);

    // Scaled by 2 along one axis: the effective range is 2r.
    lamp->Local = MATRIX().Scale(V3(1, 2, 1)) * Translation(1, 2, 3);
    // With row vectors the scale applies before the translation, so the position stays at (1, 2,
    // 3) while the range doubles to 10, giving 1 / 100.
    root->UpdateTransforms();
    app.Lights.Update();
    EXPECT_FLOAT_EQ(record.Color[3], 1.0f / (10.0f * 10.0f));
    ExpectVector(record.Position, {1, 2, 3, 15});
}

TEST_F(LightRecordTest, ALightOfRangeZeroIsNotAttenuatedInsteadOfDividingByZero)
{
    light->Range = 0.0f;
    const LIGHT& record = UpdateWith(LIGHT_OMNI, MATRIX::Identity);
    // With range 0 the fourth colour component is 0, meaning no attenuation, rather than 1 / 0.
    EXPECT_EQ(record.Color[3], 0.0f);
    // A node scaled to nothing gives the same zero range.
    light->Range = 3.0f;
    lamp->Local = MATRIX().Scale(V3(0, 0, 0));
    root->UpdateTransforms();
    app.Lights.Update();
    // A node scaled to zero also gives range 3 * 0 = 0, and so the same 0.
    EXPECT_EQ(record.Color[3], 0.0f);
}

TEST_F(LightRecordTest, ADirectionalLightShinesAlongItsNodesUnitZAxis)
{
    light->Range = 5.0f;
    // Rotating by pi/2 about X takes the node's Z axis to (0, -1, 0). The scale of 3 does not
    // lengthen it, because the direction is unit length.
    const LIGHT& record = UpdateWith(LIGHT_DIRECTIONAL, MATRIX().Scale(V3(3, 3, 3)) * MATRIX().RotationX(PI / 2));
    ExpectVector(record.Position, {0, -1, 0, 15}, 1e-6f);
    // For a directional light the fourth colour component is 1 whatever the range.
    ExpectVector(record.Color, {2.0f, 1.0f, 0.5f, 1.0f});
}

TEST_F(LightRecordTest, ASpotLightGetsItsConeFromTheSineTable)
{
    light->Range = 2.0f;
    light->Hotspot = PI / 3;  // 60 degrees
    light->Falloff = PI / 2;  // 90 degrees
    const LIGHT& record = UpdateWith(LIGHT_SPOT, Translation(4, 5, 6));
    // The fourth position component of 15 appears for the omni, directional and spot records
    // alike.
    ExpectVector(record.Position, {4, 5, 6, 15});
    ExpectVector(record.Color, {2.0f, 1.0f, 0.5f, 0.25f});
    ExpectVector(record.SpotDirection, {0, 0, 1, 1});
    // The cone uses half angles: Cone[0] is cos(falloff / 2) = cos(pi/4), about 0.7071. Cone[1] is
    // 1 / (cos(pi/6) - cos(pi/4)) = 1 / (0.8660 - 0.7071), about 6.29.
    EXPECT_NEAR(record.Cone[0], std::cos(PI / 4), 1e-3f);
    EXPECT_NEAR(record.Cone[1], 1.0f / (std::cos(PI / 6) - std::cos(PI / 4)), 0.01f);
    // Exact equality holds only against TableCos, which is the cosine the record is built from.
    EXPECT_EQ(record.Cone[1], 1.0f / (TableCos(PI / 6) - TableCos(PI / 4)));
    EXPECT_EQ(record.Cone[2], 0.0f);
    EXPECT_EQ(record.Cone[3], 1.0f);
    // The record points at the node's World rather than copying it, so it sees the node's later
    // transforms.
    EXPECT_EQ(record.pNodeMatrix, &lamp->World);
}

TEST_F(LightRecordTest, AProjectedLightIsASpotWithoutAMapWhenItHasNoFrame)
{
    light->Range = 1.0f;
    light->Hotspot = PI / 3;
    light->Falloff = PI / 2;
    const LIGHT& record = UpdateWith(LIGHT_PROJECTED, MATRIX().RotationY(PI / 2));
    // Rotating by pi/2 about Y turns the node's Z axis to (1, 0, 0).
    ExpectVector(record.SpotDirection, {1, 0, 0, 1}, 1e-6f);
    EXPECT_NEAR(record.Cone[0], std::cos(PI / 4), 1e-3f);
    EXPECT_EQ(record.pNodeMatrix, &lamp->World);
    EXPECT_EQ(record.pProjectionMap.get(), nullptr);
}

TEST_F(LightRecordTest, AProjectedLightShowsItsFramesCurrentTextureUntilItIsUnloaded)
{
    HELD<TEXTURE> texture(new RenderTest::TEST_TEXTURE);
    light->pProjectionFrame = new ONE_FRAME(&app);
    light->pProjectionFrame->SetTexture(texture.get());
    const LIGHT& record = UpdateWith(LIGHT_PROJECTED, MATRIX::Identity);
    EXPECT_EQ(record.pProjectionMap.get(), texture.get());
    // After Unload the frame is gone and the count drops to 2. The next Update releases the
    // record's reference as well, leaving only the test's.
    EXPECT_EQ(texture->GetRefs(), 3u);  // the test's, the frame's and the record's

    // The unloaded light has no frame; the next update gives the record's map back.
    root->Unload();
    EXPECT_EQ(light->pProjectionFrame, nullptr);
    app.Lights.Update();
    EXPECT_EQ(record.pProjectionMap.get(), nullptr);
    EXPECT_EQ(texture->GetRefs(), 1u);
}

TEST_F(LightRecordTest, RemovingALightReleasesItsRecordsMap)
{
    HELD<TEXTURE> texture(new RenderTest::TEST_TEXTURE);
    light->pProjectionFrame = new ONE_FRAME(&app);
    light->pProjectionFrame->SetTexture(texture.get());
    UpdateWith(LIGHT_PROJECTED, MATRIX::Identity);
    EXPECT_EQ(texture->GetRefs(), 3u);
    // Removing the tree erases the record, and with it the record's reference. The test's and the
    // frame's references remain.
    app.Lights.RemoveLights(root.get());
    EXPECT_TRUE(app.Lights.Records().empty());
    EXPECT_EQ(texture->GetRefs(), 2u);
}

TEST_F(LightRecordTest, AnUnknownLightTypeKeepsItsEmptyRecord)
{
    light->Range = 1.0f;
    // No branch handles type 4, so Update leaves the record zeroed.
    const LIGHT& record = UpdateWith(4, Translation(1, 1, 1));
    ExpectVector(record.Position, {0, 0, 0, 0});
    ExpectVector(record.Color, {0, 0, 0, 0});
}

// A tree "root(l0,l1,...)" with one light of each given type.
struct LIGHT_TREE {
    // Gives every child node one light of the given type with range 1, in the order of the list.
    LIGHT_TREE(SCENE_OWNER* owner, const std::vector<int32_t>& types) : root(new OBJECT(owner))
    {
        for (int32_t type : types) {
            OBJECT* node = new OBJECT(owner);
            RLIGHT* light = new RLIGHT(owner);
            light->LightType = type;
            light->Range = 1.0f;
            node->SetRenderObject(light);
            root->AddChild(node);
        }
    }
    HELD<OBJECT> root;
};

// The first lights of each kind in the order they were registered, the tree's order; the map's
// own order would follow the keys' addresses, and so change from run to run.
TEST(LightRegistry, EveryMeshGetsTheSameFirstLightsOfEachKindUpToItsLimits)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<int32_t> types(8, LIGHT_OMNI);
    // 8 omni, 3 spot, 3 projected, 2 directional and one type 4 light: more of each kind than the
    // mesh limits of 6, 2 and 2 asserted below.
    types.insert(types.end(), {LIGHT_SPOT, LIGHT_SPOT, LIGHT_SPOT, LIGHT_PROJECTED, LIGHT_PROJECTED,
                               LIGHT_PROJECTED, LIGHT_DIRECTIONAL, LIGHT_DIRECTIONAL, 4});
    LIGHT_TREE tree(&app, types);
    app.Lights.AddLights(tree.root.get());
    app.Lights.Update();
    ASSERT_EQ(app.Lights.Records().size(), types.size());

    std::vector<const LIGHT*> omni, spot, projected;
    // Walks the children in tree order and takes the first records of each kind, up to the limits,
    // as the expected lists.
    for (const REF_PTR<OBJECT>& node : tree.root->Children) {
        const LIGHT_KEY key{tree.root.get(), node.get(), static_cast<RLIGHT*>(node->pRenderObject.get())};
        const LIGHT* record = &app.Lights.Records().at(key);
        if (record->Type == LIGHT_OMNI && omni.size() < 6)
            omni.push_back(record);
        if (record->Type == LIGHT_SPOT && spot.size() < 2)
            spot.push_back(record);
        if (record->Type == LIGHT_PROJECTED && projected.size() < 2)
            projected.push_back(record);
    }

    HELD<MATMESH> first(new MATMESH);
    HELD<MATMESH> second(new MATMESH);
    for (MATMESH* mesh : {first.get(), second.get()}) {
        // Both meshes must receive the same lists, in registration order.
        app.Lights.CollectLights(nullptr, mesh);
        const LIGHT_SET& set = mesh->Lights;
        ASSERT_EQ(set.NumOmni, 6);
        ASSERT_EQ(set.NumSpot, 2);
        ASSERT_EQ(set.NumProjected, 2);
        EXPECT_EQ(std::vector<const LIGHT*>(set.Omni, set.Omni + 6), omni);
        EXPECT_EQ(std::vector<const LIGHT*>(set.Spot, set.Spot + 2), spot);
        EXPECT_EQ(std::vector<const LIGHT*>(set.Projected, set.Projected + 2), projected);
    }
    app.Lights.RemoveLights(tree.root.get());
}

TEST(LightRegistry, AnEmptyRegistryGivesEveryMeshNoLights)
{
    TESTS::TEST_SCENE_OWNER app;
    HELD<MATMESH> mesh(new MATMESH);
    // Non-zero counts are set first, so CollectLights must reset them and not merely leave them
    // alone.
    mesh->Lights.NumOmni = 3;
    mesh->Lights.NumSpot = 1;
    mesh->Lights.NumProjected = 2;
    app.Lights.CollectLights(nullptr, mesh.get());
    EXPECT_EQ(mesh->Lights.NumOmni, 0);
    EXPECT_EQ(mesh->Lights.NumSpot, 0);
    EXPECT_EQ(mesh->Lights.NumProjected, 0);
}

TEST(LightRegistry, LightsAreRegisteredPerTreeOnceAndRemovedPerTree)
{
    TESTS::TEST_SCENE_OWNER app;
    LIGHT_TREE first(&app, {LIGHT_OMNI, LIGHT_SPOT});
    // The hidden spot light still counts toward the 2 records below.
    first.root->Children[1]->Visible = 0;  // invisible lights are registered too
    // A second tree showing the first tree's omni light, as an instanced copy does.
    HELD<OBJECT> second(new OBJECT(&app));
    OBJECT* copyNode = new OBJECT(&app);
    HELD<ROBJECT> shared;
    first.root->Children[0]->pRenderObject->Instance(copyNode, shared, nullptr);
    copyNode->SetRenderObject(shared.get());
    second->AddChild(copyNode);

    app.Lights.AddLights(first.root.get());
    // Registering the same tree again adds no records, because the keys are the same.
    app.Lights.AddLights(first.root.get());  // harmless
    EXPECT_EQ(app.Lights.Records().size(), 2u);
    // The key includes the root, so the same light reached through another root is a separate
    // record.
    app.Lights.AddLights(second.get());      // the same light under another root: a second key
    EXPECT_EQ(app.Lights.Records().size(), 3u);

    app.Lights.RemoveLights(first.root.get());
    ASSERT_EQ(app.Lights.Records().size(), 1u);
    EXPECT_EQ(app.Lights.Records().begin()->first.pRoot, second.get());
    // Removing a tree with no records left is a no-op.
    app.Lights.RemoveLights(first.root.get());  // nothing left of it: ignored
    EXPECT_EQ(app.Lights.Records().size(), 1u);

    // A fresh registry's bucket count is the baseline.
    const size_t initialBuckets = LIGHT_REGISTRY().Records().bucket_count();
    LIGHT_TREE many(&app, std::vector<int32_t>(100, LIGHT_OMNI));
    app.Lights.AddLights(many.root.get());
    EXPECT_GT(app.Lights.Records().bucket_count(), initialBuckets);
    app.Lights.Clear();
    EXPECT_TRUE(app.Lights.Records().empty());
    // Clear also brings the bucket count back to the fresh registry's, so the table grown by the
    // 100 lights is not kept.
    EXPECT_EQ(app.Lights.Records().bucket_count(), initialBuckets);
}

} // namespace
