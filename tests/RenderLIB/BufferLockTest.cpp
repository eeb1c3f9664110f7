// Creation, locks, the write-once copy, unloading and the registry of vertex and index
// buffers, with their fatal reports.

#include <gmock/gmock.h>

#include <climits>
#include <functional>

#include "BufferFixture.h"
#include "Platform/D3D9/TestHooks.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace BUFFER_TESTS {
namespace {

using RENDER::D9_INDEXBUFFER;
using RENDER::D9_VERTEXBUFFER;

using BufferLockTest = BufferTest;

// Each access type maps to one usage: write-once to write-only, dynamic to dynamic plus
// write-only, dynamic-read to dynamic alone. Every buffer sits in the default pool with no FVF,
// and its size is count times element size: 10 x 16 = 160 bytes for vertices, 6 x 4 = 24 for
// 32-bit indices.
TEST_F(BufferLockTest, CreationTakesTheFormatsStrideAndTheAccessTypesUsage)
{
    const struct {
        uint32_t Access;
        DWORD Usage;
    } cases[] = {
        {RENDER::RAT_WRITEONCE, D3DUSAGE_WRITEONLY},
        {RENDER::RAT_DYNAMIC, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY},
        {RENDER::RAT_DYNAMIC_READ, D3DUSAGE_DYNAMIC},
    };
    for (const auto& c : cases) {
        RENDER::VERTEXBUFFER* buffer = CreateVB(10, c.Access);
        D3DVERTEXBUFFER_DESC desc;
        ASSERT_EQ(D9(buffer)->pVB->GetDesc(&desc), D3D_OK);
        EXPECT_EQ(desc.Usage, c.Usage) << c.Access;
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.FVF, 0u);
        EXPECT_EQ(desc.Size, 160u);
        EXPECT_EQ(buffer->GetFormat(), kColorFormat);
        EXPECT_EQ(buffer->GetMaxVertices(), 10);
        // A buffer created without a lock target has bUnavailable false and no open lock.
        EXPECT_FALSE(D9(buffer)->bUnavailable);
        EXPECT_EQ(D9(buffer)->nLocks, 0);
        render->UnloadVertexBuffer(buffer);

        RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_32, 6, c.Access);
        D3DINDEXBUFFER_DESC indexDesc;
        ASSERT_EQ(D9(indices)->pIB->GetDesc(&indexDesc), D3D_OK);
        EXPECT_EQ(indexDesc.Usage, c.Usage);
        EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
        EXPECT_EQ(indexDesc.Size, 24u);
        EXPECT_EQ(indices->GetMaxIndices(), 6);
        render->UnloadIndexBuffer(indices);
    }
}

// Each broken field in a description ends in a fatal assertion. Format 0 has a stride below 12,
// format 29 lies past the format range, and a count of 0x80000000 read as a signed count is
// negative, so it fails the same check as 0.
TEST_F(BufferLockTest, BrokenDescriptionsStopTheProgram)
{
    const struct {
        const char* What;
        bool Indices;         // an IB_DESC {Format, Count, Access}, else a VB_DESC
        uint32_t Format, Count, Access;
        const char* Message;
    } cases[] = {
        {"format 0 (stride 0)", false, 0, 10, 0, "Assertion failed (nVertexSize>=12)"},
        {"format 29", false, 29, 10, 0, "Assertion failed (id>=0 && id<VB_FORMAT_COUNT)"},
        {"no vertices", false, 25, 0, 0, "Assertion failed (nMaxVertexCount>0)"},
        {"a count above 2^31", false, 25, 0x80000000u, 0, "Assertion failed (nMaxVertexCount>0)"},
        {"access type 2", false, 25, 10, 2, "Assertion failed (0)"},
        {"access type 4", false, 25, 10, 4, "Assertion failed (0)"},
        {"index format 0", true, 0, 6, 0, "Assertion failed (0)"},
        {"index format 3", true, 3, 6, 0, "Assertion failed (0)"},
        {"no indices", true, 1, 0, 0, "Assertion failed (nMaxIndexCount>0)"},
        {"index access type 2", true, 1, 6, 2, "Assertion failed (0)"},
    };
    // Counted before the loop and compared after it, so a failed creation must leave behind no
    // device resource and no registry entry.
    const int resources = D3D9::DefaultPoolResourceCount(device);
    for (const auto& c : cases) {
        EXPECT_EQ(TESTS::ExpectFatal([&] {
                      if (c.Indices) {
                          // Aggregate order is format, count, access, lock target.
                          RENDER::IB_DESC desc{c.Format, c.Count, c.Access, nullptr};
                          render->CreateIndexBuffer(&desc);
                      } else {
                          RENDER::VB_DESC desc{c.Format, c.Count, c.Access, nullptr};
                          render->CreateVertexBuffer(&desc);
                      }
                  }),
                  c.Message)
            << c.What;
        EXPECT_TRUE(render->VertexBuffers.empty()) << c.What;
        EXPECT_TRUE(render->IndexBuffers.empty()) << c.What;
    }
    EXPECT_EQ(D3D9::DefaultPoolResourceCount(device), resources);
}

// Direct3D sizes buffers in 32 bits: a larger buffer is a failed creation, not a short one.
TEST_F(BufferLockTest, ABufferTooLargeForTheDeviceIsAFailedCreation)
{
    const struct {
        std::function<void(RENDER::D9RENDER*)> Create;
        const char* Logged;
        const char* Fatal;
    } cases[] = {
        {[](RENDER::D9RENDER* r) {
             RENDER::VB_DESC d{17, 60000000, RENDER::RAT_WRITEONCE, nullptr};  // 72 bytes each
             r->CreateVertexBuffer(&d);
         },
         "d9: failed to create vertex buffer (4218750.00 K, max_vertices=60000000, vertex_size=72 bytes): "
         "D3DERR_OUTOFVIDEOMEMORY\n",
         "vertex buffer creation failed\n"},
        {[](RENDER::D9RENDER* r) {
             RENDER::IB_DESC d{RENDER::INDEX_FORMAT_32, 0x7FFFFFFFu, RENDER::RAT_DYNAMIC, nullptr};
             r->CreateIndexBuffer(&d);
         },
         "d9: failed to create index buffer (8388608.00 K, max_indexes=2147483647 ): D3DERR_OUTOFVIDEOMEMORY\n",
         "index buffer creation failed\n"},
    };
    // Both captures are scoped to one case, so Last() and Text() see only that creation.
    for (const auto& c : cases) {
        TESTS::FATAL_CAPTURE fatal;
        TESTS::LOG_CAPTURE log;
        EXPECT_THROW(c.Create(render), CORE::FatalError);
        EXPECT_EQ(fatal.Last().message, c.Fatal);
        EXPECT_THAT(log.Text(), testing::HasSubstr(c.Logged));
    }
    EXPECT_TRUE(render->VertexBuffers.empty());
    EXPECT_TRUE(render->IndexBuffers.empty());
}

// Every lock checks start + count against the buffer's size: 8 + 3, 0 + 11, 10 + 1, 9 + 2 and 5 +
// 6 all exceed 10 vertices, and 5 + 2 exceeds 6 indices.
TEST_F(BufferLockTest, LockRangesBeyondTheBufferStopTheProgram)
{
    RENDER::VERTEXBUFFER* once = CreateVB(10, RENDER::RAT_WRITEONCE);
    RENDER::VERTEXBUFFER* dynamic = CreateVB(10, RENDER::RAT_DYNAMIC_READ);
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 6, RENDER::RAT_WRITEONCE);
    const char* const beyond = "Assertion failed (start+count<=nMaxVertexCount)";
    const char* const negative = "Assertion failed (start>=0 && count>=0)";
    const struct {
        const char* What;
        std::function<void()> Lock;
        const char* Message;
    } cases[] = {
        {"write-once overwrite", [&] { once->LockOverwrite(8, 3, 0); }, beyond},
        {"write-once no-flush", [&] { once->LockOverwriteNoFlush(0, 11, 0); }, beyond},
        {"write-once no-overwrite", [&] { once->LockNoOverwrite(10, 1, 0); }, beyond},
        {"dynamic overwrite", [&] { dynamic->LockOverwrite(9, 2, 0); }, beyond},
        {"dynamic read", [&] { dynamic->LockRead(5, 6, 0); }, beyond},
        {"a sum past 32 bits", [&] { dynamic->LockNoOverwrite(INT_MAX, INT_MAX, 0); }, beyond},
        {"negative start", [&] { once->LockOverwrite(-1, 2, 0); }, negative},
        {"negative count", [&] { dynamic->LockRead(4, -2, 0); }, negative},
        {"index buffer", [&] { indices->LockOverwrite(5, 2, 0); }, "Assertion failed (start+count<=nMaxIndexCount)"},
        {"index buffer past 32 bits", [&] { indices->LockOverwrite(INT_MAX, 1, 0); },
         "Assertion failed (start+count<=nMaxIndexCount)"},
    };
    // INT_MAX + INT_MAX would wrap in 32-bit arithmetic, yet the expected message is the range
    // one, so the sum is not allowed to wrap to a value that passes; a negative start or count has
    // its own message.
    for (const auto& c : cases)
        EXPECT_EQ(TESTS::ExpectFatal(c.Lock), c.Message) << c.What;
    // Refused locks are not counted; the last vertex and index are within reach.
    EXPECT_EQ(D9(once)->nLocks, 0);
    EXPECT_EQ(D9(dynamic)->nLocks, 0);
    EXPECT_EQ(D9(indices)->nLocks, 0);
    // 9 + 1 = 10 and 5 + 1 = 6 sit exactly at the limit, so the check allows equality.
    EXPECT_NE(once->LockOverwrite(9, 1, 0), nullptr);
    EXPECT_NE(dynamic->LockRead(9, 1, 0), nullptr);
    EXPECT_NE(indices->LockOverwrite(5, 1, 0), nullptr);
    once->Unlock();
    dynamic->Unlock();
    indices->Unlock();
}

// A write-once buffer has no CPU copy until its first lock. That lock allocates the whole copy, 9
// x 16 bytes, and returns a pointer to the first locked vertex, 3 x 16 bytes in.
TEST_F(BufferLockTest, WriteOnceLocksHandOutTheCopyAndUnlockUploadsItWhole)
{
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_WRITEONCE);
    D9_VERTEXBUFFER* d9 = D9(buffer);
    EXPECT_TRUE(d9->backup.empty());
    const std::vector<COLOR_VERTEX> vertices = ThreeTriangles();

    uint8_t* middle = static_cast<uint8_t*>(buffer->LockOverwrite(3, 3, 0));
    ASSERT_EQ(d9->backup.size(), 9u * 16u);
    EXPECT_EQ(middle, d9->backup.data() + 3 * 16);
    // Outside the locked range the new copy is zeros; the range itself is the caller's to write.
    const std::vector<uint8_t> zeros(3 * 16, 0);
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), d9->backup.begin()));
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), d9->backup.begin() + 6 * 16));
    std::memcpy(middle, &vertices[3], 3 * sizeof(COLOR_VERTEX));
    buffer->Unlock();
    // The rest of the copy (zeros) went up with the written vertices.
    std::vector<COLOR_VERTEX> expected(9, COLOR_VERTEX{0, 0, 0, 0});
    std::copy(vertices.begin() + 3, vertices.begin() + 6, expected.begin() + 3);
    EXPECT_EQ(DeviceBytes(d9->pVB), BytesOf(expected));

    // A later lock of other vertices keeps what was written before.
    uint8_t* first = static_cast<uint8_t*>(buffer->LockOverwriteNoFlush(0, 3, 0));
    std::memcpy(first, &vertices[0], 3 * sizeof(COLOR_VERTEX));
    buffer->Unlock();
    std::copy(vertices.begin(), vertices.begin() + 3, expected.begin());
    EXPECT_EQ(DeviceBytes(d9->pVB), BytesOf(expected));
    EXPECT_EQ(d9->nLocks, 0);
    render->UnloadVertexBuffer(buffer);
}

// A dynamic-read buffer keeps no CPU copy: reads and writes go to the device buffer, and
// LockRead(4, 2) points straight at vertex 4.
TEST_F(BufferLockTest, DeviceLocksReachTheRequestedVertices)
{
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_DYNAMIC_READ);
    const std::vector<COLOR_VERTEX> vertices = ThreeTriangles();
    Fill(buffer, vertices);
    EXPECT_TRUE(D9(buffer)->backup.empty());
    const COLOR_VERTEX* read = static_cast<const COLOR_VERTEX*>(buffer->LockRead(4, 2, 0));
    EXPECT_EQ(std::memcmp(read, &vertices[4], 2 * sizeof(COLOR_VERTEX)), 0);
    buffer->Unlock();

    COLOR_VERTEX* appended = static_cast<COLOR_VERTEX*>(buffer->LockNoOverwrite(8, 1, 0));
    // Only the colour of the last vertex changes; reading all 9 back shows vertex 8 changed and
    // vertex 7 still blue from triangle C.
    appended->color = 0xFF445566u;
    buffer->Unlock();
    read = static_cast<const COLOR_VERTEX*>(buffer->LockRead(0, 9, 0));
    EXPECT_EQ(read[8].color, 0xFF445566u);
    EXPECT_EQ(read[7].color, kBlue);
    buffer->Unlock();
    render->UnloadVertexBuffer(buffer);
}

// Locks are counted rather than held exclusively: two open locks give a count of 2, a third Unlock
// leaves it at 0 rather than -1, and a new lock still succeeds after that.
TEST_F(BufferLockTest, LocksNestAndAnUnlockTooManyDoesNothing)
{
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_DYNAMIC);
    buffer->LockOverwrite(0, 9, 0);
    buffer->LockNoOverwrite(0, 3, 0);
    EXPECT_EQ(D9(buffer)->nLocks, 2);
    buffer->Unlock();
    buffer->Unlock();
    buffer->Unlock();
    EXPECT_EQ(D9(buffer)->nLocks, 0);
    EXPECT_NE(buffer->LockOverwrite(0, 9, 0), nullptr);
    buffer->Unlock();
    render->UnloadVertexBuffer(buffer);
}

// A lock target in the description makes creation lock the whole buffer once and store the pointer
// there. For write-once access that pointer is the start of the CPU copy, and the single Unlock
// uploads the 9 written vertices. Index buffers take a lock target the same way.
TEST_F(BufferLockTest, ALockTargetReceivesAWholeBufferLockAtCreation)
{
    for (uint32_t access : {RENDER::RAT_WRITEONCE, RENDER::RAT_DYNAMIC}) {
        void* target = nullptr;
        RENDER::VERTEXBUFFER* buffer = CreateVB(9, access, &target);
        D9_VERTEXBUFFER* d9 = D9(buffer);
        EXPECT_EQ(d9->nLocks, 1) << access;
        EXPECT_EQ(d9->ppLockTarget, &target);
        ASSERT_NE(target, nullptr) << access;
        if (access == RENDER::RAT_WRITEONCE) {
            EXPECT_EQ(target, d9->backup.data());
        }
        const std::vector<COLOR_VERTEX> vertices = ThreeTriangles();
        std::memcpy(target, vertices.data(), 9 * sizeof(COLOR_VERTEX));
        buffer->Unlock();
        EXPECT_EQ(DeviceBytes(d9->pVB), BytesOf(vertices)) << access;
        render->UnloadVertexBuffer(buffer);
    }
    void* target = nullptr;
    RENDER::IB_DESC desc{RENDER::INDEX_FORMAT_16, 6, RENDER::RAT_DYNAMIC, &target};
    RENDER::INDEXBUFFER* indices = render->CreateIndexBuffer(&desc);
    EXPECT_NE(target, nullptr);
    EXPECT_EQ(D9(indices)->nLocks, 1);
    render->UnloadIndexBuffer(indices);
}

// Three buffers add three default-pool resources. Drawing the dynamic buffer makes it stream 0,
// and two locks are left open on it before it is unloaded.
TEST_F(BufferLockTest, UnloadingUnlocksOnceDestroysAndClearsTheCallersPointer)
{
    const int resources = D3D9::DefaultPoolResourceCount(device);
    RENDER::VERTEXBUFFER* first = CreateVB(9, RENDER::RAT_WRITEONCE);
    RENDER::VERTEXBUFFER* second = CreateVB(9, RENDER::RAT_DYNAMIC);
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 6, RENDER::RAT_DYNAMIC);
    ASSERT_EQ(render->VertexBuffers.size(), 2u);
    EXPECT_EQ(render->VertexBuffers.front(), D9(first));
    EXPECT_EQ(D3D9::DefaultPoolResourceCount(device), resources + 3);
    Fill(second, ThreeTriangles());
    D9(second)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    EXPECT_NE(render->pStream0, nullptr);
    second->LockOverwrite(0, 9, 0);
    second->LockOverwrite(0, 9, 0);

    // Unloading sets the caller's variable to null, removes the buffer from the registry and
    // clears stream 0, which that buffer occupied.
    render->UnloadVertexBuffer(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(render->VertexBuffers.size(), 1u);
    EXPECT_EQ(render->pStream0, nullptr);
    render->UnloadIndexBuffer(indices);
    EXPECT_EQ(indices, nullptr);
    EXPECT_TRUE(render->IndexBuffers.empty());
    render->UnloadVertexBuffer(first);
    EXPECT_TRUE(render->VertexBuffers.empty());
    // Back to the starting count, so each unload destroyed its device buffer.
    EXPECT_EQ(D3D9::DefaultPoolResourceCount(device), resources);
    // Unloading an empty pointer does nothing.
    render->UnloadVertexBuffer(first);
    render->UnloadIndexBuffer(indices);
}

// Deleted without UnloadVertexBuffer, a buffer still leaves the registry, so that no reset or
// shutdown walks over a dangling entry.
TEST_F(BufferLockTest, ADestroyedBufferLeavesTheRegistry)
{
    RENDER::VERTEXBUFFER* kept = CreateVB(9, RENDER::RAT_WRITEONCE);
    RENDER::VERTEXBUFFER* vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 3, RENDER::RAT_WRITEONCE);
    delete vertices;
    delete indices;
    // The registry is copied into a list so it can be compared with a one-element list.
    EXPECT_EQ(std::list<D9_VERTEXBUFFER*>(render->VertexBuffers.begin(), render->VertexBuffers.end()),
              std::list<D9_VERTEXBUFFER*>{D9(kept)});
    EXPECT_TRUE(render->IndexBuffers.empty());
    render->UnloadVertexBuffer(kept);
}

// The renderer becomes finished on the unload that, while shutting down, leaves no texture, vertex
// buffer or index buffer registered. The index buffer goes first while a vertex buffer remains, so
// the state stays. The last vertex buffer finishes it with one log line, and unloading the
// now-null pointer again adds no second line.
TEST_F(BufferLockTest, TheLastUnloadWhileShuttingDownFinishesTheRenderer)
{
    RENDER::VERTEXBUFFER* vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 3, RENDER::RAT_WRITEONCE);
    TESTS::LOG_CAPTURE log;
    render->UnloadVertexBuffer(vertices);  // while running: no check
    vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    // The default textures leave the registry as at the start of a shutdown.
    std::vector<RENDER::TEXTURE*> defaults = {render->pWhiteTexture.get(), render->pBlackTexture.get()};
    render->UnloadTextures(defaults);
    ASSERT_TRUE(render->Textures.empty());
    render->State = RENDER::RENDER_STATE_SHUTTING_DOWN;
    render->UnloadIndexBuffer(indices);
    EXPECT_EQ(render->State, RENDER::RENDER_STATE_SHUTTING_DOWN);
    render->UnloadVertexBuffer(vertices);
    EXPECT_EQ(render->State, RENDER::RENDER_STATE_FINISHED);
    render->UnloadVertexBuffer(vertices);
    EXPECT_EQ(log.Count("RENDER: finished...\n"), 1u);
}

// The buffer holds two locks, one from the lock target at creation and one from LockNoOverwrite.
// WaitForUnlock(false) leaves both open and logs nothing, as does WaitForUnlock(true) on the
// unlocked index buffer.
TEST_F(BufferLockTest, WaitForUnlockForcesOpenLocksClosedAndClearsTheLockTarget)
{
    void* target = nullptr;
    RENDER::VERTEXBUFFER* buffer = CreateVB(9, RENDER::RAT_DYNAMIC, &target);
    buffer->LockNoOverwrite(0, 3, 0);
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 3, RENDER::RAT_WRITEONCE);
    {
        TESTS::LOG_CAPTURE log;
        D9(buffer)->WaitForUnlock(false);
        D9(indices)->WaitForUnlock(true);  // not locked
        EXPECT_EQ(log.Count("ERROR"), 0u) << log.Text();
    }
    EXPECT_EQ(D9(buffer)->nLocks, 2);

    TESTS::LOG_CAPTURE log;
    // With true, the open locks are closed, the lock target is cleared and two error lines are
    // logged: one naming the buffer by its address, one about the wait.
    D9(buffer)->WaitForUnlock(true);
    EXPECT_EQ(D9(buffer)->nLocks, 0);
    EXPECT_EQ(target, nullptr);
    // Large enough for the message with its formatted pointer.
    char locked[96];
    std::snprintf(locked, sizeof(locked), "d9: vertex buffer is locked but device get lost (this==%p)\n",
                  static_cast<void*>(buffer));
    EXPECT_EQ(log.Count(locked), 1u) << log.Text();
    EXPECT_EQ(log.Count("d9: vertex buffer is still locked, but we cannot wait anymore (DEADLOCK)\n"), 1u);
    EXPECT_EQ(log.Count("ERROR"), 2u);
    render->UnloadIndexBuffer(indices);
    render->UnloadVertexBuffer(buffer);
}

// After a re-creation that failed, the device buffer is missing: device locks fail with their
// message, while a write-once buffer keeps what is written for the next re-creation.
TEST_F(BufferLockTest, LocksOfABufferWithoutItsDeviceBuffer)
{
    // Each failed device lock logs its call, range, vertex size and lock count. The count runs
    // from 1 to 4, so each lock is counted before the device call fails and stays open afterwards.
    RENDER::VERTEXBUFFER* dynamic = CreateVB(10, RENDER::RAT_DYNAMIC);
    D9(dynamic)->ReleaseDeviceObject();
    const struct {
        std::function<void()> Lock;
        const char* Message;
    } cases[] = {
        {[&] { dynamic->LockOverwrite(1, 2, 0); },
         "d9: failed to LockOverwrite vb (start_vertex= 1, vertex_count= 2, locks= 1, vertex_size= 16, "
         "max_vertices= 10): D3DERR_INVALIDCALL\n"},
        {[&] { dynamic->LockOverwriteNoFlush(0, 10, 0); },
         "d9: failed to LockOverwriteNoFlush vb (start_vertex= 0, vertex_count= 10, locks= 2, vertex_size= 16, "
         "max_vertices= 10): D3DERR_INVALIDCALL\n"},
        {[&] { dynamic->LockNoOverwrite(3, 4, 0); },
         "d9: failed to LockNoOverwrite vb (start_vertex= 3, vertex_count= 4, locks= 3, vertex_size= 16, "
         "max_vertices= 10): D3DERR_INVALIDCALL\n"},
        {[&] { dynamic->LockRead(9, 1, 0); },
         "d9: failed to LockRead vb (start_vertex= 9, vertex_count= 1, locks= 4, vertex_size= 16, "
         "max_vertices= 10): D3DERR_INVALIDCALL\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TESTS::ExpectFatal(c.Lock), c.Message);
    // The failed locks were counted (the message says so); they close without a device buffer.
    while (D9(dynamic)->nLocks > 0)
        dynamic->Unlock();
    // Closing the locks does not bring back the device buffer.
    EXPECT_TRUE(D9(dynamic)->bUnavailable);

    RENDER::VERTEXBUFFER* once = CreateVB(9, RENDER::RAT_WRITEONCE);
    D9(once)->ReleaseDeviceObject();
    // Fill writes into the CPU copy with no device buffer and closes its lock; re-creation then
    // uploads that copy whole.
    Fill(once, ThreeTriangles());
    EXPECT_EQ(D9(once)->nLocks, 0);
    EXPECT_TRUE(D9(once)->bUnavailable);
    D9(once)->CreateDeviceObject();
    EXPECT_FALSE(D9(once)->bUnavailable);
    EXPECT_EQ(DeviceBytes(D9(once)->pVB), BytesOf(ThreeTriangles()));
    render->UnloadVertexBuffer(once);
    render->UnloadVertexBuffer(dynamic);
}

} // namespace
} // namespace BUFFER_TESTS
