// Scene database files for tests and benchmarks, made of the scene records themselves and
// written through SLIM::SLIMDB (OpenForWriting, Put, Commit).
//
// A textured cube that slides along x in a clip "Slide", drawn with the diffuse texture's colour
// as it is (self-illuminated), saved beside a package or added to one; "red.png" is looked for
// beside the model first (the scene loader adds the model's folder to the texture folders):
//
//   REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
//   REF_PTR<SLIM::XOBJECT> cube =
//       TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, TESTS::UnlitMaterial("Paint", "2XCLRDS||red.png")));
//   cube->Controllers.push_back(TESTS::PRSV_KEYS().Position(0.0f, {-1, 0, 0}).Position(1.0f, {1, 0, 0})
//                                   .Build("Slide"));
//   root->Children.push_back(cube);
//   TESTS::WriteSceneFile(folder / "cube.slim", *root);        // a file on disk
//   package.Add("models\\cube.slim", TESTS::SceneFileBytes(*root));  // or an entry of a .qsx
//   package.Add("models\\red.png", pngBytes);
//
// Loaded with the scene loader of TESTS::MODEL_TEST_OWNER (support/ModelOwner.h) as
// "models/cube.slim"; StopAllClips then ToggleClip("Slide") plays the clip.
//
// The meshes use vertex format 1 (position, normal, one texture-coordinate pair; 32 bytes) and
// one triangle list. Nodes, meshes and controllers are plain scene records, so tests change any
// field before writing (older revisions are written by hand with CORE::BYTE_WRITER).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "SlimLIB/XObject.h"
#include "SlimLIB/XRMesh.h"

namespace TESTS {

// A node showing the render object (whose name is the node's name).
REF_PTR<SLIM::XOBJECT> Node(const REF_PTR<SLIM::XROBJECT>& renderObject,
                            const GEOMETRY::MATRIX& local = GEOMETRY::MATRIX::Identity);
// A node with an empty placeholder.
REF_PTR<SLIM::XOBJECT> SceneNode(const std::string& name, const GEOMETRY::MATRIX& local = GEOMETRY::MATRIX::Identity);
GEOMETRY::MATRIX Translation(float x, float y, float z);

// A standard material with the defaults of the records.
REF_PTR<SLIM::XSHADER_BASE> Material(const std::string& name);
// A standard material showing its diffuse texture (a texture-build key such as "2XCLRDS||red.png")
// or, with an empty key, its white diffuse colour, fully self-illuminated so that lights do not
// change it, sampled without filtering.
REF_PTR<SLIM::XSHADER_BASE> UnlitMaterial(const std::string& name, const std::string& diffuseKey);

// Vertex format 1.
struct SCENE_VERTEX {
    float Position[3];
    float Normal[3];
    float Uv[2];
};
constexpr uint32_t kSceneVertexFormat = 1;

// One mesh part: the vertices and indices in one buffer drawn as one triangle list (indices
// empty: the vertices are the list).
SLIM::XRMESH_GROUP MeshGroup(const REF_PTR<SLIM::XSHADER>& material, const std::vector<SCENE_VERTEX>& vertices,
                             const std::vector<uint16_t>& indices);
// A cube centred on the origin, each face with texture coordinates 0..1 and outward normals.
REF_PTR<SLIM::XRMESH> CubeMesh(const std::string& name, float halfSide, const REF_PTR<SLIM::XSHADER>& material);
// A rectangle in the plane z = 0 centred on the origin, facing -z (towards a camera at negative
// z looking along +z), u along +x and v along -y.
REF_PTR<SLIM::XRMESH> PlateMesh(const std::string& name, float width, float height,
                                const REF_PTR<SLIM::XSHADER>& material);

// The keys of a keyframe controller, added in time order per track. Build gives every track
// without keys one key at time 0 with its neutral value (position 0, no rotation, scale 1,
// visible), as each track needs a key.
class PRSV_KEYS {
public:
    PRSV_KEYS& Position(float time, const GEOMETRY::V3& position);
    // Quaternion x, y, z, w.
    PRSV_KEYS& Rotation(float time, float x, float y, float z, float w);
    PRSV_KEYS& Scale(float time, const GEOMETRY::V3& scale);
    PRSV_KEYS& Visibility(float time, uint8_t visible);
    // Time-mapping modes (0 clamp, 1 loop, 2 ping-pong) of one track (XPRSVCONTROLLER::TRACK).
    PRSV_KEYS& Modes(int track, uint32_t before, uint32_t after);

    REF_PTR<SLIM::XPRSVCONTROLLER> Build(const std::string& clipName) const;

private:
    SLIM::XPRSV_TRACK tracks[SLIM::XPRSVCONTROLLER::TRACK_COUNT];
};

// The node record of the tree, as a scene database stores it.
std::vector<uint8_t> NodeRecord(const SLIM::XOBJECT& root);
// The whole record of a render object, material, controller or attribute.
std::vector<uint8_t> RecordBytes(const SLIM::XROBJECT& object);
std::vector<uint8_t> RecordBytes(const SLIM::XSHADER& material);
std::vector<uint8_t> RecordBytes(const SLIM::XOBJECTCONTROLLER& controller);
std::vector<uint8_t> RecordBytes(const SLIM::XATTRIBUTE& attribute);
// A scene database holding the tree as "DefaultObject" in section 0.
void WriteSceneFile(const std::string& path, const SLIM::XOBJECT& root);
std::vector<uint8_t> SceneFileBytes(const SLIM::XOBJECT& root);
// A scene database holding these entries of section 0 as they are.
std::vector<uint8_t> SceneFileBytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);

} // namespace TESTS
