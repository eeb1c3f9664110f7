// The registry of vertex formats: for each format id (0 to 28) the stride and where each
// vertex element lies in which encoding, and the links between a format that stores normals,
// tangents or blend weights as floats and its compact ("packed") twin. Constant data.
#pragma once

#include <cstdint>

namespace RENDER {

constexpr int32_t VB_FORMAT_COUNT = 29;
constexpr int32_t VB_ELEMENT_SLOTS = 12;

// Element encodings.
enum VB_ELEMENT_TYPE : int32_t {
    VET_NONE = 0,  // the slot is absent
    VET_F2 = 2,    // two floats
    VET_F3 = 3,    // three floats
    VET_F4 = 4,    // four floats
    VET_C4 = 5,    // a colour in four bytes
    VET_B4 = 8,    // four bytes
    VET_P4 = 9,    // a vector packed into four bytes
};

// Element slots; 5, 8, 9 and 11 are empty in every format.
enum VB_ELEMENT_SLOT : int32_t {
    VES_POSITION = 0,
    VES_BLENDWEIGHTS = 1,
    VES_BLENDINDICES = 2,
    VES_NORMAL = 3,
    VES_COLOR = 4,
    VES_TEXCOORD0 = 6,
    VES_TEXCOORD1 = 7,
    VES_TANGENT = 10,
};

struct VB_ELEMENT {
    int32_t Offset;  // bytes from the start of the vertex
    int32_t Type;    // VB_ELEMENT_TYPE
};

struct VB_FORMAT {
    int32_t Id;
    int32_t Stride;
    VB_ELEMENT Elements[VB_ELEMENT_SLOTS];
    int32_t PackedTwin;    // the same elements in compact encodings (itself when compact or nothing to pack)
    int32_t UnpackedTwin;  // the same elements in float encodings (itself when not compact)
};

// Bytes of one element of an encoding; 0 for an absent one.
int32_t VertexElementSize(int32_t type);

// The record of an id; an id outside 0 to 28 is the fatal assertion
// "id>=0 && id<VB_FORMAT_COUNT".
const VB_FORMAT& GetVertexFormat(int32_t id);
int32_t GetVertexStride(int32_t id);
// True when the format is its own packed twin.
bool IsPackedVertexFormat(int32_t id);
int32_t GetUnpackedVertexFormat(int32_t id);
// The first format, in id order, whose 12 encodings equal those given (offsets are not
// compared); no element at all matches format 0. No match is the fatal assertion "0".
const VB_FORMAT& FindVertexFormat(const VB_ELEMENT (&elements)[VB_ELEMENT_SLOTS]);

} // namespace RENDER
