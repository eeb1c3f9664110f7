/*
 * Builds scene records in memory (nodes, textured meshes, materials, keyframe controllers) and
 * serialises them with CORE::BYTE_WRITER into SLIMDB scene databases. Mesh helpers stack quads
 * from AddFace into one vertex array. MeshGroup packs those vertices into 32-byte records of one
 * buffer, and MeshOf wraps the group in a mesh. PRSV_KEYS appends raw key bytes per track and
 * Build turns them into a controller. NodeRecord and the RecordBytes overloads run a record's
 * writer through Written. WriteSceneFile and SceneFileBytes then put records into section 0 of a
 * database.
 */
#include "support/SceneWriter.h"

#include <gtest/gtest.h>

#include "Core/ByteWriter.h"
#include "SlimLIB/SlimDB.h"
#include "support/TempFolder.h"

namespace TESTS {

namespace {

// Appends the little-endian bytes of the values to a track's keys.
void AppendKey(SLIM::XPRSV_TRACK& track, float time, std::initializer_list<float> values, int flagByte = -1)
{
    CORE::BYTE_WRITER out(track.Keys);
    out.F32(time);
    for (float value : values)
        out.F32(value);
    // Only Visibility passes a flag byte; the default -1 leaves it out. A position key is 16 bytes
    // (time and three floats) and a visibility key 5 bytes.
    if (flagByte >= 0)
        out.U8(static_cast<uint8_t>(flagByte));
}

GEOMETRY::V3 Along(const GEOMETRY::V3& v, float s)
{
    return GEOMETRY::V3(v.x * s, v.y * s, v.z * s);
}

// The four corners of a face seen from outside along -normal: top-left, top-right,
// bottom-right, bottom-left, as two clockwise triangles (the front faces of the renderer).
void AddFace(std::vector<SCENE_VERTEX>& vertices, std::vector<uint16_t>& indices, const GEOMETRY::V3& centre,
             const GEOMETRY::V3& normal, const GEOMETRY::V3& right, const GEOMETRY::V3& up)
{
    // New indices are offset by the vertices already present, so every face shares one vertex
    // array.
    const uint16_t first = static_cast<uint16_t>(vertices.size());
    // The right and up arguments are half-extents. For a plate of width 2 and height 1, right is
    // (1,0,0) and up is (0,0.5,0), giving corners (-1,0.5), (1,0.5), (1,-0.5) and (-1,-0.5).
    const GEOMETRY::V3 corners[4] = {centre - right + up, centre + right + up, centre + right - up,
                                     centre - right - up};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        vertices.push_back(SCENE_VERTEX{
            {corners[i].x, corners[i].y, corners[i].z}, {normal.x, normal.y, normal.z}, {uvs[i][0], uvs[i][1]}});
    // Two triangles 0-1-2 and 0-2-3; for the second face (first = 4) this appends 4,5,6,4,6,7.
    for (uint16_t corner : {0, 1, 2, 0, 2, 3})
        indices.push_back(static_cast<uint16_t>(first + corner));
}

// The callback writes into a fresh writer, whose bytes are taken as the result; it is shared by
// NodeRecord and every RecordBytes overload.
template <class WRITE> std::vector<uint8_t> Written(WRITE write)
{
    CORE::BYTE_WRITER out;
    write(out);
    return out.Take();
}

REF_PTR<SLIM::XRMESH> MeshOf(const std::string& name, SLIM::XRMESH_GROUP group)
{
    REF_PTR<SLIM::XRMESH> mesh = new SLIM::XRMESH(name);
    mesh->Groups.push_back(std::move(group));
    return mesh;
}

} // namespace

REF_PTR<SLIM::XOBJECT> Node(const REF_PTR<SLIM::XROBJECT>& renderObject, const GEOMETRY::MATRIX& local)
{
    REF_PTR<SLIM::XOBJECT> node = new SLIM::XOBJECT(local);
    node->RenderObject = renderObject;
    return node;
}

REF_PTR<SLIM::XOBJECT> SceneNode(const std::string& name, const GEOMETRY::MATRIX& local)
{
    return Node(new SLIM::XRDUMMY(name), local);
}

GEOMETRY::MATRIX Translation(float x, float y, float z)
{
    GEOMETRY::MATRIX m;
    return m.Translation(GEOMETRY::V3(x, y, z));
}

REF_PTR<SLIM::XSHADER_BASE> Material(const std::string& name)
{
    return new SLIM::XSHADER_STANDARD(name);
}

REF_PTR<SLIM::XSHADER_BASE> UnlitMaterial(const std::string& name, const std::string& diffuseKey)
{
    REF_PTR<SLIM::XSHADER_BASE> material = Material(name);
    material->SelfIllumination = 1.0f;
    material->DiffuseMap.Key = diffuseKey;
    material->DiffuseMap.Filter = 0; // point sampling: texels read back exactly
    return material;
}

SLIM::XRMESH_GROUP MeshGroup(const REF_PTR<SLIM::XSHADER>& material, const std::vector<SCENE_VERTEX>& vertices,
                             const std::vector<uint16_t>& indices)
{
    SLIM::XRMESH_GROUP group;
    group.Material = material;
    // The format value must stay in step with the writes below: three position floats, three
    // normal floats and two UV floats per vertex, 32 bytes each, in that order.
    group.VertexFormat = kSceneVertexFormat;
    SLIM::XRMESH_BUFFER buffer;
    CORE::BYTE_WRITER out;
    for (const SCENE_VERTEX& vertex : vertices) {
        for (float value : vertex.Position)
            out.F32(value);
        for (float value : vertex.Normal)
            out.F32(value);
        out.F32(vertex.Uv[0]).F32(vertex.Uv[1]);
    }
    buffer.Vertices = out.Take();
    buffer.Indices = indices;
    // With indices the range counts indices (36 for a cube); without them it counts the vertices
    // drawn directly.
    const size_t count = indices.empty() ? vertices.size() : indices.size();
    buffer.Ranges.push_back(SLIM::XPRIMITIVE_RANGE{5, 0, static_cast<uint32_t>(count)});
    group.Buffers.push_back(std::move(buffer));
    return group;
}

REF_PTR<SLIM::XRMESH> CubeMesh(const std::string& name, float halfSide, const REF_PTR<SLIM::XSHADER>& material)
{
    const GEOMETRY::V3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    std::vector<SCENE_VERTEX> vertices;
    std::vector<uint16_t> indices;
    const float h = halfSide;
    // Six faces, each centred at distance h along one axis with half-extents h. A cube therefore
    // has 24 vertices and 36 indices whatever halfSide is.
    AddFace(vertices, indices, Along(z, -h), -z, Along(x, h), Along(y, h));
    AddFace(vertices, indices, Along(z, h), z, Along(x, -h), Along(y, h));
    AddFace(vertices, indices, Along(x, h), x, Along(z, h), Along(y, h));
    AddFace(vertices, indices, Along(x, -h), -x, Along(z, -h), Along(y, h));
    AddFace(vertices, indices, Along(y, h), y, Along(x, h), Along(z, h));
    AddFace(vertices, indices, Along(y, -h), -y, Along(x, h), Along(z, -h));
    return MeshOf(name, MeshGroup(material, vertices, indices));
}

REF_PTR<SLIM::XRMESH> PlateMesh(const std::string& name, float width, float height,
                                const REF_PTR<SLIM::XSHADER>& material)
{
    std::vector<SCENE_VERTEX> vertices;
    std::vector<uint16_t> indices;
    AddFace(vertices, indices, GEOMETRY::V3(), GEOMETRY::V3(0, 0, -1), GEOMETRY::V3(width / 2, 0, 0),
            GEOMETRY::V3(0, height / 2, 0));
    return MeshOf(name, MeshGroup(material, vertices, indices));
}

PRSV_KEYS& PRSV_KEYS::Position(float time, const GEOMETRY::V3& position)
{
    // Each key is appended in call order; Build does not sort, so callers add keys in increasing
    // time.
    AppendKey(tracks[SLIM::XPRSVCONTROLLER::POSITION], time, {position.x, position.y, position.z});
    return *this;
}

PRSV_KEYS& PRSV_KEYS::Rotation(float time, float x, float y, float z, float w)
{
    AppendKey(tracks[SLIM::XPRSVCONTROLLER::ROTATION], time, {x, y, z, w});
    return *this;
}

PRSV_KEYS& PRSV_KEYS::Scale(float time, const GEOMETRY::V3& scale)
{
    // After the time come the three scale floats and then 0, 0, 0, 1, making 32 bytes per scale
    // key.
    AppendKey(tracks[SLIM::XPRSVCONTROLLER::SCALE], time, {scale.x, scale.y, scale.z, 0, 0, 0, 1});
    return *this;
}

PRSV_KEYS& PRSV_KEYS::Visibility(float time, uint8_t visible)
{
    AppendKey(tracks[SLIM::XPRSVCONTROLLER::VISIBILITY], time, {}, visible);
    return *this;
}

PRSV_KEYS& PRSV_KEYS::Modes(int track, uint32_t before, uint32_t after)
{
    // The track must be below TRACK_COUNT; nothing checks it here.
    tracks[track].ModeBefore = before;
    tracks[track].ModeAfter = after;
    return *this;
}

REF_PTR<SLIM::XPRSVCONTROLLER> PRSV_KEYS::Build(const std::string& clipName) const
{
    // Works on a copy, so Build stays const and the same keys can build several controllers. For
    // example, two Position calls give a position track of two keys and one default key on each
    // other track.
    PRSV_KEYS keys = *this;
    if (keys.tracks[SLIM::XPRSVCONTROLLER::POSITION].Keys.empty())
        keys.Position(0, GEOMETRY::V3());
    if (keys.tracks[SLIM::XPRSVCONTROLLER::ROTATION].Keys.empty())
        keys.Rotation(0, 0, 0, 0, 1);
    if (keys.tracks[SLIM::XPRSVCONTROLLER::SCALE].Keys.empty())
        keys.Scale(0, GEOMETRY::V3(1, 1, 1));
    if (keys.tracks[SLIM::XPRSVCONTROLLER::VISIBILITY].Keys.empty())
        keys.Visibility(0, 1);
    REF_PTR<SLIM::XPRSVCONTROLLER> controller = new SLIM::XPRSVCONTROLLER(clipName);
    // Whole tracks are copied, so the modes set through Modes travel with the keys.
    for (int i = 0; i < SLIM::XPRSVCONTROLLER::TRACK_COUNT; ++i)
        controller->Tracks[i] = keys.tracks[i];
    return controller;
}

std::vector<uint8_t> NodeRecord(const SLIM::XOBJECT& root)
{
    return Written([&](CORE::BYTE_WRITER& out) { root.Write(out); });
}

std::vector<uint8_t> RecordBytes(const SLIM::XROBJECT& object)
{
    return Written([&](CORE::BYTE_WRITER& out) { SLIM::WriteXRObject(out, object); });
}

std::vector<uint8_t> RecordBytes(const SLIM::XSHADER& material)
{
    return Written([&](CORE::BYTE_WRITER& out) { SLIM::WriteXShader(out, material); });
}

std::vector<uint8_t> RecordBytes(const SLIM::XOBJECTCONTROLLER& controller)
{
    return Written([&](CORE::BYTE_WRITER& out) { SLIM::WriteXObjectController(out, controller); });
}

std::vector<uint8_t> RecordBytes(const SLIM::XATTRIBUTE& attribute)
{
    return Written([&](CORE::BYTE_WRITER& out) { attribute.Write(out); });
}

void WriteSceneFile(const std::string& path, const SLIM::XOBJECT& root)
{
    SLIM::SLIMDB database(path);
    // On failure ASSERT_TRUE returns from this function, so nothing is put or closed.
    ASSERT_TRUE(database.OpenForWriting()) << path;
    database.Put(0, "DefaultObject", NodeRecord(root));
    database.Close(); // commits
}

std::vector<uint8_t> SceneFileBytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries)
{
    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only return from void
    // functions. The inner scope closes the database before its file is read back.
    TEMP_FOLDER folder;
    const std::string path = folder / "scene.slim";
    {
        SLIM::SLIMDB database(path);
        EXPECT_TRUE(database.OpenForWriting()) << path;
        for (const auto& entry : entries)
            database.Put(0, entry.first, entry.second);
        database.Close(); // commits
    }
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> SceneFileBytes(const SLIM::XOBJECT& root)
{
    // A tree alone becomes the single entry "DefaultObject", as WriteSceneFile stores it.
    return SceneFileBytes({{"DefaultObject", NodeRecord(root)}});
}

} // namespace TESTS
