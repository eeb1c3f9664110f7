/*
 * Provides the shared fixture for the buffer tests. SetUp starts a 32 x 32 headless renderer,
 * keeps its render and device pointers, binds a colour program for format 25 and clears the
 * screen. TearDown unloads any buffers that are still registered before it drops the program. A
 * test creates buffers with CreateVB and CreateIB, writes them with Fill through LockOverwrite and
 * Unlock, draws, then reads the three sample pixels with Samples. DeviceBytes and BytesOf produce
 * byte vectors with the same layout, so a test can compare what reached a device buffer with the
 * vertices it wrote.
 */
#include "BufferFixture.h"

#include "support/RenderReadBack.h"

namespace BUFFER_TESTS {

namespace {

// Pixel coordinates to clip space.
COLOR_VERTEX At(float x, float y, uint32_t color)
{
    // Maps pixel x in 0..32 to clip x in -1..1 and flips y, because clip y grows upward: pixel
    // (16, 16) becomes (0, 0) and pixel (0, 0) becomes (-1, 1).
    return {x / (kSize / 2.0f) - 1.0f, 1.0f - y / (kSize / 2.0f), 0.5f, color};
}

// Inside triangles A, B and C.
const int kSamplePixels[3][2] = {{3, 3}, {13, 3}, {23, 3}};

} // namespace

std::vector<COLOR_VERTEX> ThreeTriangles(uint32_t a, uint32_t b, uint32_t c)
{
    std::vector<COLOR_VERTEX> vertices;
    const uint32_t colors[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // Triangle i spans x from 1 + 10i to 10 + 10i along its top edge, so the three never
        // overlap, and each one covers its sample pixel, for A that is (3, 3).
        const float left = 1.0f + 10.0f * i;
        // Clockwise on the screen: Direct3D's front face, not culled.
        vertices.push_back(At(left, 1.0f, colors[i]));
        vertices.push_back(At(left + 9.0f, 1.0f, colors[i]));
        vertices.push_back(At(left, 30.0f, colors[i]));
    }
    return vertices;
}

void BufferTest::SetUp()
{
    Start(kSize, kSize);
    render = Render();
    device = Device();
    program = std::make_unique<TESTS::COLOR_PROGRAM>(render);
    program->Use(kColorFormat);
    ClearScreen();
}

void BufferTest::TearDown()
{
    if (!render)
        return;
    // Always takes the front entry, so the loop can end only because each unload removes its
    // buffer from the registry.
    while (!render->VertexBuffers.empty()) {
        RENDER::VERTEXBUFFER* buffer = render->VertexBuffers.front();
        render->UnloadVertexBuffer(buffer);
    }
    while (!render->IndexBuffers.empty()) {
        RENDER::INDEXBUFFER* buffer = render->IndexBuffers.front();
        render->UnloadIndexBuffer(buffer);
    }
    program.reset();
    owner.reset();
}

RENDER::VERTEXBUFFER* BufferTest::CreateVB(int32_t maxVertices, uint32_t access, void** lockTarget)
{
    RENDER::VB_DESC desc;
    desc.Format = kColorFormat;
    desc.MaxVertices = static_cast<uint32_t>(maxVertices);
    desc.Access = access;
    desc.ppLockTarget = lockTarget;
    return render->CreateVertexBuffer(&desc);
}

RENDER::INDEXBUFFER* BufferTest::CreateIB(uint32_t indexFormat, int32_t maxIndices, uint32_t access)
{
    RENDER::IB_DESC desc;
    desc.IndexFormat = indexFormat;
    desc.MaxIndices = static_cast<uint32_t>(maxIndices);
    desc.Access = access;
    return render->CreateIndexBuffer(&desc);
}

void BufferTest::Fill(RENDER::VERTEXBUFFER* buffer, const std::vector<COLOR_VERTEX>& vertices, int32_t start)
{
    void* data = buffer->LockOverwrite(start, static_cast<int32_t>(vertices.size()), 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(COLOR_VERTEX));
    buffer->Unlock();
}

void BufferTest::ClearScreen()
{
    render->EndSceneIfBegun();
    // A failing ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0), D3D_OK);
}

std::array<uint32_t, 3> BufferTest::Samples()
{
    const std::vector<uint32_t> pixels = TESTS::ReadBackBuffer(render);
    std::array<uint32_t, 3> samples = {0, 0, 0};
    // A failed or wrongly sized read-back yields zeros, which never equal kBlack (its alpha is
    // 0xFF), so it cannot pass for an undrawn screen.
    if (pixels.size() != static_cast<size_t>(kSize) * kSize)
        return samples;
    for (int i = 0; i < 3; ++i)
        samples[i] = pixels[static_cast<size_t>(kSamplePixels[i][1]) * kSize + kSamplePixels[i][0]];
    return samples;
}

std::vector<uint8_t> BufferTest::DeviceBytes(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc;
    EXPECT_EQ(buffer->GetDesc(&desc), D3D_OK);
    void* data = nullptr;
    // In Direct3D 9 a lock with offset 0 and size 0 covers the whole buffer, and desc.Size then
    // gives the number of bytes to copy.
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    if (!data)
        return {};
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + desc.Size);
    buffer->Unlock();
    return bytes;
}

std::vector<uint8_t> BufferTest::BytesOf(const std::vector<COLOR_VERTEX>& vertices)
{
    const uint8_t* first = reinterpret_cast<const uint8_t*>(vertices.data());
    return std::vector<uint8_t>(first, first + vertices.size() * sizeof(COLOR_VERTEX));
}

} // namespace BUFFER_TESTS
