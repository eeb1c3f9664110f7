// The vertex-format registry: the table's strides and element layouts, the twins, the lookup
// by encodings and the Direct3D declarations (formats 17 and 21 on purpose unlike their records).

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Render/VertexFormats.h"
#include "RenderLIB/DX9/VertexDeclarations.h"
#include "support/FatalCapture.h"

namespace {

using namespace RENDER;

struct PLACED {
    int32_t Begin;
    int32_t End;
};

// Every record: id = index, stride = end of its last element, no overlaps, the never-used
// slots empty, absent elements at offset 0.
TEST(VertexFormats, EveryRecordIsPackedTightly)
{
    EXPECT_EQ(GetVertexStride(0), 0);
    for (int32_t id = 0; id < VB_FORMAT_COUNT; ++id) {
        const VB_FORMAT& format = GetVertexFormat(id);
        EXPECT_EQ(format.Id, id);
        // Holds the half-open byte range [Offset, Offset + size) of each present element. The
        // ranges are then checked for tight packing without regard to slot order.
        std::vector<PLACED> placed;
        for (int slot = 0; slot < VB_ELEMENT_SLOTS; ++slot) {
            const VB_ELEMENT& element = format.Elements[slot];
            if (element.Type == VET_NONE) {
                EXPECT_EQ(element.Offset, 0) << "format " << id << " slot " << slot;
                continue;
            }
            // Slots 5, 8, 9 and 11 are the never-used ones, so a present element in any of them
            // fails for that format and slot.
            EXPECT_TRUE(slot != 5 && slot != 8 && slot != 9 && slot != 11) << "format " << id << " slot " << slot;
            placed.push_back({element.Offset, element.Offset + VertexElementSize(element.Type)});
        }
        // The slots are not stored in offset order, so the ranges are sorted by start first. Then
        // each range must begin exactly where the previous one ended. For example, a float-3
        // position at 0..12 followed by weights at 12 passes, but weights at 16 report a gap.
        std::sort(placed.begin(), placed.end(), [](const PLACED& a, const PLACED& b) { return a.Begin < b.Begin; });
        int32_t end = 0;
        for (const PLACED& element : placed) {
            EXPECT_EQ(element.Begin, end) << "format " << id << ": a gap or an overlap";
            end = element.End;
        }
        // The stride is the end of the last range, so no format carries trailing padding.
        EXPECT_EQ(format.Stride, end) << "format " << id;
        // Every format except the empty format 0 has a float-3 position.
        if (id != 0) {
            EXPECT_EQ(format.Elements[VES_POSITION].Type, VET_F3) << "format " << id;
        }
    }
}

TEST(VertexFormats, RecordsOfTheSkinnedFormats)
{
    // A tangent offset of 0 stands for an absent tangent, because the first test requires absent
    // elements to sit at offset 0.
    struct EXPECTED {
        int32_t Id, Stride, WeightsOffset, WeightsType, IndicesOffset, IndicesType, TangentOffset;
    };
    // Format 17 is the only one with float-4 weights: they run from 12 to 28, and the indices
    // follow at 28. Format 18 swaps the types of the weights and indices compared with the others.
    const EXPECTED cases[] = {
        {5, 40, 12, VET_P4, 16, VET_B4, 0},   {11, 32, 12, VET_P4, 16, VET_B4, 0},
        {17, 72, 12, VET_F4, 28, VET_B4, 60}, {18, 44, 12, VET_B4, 16, VET_P4, 40},
        {21, 52, 12, VET_P4, 16, VET_B4, 40}, {22, 36, 12, VET_P4, 16, VET_B4, 32},
    };
    for (const EXPECTED& c : cases) {
        const VB_FORMAT& format = GetVertexFormat(c.Id);
        EXPECT_EQ(format.Stride, c.Stride) << c.Id;
        EXPECT_EQ(format.Elements[VES_BLENDWEIGHTS].Offset, c.WeightsOffset) << c.Id;
        EXPECT_EQ(format.Elements[VES_BLENDWEIGHTS].Type, c.WeightsType) << c.Id;
        EXPECT_EQ(format.Elements[VES_BLENDINDICES].Offset, c.IndicesOffset) << c.Id;
        EXPECT_EQ(format.Elements[VES_BLENDINDICES].Type, c.IndicesType) << c.Id;
        EXPECT_EQ(format.Elements[VES_TANGENT].Offset, c.TangentOffset) << c.Id;
    }
}

// A format and its twins hold the same elements; the packed one is never larger.
TEST(VertexFormats, TwinsHoldTheSameElements)
{
    EXPECT_TRUE(IsPackedVertexFormat(2));
    EXPECT_TRUE(IsPackedVertexFormat(7));
    EXPECT_FALSE(IsPackedVertexFormat(1));
    // Format 8 is a packed format whose unpacked twin is format 1.
    EXPECT_EQ(GetUnpackedVertexFormat(8), 1);
    for (int32_t id = 0; id < VB_FORMAT_COUNT; ++id) {
        const VB_FORMAT& format = GetVertexFormat(id);
        // Each record names both of its twins. Following them must round-trip, so the packed
        // twin's unpacked twin equals the unpacked twin, and the reverse.
        const VB_FORMAT& packed = GetVertexFormat(format.PackedTwin);
        const VB_FORMAT& unpacked = GetVertexFormat(format.UnpackedTwin);
        EXPECT_TRUE(IsPackedVertexFormat(packed.Id)) << id;
        EXPECT_EQ(packed.UnpackedTwin, unpacked.Id) << id;
        EXPECT_EQ(unpacked.PackedTwin, packed.Id) << id;
        EXPECT_LE(packed.Stride, unpacked.Stride) << id;
        for (int slot = 0; slot < VB_ELEMENT_SLOTS; ++slot) {
            // Only the presence of each element is compared, not its type, because packing changes
            // types. Format 8 has a P4 normal where format 1 has an F3 normal.
            EXPECT_EQ(packed.Elements[slot].Type == VET_NONE, unpacked.Elements[slot].Type == VET_NONE)
                << id << " slot " << slot;
        }
    }
}

TEST(VertexFormats, FindByEncodingsIgnoresOffsets)
{
    VB_ELEMENT query[VB_ELEMENT_SLOTS] = {};
    // An all-empty query matches the empty format 0.
    EXPECT_EQ(FindVertexFormat(query).Id, 0);
    // The offsets 100, 7 and 3 match no record, yet the lookup still succeeds because it compares
    // only element types per slot.
    query[VES_POSITION] = {100, VET_F3};
    query[VES_NORMAL] = {7, VET_P4};
    query[VES_TEXCOORD0] = {3, VET_F2};
    // Position F3, normal P4 and texcoord0 F2 identify packed format 8.
    EXPECT_EQ(FindVertexFormat(query).Id, 8);
    query[VES_NORMAL].Type = VET_F3;
    // Changing only the normal to F3 gives its unpacked twin, format 1.
    EXPECT_EQ(FindVertexFormat(query).Id, 1);

    VB_ELEMENT unknown[VB_ELEMENT_SLOTS] = {};
    unknown[VES_POSITION] = {0, VET_F2};
    // A type combination that no record has is fatal, not a fallback. ExpectFatal returns the
    // assertion message.
    EXPECT_EQ(TESTS::ExpectFatal([&] { FindVertexFormat(unknown); }), "Assertion failed (0)");
}

TEST(VertexFormats, IdsOutsideTheTableStopTheProgram)
{
    // The stride lookup range-checks the id at both ends: -1 and VB_FORMAT_COUNT both fail.
    for (int32_t id : {-1, VB_FORMAT_COUNT})
        EXPECT_EQ(TESTS::ExpectFatal([id] { GetVertexStride(id); }),
                  "Assertion failed (id>=0 && id<VB_FORMAT_COUNT)");
    // Format 0 has no declaration, so it fails along with the id just past the table.
    for (int32_t id : {0, VB_FORMAT_COUNT})
        EXPECT_EQ(TESTS::ExpectFatal([id] { VertexDeclarationOf(id); }), "Assertion failed (0)");
}

// Copies a format's declaration up to its end element, whose stream is 0xFF (the end marker of a
// Direct3D 9 declaration). The terminator is not included.
std::vector<D3DVERTEXELEMENT9> Declaration(int32_t id)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    for (const D3DVERTEXELEMENT9* element = VertexDeclarationOf(id); element->Stream != 0xFF; ++element)
        elements.push_back(*element);
    return elements;
}

// Formats other than 17 and 21: one element per present slot, in slot order, at the record's
// offsets, with the usage of the slot.
TEST(VertexFormats, DeclarationsFollowTheirRecords)
{
    // The slot table is listed in the order the declarations must emit elements. The second
    // texture coordinate is distinguished only by usage index 1.
    const struct {
        int32_t Slot;
        BYTE Usage;
        BYTE UsageIndex;
    } slots[] = {{VES_POSITION, D3DDECLUSAGE_POSITION, 0},   {VES_BLENDWEIGHTS, D3DDECLUSAGE_BLENDWEIGHT, 0},
                 {VES_BLENDINDICES, D3DDECLUSAGE_BLENDINDICES, 0}, {VES_NORMAL, D3DDECLUSAGE_NORMAL, 0},
                 {VES_COLOR, D3DDECLUSAGE_COLOR, 0},         {VES_TEXCOORD0, D3DDECLUSAGE_TEXCOORD, 0},
                 {VES_TEXCOORD1, D3DDECLUSAGE_TEXCOORD, 1},  {VES_TANGENT, D3DDECLUSAGE_TANGENT, 0}};
    for (int32_t id = 1; id < VB_FORMAT_COUNT; ++id) {
        if (id == 17 || id == 21)
            continue;
        const VB_FORMAT& format = GetVertexFormat(id);
        const std::vector<D3DVERTEXELEMENT9> elements = Declaration(id);
        size_t next = 0;
        for (const auto& slot : slots) {
            const VB_ELEMENT& element = format.Elements[slot.Slot];
            if (element.Type == VET_NONE)
                continue;
            // ASSERT rather than EXPECT, so that a declaration that is too short stops before
            // elements is read past its end.
            ASSERT_LT(next, elements.size()) << id;
            const D3DVERTEXELEMENT9& declared = elements[next++];
            // F2 maps to FLOAT2 and F3 to FLOAT3. Every other type found in these formats, packed
            // P4 or byte B4, is declared as a 4-byte D3DCOLOR.
            const BYTE type = element.Type == VET_F2   ? D3DDECLTYPE_FLOAT2
                              : element.Type == VET_F3 ? D3DDECLTYPE_FLOAT3
                                                       : D3DDECLTYPE_D3DCOLOR;
            EXPECT_EQ(declared.Stream, 0) << id;
            EXPECT_EQ(declared.Offset, element.Offset) << id;
            EXPECT_EQ(declared.Type, type) << id;
            EXPECT_EQ(declared.Method, D3DDECLMETHOD_DEFAULT) << id;
            EXPECT_EQ(declared.Usage, slot.Usage) << id;
            EXPECT_EQ(declared.UsageIndex, slot.UsageIndex) << id;
        }
        // The declaration may not hold more elements than the record has present slots.
        EXPECT_EQ(next, elements.size()) << id;
    }
}

TEST(VertexFormats, DeclarationsOfFormats17And21SwapWeightsAndIndices)
{
    struct ELEMENT {
        WORD Offset;
        BYTE Type, Usage, UsageIndex;
    };
    // These offsets are not the record's. Record 17 has F4 weights at 12, indices at 28 and the
    // tangent at 60. The declaration instead puts D3DCOLOR indices at 12 and weights at 16, and
    // every later element shifts down accordingly.
    const std::vector<ELEMENT> expected17 = {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                                             {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                             {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0},
                                             {20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
                                             {32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
                                             {40, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
                                             {48, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0}};
    // Format 21 is format 17 without the second texture coordinate (element 5). Its tangent
    // therefore moves from 48 to 40, which also matches record 21's tangent offset.
    std::vector<ELEMENT> expected21 = expected17;
    expected21.erase(expected21.begin() + 5);
    expected21.back().Offset = 40;
    for (const auto& [id, expected] : {std::make_pair(17, expected17), std::make_pair(21, expected21)}) {
        const std::vector<D3DVERTEXELEMENT9> elements = Declaration(id);
        ASSERT_EQ(elements.size(), expected.size()) << id;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(elements[i].Stream, 0) << id << " element " << i;
            EXPECT_EQ(elements[i].Offset, expected[i].Offset) << id << " element " << i;
            EXPECT_EQ(elements[i].Type, expected[i].Type) << id << " element " << i;
            EXPECT_EQ(elements[i].Usage, expected[i].Usage) << id << " element " << i;
            EXPECT_EQ(elements[i].UsageIndex, expected[i].UsageIndex) << id << " element " << i;
        }
    }
}

} // namespace
