// SLIM::XOBJECT, a node of a scene tree: its local matrix, its render object (whose name is the
// node's name), typed attributes, children and animation controller records. A scene database
// stores the root as the entry "DefaultObject".
//
// Record revisions 0 to 3 (the writer writes 3): u32 revision, local matrix; revisions 0 and 1
// then an unread 64-byte block; revisions 0 to 2 legacy parameters (u32 count, 48-byte entries);
// revisions 2 and 3 the attribute count; child count; controller count; the render object, the
// attributes, the children and the controllers as nested records; revision 1 a trailing render
// object that is read and dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/ByteWriter.h"
#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"
#include "SlimLIB/XAttribute.h"
#include "SlimLIB/XObjectController.h"
#include "SlimLIB/XRObject.h"

namespace SLIM {

class XOBJECT : public REFERENCEABLE {
public:
    explicit XOBJECT(const GEOMETRY::MATRIX& local = GEOMETRY::MATRIX::Identity) : Local(local) {}

    const std::string& GetName() const;
    // Visits every attribute in order; empty slots (types no factory knew) are passed over.
    void AcceptAttributes(ATTRIBUTE_VISITOR& visitor);

    // Bytes of the record Write produces (revision 3).
    uint32_t GetSize() const;
    // Appends the record with the whole subtree and returns its size.
    uint32_t Write(CORE::BYTE_WRITER& out) const;

    GEOMETRY::MATRIX Local;
    REF_PTR<XROBJECT> RenderObject;
    std::vector<REF_PTR<XATTRIBUTE>> Attributes;
    std::vector<REF_PTR<XOBJECT>> Children;
    std::vector<REF_PTR<XOBJECTCONTROLLER>> Controllers;
};

// Deeper trees than this are refused as broken records (the readers recurse once per level).
constexpr int MAX_SCENE_DEPTH = 256;

// Reads a node record of `size` bytes with its whole subtree.
REF_PTR<XOBJECT> ReadXObject(const uint8_t* bytes, uint32_t size);

// The nodes below and including `node` whose names match the wildcard pattern ('*', '?'; letter
// case matters when exact), each with its world matrix (local x parent world, starting from
// parentWorld), appended in pre-order with siblings visited last first.
void FindObjectsByName(XOBJECT* node, const std::string& pattern, std::vector<XOBJECT*>& nodes,
                       std::vector<GEOMETRY::MATRIX>& worlds, const GEOMETRY::MATRIX& parentWorld, bool exact);

// A controller of a node: the node (not counted), its name and the controller record.
struct SOURCE_TRACK {
    XOBJECT* pNode = nullptr;
    std::string NodeName;
    REF_PTR<XOBJECTCONTROLLER> Controller;
};

// The controllers of one name: a clip of the scene.
struct SOURCE_CLIP {
    std::string Name;
    std::vector<SOURCE_TRACK> Tracks;
};

// The scene's controllers grouped by name: clips in the order their names first occur in
// pre-order, tracks in pre-order (a node's controllers in stored order). Controllers without a
// name form the clip with the empty name.
std::vector<SOURCE_CLIP> CollectClips(XOBJECT* root);

} // namespace SLIM
