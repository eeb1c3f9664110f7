// Render-object records: every kind written and read back at the sizes of the format, the older
// body revisions with their defaults, the geometry checks of the mesh reader, and mesh bounds.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Core/ByteWriter.h"
#include "SlimLIB/XObject.h"
#include "SlimLIB/XRMesh.h"
#include "support/FatalCapture.h"
#include "support/SceneWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

using TESTS::RecordBytes;

// Tests that render objects of every kind survive being written with RecordBytes and read back
// through ReadXRObject at hand-computed body sizes, and that clones write the same bytes. They
// also cover placeholder and unknown kinds, older body revisions with their defaults, the geometry
// checks that end a mesh read with a fatal scene report, and mesh bounds under a matrix.
// RecordAround wraps handmade bodies in the record framing so tests can feed old or broken bytes.
// BodyOf gives a body as Write produces it, and MeshKind copies the cube's groups into another
// mesh class.
REF_PTR<SLIM::XROBJECT> Read(const Bytes& record)
{
    return SLIM::ReadXRObject(record.data(), static_cast<uint32_t>(record.size()));
}

// A record of the kind around a body given as bytes.
Bytes RecordAround(uint32_t kind, const Bytes& body, const std::string& name = "N")
{
    CORE::BYTE_WRITER out;
    out.U32(0);
    SLIM::WriteString(out, name);
    // The body size word is taken from the vector itself, so the reader's size always matches the
    // bytes given.
    out.U32(kind).U32(static_cast<uint32_t>(body.size())).Bytes(body);
    return out.Take();
}

Bytes BodyOf(const SLIM::XROBJECT& object)
{
    CORE::BYTE_WRITER out;
    object.Write(out);
    return out.Take();
}

REF_PTR<SLIM::XRMESH> Cube()
{
    return TESTS::CubeMesh("Box", 0.5f, TESTS::Material("m"));
}

template <class MESH> REF_PTR<MESH> MeshKind(const std::string& name)
{
    REF_PTR<MESH> mesh = new MESH(name);
    mesh->Groups = Cube()->Groups;
    return mesh;
}

std::vector<SLIM::XMORPHTARGET> Targets()
{
    SLIM::XMORPHTARGET target;
    target.Name = "smile";
    target.Groups.resize(1);
    target.Groups[0].Buffers.resize(1);
    target.Groups[0].Buffers[0].Vertices = Bytes(64, 1);
    target.Groups[0].Buffers[0].Ranges.push_back({5, 0, 3});
    return {target};
}

TEST(SlimRenderObjectRecords, EveryKindRoundTripsAtItsBodySize)
{
    REF_PTR<SLIM::XRMESH> mesh = Cube();
    const uint32_t meshBody = mesh->GetSize();
    // 8 + per group (material record size word, record, format, buffer count) + the buffer.
    EXPECT_EQ(meshBody, 8 + 12 + SLIM::GetXShaderRecordSize(*mesh->Groups[0].Material) + (20 + 12 + 24 * 32 + 2 * 36));

    REF_PTR<SLIM::XRSKINMESH> skin = MeshKind<SLIM::XRSKINMESH>("Skin");
    skin->BoneNames = {"hip", "knee"};
    REF_PTR<SLIM::XRMORPHMESH> morph = MeshKind<SLIM::XRMORPHMESH>("Face");
    morph->Targets = Targets();
    const uint32_t targets = 4 + (8 + 10) + 8 + (12 + 12 + 64);
    REF_PTR<SLIM::XRMORPHSKINMESH> morphSkin = MeshKind<SLIM::XRMORPHSKINMESH>("Both");
    morphSkin->BoneNames = {"hip"};
    morphSkin->Targets = Targets();
    REF_PTR<SLIM::XRLIGHT> light = new SLIM::XRLIGHT("Lamp");
    light->ProjectorMap.Key = "slide.png";
    light->TrailingWords[1] = 5;
    REF_PTR<SLIM::XRSOUND> sound = new SLIM::XRSOUND("Bell");
    sound->Values[4] = 3;
    sound->Flag = true;
    REF_PTR<SLIM::XRCAMERA> camera = new SLIM::XRCAMERA("Eye");
    camera->Word = 12;

    // Bone names cost 5 bytes plus their length, as "hip" gives 5 + 3 and "knee" gives 5 + 4. Both
    // skinned and morphed meshes add 12 bytes over the plain mesh body.
    const std::pair<REF_PTR<SLIM::XROBJECT>, uint32_t> cases[] = {
        {new SLIM::XRDUMMY("Dummy"), 0},
        {mesh, meshBody},
        {skin, meshBody + 12 + (5 + 3) + (5 + 4)},
        {morph, meshBody + 12 + targets - 4},
        {morphSkin, meshBody + 12 + (5 + 3) + 12 + targets - 4},
        {light, 60 + light->ProjectorMap.GetSize()},
        {sound, 33},
        {camera, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first->Name);
        EXPECT_EQ(c.first->GetSize(), c.second);
        const Bytes record = RecordBytes(*c.first);
        // Render-object records use the same 17 bytes of framing plus the name as controllers.
        EXPECT_EQ(record.size(), c.second + c.first->Name.size() + 17);
        REF_PTR<SLIM::XROBJECT> read = Read(record);
        EXPECT_EQ(read->Kind, c.first->Kind);
        EXPECT_EQ(RecordBytes(*read), record);
        REF_PTR<SLIM::XROBJECT> clone = c.first->Clone();
        // The clone must write the same record as the object it was made from.
        EXPECT_EQ(RecordBytes(*clone), record);
    }
    // Clones share their materials.
    REF_PTR<SLIM::XROBJECT> clone = mesh->Clone();
    // The clone holds the same material pointer as the source, so editing one mesh's material
    // changes the other's.
    EXPECT_EQ(static_cast<SLIM::XRMESH*>(clone.get())->Groups[0].Material.get(), mesh->Groups[0].Material.get());
}

TEST(SlimRenderObjectRecords, PlaceholderKindsAndUnknownKinds)
{
    // Kind 6 is a placeholder of kind 0 whose body is passed over, whatever it holds.
    REF_PTR<SLIM::XROBJECT> old = Read(RecordAround(6, Bytes(40, 0xEE)));
    EXPECT_EQ(old->Kind, 0u);
    EXPECT_EQ(old->Name, "N");
    // Kinds 5 and 10 have no render-object class and end in the reader's assertion.
    for (uint32_t kind : {5u, 10u})
        EXPECT_EQ(TESTS::ExpectFatal([&] { Read(RecordAround(kind, {})); }), "Assertion failed (0)") << kind;
    Bytes record = RecordAround(0, {});
    // Only outer revision 0 is accepted, even for a dummy with an empty body.
    record[0] = 1;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(record); }), "slim: XROBJECT: unknown rev 1\n");
}

TEST(SlimRenderObjectRecords, BodyRevisionsOfMeshes)
{
    Bytes body = BodyOf(*Cube());
    // The reference is what a current body reads and writes as, so the comparison below does not
    // depend on which revision Write stamps.
    const Bytes newest = RecordBytes(*Read(RecordAround(1, body)));
    body[0] = 0;
    // A revision 0 mesh body reads to the same object, so it must be byte-compatible with the
    // newest mesh body.
    EXPECT_EQ(RecordBytes(*Read(RecordAround(1, body))), newest);
    body[0] = 5;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(RecordAround(1, body)); }), "slim: XRMESH: unknown rev 5\n");

    // The morph-skinned body's own revision is 1; 0, valid for the others, is not.
    REF_PTR<SLIM::XRMORPHSKINMESH> morphSkin = MeshKind<SLIM::XRMORPHSKINMESH>("Both");
    Bytes skinned = BodyOf(*morphSkin);
    const size_t ownRevision = morphSkin->GetSize() - 8; // behind the skinned body, before the target count
    ASSERT_EQ(skinned[ownRevision], 1);
    // Revision 0, accepted for plain mesh bodies, is refused for the morph-skinned mesh's own
    // revision word.
    skinned[ownRevision] = 0;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(RecordAround(4, skinned)); }), "slim: XRMORPHSKINMESH: unknown rev 0\n");
}

TEST(SlimRenderObjectRecords, OlderCameraSoundAndLightBodiesKeepTheirDefaults)
{
    CORE::BYTE_WRITER camera;
    camera.U32(0).F32(0.8f).F32(0.5f).F32(900.0f);
    REF_PTR<SLIM::XROBJECT> cameraObject = Read(RecordAround(9, camera.Data()));
    auto* readCamera = static_cast<SLIM::XRCAMERA*>(cameraObject.get());
    ASSERT_NE(readCamera, nullptr);
    uint32_t aspectBits;
    std::memcpy(&aspectBits, &readCamera->Aspect, 4);
    // The aspect is compared by its bits, which pins the exact float the reader derives for an old
    // camera body.
    EXPECT_EQ(aspectBits, 0x3FAAAA8Fu);
    EXPECT_EQ(readCamera->Word, -1);
    EXPECT_EQ(readCamera->Far, 900.0f);

    // Revision 0 sound: 29 bytes with the flag byte at 24 and the word at 25.
    CORE::BYTE_WRITER sound;
    // The revision word is followed by five values, the flag byte 2 (non-zero, so true) and the
    // word. Values[4] is the fifth value, 5, and Factor keeps its default of 1.0.
    sound.U32(0).U32(1).U32(2).U32(3).U32(4).U32(5).U8(2).I32(-9);
    ASSERT_EQ(sound.Size(), 29u);
    REF_PTR<SLIM::XROBJECT> soundObject = Read(RecordAround(8, sound.Data()));
    auto* readSound = static_cast<SLIM::XRSOUND*>(soundObject.get());
    EXPECT_TRUE(readSound->Flag);
    EXPECT_EQ(readSound->Word, -9);
    EXPECT_EQ(readSound->Values[4], 5u);
    EXPECT_EQ(readSound->Factor, 1.0f);

    // Lights: revision 0 has no map (its word must be 0), revision 1 no factor even when more bytes
    // follow, revision 2 a factor, revision 3 the two trailing words.
    XTEXTUREMAP map;
    map.Key = "p.png";
    for (uint32_t revision : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(revision);
        CORE::BYTE_WRITER light;
        // Ten floats 0 to 9 follow, so OuterCone reads as the last one, 9. The factor and both
        // trailing words are then appended for every revision, and older revisions must leave them
        // unread.
        light.U32(revision).U32(2);
        for (int i = 0; i < 10; ++i)
            light.F32(static_cast<float>(i));
        if (revision == 0)
            light.U32(0);
        else
            map.Write(light);
        light.F32(2.5f).U32(7).U32(8);
        REF_PTR<SLIM::XROBJECT> object = Read(RecordAround(7, light.Data()));
        auto* read = static_cast<SLIM::XRLIGHT*>(object.get());
        EXPECT_EQ(read->OuterCone, 9.0f);
        EXPECT_EQ(read->ProjectorMap.Key, revision == 0 ? "" : "p.png");
        EXPECT_EQ(read->ExtraFactor, revision >= 2 ? 2.5f : 1.0f);
        EXPECT_EQ(read->TrailingWords[1], revision == 3 ? 8u : 0u);
    }
    CORE::BYTE_WRITER mapped;
    mapped.U32(0).U32(2);
    for (int i = 0; i < 10; ++i)
        mapped.F32(0.0f);
    // A revision 0 light must store 0 where later revisions put the map. A size of 58 trips the
    // assertion.
    mapped.U32(58);
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(RecordAround(7, mapped.Data())); }), "Assertion failed (sh_sz==0)");
}

// Geometry the renderer could not draw safely is refused when the record is read.
TEST(SlimRenderObjectRecords, MeshGeometryIsCheckedAtRead)
{
    using EDIT = std::function<void(SLIM::XRSKINMESH&)>;
    // Each edit breaks one rule. 767 is one byte short of 24 whole 32-byte vertices, index 24
    // equals the vertex count, and a range starting at 1 with 36 indices ends past the 36 stored.
    const std::pair<EDIT, const char*> cases[] = {
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].VertexFormat = 0; }, "vertex format 0 is not one of 1 to 28"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].VertexFormat = 29; }, "vertex format 29 is not one of 1 to 28"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].Buffers[0].Vertices.pop_back(); },
         "767 vertex bytes are not a whole number of 32-byte vertices"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].Buffers[0].Vertices.clear(); },
         "0 vertex bytes are not a whole number of 32-byte vertices"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].Buffers[0].Indices[7] = 24; },
         "index 24 is not below the vertex count 24"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].Buffers[0].Ranges[0].Start = 1; },
         "primitive range 1 + 36 runs past 36"},
        {[](SLIM::XRSKINMESH& m) { m.Groups[0].Buffers[0].Ranges[0].Type = 3; }, "primitive kind 3 is unknown"},
        {[](SLIM::XRSKINMESH& m) {
             m.Groups[0].Buffers[0].Indices.clear();
             m.Groups[0].Buffers[0].Ranges[0].Count = 25;
         },
         "primitive range 0 + 25 runs past 24"},
        {[](SLIM::XRSKINMESH& m) {
             m.Groups[0].Buffers[0].BoneLists.push_back({0, {0, 2}});
         },
         "bone 2 is not below the bone count 2"},
    };
    // The scope makes every report start with the file name, which the prefix check below relies
    // on.
    const SLIM::SCENE_FILE_SCOPE scope("m.slim");
    for (const auto& c : cases) {
        REF_PTR<SLIM::XRSKINMESH> skin = MeshKind<SLIM::XRSKINMESH>("Skin");
        // With two bone names, the bone list entry 2 is one past the last valid bone.
        skin->BoneNames = {"a", "b"};
        c.first(*skin);
        const std::string message = TESTS::ExpectFatal([&] { Read(RecordBytes(*skin)); });
        EXPECT_NE(message.find(c.second), std::string::npos) << message;
        EXPECT_EQ(message.rfind("slim: m.slim: XR", 0), 0u) << message;
    }
}

TEST(SlimRenderObjectRecords, BoundsOfMeshesUnderAMatrix)
{
    REF_PTR<SLIM::XRMESH> mesh = Cube();
    // The box starts inverted, so the first point the mesh adds sets both its minimum and its
    // maximum.
    SLIM::AABB box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    GEOMETRY::MATRIX scaleAndMove;
    scaleAndMove.Scale(GEOMETRY::V3(2, 1, 1));
    // Scaling x by 2 and moving y by 10 turns the cube's ±0.5 corners into x from -1 to 1 and y
    // from 9.5 to 10.5, while z stays ±0.5.
    scaleAndMove[3][1] = 10.0f;
    mesh->GetBounds(box, scaleAndMove, nullptr);
    EXPECT_EQ(box.Min, GEOMETRY::V3(-1.0f, 9.5f, -0.5f));
    EXPECT_EQ(box.Max, GEOMETRY::V3(1.0f, 10.5f, 0.5f));
    SLIM::AABB untouched = box;
    // A light adds nothing to the bounds, so the box keeps its earlier corners.
    SLIM::XRLIGHT("L").GetBounds(box, scaleAndMove, nullptr);
    EXPECT_EQ(box.Max, untouched.Max);

    // A skinned mesh's bones must each be found once in the scene.
    REF_PTR<SLIM::XRSKINMESH> skin = MeshKind<SLIM::XRSKINMESH>("Skin");
    skin->BoneNames = {"hip"};
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("hip");
    root->Children.push_back(TESTS::Node(skin));
    SLIM::AABB skinBox{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    skin->GetBounds(skinBox, GEOMETRY::MATRIX::Identity, root.get());
    EXPECT_EQ(skinBox.Min.x, -0.5f);
    // A second node named "hip" makes the bone ambiguous, and GetBounds reports it as found 2
    // times.
    root->Children.push_back(TESTS::SceneNode("hip"));
    EXPECT_EQ(TESTS::ExpectFatal([&] { skin->GetBounds(skinBox, GEOMETRY::MATRIX::Identity, root.get()); }),
              " skin refers to bone hip which was found 2 times\n");
}

} // namespace
