/*
 * Reads, checks, writes and sizes the bodies of the four mesh render-object kinds. A plain mesh
 * body is a list of groups, each holding a material record, a vertex format and its buffers. Each
 * derived kind wraps its base's body behind a u32 byte count and appends its own revision and
 * data, so Read peels off the inner span first and Write emits the base size before calling the
 * base Write. Any geometry the checks reject fails the whole record, and GetSize must match Write
 * exactly because the size is written ahead of the bytes.
 */
#include "SlimLIB/XRMesh.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Render/VertexFormats.h"
#include "SlimLIB/XObject.h"

namespace SLIM {

namespace {

// Every XRMESH body is written with this revision, and it is the highest one the reader accepts.
constexpr uint32_t kNewestMeshRevision = 4;

// Kinds 1, 2 and 4 to 7 pass; 0, 3 and anything above 7 are rejected by CheckRanges.
bool IsPrimitiveType(uint32_t type)
{
    return type == 1 || type == 2 || (type >= 4 && type <= 7);
}

std::vector<XPRIMITIVE_RANGE> ReadRanges(RECORD_READER& in)
{
    std::vector<XPRIMITIVE_RANGE> ranges(in.Count(12));
    for (XPRIMITIVE_RANGE& range : ranges) {
        range.Type = in.U32();
        range.Start = in.U32();
        range.Count = in.U32();
    }
    return ranges;
}

void WriteRanges(CORE::BYTE_WRITER& out, const std::vector<XPRIMITIVE_RANGE>& ranges)
{
    out.U32(static_cast<uint32_t>(ranges.size()));
    for (const XPRIMITIVE_RANGE& range : ranges)
        out.U32(range.Type).U32(range.Start).U32(range.Count);
}

// Ranges must be of a known kind and lie inside what they index: `limit` indices, or vertices
// when the buffer has no indices.
void CheckRanges(const RECORD_READER& in, const std::vector<XPRIMITIVE_RANGE>& ranges, uint64_t limit)
{
    for (const XPRIMITIVE_RANGE& range : ranges) {
        if (!IsPrimitiveType(range.Type))
            in.Fail(STRING::Format("primitive kind %u is unknown", range.Type));
        // The sum is taken in 64 bits so a huge start cannot wrap: start 0xFFFFFFFF with count 2
        // would wrap to 1 in 32 bits and pass.
        if (static_cast<uint64_t>(range.Start) + range.Count > limit)
            in.Fail(STRING::Format("primitive range %u + %u runs past %llu", range.Start, range.Count,
                                   static_cast<unsigned long long>(limit)));
    }
}

uint32_t CheckedStride(const RECORD_READER& in, uint32_t format)
{
    // Format 0 and anything from VB_FORMAT_COUNT up are rejected before the stride is looked up;
    // the returned stride sizes every vertex of the group.
    if (format < 1 || format >= static_cast<uint32_t>(RENDER::VB_FORMAT_COUNT))
        in.Fail(STRING::Format("vertex format %u is not one of 1 to %d", format, RENDER::VB_FORMAT_COUNT - 1));
    return static_cast<uint32_t>(RENDER::GetVertexStride(static_cast<int32_t>(format)));
}

std::vector<uint8_t> ReadVertices(RECORD_READER& in, uint32_t stride)
{
    const RECORD_READER::SPAN vertices = in.Nested();
    // Empty or ragged vertex data fails: with a 32-byte stride, 100 bytes leave 4 over.
    if (vertices.Size == 0 || vertices.Size % stride != 0)
        in.Fail(STRING::Format("%u vertex bytes are not a whole number of %u-byte vertices", vertices.Size, stride));
    return std::vector<uint8_t>(vertices.pBytes, vertices.pBytes + vertices.Size);
}

XRMESH_BUFFER ReadBuffer(RECORD_READER& in, uint32_t stride)
{
    XRMESH_BUFFER buffer;
    // Fields come in the order WriteBuffer emits them, and the checks below run only once the
    // whole buffer has been read.
    buffer.Word = in.U32();
    buffer.Ranges = ReadRanges(in);
    buffer.BoneLists.resize(in.Count(8));
    for (XBONE_LIST& list : buffer.BoneLists) {
        list.Word = in.U32();
        list.Bones.resize(in.Count(4));
        for (uint32_t& bone : list.Bones)
            bone = in.U32();
    }
    buffer.Vertices = ReadVertices(in, stride);
    buffer.Indices.resize(in.Count(2));
    for (uint16_t& index : buffer.Indices)
        index = in.U16();

    const uint64_t vertexCount = buffer.Vertices.size() / stride;
    // Every index must name an existing vertex: with 4 vertices, index 4 fails.
    for (uint16_t index : buffer.Indices)
        if (index >= vertexCount)
            in.Fail(STRING::Format("index %u is not below the vertex count %llu", index,
                                   static_cast<unsigned long long>(vertexCount)));
    // Ranges index the index list when there is one, or else the vertices directly. With 6
    // indices, start 3 and count 4 reach 7 and fail.
    CheckRanges(in, buffer.Ranges, buffer.Indices.empty() ? vertexCount : buffer.Indices.size());
    return buffer;
}

void WriteBuffer(CORE::BYTE_WRITER& out, const XRMESH_BUFFER& buffer)
{
    out.U32(buffer.Word);
    WriteRanges(out, buffer.Ranges);
    out.U32(static_cast<uint32_t>(buffer.BoneLists.size()));
    for (const XBONE_LIST& list : buffer.BoneLists) {
        out.U32(list.Word).U32(static_cast<uint32_t>(list.Bones.size()));
        for (uint32_t bone : list.Bones)
            out.U32(bone);
    }
    out.U32(static_cast<uint32_t>(buffer.Vertices.size())).Bytes(buffer.Vertices);
    out.U32(static_cast<uint32_t>(buffer.Indices.size()));
    for (uint16_t index : buffer.Indices)
        out.U16(index);
}

uint32_t BufferSize(const XRMESH_BUFFER& buffer)
{
    // 20 covers the buffer word and the four counts (ranges, bone lists, vertex bytes, indices).
    // One range, 96 vertex bytes and 6 indices give 20 + 12 + 96 + 12 = 140.
    uint32_t size = 20 + 12 * static_cast<uint32_t>(buffer.Ranges.size()) +
                    static_cast<uint32_t>(buffer.Vertices.size()) + 2 * static_cast<uint32_t>(buffer.Indices.size());
    for (const XBONE_LIST& list : buffer.BoneLists)
        size += 8 + 4 * static_cast<uint32_t>(list.Bones.size());
    return size;
}

std::vector<XMORPHTARGET> ReadTargets(RECORD_READER& in)
{
    // Mirrors WriteTargets: for each target its groups come first, then its word and name.
    std::vector<XMORPHTARGET> targets(in.Count(12));
    for (XMORPHTARGET& target : targets) {
        target.Groups.resize(in.Count(8));
        for (XMORPHTARGET_GROUP& group : target.Groups) {
            group.Word = in.U32();
            group.Buffers.resize(in.Count(12));
            for (XMORPHTARGET_BUFFER& buffer : group.Buffers) {
                buffer.Word = in.U32();
                buffer.Ranges = ReadRanges(in);
                const RECORD_READER::SPAN vertices = in.Nested();
                buffer.Vertices.assign(vertices.pBytes, vertices.pBytes + vertices.Size);
            }
        }
        target.Word = in.U32();
        target.Name = in.String();
    }
    return targets;
}

void WriteTargets(CORE::BYTE_WRITER& out, const std::vector<XMORPHTARGET>& targets)
{
    out.U32(static_cast<uint32_t>(targets.size()));
    for (const XMORPHTARGET& target : targets) {
        out.U32(static_cast<uint32_t>(target.Groups.size()));
        for (const XMORPHTARGET_GROUP& group : target.Groups) {
            out.U32(group.Word).U32(static_cast<uint32_t>(group.Buffers.size()));
            for (const XMORPHTARGET_BUFFER& buffer : group.Buffers) {
                out.U32(buffer.Word);
                WriteRanges(out, buffer.Ranges);
                out.U32(static_cast<uint32_t>(buffer.Vertices.size())).Bytes(buffer.Vertices);
            }
        }
        out.U32(target.Word);
        WriteString(out, target.Name);
    }
}

uint32_t TargetsSize(const std::vector<XMORPHTARGET>& targets)
{
    uint32_t size = 4;
    for (const XMORPHTARGET& target : targets) {
        // Each target adds its group count and word (8) plus the name's string size. Each group
        // adds its word and buffer count (8). Each buffer adds its word, range count and vertex
        // byte count (12), plus 12 per range and the vertex bytes.
        size += 8 + StringSize(target.Name);
        for (const XMORPHTARGET_GROUP& group : target.Groups) {
            size += 8;
            for (const XMORPHTARGET_BUFFER& buffer : group.Buffers)
                size += 12 + 12 * static_cast<uint32_t>(buffer.Ranges.size()) +
                        static_cast<uint32_t>(buffer.Vertices.size());
        }
    }
    return size;
}

// The bytes of the base class's body behind its u32 byte count.
RECORD_READER::SPAN InnerBody(RECORD_READER& in)
{
    return in.Nested();
}

} // namespace

void XRMESH::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRMESH", body, size);
    // Any revision up to 4 is accepted and read the same way.
    in.Revision(kNewestMeshRevision);
    Groups.resize(in.Count(12));
    for (XRMESH_GROUP& group : Groups) {
        const RECORD_READER::SPAN material = in.Nested();
        // The material is a nested shader record, parsed from its own span.
        group.Material = ReadXShader(material.pBytes, material.Size);
        group.VertexFormat = in.U32();
        // The stride is checked once per group, before its buffers are read, since ReadBuffer
        // divides by it.
        const uint32_t stride = CheckedStride(in, group.VertexFormat);
        group.Buffers.resize(in.Count(20));
        for (XRMESH_BUFFER& buffer : group.Buffers)
            buffer = ReadBuffer(in, stride);
    }
}

uint32_t XRMESH::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(kNewestMeshRevision).U32(static_cast<uint32_t>(Groups.size()));
    for (const XRMESH_GROUP& group : Groups) {
        // The shader record's size precedes it so the reader can take the record as a nested span.
        out.U32(GetXShaderRecordSize(*group.Material));
        WriteXShader(out, *group.Material);
        out.U32(group.VertexFormat).U32(static_cast<uint32_t>(group.Buffers.size()));
        for (const XRMESH_BUFFER& buffer : group.Buffers)
            WriteBuffer(out, buffer);
    }
    // The call is qualified so that, when reached from a derived Write, it still reports the plain
    // mesh body's size rather than the derived one.
    return XRMESH::GetSize();
}

uint32_t XRMESH::GetSize() const
{
    // 8 covers the revision and group count. Each group adds its material size prefix, format and
    // buffer count (12) plus the material record.
    uint32_t size = 8;
    for (const XRMESH_GROUP& group : Groups) {
        size += 12 + GetXShaderRecordSize(*group.Material);
        for (const XRMESH_BUFFER& buffer : group.Buffers)
            size += BufferSize(buffer);
    }
    return size;
}

void XRMESH::GetBounds(AABB& box, const GEOMETRY::MATRIX& matrix, XOBJECT*) const
{
    // Grows the caller's box without resetting it. The first three floats of each vertex are taken
    // as its position and transformed by `matrix`; the scene root is unused here.
    for (const XRMESH_GROUP& group : Groups) {
        const size_t stride = static_cast<size_t>(RENDER::GetVertexStride(static_cast<int32_t>(group.VertexFormat)));
        for (const XRMESH_BUFFER& buffer : group.Buffers) {
            CORE::BYTE_CURSOR vertices(buffer.Vertices);
            // Strides under 12 bytes cannot hold a position and are skipped, and a trailing
            // partial vertex is ignored.
            for (size_t offset = 0; stride >= 12 && offset + stride <= buffer.Vertices.size(); offset += stride) {
                vertices.Seek(offset);
                const GEOMETRY::V3 p(vertices.F32(), vertices.F32(), vertices.F32());
                const GEOMETRY::V3 q = matrix.TransformPoint(p);
                for (int axis = 0; axis < 3; ++axis) {
                    box.Min[axis] = std::min(box.Min[axis], q[axis]);
                    box.Max[axis] = std::max(box.Max[axis], q[axis]);
                }
            }
        }
    }
}

void XRMESH::CheckBoneLists(const RECORD_READER& in, size_t boneCount) const
{
    for (const XRMESH_GROUP& group : Groups)
        for (const XRMESH_BUFFER& buffer : group.Buffers)
            for (const XBONE_LIST& list : buffer.BoneLists)
                for (uint32_t bone : list.Bones)
                    if (bone >= boneCount)
                        in.Fail(STRING::Format("bone %u is not below the bone count %zu", bone, boneCount));
}

void XRSKINMESH::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRSKINMESH", body, size);
    // The plain mesh body comes first as its own span, followed by the skin part's revision and
    // bone names.
    const RECORD_READER::SPAN mesh = InnerBody(in);
    XRMESH::Read(mesh.pBytes, mesh.Size);
    in.Revision(0);
    BoneNames.resize(in.Count(4));
    for (std::string& name : BoneNames)
        name = in.String();
    // Bone indices are checked only once the names are known: with 3 names, bone 3 fails.
    CheckBoneLists(in, BoneNames.size());
}

uint32_t XRSKINMESH::Write(CORE::BYTE_WRITER& out) const
{
    // The call is qualified so the prefix holds the plain mesh size, not the virtual skin size,
    // which would include this prefix itself.
    out.U32(XRMESH::GetSize());
    XRMESH::Write(out);
    out.U32(0).U32(static_cast<uint32_t>(BoneNames.size()));
    for (const std::string& name : BoneNames)
        WriteString(out, name);
    return XRSKINMESH::GetSize();
}

uint32_t XRSKINMESH::GetSize() const
{
    // 12 is the byte-count prefix, the skin revision and the name count.
    uint32_t size = XRMESH::GetSize() + 12;
    for (const std::string& name : BoneNames)
        size += StringSize(name);
    return size;
}

void XRSKINMESH::GetBounds(AABB& box, const GEOMETRY::MATRIX& matrix, XOBJECT* sceneRoot) const
{
    // Each bone name is looked up from the scene root with case-sensitive matching and must match
    // exactly one node before the mesh bounds are taken.
    for (const std::string& name : BoneNames) {
        std::vector<XOBJECT*> nodes;
        std::vector<GEOMETRY::MATRIX> worlds;
        FindObjectsByName(sceneRoot, name, nodes, worlds, GEOMETRY::MATRIX::Identity, true);
        if (nodes.size() != 1)
            FATAL(" skin refers to bone %s which was found %d times\n", name.c_str(), static_cast<int>(nodes.size()));
    }
    XRMESH::GetBounds(box, matrix, sceneRoot);
}

void XRMORPHMESH::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRMORPHMESH", body, size);
    const RECORD_READER::SPAN mesh = InnerBody(in);
    XRMESH::Read(mesh.pBytes, mesh.Size);
    in.Revision(0);
    Targets = ReadTargets(in);
}

uint32_t XRMORPHMESH::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(XRMESH::GetSize());
    XRMESH::Write(out);
    out.U32(0);
    WriteTargets(out, Targets);
    return GetSize();
}

uint32_t XRMORPHMESH::GetSize() const
{
    // 8 is the inner byte-count prefix plus the morph revision.
    return XRMESH::GetSize() + 8 + TargetsSize(Targets);
}

void XRMORPHSKINMESH::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRMORPHSKINMESH", body, size);
    const RECORD_READER::SPAN skin = InnerBody(in);
    XRSKINMESH::Read(skin.pBytes, skin.Size);
    // Unlike the other parts, this one must be exactly revision 1; any other value goes to
    // UnknownRevision.
    const uint32_t revision = in.U32();
    if (revision != 1)
        UnknownRevision("XRMORPHSKINMESH", revision);
    Targets = ReadTargets(in);
}

uint32_t XRMORPHSKINMESH::Write(CORE::BYTE_WRITER& out) const
{
    // The prefix spans the whole skinned body, which itself nests the plain mesh body.
    out.U32(XRSKINMESH::GetSize());
    XRSKINMESH::Write(out);
    out.U32(1);
    WriteTargets(out, Targets);
    return GetSize();
}

uint32_t XRMORPHSKINMESH::GetSize() const
{
    return XRSKINMESH::GetSize() + 8 + TargetsSize(Targets);
}

// Chooses by the stored Kind rather than the dynamic type, so an object's Kind must match the
// class that holds it; null gives null.
const std::vector<XMORPHTARGET>* MorphTargetsOf(const XROBJECT* object)
{
    if (!object)
        return nullptr;
    if (object->Kind == XR_MORPHMESH)
        return &static_cast<const XRMORPHMESH*>(object)->Targets;
    if (object->Kind == XR_MORPHSKINMESH)
        return &static_cast<const XRMORPHSKINMESH*>(object)->Targets;
    return nullptr;
}

} // namespace SLIM
