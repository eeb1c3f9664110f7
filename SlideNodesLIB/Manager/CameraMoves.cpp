/*
 * Runs the main camera's moves. Immediate calls write the camera rows at once. Timed calls make
 * TTASK<V3> tasks started at the application's animation time. The target task drives Target and
 * raises bTargetChanged. Position tasks wait in PositionQueue, and UpdateTasks runs only the front
 * one on a copy of row 3 before writing it back. When that task finishes, the next one restarts
 * from where the camera stands. AimAfterMoves reads the flags the tasks raise, so it turns the
 * camera toward Target only after UpdateTasks has run in the frame. SetApplication must come
 * before any timed move, since Now reads pApplication.
 */
#include "SlideNodesLIB/Manager/CameraMoves.h"

#include <cmath>

#include "Core/Geometry/FastTrig.h"
#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/HeldTask.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

bool IsImmediate(float time)
{
    // Times within 1e-5 of zero, of either sign, count as no animation: the value is written at
    // once and no task is made.
    return std::fabs(time) < 1e-5f;
}

bool SamePoint(const GEOMETRY::V3& a, const GEOMETRY::V3& b)
{
    // Per-axis tolerance of 1e-5, used to skip a position move to where the camera already stands.
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// A position task restarted from where the camera stands.
void RestartFrom(CORE::ATASK* task, const GEOMETRY::V3& position, float time)
{
    // QueueCameraPosition is the only code that adds to PositionQueue, and it adds only TTASK<V3>
    // tasks, so the cast holds for every queued task.
    auto* move = static_cast<CORE::TTASK<GEOMETRY::V3>*>(task);
    move->StartValue = position;
    // StartMinusEnd is derived from StartValue, so it is refreshed after the new start; the end
    // value stays as queued.
    move->StartMinusEnd = move->StartValue - move->EndValue;
    // Started at the time of the frame in which the previous move finished, so the next leg begins
    // without a gap.
    move->Start(time);
}

} // namespace

CAMERA_MOVES::CAMERA_MOVES()
{
    Main.Scale = 1.0f;
    Main.Aspect = 1.0f;
}

CAMERA_MOVES::~CAMERA_MOVES() = default;

void CAMERA_MOVES::SetApplication(NODE_OWNER* application)
{
    // Main keeps its own copy for ApplyToRender's render interface; Now reads this one.
    pApplication = application;
    Main.pApplication = application;
}

void CAMERA_MOVES::Reset()
{
    // Both kinds of task are dropped unfinished; the camera rows keep their values, and only the
    // target, the up direction and the flags return to their defaults.
    TargetTask.reset();
    ::ReleaseTasks(PositionQueue);
    Target = GEOMETRY::V3();
    UpDir = GEOMETRY::V3(0.0f, 0.0f, 1.0f);
    bPositionMoved = bTargetChanged = bMovedNoAim = false;
}

float CAMERA_MOVES::Now() const
{
    // Every task is started at this time, so all moves share the application's animation clock.
    return static_cast<float>(pApplication->GetAnimationTime());
}

GEOMETRY::MATRIX CAMERA_MOVES::FacingMatrix() const
{
    GEOMETRY::MATRIX facing = GEOMETRY::MATRIX::Identity;
    // The camera's up (row 1) and forward (row 2) go to LookDirection; row 3 then places the
    // result at the camera position with w 1.
    facing.LookDirection(Main.GetRow(1), Main.GetRow(2));
    facing.SetRow(3, Main.GetRow(3), 1.0f);
    return facing;
}

void CAMERA_MOVES::InitializeCamera(float aspect, float fov)
{
    // Right, up and forward in world space: the camera looks along +y with +z up.
    Main.SetRow(0, GEOMETRY::V3(1.0f, 0.0f, 0.0f), 0.0f);
    Main.SetRow(1, GEOMETRY::V3(0.0f, 0.0f, 1.0f), 0.0f);
    Main.SetRow(2, GEOMETRY::V3(0.0f, 1.0f, 0.0f), 0.0f);
    Main.FarDistance = 10000.0f;
    Main.NearDistance = 0.1f;
    Aspect = aspect;
    // SetCameraFOV copies Aspect only when the field of view has a scale; the next line sets
    // Main.Aspect either way, so a refused field of view still takes the new aspect.
    SetCameraFOV(fov);
    Main.Aspect = aspect;
}

void CAMERA_MOVES::SetCameraFOV(float fov)
{
    // On failure the call returns before Main.Aspect is updated, so an aspect set earlier through
    // SetCameraAspect is not applied either.
    if (!GEOMETRY::FastCotHalfAngle(fov, Main.Scale)) {
        LOG_ERROR("slidemanager: field of view %g has no projection scale; the scale stays\n",
                  static_cast<double>(fov));
        return;
    }
    Main.Aspect = Aspect;
}

void CAMERA_MOVES::SetParallelCameraArea(float width, float height)
{
    // A side of zero would make ParallelMatrix divide by zero in 2/(right-left) or 2/(top-bottom).
    if (width == 0.0f || height == 0.0f || std::isnan(width) || std::isnan(height)) {
        LOG_ERROR("slidemanager: parallel camera area %g x %g has no projection; the area stays\n",
                  static_cast<double>(width), static_cast<double>(height));
        return;
    }
    // Symmetric about the camera: a width of 800 gives left -400 and right 400.
    Main.ParallelLeft = -width / 2.0f;
    Main.ParallelRight = width / 2.0f;
    Main.ParallelTop = height / 2.0f;
    Main.ParallelBottom = -height / 2.0f;
}

bool CAMERA_MOVES::IsCameraAspect169() const
{
    // Compares the stored script aspect, not Main.Aspect, with 16/9 as a float.
    return std::fabs(Aspect - 1.7777778f) < 1e-5f;
}

bool CAMERA_MOVES::IsCameraAspect43() const
{
    return std::fabs(Aspect - 1.3333334f) < 1e-5f;
}

void CAMERA_MOVES::AimCamera(const GEOMETRY::V3& point)
{
    ::AimCamera(Main, point, UpDir);
}

void CAMERA_MOVES::SetCameraTarget(const GEOMETRY::V3& target, float time, float delay)
{
    // A target task that is already running is not released here.
    if (IsImmediate(time)) {
        AimCamera(target);
        Target = target;
        return;
    }
    // The task it replaces is released unfinished: the target goes on from where it stands.
    CORE::ATASK* task =
        new CORE::TTASK<GEOMETRY::V3>(&Target, target, time, delay, &bTargetChanged, 0, 1.0f, 0, nullptr);
    // The task writes into Target and raises bTargetChanged; AimAfterMoves then turns the camera.
    TargetTask.reset(task);
    task->Start(Now());
}

void CAMERA_MOVES::QueueCameraPosition(const GEOMETRY::V3& position, float time, float delay, bool* changed)
{
    // Position is loaded with the camera position before the task is made on it. A task behind
    // others gets its start set again by RestartFrom when it reaches the front.
    Position = GetCameraPosition();
    CORE::ATASK* task = new CORE::TTASK<GEOMETRY::V3>(&Position, position, time, delay, changed, 0, 1.0f, 0, nullptr);
    PositionQueue.emplace_back(task);
    task->Start(Now());
}

void CAMERA_MOVES::MoveCamera(const GEOMETRY::V3& position, const GEOMETRY::V3& target, float time, float delay)
{
    // When the camera already stands at the position, no position task is queued, but the target
    // still moves.
    if (!SamePoint(position, GetCameraPosition())) {
        if (IsImmediate(time))
            SetCameraPosition(position);
        else
            QueueCameraPosition(position, time, delay, &bPositionMoved);
    }
    SetCameraTarget(target, time, delay);
}

void CAMERA_MOVES::MoveCameraToPoint(const GEOMETRY::V3& position, float time)
{
    // bMovedNoAim is not read by AimAfterMoves, so the orientation stays fixed during this move.
    if (IsImmediate(time))
        SetCameraPosition(position);
    else
        QueueCameraPosition(position, time, 0.0f, &bMovedNoAim);
}

void CAMERA_MOVES::MoveTargetCamera(const GEOMETRY::V3& position, float time, float delay)
{
    // Moves the camera only. The target stays, and bPositionMoved makes AimAfterMoves aim at it
    // again as the camera travels.
    if (SamePoint(position, GetCameraPosition()))
        return;
    if (IsImmediate(time))
        SetCameraPosition(position);
    else
        QueueCameraPosition(position, time, delay, &bPositionMoved);
}

void CAMERA_MOVES::MoveCameraToSlide(const GEOMETRY::V3& slidePosition, float pullBack, float time)
{
    const GEOMETRY::V3 s = slidePosition, c = GetCameraPosition();
    // A slide at (100, 0, 50) with distance 2000 gives an end of (100, -2000, 50).
    const GEOMETRY::V3 end(s.x, s.y - SlideViewingDistance, s.z);
    if (IsImmediate(time)) {
        SetCameraPosition(end);
        return;
    }
    // With the camera at (0,-2000,0), the slide at (400,0,200) and pullBack 500, the waypoint is
    // (200,-2500,100). Each of the two legs takes half the time.
    const GEOMETRY::V3 waypoint((c.x + s.x) / 2.0f, c.y - pullBack, (c.z + s.z) / 2.0f);
    QueueCameraPosition(waypoint, time * 0.5f, 0.0f, &bMovedNoAim);
    QueueCameraPosition(end, time * 0.5f, 0.0f, &bMovedNoAim);
}

void CAMERA_MOVES::UpdateTasks(float step, float time)
{
    // StepHeldTask empties the slot once the target task has finished.
    StepHeldTask(TargetTask, step, time);
    if (PositionQueue.empty())
        return;
    // The tasks drive a copy of the camera's position row, which is then written back.
    CORE::ATASK& first = *PositionQueue.front();
    Position = GetCameraPosition();
    first.Update(step, time);
    SetCameraPosition(Position);
    if (!first.Finished)
        return;
    // Erasing the finished task releases it. The next task restarts from the final Position at
    // this frame's time.
    PositionQueue.erase(PositionQueue.begin());
    if (!PositionQueue.empty())
        RestartFrom(PositionQueue.front().get(), Position, time);
}

void CAMERA_MOVES::AimAfterMoves()
{
    // Only the target task and the aiming position tasks raise these flags.
    if (!bPositionMoved && !bTargetChanged)
        return;
    AimCamera(Target);
    // Both flags are cleared, so a later frame aims only when a task writes again.
    bPositionMoved = bTargetChanged = false;
}

} // namespace GAME
