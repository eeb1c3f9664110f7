// Cameras: projection matrices, projecting and unprojecting (round trips and screen variants),
// the view volume, the matrix handed to the renderer, LookDirection and IntersectRayPlane.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "Core/Geometry/PIIIAlgebra.h"
#include "GameCamera.h"
#include "support/NodeTestApp.h"

namespace {

using GEOMETRY::MATRIX;
using GEOMETRY::V3;

// The main camera as the slide manager sets it up: right x, up z, forward y, near 0.1, far
// 10000, at the origin; scale 1 is a horizontal field of view of 90 degrees.
GAME::PROJECTING_CAMERA SlideCamera(float aspect = 1.0f)
{
    GAME::PROJECTING_CAMERA camera;
    // Row 3 stays as constructed, the identity row (0, 0, 0, 1), so the camera is at the origin
    // until a test sets its position.
    camera.SetRow(0, V3(1, 0, 0), 0);
    camera.SetRow(1, V3(0, 0, 1), 0);
    camera.SetRow(2, V3(0, 1, 0), 0);
    camera.NearDistance = 0.1f;
    camera.FarDistance = 10000.0f;
    camera.Aspect = aspect;
    return camera;
}

// Unlike Project, which fills only two floats, this keeps the depth coordinate as well, so
// Unproject gets back a full clip point to invert.
V3 ProjectWithDepth(const GAME::PROJECTING_CAMERA& camera, const V3& point)
{
    MATRIX viewProjection;
    camera.ViewProjectionMatrix(viewProjection);
    return viewProjection.TransformProjected(point);
}

TEST(GameCamera, ConstructionDefaults)
{
    const GAME::PROJECTING_CAMERA camera;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(camera.m[r][c], r == c ? 1.0f : 0.0f);
    EXPECT_FALSE(camera.bParallel);
    EXPECT_EQ(camera.NearDistance, 1e-5f);
    EXPECT_EQ(camera.FarDistance, 1.0f);
    EXPECT_EQ(camera.Scale, 1.0f);
    EXPECT_EQ(camera.Aspect, 1.0f);
    EXPECT_EQ(camera.FrustumBoxMin, V3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(camera.View.Side, V3(-1, 0, 0));
    EXPECT_FLOAT_EQ(camera.View.Ratio, 10.0f);
    EXPECT_FLOAT_EQ(camera.View.K1, -2.0f);
}

// Perspective: Scale 2 on x, Scale × Aspect = 3 on y, far / (far − near) = 11 / 10 = 1.1 on z, and
// −near × far / (far − near) = −1.1. Parallel: 2 / (6 − (−4)) = 0.2, 2 / (3 − (−1)) = 0.5 and 2 /
// (11 − 1) = 0.2; the off-centre bounds add no translation row.
TEST(GameCamera, PerspectiveAndParallelMatrices)
{
    GAME::PROJECTING_CAMERA camera;
    camera.Scale = 2.0f;
    camera.Aspect = 1.5f;
    camera.NearDistance = 1.0f;
    camera.FarDistance = 11.0f;
    camera.ParallelLeft = -4;
    camera.ParallelRight = 6;
    camera.ParallelTop = 3;
    camera.ParallelBottom = -1;
    MATRIX perspective, parallel;
    camera.PerspectiveMatrix(perspective);
    camera.ParallelMatrix(parallel);
    const MATRIX expectedPerspective(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0);
    const MATRIX expectedParallel(0.2f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 1);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(perspective.m[r][c], expectedPerspective.m[r][c]) << r << "," << c;
            EXPECT_FLOAT_EQ(parallel.m[r][c], expectedParallel.m[r][c]) << r << "," << c;
        }
    }
}

TEST(GameCamera, ProjectPerspectiveAndParallel)
{
    struct CASE {
        bool Parallel;
        V3 Point;
        float X, Y;
    };
    // Forward is y, so depth is the point's y. In perspective, x and z are divided by it: (10, 10,
    // 0) gives 1 and (2, 40, 0) gives 0.05. In parallel the depth is ignored, so y = 3 and y = 300
    // give the same x.
    const CASE cases[] = {
        {false, V3(0, 10, 0), 0, 0},     {false, V3(10, 10, 0), 1, 0},  {false, V3(-5, 10, 5), -0.5f, 0.5f},
        {false, V3(2, 40, 0), 0.05f, 0}, {true, V3(10, 3, 0), 0.5f, 0}, {true, V3(10, 300, -4), 0.5f, -0.2f},
    };
    for (const CASE& c : cases) {
        GAME::PROJECTING_CAMERA camera = SlideCamera();
        // The position row is written explicitly, with w = 1.
        camera.SetRow(3, V3(0, 0, 0), 1);
        camera.bParallel = c.Parallel;
        float clip[2];
        camera.Project(clip, c.Point);
        EXPECT_NEAR(clip[0], c.X, 1e-5f) << c.Point.x << "," << c.Point.y;
        EXPECT_NEAR(clip[1], c.Y, 1e-5f) << c.Point.x << "," << c.Point.y;
    }
    // The vertical scale is scale x aspect.
    GAME::PROJECTING_CAMERA wide = SlideCamera(1.7777778f);
    float clip[2];
    wide.Project(clip, V3(0, 10, 3));
    EXPECT_NEAR(clip[1], 0.5333333f, 1e-5f);
}

TEST(GameCamera, UnprojectRoundTripsAndScreenVariants)
{
    for (const bool parallel : {false, true}) {
        GAME::PROJECTING_CAMERA camera = SlideCamera(1.25f);
        // The camera is moved off the origin so the round trip also has to undo the translation,
        // not just the projection.
        camera.SetRow(3, V3(1, -3, 2), 1);
        camera.bParallel = parallel;
        for (const V3& point : {V3(0.5f, 7, -1), V3(-3, 20, 4), V3(1, 2, 2)}) {
            const V3 clip = ProjectWithDepth(camera, point);
            V3 back;
            camera.Unproject(back, clip);
            EXPECT_NEAR(back.x, point.x, 1e-3f) << parallel;
            EXPECT_NEAR(back.y, point.y, 1e-3f) << parallel;
            EXPECT_NEAR(back.z, point.z, 1e-3f) << parallel;
        }
        // The near-plane point under the top-left pixel projects back onto that pixel.
        V3 corner;
        // This reads as pixel (0, 0) at depth 0 on a 640 × 480 screen. The result is checked only
        // to within a hundredth of a pixel.
        camera.UnprojectScreen(corner, 0, 0, 0, 640, 480);
        float screen[2];
        camera.ProjectToScreen(screen, 640, 480, corner);
        EXPECT_NEAR(screen[0], 0.0f, 1e-2f) << parallel;
        EXPECT_NEAR(screen[1], 0.0f, 1e-2f) << parallel;
        // The centre pixel lies on the optical axis, which runs along y through the camera. Its
        // near-plane point therefore keeps the camera's x = 1 and z = 2.
        camera.UnprojectScreen(corner, 320, 240, 0, 640, 480);
        EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
        EXPECT_NEAR(corner.z, 2.0f, 1e-4f);
    }
}

// Points inside the view volume are on the inner side of all six planes; a point outside one
// plane is on its outer side only.
TEST(GameCamera, UpdateFrustumBuildsTheViewVolume)
{
    // The camera is at y = −5 with aspect 2. At distance 10, scale 1 gives a half-width of 10 and
    // a half-height of 10 / 2 = 5. The near plane sits at y = −4.9.
    GAME::PROJECTING_CAMERA camera = SlideCamera(2.0f);
    camera.SetRow(3, V3(0, -5, 0), 1);
    camera.FarDistance = 100.0f;
    camera.UpdateFrustum();
    auto sides = [&](const V3& p) {
        std::string inside;
        for (const GAME::FRUSTUM_PLANE& plane : camera.Planes)
            inside += Dot(plane.Normal, p) + plane.D >= 0 ? '+' : '-';
        return inside;
    };
    EXPECT_EQ(sides(V3(0, 5, 0)), "++++++");
    EXPECT_EQ(sides(V3(9, 5, 4)), "++++++");      // x within 10, z within 5 at distance 10
    EXPECT_EQ(sides(V3(0, 200, 0)), "-+++++");    // far
    EXPECT_EQ(sides(V3(0, -4.95f, 0)), "+-++++"); // before the near plane
    EXPECT_EQ(sides(V3(-11, 5, 0)), "++-+++");    // left
    EXPECT_EQ(sides(V3(11, 5, 0)), "+++-++");
    EXPECT_EQ(sides(V3(0, 5, 6)), "++++-+"); // top
    EXPECT_EQ(sides(V3(0, 5, -6)), "+++++-");
    EXPECT_EQ(camera.View.Side, V3(-1, 0, 0));
    // NearHalfHeight is 0.1 / 2. Ratio is far / near = 100 / 0.1. The box's far y is −5 + 100, and
    // its x reaches the far half-width of 100.
    EXPECT_FLOAT_EQ(camera.View.NearHalfHeight, 0.05f);
    EXPECT_FLOAT_EQ(camera.View.Ratio, 1000.0f);
    EXPECT_FLOAT_EQ(camera.FrustumBoxMax.y, 95.0f);
    EXPECT_FLOAT_EQ(camera.FrustumBoxMax.x, 100.0f);
    GEOMETRY::V3 centre;
    float radius = 0;
    camera.FrustumSphere(centre, radius);
    EXPECT_FLOAT_EQ(radius, 40.0f);
    EXPECT_FLOAT_EQ(centre.y, 25.0f);
}

TEST(GameCamera, ApplyToRenderHandsTheInverseAndTheProjection)
{
    TESTS::NODE_TEST_APP app;
    // ApplyToRender writes into the app's render interface, so the renderer must be started and
    // pApplication set before it is called.
    ASSERT_TRUE(app.StartRenderer(32, 32));
    GAME::PROJECTING_CAMERA camera = SlideCamera();
    camera.pApplication = &app;
    camera.SetRow(3, V3(3, -7, 1), 1);
    for (const bool parallel : {false, true}) {
        camera.bParallel = parallel;
        camera.ApplyToRender();
        const RENDER::RENDER_INTERFACE* render = app.GetRenderInterface();
        // The product is the identity only if render->View is the inverse of the camera's matrix.
        // The projection, by contrast, must match ProjectionMatrix exactly, bit for bit.
        const MATRIX product = camera * render->View;
        const MATRIX projection = camera.ProjectionMatrix();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
                EXPECT_EQ(render->Projection.m[r][c], projection.m[r][c]);
            }
        }
    }
}

TEST(GameCamera, LookDirectionRebuildsTheRotationRowsOnly)
{
    struct CASE {
        V3 Forward, Up;
        bool Changes;
        V3 Right;
    };
    const CASE cases[] = {
        {V3(0, 0, 2), V3(0, 3, 0), true, V3(1, 0, 0)}, // camera-facing: (camera up, camera forward)
        {V3(0, 2, 0), V3(0, 0, 3), true, V3(-1, 0, 0)},
        {V3(1, 1, 0), V3(0, 0, 1), true, V3(-0.70710677f, 0.70710677f, 0)},
        {V3(0, 0, 1), V3(0, 0, 2), false, V3()}, // parallel
        {V3(0, 0, 0), V3(0, 0, 1), false, V3()}, // no direction
        {V3(0, 1, 0), V3(0, 0, 0), false, V3()},
    };
    for (const CASE& c : cases) {
        // Rows 0 and 2 carry a 9 in their fourth entries and row 3 carries the position. This
        // shows which entries LookDirection rewrites and which it leaves alone.
        MATRIX m(2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 4, 9, 5, 6, 7, 1);
        const MATRIX before = m;
        m.LookDirection(c.Forward, c.Up);
        // The translation row survives in every case, whether or not the rotation changes.
        EXPECT_EQ(m.GetRow(3), V3(5, 6, 7));
        // If the forward and up directions are parallel, or either one is zero, nothing changes,
        // not even the fourth-column entries.
        if (!c.Changes) {
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(m.m[r][k], before.m[r][k]);
            continue;
        }
        const V3 forward = Normalize(c.Forward);
        // Right is Normalize(Cross(up, forward)). For example, up (0, 0, 3) and forward (0, 2, 0)
        // give (−1, 0, 0). Row 1 is Cross(forward, right).
        EXPECT_NEAR(Length(m.GetRow(0) - c.Right), 0.0f, 1e-6f);
        EXPECT_NEAR(Length(m.GetRow(2) - forward), 0.0f, 1e-6f);
        EXPECT_NEAR(Length(m.GetRow(1) - Cross(forward, c.Right)), 0.0f, 1e-6f);
        // The fourth entries of rows 0 and 2 are cleared from 9 to 0.
        EXPECT_EQ(m.m[0][3], 0.0f);
        EXPECT_EQ(m.m[2][3], 0.0f);
    }
}

TEST(GameCamera, IntersectRayPlane)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct CASE {
        V3 Origin, Direction, Normal, Point;
        bool Hits;
        V3 Hit;
    };
    // In the second case the plane is y = 4 and the ray is (1, 2, 0) from the origin. It reaches
    // the plane at t = 2, so the hit is (2, 4, 0). Flipping the normal does not change whether a
    // ray points away from the plane.
    const CASE cases[] = {
        {V3(1, -4, 2), V3(0, 1, 0), V3(0, 1, 0), V3(0, 3, 0), true, V3(1, 3, 2)},
        {V3(0, 0, 0), V3(1, 2, 0), V3(0, -1, 0), V3(5, 4, 5), true, V3(2, 4, 0)},
        {V3(0, 5, 0), V3(0, 1, 0), V3(0, 1, 0), V3(0, 3, 0), false, V3()},         // pointing away
        {V3(0, 5, 0), V3(0, -1, 0), V3(0, -1, 0), V3(0, 9, 0), false, V3()},       // away, normal turned
        {V3(0, 0, 0), V3(1, 0.000001f, 0), V3(0, 1, 0), V3(0, 3, 0), false, V3()}, // parallel
        {V3(nan, 0, 0), V3(0, 1, 0), V3(0, 1, 0), V3(0, 3, 0), false, V3()},
        {V3(0, 0, 0), V3(inf, 1, 0), V3(0, 1, 0), V3(0, 3, 0), false, V3()},
        {V3(0, 0, 0), V3(0, 1, 0), V3(0, 1, 0), V3(0, inf, 0), false, V3()},
        {V3(0, 0, 0), V3(3e38f, 1e-4f, 0), V3(0, 1, 0), V3(0, 3e38f, 0), false, V3()}, // hit overflows
    };
    for (const CASE& c : cases) {
        // The sentinel shows that a failed intersection leaves hit untouched. It is written only
        // when the function returns true.
        V3 hit(7, 7, 7);
        EXPECT_EQ(IntersectRayPlane(c.Origin, c.Direction, c.Normal, c.Point, hit), c.Hits)
            << c.Origin.x << "," << c.Direction.x;
        if (c.Hits)
            EXPECT_NEAR(Length(hit - c.Hit), 0.0f, 1e-5f);
        else
            EXPECT_EQ(hit, V3(7, 7, 7));
    }
}

} // namespace
