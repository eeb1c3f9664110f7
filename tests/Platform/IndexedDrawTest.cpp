// Every primitive type drawn from vertex buffers, plain and through 16- and 32-bit index
// buffers, and the lock flags of dynamic buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"

namespace PlatformTest {
namespace {

// Side of the square back buffer in pixels; ExpectPixels reads pixel (x, y) at y * kSize + x.
constexpr UINT kSize = 16;

using Point = std::array<float, 2>;  // Direct3D screen coordinates: pixel centres are integers
using PixelList = std::vector<std::array<int, 2>>;

class DrawTest : public DrawingTest {
 protected:
  DrawTest() : DrawingTest(kSize) {}

  // Every draw in this file goes through the colour program, so each lit pixel takes its vertex
  // colour unchanged.
  void SetUp() override {
    DrawingTest::SetUp();
    UseColourProgram();
  }

  // Creates the buffer in the default pool with the given usage, then copies all vertices in
  // through a lock of the whole buffer (offset 0, size 0 means everything); the returned ComPtr
  // takes the creation reference.
  ComPtr<IDirect3DVertexBuffer9> VertexBuffer(const std::vector<QuadVertex>& vertices, DWORD usage = 0) {
    IDirect3DVertexBuffer9* raw = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(QuadVertex)), usage, 0,
                                          D3DPOOL_DEFAULT, &raw, nullptr),
              D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(raw->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(QuadVertex));
    raw->Unlock();
    return ComPtr<IDirect3DVertexBuffer9>(raw);
  }

  // The index format follows the element size, so 4-byte indices give D3DFMT_INDEX32 and anything
  // else gives D3DFMT_INDEX16; the buffer is write-only.
  template <typename Index>
  ComPtr<IDirect3DIndexBuffer9> IndexBuffer(const std::vector<Index>& indices) {
    IDirect3DIndexBuffer9* raw = nullptr;
    EXPECT_EQ(device_->CreateIndexBuffer(static_cast<UINT>(indices.size() * sizeof(Index)), D3DUSAGE_WRITEONLY,
                                         sizeof(Index) == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT, &raw,
                                         nullptr),
              D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(raw->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices.data(), indices.size() * sizeof(Index));
    raw->Unlock();
    return ComPtr<IDirect3DIndexBuffer9>(raw);
  }

  // Integer coordinates fall on pixel centres; the colour defaults to opaque white.
  static QuadVertex At(const Point& point, DWORD colour = 0xFFFFFFFF) {
    return PixelCentre(point[0], point[1], kSize, kSize, colour);
  }

  // Reads the back buffer once, then requires each lit pixel to equal colour and each unlit pixel
  // to keep the cleared opaque black 0xFF000000.
  void ExpectPixels(const PixelList& lit, const PixelList& unlit, DWORD colour = 0xFFFFFFFF) {
    const auto pixels = ReadBackBuffer(device_.get());
    for (const auto& p : lit) EXPECT_EQ(pixels[p[1] * kSize + p[0]], colour) << "lit " << p[0] << "," << p[1];
    for (const auto& p : unlit) EXPECT_EQ(pixels[p[1] * kSize + p[0]], 0xFF000000u) << "unlit " << p[0] << "," << p[1];
  }
};

enum class Source { kVertices, kIndices16, kIndices32 };

// primitives is the count passed to the draw call; lit and unlit are pixels expected inside and
// outside the drawn shape.
struct PrimitiveCase {
  const char* name;
  D3DPRIMITIVETYPE type;
  std::vector<Point> points;
  UINT primitives;
  PixelList lit;
  PixelList unlit;
};

class PrimitiveTest : public DrawTest, public ::testing::WithParamInterface<std::tuple<PrimitiveCase, Source>> {};

// Indexed draws store the vertices reversed after three stray ones and reach them through
// BaseVertexIndex, so both the indices and the base are needed for the right picture.
TEST_P(PrimitiveTest, DrawsTheShapeDirect3DDraws) {
  const PrimitiveCase& shape = std::get<0>(GetParam());
  const Source source = std::get<1>(GetParam());
  const UINT count = static_cast<UINT>(shape.points.size());
  std::vector<QuadVertex> vertices;
  for (const Point& point : shape.points) vertices.push_back(At(point));
  if (source == Source::kVertices) {
    auto buffer = VertexBuffer(vertices);
    device_->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex));
    ASSERT_EQ(device_->DrawPrimitive(shape.type, 0, shape.primitives), D3D_OK) << LastDeviceError(device_.get());
    device_->SetStreamSource(0, nullptr, 0, 0);
  } else {
    // Slots 0 to 2 hold red vertices at (15, 15), and the shape's vertices follow in reverse from
    // slot 3.
    std::vector<QuadVertex> stored(3, At({15.0f, 15.0f}, 0xFFFF0000));
    stored.insert(stored.end(), vertices.rbegin(), vertices.rend());
    auto buffer = VertexBuffer(stored);
    std::vector<uint32_t> indices;
    // Index i is count-1-i, which undoes the reversal. For example, with count 4 the indices are
    // 3, 2, 1, 0; with base 3 they reach slots 6, 5, 4, 3, which hold vertices 0, 1, 2, 3 in
    // order.
    for (UINT i = 0; i < count; ++i) indices.push_back(count - 1 - i);
    auto indexBuffer = source == Source::kIndices32
                           ? IndexBuffer(indices)
                           : IndexBuffer(std::vector<uint16_t>(indices.begin(), indices.end()));
    device_->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex));
    device_->SetIndices(indexBuffer.get());
    // BaseVertexIndex 3 skips the three strays; MinVertexIndex 0 and NumVertices count give the
    // range of indices used, counted from that base.
    ASSERT_EQ(device_->DrawIndexedPrimitive(shape.type, 3, 0, count, 0, shape.primitives), D3D_OK)
        << LastDeviceError(device_.get());
    device_->SetIndices(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
  }
  ExpectPixels(shape.lit, shape.unlit);
  // Pixel (15, 15) under the red strays must stay black, showing no stray vertex was reached.
  ExpectPixels({}, {{15, 15}});
}

// Triangles have clockwise windings (Direct3D culls counter-clockwise ones by default) and
// edges between pixel centres; points and lines lie on pixel centres.
const PrimitiveCase kPrimitives[] = {
    {"TriangleList",
     D3DPT_TRIANGLELIST,
     {{1.5f, 1.5f}, {5.5f, 1.5f}, {1.5f, 5.5f}, {5.5f, 1.5f}, {5.5f, 5.5f}, {1.5f, 5.5f}},
     2,
     {{2, 2}, {5, 5}, {3, 4}, {5, 2}},
     {{1, 1}, {6, 6}, {8, 8}}},
    {"TriangleStrip",
     D3DPT_TRIANGLESTRIP,
     {{1.5f, 1.5f}, {5.5f, 1.5f}, {1.5f, 5.5f}, {5.5f, 5.5f}},
     2,
     {{2, 2}, {5, 5}, {2, 5}, {5, 2}},
     {{1, 1}, {6, 6}}},
    // Four triangles around the centre of the square.
    {"TriangleFan",
     D3DPT_TRIANGLEFAN,
     {{5.5f, 5.5f}, {1.5f, 1.5f}, {9.5f, 1.5f}, {9.5f, 9.5f}, {1.5f, 9.5f}, {1.5f, 1.5f}},
     4,
     {{2, 2}, {9, 2}, {9, 9}, {2, 9}, {5, 2}, {5, 9}},
     {{10, 10}, {1, 1}, {12, 5}}},
    {"PointList",
     D3DPT_POINTLIST,
     {{1.0f, 1.0f}, {4.0f, 7.0f}, {10.0f, 3.0f}},
     3,
     {{1, 1}, {4, 7}, {10, 3}},
     {{2, 1}, {4, 6}, {10, 4}}},
    {"LineList",
     D3DPT_LINELIST,
     {{1.0f, 2.0f}, {9.0f, 2.0f}, {12.0f, 1.0f}, {12.0f, 9.0f}},
     2,
     {{3, 2}, {7, 2}, {12, 4}, {12, 7}},
     {{3, 3}, {3, 1}, {11, 4}, {13, 4}}},
    {"LineStrip",
     D3DPT_LINESTRIP,
     {{1.0f, 12.0f}, {8.0f, 12.0f}, {8.0f, 4.0f}},
     2,
     {{4, 12}, {8, 8}},
     {{4, 11}, {9, 8}}},
};

std::string PrimitiveCaseName(const ::testing::TestParamInfo<PrimitiveTest::ParamType>& info) {
  const char* sources[] = {"Vertices", "Indices16", "Indices32"};
  // For example "TriangleStripIndices16"; the sources array follows the order of the Source
  // enumerators.
  return std::string(std::get<0>(info.param).name) + sources[static_cast<int>(std::get<1>(info.param))];
}

// Every shape is combined with each of the three sources, 6 × 3 = 18 test cases.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest,
                         ::testing::Combine(::testing::ValuesIn(kPrimitives),
                                            ::testing::Values(Source::kVertices, Source::kIndices16,
                                                              Source::kIndices32)),
                         PrimitiveCaseName);

// 32-bit indices reach vertices past 65535.
TEST_F(DrawTest, ThirtyTwoBitIndicesReachPast65535) {
  // The buffer is filled with 70000 red vertices at (0, 0); only slots 65536 to 65538 form the
  // white triangle.
  std::vector<QuadVertex> vertices(70000, At({0.0f, 0.0f}, 0xFFFF0000));
  vertices[65536] = At({1.5f, 1.5f});
  vertices[65537] = At({5.5f, 1.5f});
  vertices[65538] = At({1.5f, 5.5f});
  auto buffer = VertexBuffer(vertices);
  // None of these indices fits in 16 bits.
  auto indices = IndexBuffer(std::vector<uint32_t>{65536, 65537, 65538});
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex));
  device_->SetIndices(indices.get());
  // Base 0 with MinVertexIndex 65536 and NumVertices 3 covers exactly the three vertices the
  // indices use.
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 65536, 3, 0, 1), D3D_OK)
      << LastDeviceError(device_.get());
  // The triangle's hypotenuse runs along x + y = 7: (2, 2) and (3, 3) are inside it, (5, 5) is
  // past it, and a black (0, 0) shows the red filler was never drawn.
  ExpectPixels({{2, 2}, {3, 3}}, {{5, 5}, {0, 0}});
}

// A dynamic buffer of three quads: the first written with DISCARD, the second appended with
// NOOVERWRITE while the first is in use, then everything discarded for a third.
TEST_F(DrawTest, DynamicBufferLocksDiscardAndAppend) {
  IDirect3DVertexBuffer9* raw = nullptr;
  const UINT quadBytes = 4 * sizeof(QuadVertex);
  ASSERT_EQ(device_->CreateVertexBuffer(3 * quadBytes, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DVertexBuffer9> buffer(raw);
  // Locks only one quad's bytes at offset and writes a quad covering x from left to left + 4 on
  // rows 0 to 4, passing 0.5 to PixelQuad.
  auto write = [&](UINT offset, DWORD flags, float left, DWORD colour) {
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(offset, quadBytes, &data, flags), D3D_OK);
    const auto quad = PixelQuad(left, 0, left + 4, 4, kSize, kSize, 0.5f, colour);
    std::memcpy(data, quad.data(), quadBytes);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
  };
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex));
  write(0, D3DLOCK_DISCARD, 0, 0xFFFF0000);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // NOOVERWRITE is used with an offset the pending draw of quad one does not read; the new quad
  // starts at vertex 4.
  write(quadBytes, D3DLOCK_NOOVERWRITE, 4, 0xFF00FF00);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
  // ALWAYS lets the redraw of quad one pass the depth test whatever depth the earlier draws left.
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);  // the first quad is still there
  auto pixels = ReadBackBuffer(device_.get());
  // Pixel (1, 1) comes from quad one and (5, 1) from quad two.
  EXPECT_EQ(pixels[1 * kSize + 1], 0xFFFF0000u);
  EXPECT_EQ(pixels[1 * kSize + 5], 0xFF00FF00u);

  // After DISCARD only the third quad, starting at vertex 8, is drawn; the earlier quads are not
  // drawn from this buffer again.
  write(2 * quadBytes, D3DLOCK_DISCARD, 8, 0xFF0000FF);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 8, 2), D3D_OK);
  pixels = ReadBackBuffer(device_.get());
  EXPECT_EQ(pixels[1 * kSize + 9], 0xFF0000FFu);

  // A read-only lock sees what was written.
  void* data = nullptr;
  // A read-only lock of the third quad; its first vertex must carry the blue just written.
  ASSERT_EQ(buffer->Lock(2 * quadBytes, quadBytes, &data, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<const QuadVertex*>(data)->color, 0xFF0000FFu);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  device_->SetStreamSource(0, nullptr, 0, 0);
}

// A new buffer reads zeros (degenerate triangles) wherever nothing was written: drawn before any
// lock, drawn after a lock of only its second quad, and written after a first draw.
TEST_F(DrawTest, NewBuffersReadZerosWhereNothingWasWritten) {
  const UINT quadBytes = 4 * sizeof(QuadVertex);
  // The same checks run for a static buffer and a dynamic one.
  for (const DWORD usage : {DWORD(0), DWORD(D3DUSAGE_DYNAMIC)}) {
    SCOPED_TRACE(usage);
    IDirect3DVertexBuffer9* raw = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(2 * quadBytes, usage, 0, D3DPOOL_DEFAULT, &raw, nullptr), D3D_OK);
    ComPtr<IDirect3DVertexBuffer9> buffer(raw);
    auto writeSecondQuad = [&] {
      void* data = nullptr;
      ASSERT_EQ(buffer->Lock(quadBytes, quadBytes, &data, 0), D3D_OK);
      const auto quad = PixelQuad(4, 0, 8, 4, kSize, kSize, 0.5f, 0xFFFF0000);
      std::memcpy(data, quad.data(), quadBytes);
      ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    auto drawBoth = [&] {
      ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
      ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    };
    device_->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex));
    // Clearing stops the second pass of the loop from seeing the red that the first pass drew.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    drawBoth();
    // Nothing has been written yet, so every vertex reads as zero, the triangles are degenerate,
    // and no pixel lights.
    ExpectPixels({}, {{1, 1}, {5, 1}, {0, 0}});
    // Only the second quad is written; the first must still read zeros.
    writeSecondQuad();
    drawBoth();
    // The second quad covers x 4 to 8 on rows 0 to 4, so (5, 1) and (7, 3) are red, (9, 1) is
    // beyond it, and (1, 1) under the all-zero first quad stays black.
    ExpectPixels({{5, 1}, {7, 3}}, {{1, 1}, {0, 0}, {9, 1}}, 0xFFFF0000);
    device_->SetStreamSource(0, nullptr, 0, 0);
  }
}

}  // namespace
}  // namespace PlatformTest
