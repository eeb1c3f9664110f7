// The main camera's settings and moves: immediate settings write the camera at once; animated
// moves queue position tasks that run one after the other, each from where the camera stands when
// its turn comes, and a target task the camera keeps aiming at.

#include <cmath>

#include "Core/Geometry/FastTrig.h"
#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"

namespace GAME {
namespace {

bool IsImmediate(float time)
{
    return std::fabs(time) < 1e-5f;
}

bool SamePoint(const GEOMETRY::V3& a, const GEOMETRY::V3& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// A position task restarted from where the camera stands.
void RestartFrom(CORE::ATASK* task, const GEOMETRY::V3& position, float time)
{
    auto* move = static_cast<CORE::TTASK<GEOMETRY::V3>*>(task);
    move->StartValue = position;
    move->StartMinusEnd = move->StartValue - move->EndValue;
    move->Start(time);
}

} // namespace

void SLIDEMANAGER::InitializeCamera(float aspect, float fov)
{
    MainCamera.SetRow(0, GEOMETRY::V3(1.0f, 0.0f, 0.0f), 0.0f);
    MainCamera.SetRow(1, GEOMETRY::V3(0.0f, 0.0f, 1.0f), 0.0f);
    MainCamera.SetRow(2, GEOMETRY::V3(0.0f, 1.0f, 0.0f), 0.0f);
    MainCamera.FarDistance = 10000.0f;
    MainCamera.NearDistance = 0.1f;
    CameraAspect = aspect;
    SetCameraFOV(fov);
    MainCamera.Aspect = aspect;
}

void SLIDEMANAGER::SetCameraFOV(float fov)
{
    if (!GEOMETRY::FastCotHalfAngle(fov, MainCamera.Scale)) {
        LOG_ERROR("slidemanager: field of view %g has no projection scale; the scale stays\n",
                  static_cast<double>(fov));
        return;
    }
    MainCamera.Aspect = CameraAspect;
}

void SLIDEMANAGER::SetParallelCameraArea(float width, float height)
{
    if (width == 0.0f || height == 0.0f || std::isnan(width) || std::isnan(height)) {
        LOG_ERROR("slidemanager: parallel camera area %g x %g has no projection; the area stays\n",
                  static_cast<double>(width), static_cast<double>(height));
        return;
    }
    MainCamera.ParallelLeft = -width / 2.0f;
    MainCamera.ParallelRight = width / 2.0f;
    MainCamera.ParallelTop = height / 2.0f;
    MainCamera.ParallelBottom = -height / 2.0f;
}

bool SLIDEMANAGER::IsCameraAspect169() const
{
    return std::fabs(CameraAspect - 1.7777778f) < 1e-5f;
}

bool SLIDEMANAGER::IsCameraAspect43() const
{
    return std::fabs(CameraAspect - 1.3333334f) < 1e-5f;
}

void SLIDEMANAGER::AimCamera(const GEOMETRY::V3& point)
{
    ::AimCamera(MainCamera, point, CameraUpDir);
}

void SLIDEMANAGER::SetCameraTarget(const GEOMETRY::V3& target, float time, float delay)
{
    if (IsImmediate(time)) {
        AimCamera(target);
        CameraTarget = target;
        return;
    }
    // The task it replaces is released unfinished: the target goes on from where it stands.
    CORE::ATASK* task =
        new CORE::TTASK<GEOMETRY::V3>(&CameraTarget, target, time, delay, &bCameraTargetChanged, 0, 1.0f, 0, nullptr);
    AssignRef(pCameraTargetTask, task);
    task->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::QueueCameraPosition(const GEOMETRY::V3& position, float time, float delay, bool* changed)
{
    CameraPosition = GetCameraPosition();
    CORE::ATASK* task =
        new CORE::TTASK<GEOMETRY::V3>(&CameraPosition, position, time, delay, changed, 0, 1.0f, 0, nullptr);
    CameraPositionQueue.push_back(TakeRef(task));
    task->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::MoveCamera(const GEOMETRY::V3& position, const GEOMETRY::V3& target, float time, float delay)
{
    if (!SamePoint(position, GetCameraPosition())) {
        if (IsImmediate(time))
            SetCameraPosition(position);
        else
            QueueCameraPosition(position, time, delay, &bCameraPositionMoved);
    }
    SetCameraTarget(target, time, delay);
}

void SLIDEMANAGER::MoveCameraToPoint(const GEOMETRY::V3& position, float time)
{
    if (IsImmediate(time))
        SetCameraPosition(position);
    else
        QueueCameraPosition(position, time, 0.0f, &bCameraMovedNoAim);
}

void SLIDEMANAGER::MoveTargetCamera(const GEOMETRY::V3& position, float time, float delay)
{
    if (SamePoint(position, GetCameraPosition()))
        return;
    if (IsImmediate(time))
        SetCameraPosition(position);
    else
        QueueCameraPosition(position, time, delay, &bCameraPositionMoved);
}

void SLIDEMANAGER::MoveCameraToSlide(const std::string& name, float pullBack, float time)
{
    SLIDE_NODE* slide = FindSlide(name);
    if (slide == nullptr)
        return;
    const GEOMETRY::V3 s = slide->GetPosition(), c = GetCameraPosition();
    const GEOMETRY::V3 end(s.x, s.y - SlideViewingDistance, s.z);
    if (IsImmediate(time)) {
        SetCameraPosition(end);
        return;
    }
    const GEOMETRY::V3 waypoint((c.x + s.x) / 2.0f, c.y - pullBack, (c.z + s.z) / 2.0f);
    QueueCameraPosition(waypoint, time * 0.5f, 0.0f, &bCameraMovedNoAim);
    QueueCameraPosition(end, time * 0.5f, 0.0f, &bCameraMovedNoAim);
}

void SLIDEMANAGER::UpdateCameraTasks(float step, float time)
{
    if (pCameraTargetTask) {
        const REF_PTR<CORE::ATASK> task(pCameraTargetTask);
        task->Update(step, time);
        if (task->Finished && pCameraTargetTask == task.get())
            ReleaseRef(pCameraTargetTask);
    }
    if (CameraPositionQueue.empty())
        return;
    // The tasks drive a copy of the camera's position row, which is then written back.
    CORE::ATASK* first = CameraPositionQueue.front();
    CameraPosition = GetCameraPosition();
    first->Update(step, time);
    SetCameraPosition(CameraPosition);
    if (!first->Finished)
        return;
    CameraPositionQueue.erase(CameraPositionQueue.begin());
    first->Release();
    if (!CameraPositionQueue.empty())
        RestartFrom(CameraPositionQueue.front(), CameraPosition, time);
}

} // namespace GAME
