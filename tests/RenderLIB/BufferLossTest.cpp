// Vertex and index buffers carried through a lost device on the stand-in's loss hook: their
// device-loss hooks walked as the renderer's reset walks them, and what each access type
// holds afterwards.

#include <gmock/gmock.h>

#include "BufferFixture.h"
#include "support/LogCapture.h"

namespace BUFFER_TESTS {
namespace {

class BufferLossTest : public BufferTest {
protected:
    // The device is lost at the next Present and reset with every resource carried through it,
    // then the colour program is current again on a black screen.
    void LoseAndResetDevice()
    {
        HEADLESS_RENDER_TEST::LoseAndResetDevice();
        program->Use(kColorFormat);
        ClearScreen();
    }
};

TEST_F(BufferLossTest, WriteOnceBuffersKeepTheirContentsThroughAReset)
{
    RENDER::VERTEXBUFFER* vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
    Fill(vertices, ThreeTriangles());
    RENDER::INDEXBUFFER* indices = CreateIB(RENDER::INDEX_FORMAT_16, 6, RENDER::RAT_WRITEONCE);
    Fill<uint16_t>(indices, {0, 1, 2, 6, 7, 8});
    RENDER::VERTEXBUFFER* neverLocked = CreateVB(9, RENDER::RAT_WRITEONCE);
    D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 6}});
    ASSERT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlack, kBlue}));
    IDirect3DVertexBuffer9* before = D9(vertices)->pVB;

    {
        TESTS::LOG_CAPTURE log;
        LoseAndResetDevice();
        // Nothing was locked: the reset's own "Perform reset" line is the only error.
        EXPECT_EQ(log.Count("ERROR"), 1u) << log.Text();
        if (HasFailure())
            ADD_FAILURE() << "captured: " << log.Text();
    }
    EXPECT_NE(D9(vertices)->pVB, nullptr);
    EXPECT_NE(D9(vertices)->pVB, before);
    EXPECT_FALSE(D9(vertices)->bUnavailable);
    EXPECT_FALSE(D9(indices)->bUnavailable);
    EXPECT_EQ(DeviceBytes(D9(vertices)->pVB), BytesOf(ThreeTriangles()));
    D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 6}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlack, kBlue}));
    // With no copy there is nothing to restore; the buffer is there to be filled.
    EXPECT_TRUE(D9(neverLocked)->backup.empty());
    EXPECT_FALSE(D9(neverLocked)->bUnavailable);
    Fill(neverLocked, ThreeTriangles(kBlue, kBlue, kBlue));
    D9(neverLocked)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 3, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kRed, kBlue, kBlue}));
}

// A buffer its owner keeps locked into a lock target is closed when the device goes and
// locked into the target again once it is back; a write-once one keeps what was written.
TEST_F(BufferLossTest, BuffersWithALockTargetAreLockedAgainAfterTheReset)
{
    void* onceTarget = nullptr;
    RENDER::VERTEXBUFFER* once = CreateVB(9, RENDER::RAT_WRITEONCE, &onceTarget);
    std::memcpy(onceTarget, ThreeTriangles(kGreen, kGreen, kGreen).data(), 9 * sizeof(COLOR_VERTEX));
    void* dynamicTarget = nullptr;
    RENDER::VERTEXBUFFER* dynamic = CreateVB(9, RENDER::RAT_DYNAMIC, &dynamicTarget);

    {
        TESTS::LOG_CAPTURE log;
        LoseAndResetDevice();
        EXPECT_EQ(log.Count("d9: vertex buffer is still locked, but we cannot wait anymore (DEADLOCK)\n"), 2u)
            << log.Text();
        if (HasFailure())
            ADD_FAILURE() << "captured: " << log.Text();
    }
    EXPECT_EQ(D9(once)->nLocks, 1);
    EXPECT_EQ(onceTarget, D9(once)->backup.data());
    EXPECT_EQ(D9(dynamic)->nLocks, 1);
    ASSERT_NE(dynamicTarget, nullptr);

    // The write-once copy went up at the forced unlock and again at the re-creation.
    EXPECT_EQ(DeviceBytes(D9(once)->pVB), BytesOf(ThreeTriangles(kGreen, kGreen, kGreen)));
    std::memcpy(dynamicTarget, ThreeTriangles().data(), 9 * sizeof(COLOR_VERTEX));
    once->Unlock();
    dynamic->Unlock();
    D9(once)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 0, 3}});
    D9(dynamic)->DrawRanges({{RENDER::PRIM_TRIANGLELIST, 6, 3}});
    EXPECT_EQ(Samples(), (std::array<uint32_t, 3>{kGreen, kBlack, kBlue}));
}

} // namespace
} // namespace BUFFER_TESTS
