/*
 * Reads and writes scene node records and walks the node tree. ReadXObject accepts revisions up to
 * 3 and converts older layouts: revisions 0 and 1 carry an extra matrix that is skipped, revisions
 * up to 2 carry fixed-size parameter entries that become XOBJECTPARAM attributes, and revision 1
 * ends with a render object that is read and dropped. Write always stores revision 3 and takes
 * every size from GetSize, so the two must stay in step. A per-thread depth counter limits how
 * deep node records may nest during a read.
 */
#include "SlimLIB/XObject.h"

#include <unordered_map>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/Strings.h"

namespace SLIM {

namespace {

// Per thread, so reads running on different threads keep separate depths.
thread_local int readDepth = 0;

// Counts the nesting of node records for one read.
class DEPTH_GUARD {
public:
    explicit DEPTH_GUARD(const RECORD_READER& in)
    {
        if (++readDepth > MAX_SCENE_DEPTH) {
            // If Fail leaves by an exception, the destructor of this half-built guard never runs,
            // so the increment is undone here first.
            --readDepth;
            in.Fail(STRING::Format("the tree is deeper than %d levels", MAX_SCENE_DEPTH));
        }
    }
    ~DEPTH_GUARD() { --readDepth; }
    DEPTH_GUARD(const DEPTH_GUARD&) = delete;
    DEPTH_GUARD& operator=(const DEPTH_GUARD&) = delete;
};

// A name text and a value text of 24 bytes each.
constexpr uint32_t kLegacyParameterBytes = 48;

// A 24-byte text image of the old parameter entries: 16 characters, a u32 length and a u32
// capacity. Only short texts (capacity below 16, at most 15 characters) are held in the file.
std::string ReadLegacyText(RECORD_READER& in)
{
    // All 24 bytes are consumed even when the text is rejected, so the fields that follow stay in
    // place.
    const uint8_t* characters = in.Take(16);
    const uint32_t length = in.U32();
    const uint32_t capacity = in.U32();
    // Capacity 15 with length 5 yields five characters; capacity 31 or length 16 yields an empty
    // text.
    if (capacity >= 16 || length > 15)
        return std::string();
    return std::string(reinterpret_cast<const char*>(characters), length);
}

struct LEGACY_PARAMETER {
    std::string Name;
    std::string Value;
};

// The list arrives already sized from its stored count; a reader that returns null leaves that
// slot empty.
template <class T, class READ> void ReadNestedList(RECORD_READER& in, std::vector<REF_PTR<T>>& list, READ read)
{
    for (REF_PTR<T>& entry : list) {
        const RECORD_READER::SPAN record = in.Nested();
        entry = read(record.pBytes, record.Size);
    }
}

void FindObjects(XOBJECT* node, const std::string& pattern, std::vector<XOBJECT*>& nodes,
                 std::vector<GEOMETRY::MATRIX>& worlds, const GEOMETRY::MATRIX& parentWorld, bool exact)
{
    // The node's world matrix combines its local matrix with the parent's world, and matches are
    // stored in nodes and worlds at the same index.
    GEOMETRY::MATRIX world = node->Local;
    PIII_ALGEBRA::pTable->MultiplyInPlace(world, parentWorld);
    const char* name = node->GetName().c_str();
    if (exact ? WildcardMatch(pattern.c_str(), name) : WildcardMatchNoCase(pattern.c_str(), name)) {
        nodes.push_back(node);
        worlds.push_back(world);
    }
    // Children are visited from last to first and null children are skipped, so matches come out
    // parent first with siblings in reverse order.
    for (size_t i = node->Children.size(); i-- > 0;)
        if (node->Children[i])
            FindObjects(node->Children[i].get(), pattern, nodes, worlds, world, exact);
}

struct CLIP_COLLECTOR {
    std::vector<SOURCE_CLIP> Clips;
    std::unordered_map<std::string, size_t> IndexOf;

    void Collect(XOBJECT* node)
    {
        for (const REF_PTR<XOBJECTCONTROLLER>& controller : node->Controllers) {
            if (!controller)
                continue;
            // The first controller with a given name creates the clip; later ones with the same
            // name add tracks to it, so clips keep their first-seen order.
            auto found = IndexOf.emplace(controller->Name, Clips.size());
            if (found.second)
                Clips.push_back(SOURCE_CLIP{controller->Name, {}});
            Clips[found.first->second].Tracks.push_back(SOURCE_TRACK{node, node->GetName(), controller});
        }
        for (const REF_PTR<XOBJECT>& child : node->Children)
            if (child)
                Collect(child.get());
    }
};

} // namespace

const std::string& XOBJECT::GetName() const
{
    // A static empty string keeps the returned reference valid for a node without a render object.
    static const std::string kNoName;
    return RenderObject ? RenderObject->Name : kNoName;
}

void XOBJECT::AcceptAttributes(ATTRIBUTE_VISITOR& visitor)
{
    for (const REF_PTR<XATTRIBUTE>& attribute : Attributes)
        if (attribute)
            attribute->Accept(visitor);
}

uint32_t XOBJECT::GetSize() const
{
    // The revision, the 64-byte matrix, the three counts and the render object's byte count, then
    // 4 bytes of size for each list entry; the render object and every entry must be non-null.
    uint32_t size = 4 + 64 + 12 + 4 + GetXRObjectRecordSize(*RenderObject);
    for (const REF_PTR<XATTRIBUTE>& attribute : Attributes)
        size += 4 + attribute->GetSize();
    for (const REF_PTR<XOBJECT>& child : Children)
        size += 4 + child->GetSize();
    for (const REF_PTR<XOBJECTCONTROLLER>& controller : Controllers)
        size += 4 + GetXObjectControllerRecordSize(*controller);
    return size;
}

uint32_t XOBJECT::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(3);
    WriteMatrix(out, Local);
    out.U32(static_cast<uint32_t>(Attributes.size()))
        .U32(static_cast<uint32_t>(Children.size()))
        .U32(static_cast<uint32_t>(Controllers.size()));
    out.U32(GetXRObjectRecordSize(*RenderObject));
    WriteXRObject(out, *RenderObject);
    for (const REF_PTR<XATTRIBUTE>& attribute : Attributes) {
        out.U32(attribute->GetSize());
        attribute->Write(out);
    }
    for (const REF_PTR<XOBJECT>& child : Children) {
        out.U32(child->GetSize());
        child->Write(out);
    }
    for (const REF_PTR<XOBJECTCONTROLLER>& controller : Controllers) {
        out.U32(GetXObjectControllerRecordSize(*controller));
        WriteXObjectController(out, *controller);
    }
    return GetSize();
}

REF_PTR<XOBJECT> ReadXObject(const uint8_t* bytes, uint32_t size)
{
    RECORD_READER in("XOBJECT", bytes, size);
    const DEPTH_GUARD depth(in);
    REF_PTR<XOBJECT> node = new XOBJECT();
    const uint32_t revision = in.Revision(3);
    node->Local = in.Matrix();
    // Revisions 0 and 1 carry a second matrix, which is passed over.
    if (revision <= 1)
        in.Skip(64);

    std::vector<LEGACY_PARAMETER> legacy;
    if (revision <= 2) {
        // Each legacy entry takes 48 bytes, which bounds the count.
        legacy.resize(in.Count(kLegacyParameterBytes));
        for (LEGACY_PARAMETER& parameter : legacy) {
            parameter.Name = ReadLegacyText(in);
            parameter.Value = ReadLegacyText(in);
        }
    }
    // Every list entry is a nested record: at least its byte count.
    if (revision >= 2)
        node->Attributes.resize(in.Count(4));
    node->Children.resize(in.Count(4));
    node->Controllers.resize(in.Count(4));

    const RECORD_READER::SPAN renderObject = in.Nested();
    node->RenderObject = ReadXRObject(renderObject.pBytes, renderObject.Size);
    ReadNestedList(in, node->Attributes, ReadXAttribute);
    // Legacy parameters follow the stored attributes; for revisions 0 and 1 they are the only
    // attributes.
    for (const LEGACY_PARAMETER& parameter : legacy)
        node->Attributes.push_back(new XOBJECTPARAM(parameter.Name, parameter.Value));
    ReadNestedList(in, node->Children, ReadXObject);
    ReadNestedList(in, node->Controllers, ReadXObjectController);

    if (revision == 1) {
        // The extra render object of revision 1 is parsed and then discarded; a zero size skips
        // parsing.
        const RECORD_READER::SPAN dropped = in.Nested();
        if (dropped.Size != 0)
            ReadXRObject(dropped.pBytes, dropped.Size);
    }
    return node;
}

void FindObjectsByName(XOBJECT* node, const std::string& pattern, std::vector<XOBJECT*>& nodes,
                       std::vector<GEOMETRY::MATRIX>& worlds, const GEOMETRY::MATRIX& parentWorld, bool exact)
{
    if (node)
        FindObjects(node, pattern, nodes, worlds, parentWorld, exact);
}

std::vector<SOURCE_CLIP> CollectClips(XOBJECT* root)
{
    CLIP_COLLECTOR collector;
    if (root)
        collector.Collect(root);
    // Clips come out in the order their names were first met, walking the tree parent before
    // children.
    return std::move(collector.Clips);
}

} // namespace SLIM
