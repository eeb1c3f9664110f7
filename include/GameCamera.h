// GAME::CAMERA and GAME::PROJECTING_CAMERA: the cameras through which slides are drawn and items
// are hit-tested.
//
// A camera is a GEOMETRY::MATRIX placed in the world: row 0 its right axis, row 1 its up axis,
// row 2 its viewing direction, row 3 its position (row vectors, as everywhere). The view matrix
// is the inverse of the camera matrix; clip coordinates are (p, 1) x view x projection, in
// Direct3D's clip volume (x and y -1 to 1 with y up, depth 0 at the near plane, 1 at the far).
// The slide world is Z-up: the main camera looks along +y with +z above it.
//
//   GAME::PROJECTING_CAMERA camera;       // identity, scale 1, aspect 1
//   camera.pApplication = application;    // the renderer is reached through it
//   camera.ApplyToRender();               // view and projection to the renderer
//   float screen[2];
//   camera.Project(screen, point);        // clip x, y of a world point
//
// The slide manager owns the main camera; each render-target item owns one of its own.
#pragma once

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"
#include "Core/Geometry/ViewVolume.h"

namespace RENDER {
class OWNER_APPLICATION;
}

namespace GAME {

// A plane of the view volume: normal . q + d >= 0 for a point q inside.
struct FRUSTUM_PLANE {
    GEOMETRY::V3 Normal;
    float D = 0.0f;
};

class CAMERA : public GEOMETRY::MATRIX {
public:
    enum FRUSTUM_SIDE { FRUSTUM_FAR, FRUSTUM_NEAR, FRUSTUM_LEFT, FRUSTUM_RIGHT, FRUSTUM_TOP, FRUSTUM_BOTTOM };

    CAMERA();
    CAMERA(const CAMERA&) = default;
    CAMERA& operator=(const CAMERA&) = default;
    virtual ~CAMERA() = default;

    virtual float GetAspect() const = 0;
    virtual void PerspectiveMatrix(GEOMETRY::MATRIX& out) const = 0;
    // A plain camera has no parallel projection: the fatal assertion "0".
    virtual void ParallelMatrix(GEOMETRY::MATRIX& out) const;
    // A sphere around the near part of the view: centre P + 0.3 far F, radius 0.4 far.
    virtual void FrustumSphere(GEOMETRY::V3& centre, float& radius) const = 0;
    // The view volume and the view description from the matrix and the projection data.
    virtual void UpdateFrustum() = 0;
    // A pixel (x, y, depth) of a width x height viewport, row 0 at the top, to the world.
    virtual void UnprojectScreen(GEOMETRY::V3& out, int x, int y, int depth, int width, int height) const = 0;
    // A clip-space point (x, y, depth) to the world; depth 0 is the near plane, 1 the far.
    virtual void Unproject(GEOMETRY::V3& out, const GEOMETRY::V3& clip) const = 0;
    // A world point to pixels of a width x height viewport, (0, 0) at the top left.
    virtual void ProjectToScreen(float out[2], int width, int height, const GEOMETRY::V3& point) const = 0;
    // A world point to clip x and y.
    virtual void Project(float out[2], const GEOMETRY::V3& point) const = 0;
    virtual void ViewProjectionMatrix(GEOMETRY::MATRIX& out) const = 0;

    // View and projection to the renderer of the application.
    void ApplyToRender() const;
    // The inverse of the camera matrix.
    GEOMETRY::MATRIX ViewMatrix() const;
    // The parallel projection when the parallel flag is set, else the perspective one.
    GEOMETRY::MATRIX ProjectionMatrix() const;

    RENDER::OWNER_APPLICATION* pApplication = nullptr; // not owned; set by the camera's owner
    bool bParallel = false;
    // The area seen in parallel mode, centred on the camera.
    float ParallelLeft = -20.0f;
    float ParallelRight = 20.0f;
    float ParallelTop = 20.0f;
    float ParallelBottom = -20.0f;
    float NearDistance = 1e-5f;
    float FarDistance = 1.0f;

    // Written by UpdateFrustum. No operation of the player reads them back; they describe the
    // view for whoever needs a culling volume.
    FRUSTUM_PLANE Planes[6]; // FRUSTUM_SIDE order
    float FrustumFar = 0.0f;
    GEOMETRY::V3 FrustumPosition;
    GEOMETRY::V3 FrustumBoxMin; // corners of the view volume, componentwise
    GEOMETRY::V3 FrustumBoxMax;
    GEOMETRY::VIEW_VOLUME View; // position, forward, up, left (= up x forward), near plane
};

class PROJECTING_CAMERA : public CAMERA {
public:
    float GetAspect() const override { return Aspect; }
    void PerspectiveMatrix(GEOMETRY::MATRIX& out) const override;
    void ParallelMatrix(GEOMETRY::MATRIX& out) const override;
    void FrustumSphere(GEOMETRY::V3& centre, float& radius) const override;
    void UpdateFrustum() override;
    void UnprojectScreen(GEOMETRY::V3& out, int x, int y, int depth, int width, int height) const override;
    void Unproject(GEOMETRY::V3& out, const GEOMETRY::V3& clip) const override;
    void ProjectToScreen(float out[2], int width, int height, const GEOMETRY::V3& point) const override;
    void Project(float out[2], const GEOMETRY::V3& point) const override;
    void ViewProjectionMatrix(GEOMETRY::MATRIX& out) const override;

    float Scale = 1.0f;  // cotangent of half the horizontal field of view
    float Aspect = 1.0f; // viewport width / height; the vertical scale is Scale x Aspect
};

} // namespace GAME

// The point where a ray (origin, direction) meets the plane through `point` with `normal`, when
// it meets it ahead of the origin. A ray parallel to the plane (|direction . normal| <= 1e-5)
// misses. So does any non-finite input or hit: a drag never receives a NaN position.
bool IntersectRayPlane(const GEOMETRY::V3& origin, const GEOMETRY::V3& direction, const GEOMETRY::V3& normal,
                       const GEOMETRY::V3& point, GEOMETRY::V3& hit);

// Turns the camera to look at `point` with `up` as its upward hint: forward F = normalise(point -
// position), right = normalise(F x up), up = normalise(right x F) into rows 2, 0 and 1; column 3
// (0, 0, 0, 1); the position stays. A point at the camera's position, or one seen along the up
// hint, has no such rows: the camera keeps its orientation and the answer is false.
bool AimCamera(GAME::CAMERA& camera, const GEOMETRY::V3& point, const GEOMETRY::V3& up);
