// GAME::CAMERA_MOVES: the main camera and its moves, the slide manager's member Camera. Immediate
// settings write the camera at once; animated moves queue position tasks that run one after the
// other, each from where the camera stands when its turn comes, and a target task the camera keeps
// aiming at.
//
//   manager.Camera.MoveCamera(position, target, 2.0f, 0.0f);   // there in two seconds, aiming
//   manager.Camera.Main.ApplyToRender();                       // the frame's view and projection
#pragma once

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"
#include "Core/Tasks.h"
#include "GameCamera.h"
#include "ReferenceHelper.h"

namespace GAME {

class NODE_OWNER;

class CAMERA_MOVES {
public:
    // The main camera starts with a projection scale and aspect of 1.
    CAMERA_MOVES();
    ~CAMERA_MOVES();
    CAMERA_MOVES(const CAMERA_MOVES&) = delete;
    CAMERA_MOVES& operator=(const CAMERA_MOVES&) = delete;

    // The application's clock, also the main camera's owner.
    void SetApplication(NODE_OWNER* application);
    // The presentation goes: the moves, the target and the up direction.
    void Reset();

    // --- Settings ---
    // Rows right (1, 0, 0), up (0, 0, 1), forward (0, 1, 0); far 10000, near 0.1; the field of
    // view's scale and the aspect.
    void InitializeCamera(float aspect, float fov);
    // scale = cot(fov / 2) from the tables, with the stored aspect; a field of view without a
    // cotangent keeps the projection (logged).
    void SetCameraFOV(float fov);
    // The stored aspect; the projection takes it at the next SetCameraFOV.
    void SetCameraAspect(float aspect) { Aspect = aspect; }
    float GetCameraAspect() const { return Aspect; }
    void EnableParallelCameraMode(bool enable) { Main.bParallel = enable; }
    // The parallel view box, centred on the camera. A side of 0 (or NaN) would divide by zero in
    // the projection: the box stays and the call is logged.
    void SetParallelCameraArea(float width, float height);
    void SetCameraMaxDist(float distance) { Main.FarDistance = distance; }
    void SetCameraMinDist(float distance) { Main.NearDistance = distance; }
    bool IsCameraAspect169() const;
    bool IsCameraAspect43() const;
    void SetCameraPosition(const GEOMETRY::V3& position) { Main.SetRow(3, position, 1.0f); }
    GEOMETRY::V3 GetCameraPosition() const { return Main.GetRow(3); }
    // The camera-facing matrix: the main camera's orientation (its up as local z) at its
    // position.
    GEOMETRY::MATRIX FacingMatrix() const;

    // --- Moves ---
    // Turns the main camera to the point with the camera up direction; a point at the camera or
    // seen along the up direction keeps the orientation.
    void AimCamera(const GEOMETRY::V3& point);
    void SetCameraTarget(const GEOMETRY::V3& target, float time, float delay);
    void MoveCamera(const GEOMETRY::V3& position, const GEOMETRY::V3& target, float time, float delay);
    void MoveCameraToPoint(const GEOMETRY::V3& position, float time);
    void MoveTargetCamera(const GEOMETRY::V3& position, float time, float delay);
    // To SlideViewingDistance in front of the slide at the position, through a waypoint halfway
    // across and pulled back.
    void MoveCameraToSlide(const GEOMETRY::V3& slidePosition, float pullBack, float time);
    // The queued position moves; only the first runs.
    const CORE::TASK_LIST& GetPositionQueue() const { return PositionQueue; }

    // --- The frame ---
    // The target task and the first position task.
    void UpdateTasks(float step, float time);
    // The aim at the target, once a task moved the camera or the target in the frame.
    void AimAfterMoves();

    PROJECTING_CAMERA Main;
    GEOMETRY::V3 Target;
    GEOMETRY::V3 UpDir = GEOMETRY::V3(0.0f, 0.0f, 1.0f);
    float SlideViewingDistance = 2000.0f; // in front of a slide (along -y) for MoveCameraToSlide

private:
    void QueueCameraPosition(const GEOMETRY::V3& position, float time, float delay, bool* changed);
    float Now() const;

    NODE_OWNER* pApplication = nullptr;
    float Aspect = 1.0f;   // what the scripts set; the main camera's aspect from SetCameraFOV on
    GEOMETRY::V3 Position; // what the position tasks drive: the main camera's row 3
    REF_PTR<CORE::ATASK> TargetTask;
    CORE::TASK_LIST PositionQueue;
    bool bPositionMoved = false;   // raised by the aiming position tasks
    bool bTargetChanged = false;
    bool bMovedNoAim = false; // raised by the position tasks that keep the orientation
};

} // namespace GAME
