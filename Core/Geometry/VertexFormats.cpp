/*
 * Holds a fixed table of vertex layouts indexed by format id. Each layout gives a stride, an
 * offset and element type per slot, and the ids of its packed and unpacked twins. Lookups by id go
 * through GetVertexFormat, which asserts the id is in range. FindVertexFormat goes the other way,
 * from a list of element types to the first layout that matches it.
 */
#include "Render/VertexFormats.h"

#include "Core/NewBug/NewBug.h"

namespace RENDER {
namespace {

// An empty slot. FindVertexFormat compares only types, so the offset 0 here never matters.
constexpr VB_ELEMENT NO = {0, VET_NONE};
// Each helper pairs an offset with a type. VertexElementSize gives the bytes that type takes, so
// format 1 has 12 + 12 + 8 = 32 as its stride.
constexpr VB_ELEMENT F2(int32_t offset) { return {offset, VET_F2}; }
constexpr VB_ELEMENT F3(int32_t offset) { return {offset, VET_F3}; }
constexpr VB_ELEMENT F4(int32_t offset) { return {offset, VET_F4}; }
constexpr VB_ELEMENT C4(int32_t offset) { return {offset, VET_C4}; }
constexpr VB_ELEMENT B4(int32_t offset) { return {offset, VET_B4}; }
constexpr VB_ELEMENT P4(int32_t offset) { return {offset, VET_P4}; }

// The elements in the order of the table below, placed into their slots.
constexpr VB_FORMAT Format(int32_t id, int32_t stride, VB_ELEMENT position, VB_ELEMENT weights, VB_ELEMENT indices,
                           VB_ELEMENT normal, VB_ELEMENT color, VB_ELEMENT uv0, VB_ELEMENT uv1, VB_ELEMENT tangent,
                           int32_t packedTwin, int32_t unpackedTwin)
{
    // The slots are filled in a fixed order: position, weights, indices, normal, colour, empty, uv
    // 0, uv 1, empty, empty, tangent, empty. FindVertexFormat compares slot by slot, so a list
    // passed to it must follow this same order.
    return {id, stride, {position, weights, indices, normal, color, NO, uv0, uv1, NO, NO, tangent, NO}, packedTwin,
            unpackedTwin};
}

// Formats 5, 11, 21 and 22 store the blend weights packed and the indices as bytes; format 18
// the other way round.
constexpr VB_FORMAT kFormats[VB_FORMAT_COUNT] = {
    //     id stride position weights indices normal  colour  uv 0    uv 1    tangent packed unpacked
    Format(0, 0, NO, NO, NO, NO, NO, NO, NO, NO, 0, 0),
    Format(1, 32, F3(0), NO, NO, F3(12), NO, F2(24), NO, NO, 8, 1),
    Format(2, 24, F3(0), NO, NO, NO, C4(12), F2(16), NO, NO, 2, 2),
    Format(3, 24, F3(0), NO, NO, F3(12), NO, NO, NO, NO, 9, 3),
    Format(4, 52, F3(0), NO, NO, F3(12), NO, F2(24), F2(32), F3(40), 10, 4),
    Format(5, 40, F3(0), P4(12), B4(16), F3(20), NO, F2(32), NO, NO, 11, 5),
    Format(6, 36, F3(0), NO, NO, F3(12), C4(24), F2(28), NO, NO, 12, 6),
    Format(7, 12, F3(0), NO, NO, NO, NO, NO, NO, NO, 7, 7),
    Format(8, 24, F3(0), NO, NO, P4(12), NO, F2(16), NO, NO, 8, 1),
    Format(9, 16, F3(0), NO, NO, P4(12), NO, NO, NO, NO, 9, 3),
    Format(10, 36, F3(0), NO, NO, P4(12), NO, F2(16), F2(24), P4(32), 10, 4),
    Format(11, 32, F3(0), P4(12), B4(16), P4(20), NO, F2(24), NO, NO, 11, 5),
    Format(12, 28, F3(0), NO, NO, P4(12), C4(16), F2(20), NO, NO, 12, 6),
    Format(13, 44, F3(0), NO, NO, F3(12), C4(24), F2(28), F2(36), NO, 14, 13),
    Format(14, 36, F3(0), NO, NO, P4(12), C4(16), F2(20), F2(28), NO, 14, 13),
    Format(15, 40, F3(0), NO, NO, F3(12), NO, F2(24), F2(32), NO, 16, 15),
    Format(16, 32, F3(0), NO, NO, P4(12), NO, F2(16), F2(24), NO, 16, 15),
    Format(17, 72, F3(0), F4(12), B4(28), F3(32), NO, F2(44), F2(52), F3(60), 18, 17),
    Format(18, 44, F3(0), B4(12), P4(16), P4(20), NO, F2(24), F2(32), P4(40), 18, 17),
    Format(19, 44, F3(0), NO, NO, F3(12), NO, F2(24), NO, F3(32), 20, 19),
    Format(20, 28, F3(0), NO, NO, P4(12), NO, F2(16), NO, P4(24), 20, 19),
    Format(21, 52, F3(0), P4(12), B4(16), F3(20), NO, F2(32), NO, F3(40), 22, 21),
    Format(22, 36, F3(0), P4(12), B4(16), P4(20), NO, F2(24), NO, P4(32), 22, 21),
    Format(23, 36, F3(0), NO, NO, F3(12), NO, NO, NO, F3(24), 24, 23),
    Format(24, 20, F3(0), NO, NO, P4(12), NO, NO, NO, P4(16), 24, 23),
    Format(25, 16, F3(0), NO, NO, NO, C4(12), NO, NO, NO, 25, 25),
    Format(26, 20, F3(0), NO, NO, NO, NO, F2(12), NO, NO, 26, 26),
    Format(27, 28, F3(0), NO, NO, F3(12), C4(24), NO, NO, NO, 27, 27),
    Format(28, 32, F3(0), NO, NO, NO, C4(12), F2(16), F2(24), NO, 28, 28),
};

} // namespace

// VET_NONE and any unknown type give 0.
int32_t VertexElementSize(int32_t type)
{
    switch (type) {
    case VET_F2:
        return 8;
    case VET_F3:
        return 12;
    case VET_F4:
        return 16;
    case VET_C4:
    case VET_B4:
    case VET_P4:
        return 4;
    default:
        return 0;
    }
}

// Format ids come from scene files too: one outside the table must stop the program, not
// read past it.
const VB_FORMAT& GetVertexFormat(int32_t id)
{
    CORE_ASSERT(id>=0 && id<VB_FORMAT_COUNT);
    return kFormats[id];
}

int32_t GetVertexStride(int32_t id) { return GetVertexFormat(id).Stride; }

// A format is packed when it is its own packed twin: 8 gives true and 1 gives false. Formats with
// nothing to pack, such as 0, 2, 7 and 25 to 28, also name themselves and so count as packed.
bool IsPackedVertexFormat(int32_t id) { return GetVertexFormat(id).PackedTwin == id; }

// Packed formats map back to their unpacked twin, so 10 gives 4, and an unpacked format gives
// itself.
int32_t GetUnpackedVertexFormat(int32_t id) { return GetVertexFormat(id).UnpackedTwin; }

const VB_FORMAT& FindVertexFormat(const VB_ELEMENT (&elements)[VB_ELEMENT_SLOTS])
{
    // The scan goes in id order and the first format whose slot types all match wins. Offsets and
    // stride are not compared, and an all-empty list matches format 0.
    for (const VB_FORMAT& format : kFormats) {
        bool same = true;
        for (int slot = 0; slot < VB_ELEMENT_SLOTS && same; ++slot)
            same = format.Elements[slot].Type == elements[slot].Type;
        if (same)
            return format;
    }
    // No format has these types: the assertion gets false, and format 0, the empty one, is what is
    // returned.
    CORE_ASSERT(0);
    return kFormats[0];
}

} // namespace RENDER
