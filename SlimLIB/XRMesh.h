// The mesh kinds of render-object records: a static mesh (XRMESH), a skinned mesh (XRSKINMESH),
// a mesh with morph targets (XRMORPHMESH) and a skinned mesh with morph targets
// (XRMORPHSKINMESH). A mesh is a list of parts (groups), each with one material, one vertex format
// and its buffers of vertices, 16-bit indices, primitive ranges and bone lists.
//
// The reader accepts only geometry the renderer can draw safely: vertex formats 1 to 28, vertex
// bytes a whole number of vertices, indices below the vertex count, primitive ranges of known
// kinds inside the indices (or the vertices when there are none), and bone lists of skinned meshes
// naming existing bones. Anything else is a fatal scene report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SlimLIB/XRObject.h"
#include "SlimLIB/XShader.h"

namespace SLIM {

// Primitive kind (Direct3D numbering), first index (or vertex) and index (or vertex) count.
struct XPRIMITIVE_RANGE {
    uint32_t Type = 0;
    uint32_t Start = 0;
    uint32_t Count = 0;
};

struct XBONE_LIST {
    uint32_t Word = 0;
    std::vector<uint32_t> Bones;
};

struct XRMESH_BUFFER {
    uint32_t Word = 0;
    std::vector<uint8_t> Vertices; // vertex count x the group's stride
    std::vector<uint16_t> Indices;
    std::vector<XPRIMITIVE_RANGE> Ranges;
    std::vector<XBONE_LIST> BoneLists;
};

struct XRMESH_GROUP {
    REF_PTR<XSHADER> Material;
    uint32_t VertexFormat = 0;
    std::vector<XRMESH_BUFFER> Buffers;
};

struct XMORPHTARGET_BUFFER {
    uint32_t Word = 0;
    std::vector<XPRIMITIVE_RANGE> Ranges;
    std::vector<uint8_t> Vertices;
};

struct XMORPHTARGET_GROUP {
    uint32_t Word = 0;
    std::vector<XMORPHTARGET_BUFFER> Buffers;
};

struct XMORPHTARGET {
    std::vector<XMORPHTARGET_GROUP> Groups;
    uint32_t Word = 0;
    std::string Name;
};

// Body revisions 0 to 4, all read alike (the writer writes 4): u32 revision, u32 group count,
// groups.
class XRMESH : public XROBJECT {
public:
    explicit XRMESH(const std::string& name, uint32_t kind = XR_MESH) : XROBJECT(name, kind) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRMESH(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitMesh(this); }
    void GetBounds(AABB& box, const GEOMETRY::MATRIX& matrix, XOBJECT* sceneRoot) const override;
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    std::vector<XRMESH_GROUP> Groups;

protected:
    // Every bone-list entry of every buffer must be below `boneCount`.
    void CheckBoneLists(const RECORD_READER& in, size_t boneCount) const;
};

// u32 byte count S, S bytes of mesh body, u32 revision 0, list of bone names.
class XRSKINMESH : public XRMESH {
public:
    explicit XRSKINMESH(const std::string& name, uint32_t kind = XR_SKINMESH) : XRMESH(name, kind) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRSKINMESH(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitSkinMesh(this); }
    // Every bone must be found exactly once in the scene, else the fatal report
    // " skin refers to bone %s which was found %d times\n".
    void GetBounds(AABB& box, const GEOMETRY::MATRIX& matrix, XOBJECT* sceneRoot) const override;
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    std::vector<std::string> BoneNames;
};

// u32 byte count S, S bytes of mesh body, u32 revision 0, u32 target count, targets.
class XRMORPHMESH : public XRMESH {
public:
    explicit XRMORPHMESH(const std::string& name) : XRMESH(name, XR_MORPHMESH) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRMORPHMESH(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitMorphMesh(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    std::vector<XMORPHTARGET> Targets;
};

// u32 byte count S, S bytes of skinned-mesh body, u32 revision 1, u32 target count, targets.
class XRMORPHSKINMESH : public XRSKINMESH {
public:
    explicit XRMORPHSKINMESH(const std::string& name) : XRSKINMESH(name, XR_MORPHSKINMESH) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRMORPHSKINMESH(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitMorphSkinMesh(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    std::vector<XMORPHTARGET> Targets;
};

// The morph targets of a mesh record of kind 3 or 4; null for every other record.
const std::vector<XMORPHTARGET>* MorphTargetsOf(const XROBJECT* object);

} // namespace SLIM
