/*
 * Keeps the sun colour, the sun direction and the ambient colour, and changes each either at once
 * or through a task that interpolates it over a duration after a delay. The colour tasks are given
 * the colour fields themselves. The rotation task drives SunAngles, and Update turns SunDir by how
 * far those angles moved once the task's flag says they changed. While a task of the same kind is
 * held, a new request is ignored.
 */
#include "SlideNodesLIB/Manager/SceneLights.h"

#include <cmath>

#include "Core/Geometry/Matrix.h"
#include "SlideNodesLIB/Manager/HeldTask.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

constexpr float TWO_PI = 6.28318530717958647692f;

bool IsAboutZero(float value)
{
    return std::fabs(value) < 1e-5f;
}

// Adds or subtracts one turn at most.
void WrapOnce(float& angle)
{
    if (angle > TWO_PI)
        angle -= TWO_PI;
    else if (angle < -TWO_PI)
        angle += TWO_PI;
}

// Turns about X, then Y, then Z, and normalises the result.
GEOMETRY::V3 RotateDirection(const GEOMETRY::V3& direction, const GEOMETRY::V3& angles)
{
    GEOMETRY::MATRIX rotation;
    GEOMETRY::V3 turned = rotation.RotationX(angles.x).TransformVector(direction);
    turned = rotation.RotationY(angles.y).TransformVector(turned);
    turned = rotation.RotationZ(angles.z).TransformVector(turned);
    return GEOMETRY::Normalize(turned);
}

void SetColorOrAnimate(REF_PTR<CORE::ATASK>& task, FRGBA& color, bool& changed, float duration, const FRGBA& target,
                       float delay, float now)
{
    if (task)
        return;
    // For an immediate change the colour is set and the changed flag is cleared, so nothing is
    // left pending.
    if (IsAboutZero(duration) && IsAboutZero(delay)) {
        color = target;
        changed = false;
        return;
    }
    task.reset(new CORE::TTASK<FRGBA>(&color, target, duration, delay, &changed, 0, 1.0f, 0, nullptr));
    task->Start(now);
}

} // namespace

void SCENE_LIGHTS::Reset()
{
    SunColorTask.reset();
    AmbientTask.reset();
    SunRotationTask.reset();
    bSunColorChanged = bAmbientChanged = bSunRotationPending = false;
    SunAngles = AppliedSunAngles = GEOMETRY::V3();
    SunColor = FRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    SunDir = GEOMETRY::V3(-0.5f, 0.7f, -0.5f);
    AmbientColor = FRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

float SCENE_LIGHTS::Now() const
{
    return static_cast<float>(pApplication->GetAnimationTime());
}

void SCENE_LIGHTS::SetSunColor(float duration, const FRGBA& color, float delay)
{
    SetColorOrAnimate(SunColorTask, SunColor, bSunColorChanged, duration, color, delay, Now());
}

void SCENE_LIGHTS::SetAmbient(float duration, const FRGBA& color, float delay)
{
    SetColorOrAnimate(AmbientTask, AmbientColor, bAmbientChanged, duration, color, delay, Now());
}

void SCENE_LIGHTS::SetSunDir(const GEOMETRY::V3& direction)
{
    SunDir = direction;
    SunAngles = AppliedSunAngles = GEOMETRY::V3();
}

void SCENE_LIGHTS::RotateSun(float duration, float ax, float ay, float az, float delay)
{
    if (SunRotationTask)
        return;
    // Sets the baseline that the task's angles are measured against.
    AppliedSunAngles = SunAngles;
    const GEOMETRY::V3 angles(ax, ay, az);
    if (IsAboutZero(duration) && IsAboutZero(delay)) {
        // Rotation angles are absolute from the last SetSunDir: with SunAngles at 0, RotateSun(0,
        // 0, 1.57, 0, 0) turns the sun about Y by 1.57. A later call with the same angles turns it
        // by 0.
        SunDir = RotateDirection(SunDir, angles - SunAngles);
        SunAngles = angles;
        bSunRotationPending = false;
        return;
    }
    SunRotationTask.reset(
        new CORE::TTASK<GEOMETRY::V3>(&SunAngles, angles, duration, delay, &bSunRotationPending, 0, 1.0f, 0, nullptr));
    SunRotationTask->Start(Now());
}

void SCENE_LIGHTS::Update(float step, float time)
{
    StepHeldTask(SunColorTask, step, time);
    StepHeldTask(AmbientTask, step, time);
    StepHeldTask(SunRotationTask, step, time);
    // The direction is turned only in frames where the rotation task marked the angles as changed.
    if (bSunRotationPending)
        ApplySunRotation();
}

void SCENE_LIGHTS::ApplySunRotation()
{
    SunDir = RotateDirection(SunDir, SunAngles - AppliedSunAngles);
    WrapOnce(SunAngles.x);
    WrapOnce(SunAngles.y);
    WrapOnce(SunAngles.z);
    // Moving the baseline up to the wrapped angles keeps the next frame's difference to what the
    // task moved.
    AppliedSunAngles = SunAngles;
    bSunRotationPending = false;
}

} // namespace GAME
