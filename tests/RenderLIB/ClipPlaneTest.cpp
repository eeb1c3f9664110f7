// User clip planes: world-space planes through the camera into clip space, cutting a quad drawn
// in its own space, and the renderer's own record of the enabled planes.

#include <gtest/gtest.h>

#include <cmath>

#include "DrawTestSupport.h"
#include "support/FatalCapture.h"

namespace TESTS {
namespace {

constexpr int32_t kSize = 64;

// A camera in front of the origin looking along +z, and a quad of -1..1 in x and y at z = 0
// that covers the middle of the target: +x is to the right of the screen, +y up.
class ClipPlaneTest : public DRAW_TEST {
protected:
    void SetUp() override
    {
        StartDrawing(kSize, kSize);
        Render()->SetCamera(ToMatrix(RenderTest::LookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0})),
                            ToMatrix(RenderTest::PerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f)));
    }

    // Which of the quad's left, right, top and bottom parts are drawn.
    struct PARTS {
        bool Left, Right, Top, Bottom;
        bool operator==(const PARTS& o) const
        {
            return Left == o.Left && Right == o.Right && Top == o.Top && Bottom == o.Bottom;
        }
    };

    PARTS DrawQuad()
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = true;
        Render()->Clear(&clear);
        DrawHudQuad(NewHudBlock(1), LocalRect(-1, 1, 1, -1));
        const std::vector<uint32_t> pixels = ReadPixels();
        auto drawn = [&](int32_t x, int32_t y) { return (PixelAt(pixels, x, y) & 0xFFFFFF) != 0; };
        return {drawn(20, 32), drawn(44, 32), drawn(32, 20), drawn(32, 44)};
    }

    float DevicePlane(int index, int component) const
    {
        float plane[4] = {};
        EXPECT_EQ(Device()->GetClipPlane(static_cast<DWORD>(index), plane), D3D_OK);
        return plane[component];
    }
};

TEST_F(ClipPlaneTest, APlaneFromThreePointsKeepsHalfTheQuadAndTheReversedOrderTheOtherHalf)
{
    const GEOMETRY::V3 a(0, 0, 0), b(0, 1, 0), c(0, 0, 1);
    ASSERT_TRUE((DrawQuad() == PARTS{true, true, true, true}));

    Render()->SetClipPlaneFromPoints(0, a, b, c);  // normal (b - a) x (c - a) = +x
    const PARTS right = DrawQuad();
    EXPECT_TRUE(right.Right);
    EXPECT_FALSE(right.Left);
    const float x = DevicePlane(0, 0);

    Render()->SetClipPlaneFromPoints(0, a, c, b);
    const PARTS left = DrawQuad();
    EXPECT_TRUE(left.Left);
    EXPECT_FALSE(left.Right);
    EXPECT_FLOAT_EQ(DevicePlane(0, 0), -x);
    EXPECT_NEAR(std::fabs(x), 1.0f, 1e-5f) << "normalised";

    Render()->DisableClipPlane(0);
    EXPECT_TRUE((DrawQuad() == PARTS{true, true, true, true})) << "the quad whole again";
}

TEST_F(ClipPlaneTest, APlaneFromAPointAndANormalKeepsTheSideTheNormalPointsTo)
{
    Render()->SetClipPlaneFromPointNormal(3, GEOMETRY::V3(0.5f, 0, 0), GEOMETRY::V3(0, -2, 0));
    const PARTS bottom = DrawQuad();
    EXPECT_TRUE(bottom.Bottom);
    EXPECT_FALSE(bottom.Top);
    EXPECT_EQ(Render()->ClipPlaneMask, 8u);
}

// The mask is the renderer's: each plane sets and clears its own bit, and the device follows.
TEST_F(ClipPlaneTest, TheRendererKeepsTheMaskOfEnabledPlanes)
{
    const float plane[4] = {1, 0, 0, 0};
    Render()->SetClipPlane(0, plane);
    Render()->SetClipPlane(2, plane);
    Render()->SetClipPlane(5, plane);
    Render()->DisableClipPlane(0);
    EXPECT_EQ(Render()->ClipPlaneMask, 0x24u);
    DWORD device = 0;
    ASSERT_EQ(Device()->GetRenderState(D3DRS_CLIPPLANEENABLE, &device), D3D_OK);
    EXPECT_EQ(device, 0x24u);
    EXPECT_EQ(DevicePlane(2, 0), 1.0f);
    for (int32_t index : {6, -1})
        EXPECT_EQ(ExpectFatal([&] { Render()->DisableClipPlane(index); }), "Assertion failed (0)") << index;
    EXPECT_EQ(ExpectFatal([&] { Render()->SetClipPlane(6, plane); }), "Assertion failed (0)");
}

} // namespace
} // namespace TESTS
