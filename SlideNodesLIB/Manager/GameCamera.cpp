/*
 * Implements a camera that is a matrix whose rows 0 to 3 hold its right, up, forward and position
 * in world space. Its view matrix is that matrix's inverse, bParallel chooses the projection, and
 * ApplyToRender passes both to the owner application's render interface. PROJECTING_CAMERA adds
 * the perspective terms (Scale, Aspect, near, far) and a parallel box. It projects and unprojects
 * points through the combined view-projection, whose inverse is recomputed on each Unproject call.
 * UpdateFrustum rebuilds View, the frustum corners' world box and six inward-facing planes from
 * the current rows, so it must follow any change to them. Free functions intersect a ray with a
 * plane and aim a camera at a point.
 */
#include "GameCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/NewBug/NewBug.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"

namespace GAME {
namespace {

using GEOMETRY::MATRIX;
using GEOMETRY::V3;

FRUSTUM_PLANE PlaneThrough(const V3& normal, const V3& point)
{
    // The plane is stored as a normal and d = -normal·point, so normal·x + d is zero on the plane
    // and positive on the normal's side.
    return {normal, -Dot(normal, point)};
}

} // namespace

CAMERA::CAMERA() : GEOMETRY::MATRIX(GEOMETRY::MATRIX::Identity)
{
    // An inverted box: the first corner that UpdateFrustum folds in sets both the minimum and the
    // maximum.
    FrustumBoxMin = V3(FLT_MAX, FLT_MAX, FLT_MAX);
    FrustumBoxMax = V3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    View.Forward = V3(0.0f, 1.0f, 0.0f);
    View.Up = V3(0.0f, 0.0f, 1.0f);
    View.Side = V3(-1.0f, 0.0f, 0.0f);
    View.NearHalfWidth = 1.0f;
    View.NearHalfHeight = 1.0f;
    View.NearDistance = 0.1f;
    View.FarDistance = 1.0f;
    // A view along +y with +z up, ready before any UpdateFrustum.
    ComputeViewVolumeTerms(View);
}

void CAMERA::ParallelMatrix(GEOMETRY::MATRIX&) const
{
    CORE_ASSERT(0);
}

GEOMETRY::MATRIX CAMERA::ViewMatrix() const
{
    MATRIX view;
    // The inverse of the camera's world matrix takes world points into camera space.
    PIII_ALGEBRA::pTable->Invert(*this, view);
    return view;
}

GEOMETRY::MATRIX CAMERA::ProjectionMatrix() const
{
    MATRIX projection;
    if (bParallel)
        ParallelMatrix(projection);
    else
        PerspectiveMatrix(projection);
    return projection;
}

void CAMERA::ApplyToRender() const
{
    pApplication->GetRenderInterface()->SetCamera(ViewMatrix(), ProjectionMatrix());
}

void PROJECTING_CAMERA::PerspectiveMatrix(GEOMETRY::MATRIX& out) const
{
    const float n = NearDistance, f = FarDistance;
    out = MATRIX();
    // x is scaled by Scale and y by Scale * Aspect; m[2][3] = 1 copies camera-space z into w.
    out.m[0][0] = Scale;
    out.m[1][1] = Scale * Aspect;
    // With n 0.1 and f 10000, z = n gives depth 0 and z = f gives depth 1 after the divide by w =
    // z.
    out.m[2][2] = f / (f - n);
    out.m[2][3] = 1.0f;
    out.m[3][2] = -n * f / (f - n);
}

// Centred on the camera and with the depth scaled, not shifted: a point z in front of the camera
// lands at depth 2z / (far - near).
void PROJECTING_CAMERA::ParallelMatrix(GEOMETRY::MATRIX& out) const
{
    out = MATRIX();
    // A width of 800 gives 2/800, which maps x of ±400 to ±1.
    out.m[0][0] = 2.0f / (ParallelRight - ParallelLeft);
    out.m[1][1] = 2.0f / (ParallelTop - ParallelBottom);
    out.m[2][2] = 2.0f / (FarDistance - NearDistance);
    out.m[3][3] = 1.0f;
}

void PROJECTING_CAMERA::ViewProjectionMatrix(GEOMETRY::MATRIX& out) const
{
    // Row vectors: the view is applied first, then the projection.
    out = ViewMatrix() * ProjectionMatrix();
}

void PROJECTING_CAMERA::Project(float out[2], const GEOMETRY::V3& point) const
{
    MATRIX viewProjection;
    ViewProjectionMatrix(viewProjection);
    const V3 clip = viewProjection.TransformProjected(point);
    out[0] = clip.x;
    out[1] = clip.y;
}

void PROJECTING_CAMERA::ProjectToScreen(float out[2], int width, int height, const GEOMETRY::V3& point) const
{
    float clip[2];
    Project(clip, point);
    // Clip space goes to pixels with y flipped. On an 800x600 screen, clip (0,0) lands at
    // (400,300), and clip y 1 lands on row 0.
    out[0] = (clip[0] + 1.0f) * static_cast<float>(width) * 0.5f;
    out[1] = (1.0f - clip[1]) * static_cast<float>(height) * 0.5f;
}

void PROJECTING_CAMERA::Unproject(GEOMETRY::V3& out, const GEOMETRY::V3& clip) const
{
    MATRIX viewProjection, inverse;
    ViewProjectionMatrix(viewProjection);
    PIII_ALGEBRA::pTable->Invert(viewProjection, inverse);
    out = inverse.TransformProjected(clip);
}

void PROJECTING_CAMERA::UnprojectScreen(GEOMETRY::V3& out, int x, int y, int depth, int width, int height) const
{
    // The inverse of ProjectToScreen's mapping. The 2.0 makes the division double, so x / width
    // does not truncate: x 400 on width 800 gives 0.
    const float clipX = static_cast<float>(2.0 * x / width - 1.0);
    const float clipY = static_cast<float>(1.0 - 2.0 * y / height);
    Unproject(out, V3(clipX, clipY, static_cast<float>(depth)));
}

void PROJECTING_CAMERA::FrustumSphere(GEOMETRY::V3& centre, float& radius) const
{
    // Far 10000 gives a centre 3000 ahead of the camera along its forward row and a radius of
    // 4000.
    radius = 0.4f * FarDistance;
    centre = GetRow(3) + GetRow(2) * (0.3f * FarDistance);
}

void PROJECTING_CAMERA::UpdateFrustum()
{
    const V3 R = GetRow(0), U = GetRow(1), F = GetRow(2), P = GetRow(3);
    const float s = Scale, a = Aspect, n = NearDistance, f = FarDistance;

    View.Position = P;
    View.Forward = F;
    View.Up = U;
    View.Side = -R;
    // Scale is the cotangent of half the field of view, so n / s is the near half-width; the
    // half-height is further divided by the aspect.
    View.NearHalfWidth = n / s;
    View.NearHalfHeight = n / (s * a);
    View.NearDistance = n;
    View.FarDistance = f;
    ComputeViewVolumeTerms(View);

    FrustumBoxMin = V3(FLT_MAX, FLT_MAX, FLT_MAX);
    FrustumBoxMax = V3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const float d : {n, f}) {
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                // A corner at distance d along F, offset by d/s along R and d/(s a) along U. At d
                // = n these offsets match NearHalfWidth and NearHalfHeight.
                const V3 corner = P + d * (F + (sx * R + sy * U * (1.0f / a)) * (1.0f / s));
                for (int i = 0; i < 3; ++i) {
                    FrustumBoxMin[i] = std::min(FrustumBoxMin[i], corner[i]);
                    FrustumBoxMax[i] = std::max(FrustumBoxMax[i], corner[i]);
                }
            }
        }
    }

    // Every normal points inward. A point on the axis, P + dF, gives d/s on the left and right
    // planes and d/(s a) on the top and bottom ones. The corner directions used above give zero on
    // those planes.
    Planes[FRUSTUM_FAR] = PlaneThrough(-F, P + f * F);
    Planes[FRUSTUM_NEAR] = PlaneThrough(F, P + n * F);
    Planes[FRUSTUM_LEFT] = PlaneThrough(Normalize(R + F * (1.0f / s)), P);
    Planes[FRUSTUM_RIGHT] = PlaneThrough(Normalize(F * (1.0f / s) - R), P);
    Planes[FRUSTUM_TOP] = PlaneThrough(Normalize(F * (1.0f / (s * a)) - U), P);
    Planes[FRUSTUM_BOTTOM] = PlaneThrough(Normalize(U + F * (1.0f / (s * a))), P);
    FrustumFar = f;
    FrustumPosition = P;
}

} // namespace GAME

namespace {

bool IsFinite(const GEOMETRY::V3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool IntersectRayPlane(const GEOMETRY::V3& origin, const GEOMETRY::V3& direction, const GEOMETRY::V3& normal,
                       const GEOMETRY::V3& point, GEOMETRY::V3& hit)
{
    // Inputs that are not finite are refused before any arithmetic.
    if (!IsFinite(origin) || !IsFinite(direction) || !IsFinite(normal) || !IsFinite(point))
        return false;
    const float denominator = Dot(direction, normal);
    const float numerator = Dot(normal, origin - point);
    // A denominator within 1e-5 of zero means a ray nearly parallel to the plane.
    if (denominator > -1e-5f && denominator < 1e-5f)
        return false;
    // The hit must lie ahead of the origin.
    if ((denominator < 0.0f && numerator < 0.0f) || (denominator > 0.0f && numerator > 0.0f))
        return false;
    // With origin (0,0,10), direction (0,0,-1) and the plane z = 0 (normal (0,0,1)), the numerator
    // is 10, the denominator is -1, and the hit is (0,0,0).
    const GEOMETRY::V3 candidate = origin - direction * (numerator / denominator);
    // A large ratio can still overflow, so the result is tested before it is written.
    if (!IsFinite(candidate))
        return false;
    hit = candidate;
    return true;
}

bool AimCamera(GAME::CAMERA& camera, const GEOMETRY::V3& point, const GEOMETRY::V3& up)
{
    const GEOMETRY::V3 position = camera.GetRow(3);
    const GEOMETRY::V3 toPoint = point - position;
    const float distance = GEOMETRY::Length(toPoint);
    // Written with ! so that a NaN distance also fails; a point at the camera leaves the rows
    // unchanged.
    if (!(distance > 1e-6f) || !std::isfinite(distance))
        return false;
    const GEOMETRY::V3 forward = toPoint * (1.0f / distance);
    // Zero when forward is parallel to up. The camera then keeps its rows, and the call returns
    // false.
    const GEOMETRY::V3 side = GEOMETRY::Cross(forward, up);
    const float sideLength = GEOMETRY::Length(side);
    if (!(sideLength > 1e-6f) || !std::isfinite(sideLength))
        return false;
    const GEOMETRY::V3 right = side * (1.0f / sideLength);
    // Re-derived so that up is perpendicular to forward; it differs from the given up unless
    // forward is already perpendicular to it.
    const GEOMETRY::V3 cameraUp = GEOMETRY::Normalize(GEOMETRY::Cross(right, forward));
    camera.SetRow(0, right, 0.0f);
    camera.SetRow(1, cameraUp, 0.0f);
    camera.SetRow(2, forward, 0.0f);
    // Rows 0 to 2 get w 0, and row 3 keeps its position with w 1.
    camera.m[3][3] = 1.0f;
    return true;
}
