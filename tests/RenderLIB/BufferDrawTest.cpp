// Range drawing of vertex and index buffers on the real device stand-in: the primitive
// table, which ranges reach the device, indexed draws with 16- and 32-bit indices, a buffer of
// more than 65535 vertices, and vertex colours as they arrive on screen.

#include <gmock/gmock.h>

#include "BufferFixture.h"
#include "Platform/D3D9/Device.h"
#include "RenderLIB/DX9/D9Primitives.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace BUFFER_TESTS {
namespace {

using RENDER::PRIMITIVE_RANGE;

// PrimitivesOfRange turns a primitive code and a vertex count into a Direct3D type and a primitive
// count. For example, 7 triangle-list vertices give 2 (the extra vertex is dropped), a strip or
// fan of 5 gives 3 (count minus 2), a line strip of 5 gives 4 and a line list of 5 gives 2.
TEST(PrimitiveTable, CodesAndCountsBecomeDirect3DTypesAndPrimitiveCounts)
{
    const struct {
        uint32_t Code;
        int64_t Count;
        D3DPRIMITIVETYPE Type;
        // Signed 64-bit, so a fan of one vertex can show its count of -1 instead of a wrapped
        // unsigned value.
        int64_t Primitives;
    } cases[] = {
        {1, 5, D3DPT_POINTLIST, 5},      {2, 5, D3DPT_LINELIST, 2},      {4, 5, D3DPT_LINESTRIP, 4},
        {5, 7, D3DPT_TRIANGLELIST, 2},   {5, 9, D3DPT_TRIANGLELIST, 3},  {6, 5, D3DPT_TRIANGLESTRIP, 3},
        {7, 5, D3DPT_TRIANGLEFAN, 3},    {6, 2, D3DPT_TRIANGLESTRIP, 0}, {7, 1, D3DPT_TRIANGLEFAN, -1},
        {4, 1, D3DPT_LINESTRIP, 0},
    };
    for (const auto& c : cases) {
        const RENDER::D9_PRIMITIVES primitives = RENDER::PrimitivesOfRange(c.Code, c.Count);
        EXPECT_EQ(primitives.Type, c.Type) << c.Code << " x " << c.Count;
        EXPECT_EQ(primitives.Count, c.Primitives) << c.Code << " x " << c.Count;
    }
    // Codes 0, 3 and 8 have no entry in the table and end in the fatal assertion; each is checked
    // with a count of 6.
    for (uint32_t code : {0u, 3u, 8u})
        EXPECT_EQ(TESTS::ExpectFatal([code] { RENDER::PrimitivesOfRange(code, 6); }), "Assertion failed (0)") << code;
}

// ForEachDrawnRange passes on only ranges worth at least one primitive. A strip of 2, a list of 2
// and a line list of 1 give 0, a fan of 1 gives -1, and a count of 0x80000000 is taken as
// negative. So only the fan of 3 from vertex 3 (one triangle) and the single point at 7 reach the
// callback, with their first vertex unchanged.
TEST(PrimitiveTable, RangesTooShortForOnePrimitiveAreNotDrawn)
{
    const std::vector<PRIMITIVE_RANGE> ranges = {
        {RENDER::PRIM_TRIANGLESTRIP, 0, 2}, {RENDER::PRIM_TRIANGLEFAN, 0, 1},  {RENDER::PRIM_TRIANGLESTRIP, 0, 0},
        {RENDER::PRIM_LINESTRIP, 4, 1},     {RENDER::PRIM_TRIANGLELIST, 0, 2}, {RENDER::PRIM_LINELIST, 0, 1},
        {RENDER::PRIM_TRIANGLELIST, 9, 0x80000000u},  // a "negative" count
        {RENDER::PRIM_TRIANGLEFAN, 3, 3},   {RENDER::PRIM_POINTLIST, 7, 1},
    };
    std::vector<std::array<UINT, 3>> drawn;
    // Records each call as {type, first vertex, primitive count}, so both the order and the
    // arguments are compared in one check.
    RENDER::ForEachDrawnRange(ranges, [&](D3DPRIMITIVETYPE type, UINT first, UINT primitives) {
        drawn.push_back({static_cast<UINT>(type), first, primitives});
    });
    const std::vector<std::array<UINT, 3>> expected = {{D3DPT_TRIANGLEFAN, 3, 1}, {D3DPT_POINTLIST, 7, 1}};
    EXPECT_EQ(drawn, expected);
    // An unknown code is found even in a range that is passed over for its length.
    EXPECT_EQ(TESTS::ExpectFatal([] {
                  RENDER::ForEachDrawnRange({{3, 0, 2}}, [](D3DPRIMITIVETYPE, UINT, UINT) {});
              }),
              "Assertion failed (0)");
}

class BufferDrawTest : public BufferTest {
protected:
    // The device keeps its last error as text; a test reads it before and after a draw, and an
    // unchanged string means no call was refused.
    std::string LastDeviceError() const { return D3D9::AsDevice(device)->LastError(); }
};

// Which of the triangles A, B and C each list of ranges of ThreeTriangles() draws.
TEST_F(BufferDrawTest, RangesDrawTheirTriangles)
{
    const struct {
        const char* What;
        std::vector<PRIMITIVE_RANGE> Ranges;
        // Colours at the sample pixels of A, B and C, where black means that triangle was not
        // drawn; in the first case 7 list vertices make only 2 triangles, A and B.
        std::array<uint32_t, 3> Expected;
    } cases[] = {
        {"7 list vertices: two triangles", {{RENDER::PRIM_TRIANGLELIST, 0, 7}}, {kRed, kGreen, kBlack}},
        {"no vertices", {{RENDER::PRIM_TRIANGLELIST, 0, 0}}, {kBlack, kBlack, kBlack}},
        {"from a later vertex", {{RENDER::PRIM_TRIANGLELIST, 3, 3}}, {kBlack, kGreen, kBlack}},
        {"ranges in order", {{RENDER::PRIM_TRIANGLELIST, 0, 3}, {RENDER::PRIM_TRIANGLELIST, 6, 3}},
         {kRed, kBlack, kBlue}},
        {"a strip of 3", {{RENDER::PRIM_TRIANGLESTRIP, 3, 3}}, {kBlack, kGreen, kBlack}},
        {"a fan of 3", {{RENDER::PRIM_TRIANGLEFAN, 6, 3}}, {kBlack, kBlack, kBlue}},
        {"short strip and fan passed over",
         {{RENDER::PRIM_TRIANGLESTRIP, 0, 2}, {RENDER::PRIM_TRIANGLEFAN, 3, 1}, {RENDER::PRIM_TRIANGLELIST, 6, 3}},
         {kBlack, kBlack, kBlue}},
    };
    // One write-once buffer serves every case, and each case clears the screen first, so the
    // samples show only that case's ranges.
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_WRITEONCE);
    Fill(buffer, ThreeTriangles());
    for (const auto& c : cases) {
        ClearScreen();
        const std::string errorBefore = LastDeviceError();
        D9(buffer)->DrawRanges(c.Ranges);
        // Expected in every case, even with no vertices, so DrawRanges begins a scene even when it
        // may draw nothing.
        EXPECT_TRUE(render->bSceneBegun) << c.What;
        EXPECT_EQ(Samples(), c.Expected) << c.What;
        // Nothing was handed to the device that it refused.
        EXPECT_EQ(LastDeviceError(), errorBefore) << c.What;
    }
    render->UnloadVertexBuffer(buffer);
}

// Indices {6,7,8,0,1,2} name triangle C, then A. The first range reads indices 0 to 5 and draws
// both. The second starts at index 3, reads 0, 1, 2 and draws only A, so a range's first entry
// counts in indices, not vertices.
TEST_F(BufferDrawTest, IndexedRangesDrawWith16And32BitIndices)
{
    RENDER::VERTEXBUFFER* vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    Fill(vertices, ThreeTriangles());
    for (uint32_t format : {RENDER::INDEX_FORMAT_16, RENDER::INDEX_FORMAT_32}) {
        RENDER::INDEXBUFFER* indices = CreateIB(format, 6, RENDER::RAT_WRITEONCE);
        // The stored index size follows the format: 2 bytes for 16-bit, 4 for 32-bit.
        EXPECT_EQ(D9(indices)->nIndexSize, format == RENDER::INDEX_FORMAT_16 ? 2 : 4);
        if (format == RENDER::INDEX_FORMAT_16)
            Fill<uint16_t>(indices, {6, 7, 8, 0, 1, 2});
        else
            Fill<uint32_t>(indices, {6, 7, 8, 0, 1, 2});
        ClearScreen();
        D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 6}});
        EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlack, kBlue})) << format;
        ClearScreen();
        D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 3, 3}});
        EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlack, kBlack})) << format;
        render->UnloadIndexBuffer(indices);
    }
    render->UnloadVertexBuffer(vertices);
}

// A vertex count above 65535 is only reported: creation logs one error line and still returns a
// buffer of full size, which then draws both directly and through 32-bit indices.
TEST_F(BufferDrawTest, ABufferOf70000VerticesLogsOneErrorAndDraws)
{
    RENDER::VERTEXBUFFER* buffer = nullptr;
    {
        // Scoped so that only the output of the creation is counted.
        TESTS::LOG_CAPTURE log;
        buffer = CreateVB(70000, RENDER::RAT_WRITEONCE);
        EXPECT_EQ(log.Count("ERROR"), 1u) << log.Text();
        EXPECT_EQ(log.Count("d9: attempt to create vertex buffer with MaxVertexCount= 70000\n"), 1u) << log.Text();
    }
    ASSERT_EQ(buffer->GetMaxVertices(), 70000);
    const std::vector<COLOR_VERTEX> triangles = ThreeTriangles();
    // Triangle C in the last three vertices, beyond what 16-bit indices reach.
    Fill(buffer, {triangles.begin() + 6, triangles.end()}, 69997);
    D9(buffer)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 69997, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kBlack, kBlack, kBlue}));

    ClearScreen();
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_32, 3, RENDER::RAT_DYNAMIC);
    // Indices 69997 to 69999 are above 65535, so only the 32-bit format can hold them.
    Fill<uint32_t>(indices, {69997, 69998, 69999});
    D9(indices)->DrawIndexedRanges(D9(buffer), {{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kBlack, kBlack, kBlue}));
    render->UnloadIndexBuffer(indices);
    render->UnloadVertexBuffer(buffer);
}

// Each channel a different value, so that a red-blue swap or a lost channel shows.
TEST_F(BufferDrawTest, VertexColoursArriveAsTheyWereWritten)
{
    const std::array<uint32_t, 3> colours = {0xFF123456u, 0xFFFEDCBAu, 0xFF0080FFu};
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_DYNAMIC);
    Fill(buffer, ThreeTriangles(colours[0], colours[1], colours[2]));
    // One list of 9 vertices draws A, B and C, each in its own colour, so each sample must equal
    // the value written for it.
    D9(buffer)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 0, 9}});
    EXPECT_EQ(Samples(), colours);
    render->UnloadVertexBuffer(buffer);
}

// With the vertex buffer's device object released, neither a direct nor an indexed draw begins a
// scene, changes the screen or makes the device refuse a call. With only the index buffer
// released, the indexed draw is still skipped. Once both are re-created, the write-once contents
// draw triangle A again.
TEST_F(BufferDrawTest, BuffersWithoutTheirDeviceBufferAreNotDrawn)
{
    RENDER::VERTEXBUFFER* vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    Fill(vertices, ThreeTriangles());
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 3, RENDER::RAT_WRITEONCE);
    Fill<uint16_t>(indices, {0, 1, 2});
    const std::string errorBefore = LastDeviceError();

    D9(vertices)->ReleaseDeviceObject();
    D9(vertices)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 0, 9}});
    D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    EXPECT_FALSE(render->bSceneBegun);
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kBlack, kBlack, kBlack}));
    EXPECT_EQ(LastDeviceError(), errorBefore);

    D9(vertices)->CreateDeviceObject();
    D9(indices)->ReleaseDeviceObject();
    D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kBlack, kBlack, kBlack}));
    D9(indices)->CreateDeviceObject();
    D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlack, kBlack}));
    render->UnloadIndexBuffer(indices);
    render->UnloadVertexBuffer(vertices);
}

} // namespace
} // namespace BUFFER_TESTS
