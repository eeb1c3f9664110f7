/*
 * Checks QuaternionSlerp against values worked out by hand: the two end points, the middle of a
 * quarter turn about z, the sign flip taken when the inputs point apart, the plain linear blend
 * used for nearly parallel inputs, and writing the result over one of the inputs. Quaternions are
 * four floats with the scalar part last, as the identity {0, 0, 0, 1} shows.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Core/Geometry/Quaternion.h"

namespace {

// Compares one component at a time, so a failure names the case and the component index that
// differ.
void ExpectQuaternionNear(const float* actual, const float* expected, float tolerance,
                          const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

const float Identity[4] = {0, 0, 0, 1};
// A quarter turn about z, and the same rotation with all four signs flipped.
const float h = float(std::sqrt(0.5));
const float QuarterZ[4] = {0, 0, h, h};
const float QuarterZFlipped[4] = {0, 0, -h, -h};

TEST(QuaternionSlerp, EndPointsAndMidpoint)
{
    // For t = 0.5 the half angle pi/4 is halved to pi/8, so the expected midpoint is z =
    // sin(pi/8), w = cos(pi/8).
    const struct {
        const char* name;
        const float* a;
        const float* b;
        float t;
        float expected[4];
    } cases[] = {
        {"t = 0 gives a", Identity, QuarterZ, 0.0f, {0, 0, 0, 1}},
        {"t = 1 gives b", Identity, QuarterZ, 1.0f, {0, 0, h, h}},
        {"midpoint of the arc", Identity, QuarterZ, 0.5f,
         {0, 0, float(std::sin(M_PI / 8)), float(std::cos(M_PI / 8))}},
        // A negative dot product turns a around, so t = 0 gives -a.
        {"t = 0 after flipping a", QuarterZFlipped, Identity, 0.0f, {0, 0, h, h}},
        {"t = 1 after flipping a", QuarterZFlipped, Identity, 1.0f, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        float result[4];
        QuaternionSlerp(result, c.t, c.a, c.b);
        ExpectQuaternionNear(result, c.expected, 1e-6f, c.name);
    }
}

TEST(QuaternionSlerp, NearlyParallelQuaternionsBlendLinearly)
{
    // dot(a, b) = 0.9995: within 0.001 of 1, so the weights are exactly 1 - t and t.
    const float angle = std::acos(0.9995f);
    const float a[4] = {0, 0, 0, 1};
    // b has unit length because sin(angle)^2 + 0.9995^2 = 1.
    const float b[4] = {std::sin(angle), 0, 0, 0.9995f};
    for (float t : {0.25f, 0.5f, 0.8f}) {
        float result[4];
        QuaternionSlerp(result, t, a, b);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(result[i], (1 - t) * a[i] + t * b[i]) << "t " << t << " component " << i;
    }
}

TEST(QuaternionSlerp, ResultMayBeEitherInput)
{
    float expected[4];
    // The expected value is taken from a call with separate output, and the tolerance of 0 below
    // asks for the same bits when the output is one of the inputs.
    QuaternionSlerp(expected, 0.3f, Identity, QuarterZ);

    float a[4] = {0, 0, 0, 1};
    QuaternionSlerp(a, 0.3f, a, QuarterZ);
    ExpectQuaternionNear(a, expected, 0.0f, "into a");

    float b[4] = {0, 0, h, h};
    QuaternionSlerp(b, 0.3f, Identity, b);
    ExpectQuaternionNear(b, expected, 0.0f, "into b");
}

} // namespace
