/*
 * Checks the easing functions on floats and on V3 vectors. Smooth easing follows 3u² - 2u³, and
 * quadratic easing with k = 2 follows 2u - u². The fraction u is not clamped, so u = 1.5 gives
 * smooth 0 and quadratic 0.75.
 */
#include <gtest/gtest.h>

#include "Core/Ease.h"
#include "Core/Geometry/V3.h"

namespace {

using GEOMETRY::V3;

TEST(Ease, CurveValues)
{
    const struct {
        const char* name;
        float u;
        float smooth;         // 3u² - 2u³
        float quadraticK2;    // 2u - u²
    } cases[] = {
        {"start", 0.0f, 0.0f, 0.0f},
        {"middle", 0.5f, 0.5f, 0.75f},
        {"three quarters", 0.75f, 0.84375f, 0.9375f},
        {"end", 1.0f, 1.0f, 1.0f},
        {"past the end, not clamped", 1.5f, 0.0f, 0.75f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CORE::EaseSmooth(10.0f, 20.0f, c.u), 10.0f + 10.0f * c.smooth) << c.name;
        EXPECT_FLOAT_EQ(CORE::EaseQuadratic(10.0f, 20.0f, c.u, 2.0f), 10.0f + 10.0f * c.quadraticK2)
            << c.name;
    }
    // k = 1 is linear.
    EXPECT_FLOAT_EQ(CORE::EaseQuadratic(0.0f, 8.0f, 0.25f, 1.0f), 2.0f);
}

TEST(Ease, VectorsEasePerComponent)
{
    const V3 from(0, 10, -4), to(4, 6, 4);
    const V3 smooth = CORE::EaseSmooth(from, to, 0.75f);
    EXPECT_FLOAT_EQ(smooth.x, 4 * 0.84375f);
    EXPECT_FLOAT_EQ(smooth.y, 10 - 4 * 0.84375f);
    EXPECT_FLOAT_EQ(smooth.z, -4 + 8 * 0.84375f);
    // At u = 0.5 with k = 2 the fraction is 0.75, so x gives 0 + 4·0.75 = 3, y gives 10 - 4·0.75 =
    // 7 and z gives -4 + 8·0.75 = 2.
    const V3 quadratic = CORE::EaseQuadratic(from, to, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(quadratic.x, 3.0f);
    EXPECT_FLOAT_EQ(quadratic.y, 7.0f);
    EXPECT_FLOAT_EQ(quadratic.z, 2.0f);
}

} // namespace
