// The item base's transform setters, tweens, blocks and rotation loops. Tweens are tasks of the
// item's task list started at the application's animation time; Update steps them.

#include <cmath>

#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {

// The task joins the item's list before it starts. Its start time is the owner's animation clock
// narrowed to a 32-bit float, the same clock the tasks are stepped against.
void NODE::StartTask(CORE::ATASK* task)
{
    Tasks.emplace_back(task);
    task->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

// --- Immediate setters --------------------------------------------------------------------------

void NODE::SetPosition(const GEOMETRY::V3& position)
{
    // A running position tween is stopped first; otherwise its next step would overwrite the value
    // set here.
    StopTasksWithId(Tasks, nullptr, TASK_ID_POSITION);
    Position = position;
}

void NODE::SetScale(const GEOMETRY::V3& scale)
{
    // As with position, a running scale tween would otherwise overwrite the new factors.
    StopTasksWithId(Tasks, nullptr, TASK_ID_SCALE);
    ScaleFactors = scale;
}

void NODE::SetRotation(const GEOMETRY::V3& angles)
{
    // Each axis tweens under its own task id, so all three rotation ids are stopped.
    StopTasksWithId(Tasks, nullptr, TASK_ID_ROTATION_X);
    StopTasksWithId(Tasks, nullptr, TASK_ID_ROTATION_Y);
    StopTasksWithId(Tasks, nullptr, TASK_ID_ROTATION_Z);
    Rotation = angles;
    // A running loop's stop restores LoopStartAngles. Setting them too makes a later stop return
    // to these angles instead of the ones before this call.
    LoopStartAngles = angles;
    Changed.RotationX = Changed.RotationY = Changed.RotationZ = true;
}

GEOMETRY::V3 NODE::GetRotation() const
{
    // On an axis whose loop runs, Rotation keeps spinning, so the reported angle is the loop's
    // start angle. For example, a loop begun at 0.5 reports 0.5 whatever Rotation holds.
    GEOMETRY::V3 angles = Rotation;
    if (bRotationLoopsEnabled) {
        for (int axis = 0; axis < 3; ++axis)
            if (RotationLoops[axis])
                angles[axis] = LoopStartAngles[axis];
    }
    return angles;
}

// --- Tweens -------------------------------------------------------------------------------------

void NODE::Move(float time, const GEOMETRY::V3& target, float delay, int easeMode, float easeCoefficient)
{
    // The task id lets SetPosition stop this tween. The easing mode and coefficient pass through,
    // while Scale and the others below always use mode 0 and coefficient 1.
    StartTask(new CORE::TTASK<GEOMETRY::V3>(&Position, target, time, delay, &Changed.Position, easeMode,
                                            easeCoefficient, TASK_ID_POSITION, &Tasks));
}

void NODE::Scale(float time, const GEOMETRY::V3& target, float delay)
{
    StartTask(new CORE::TTASK<GEOMETRY::V3>(&ScaleFactors, target, time, delay, &Changed.Scale, 0, 1.0f, TASK_ID_SCALE,
                                            &Tasks));
}

void NODE::RotateAxis(int axis, float time, float angle, float delay, bool* changed)
{
    // An axis under a rotation loop takes no tween, because the loop's controller drives
    // Rotation[axis].
    if (RotationLoops[axis])
        return;
    // The task id is TASK_ID_ROTATION_X offset by the axis, and the change flag is the one the
    // caller passes for that axis.
    StartTask(new CORE::TTASK<float>(&Rotation[axis], angle, time, delay, changed, 0, 1.0f, TASK_ID_ROTATION_X + axis,
                                     &Tasks));
}

void NODE::RotateX(float time, float angle, float delay)
{
    RotateAxis(0, time, angle, delay, &Changed.RotationX);
}

void NODE::RotateY(float time, float angle, float delay)
{
    RotateAxis(1, time, angle, delay, &Changed.RotationY);
}

void NODE::RotateZ(float time, float angle, float delay)
{
    RotateAxis(2, time, angle, delay, &Changed.RotationZ);
}

void NODE::SetTransparency(float value, float time, float delay)
{
    // Despite its name, this tweens: Transparency reaches value over time seconds after delay.
    StartTask(new CORE::TTASK<float>(&Transparency, value, time, delay, &Changed.Transparency, 0, 1.0f,
                                     TASK_ID_TRANSPARENCY, &Tasks));
}

void NODE::SetDrawLayer(int32_t layer, float time, float delay)
{
    // This integer tween is given the current DrawLayer explicitly as its first value and layer as
    // its second.
    StartTask(new CORE::TTASK<int>(&DrawLayer, DrawLayer, layer, time, delay, &Changed.DrawLayer, 0, 1.0f,
                                   TASK_ID_DRAW_LAYER, &Tasks));
}

void NODE::BlockMouse(float time, float delay)
{
    // The flag is raised here, at once, so the item is blocked even before a delayed task begins.
    // The task then receives true and false as its two values.
    bMouseBlocked = true;
    StartTask(new CORE::TTASK<bool>(&bMouseBlocked, true, false, time, delay, &Changed.MouseBlock, 0, 1.0f,
                                    TASK_ID_MOUSE_BLOCK, &Tasks));
}

void NODE::BlockKeyboard(float time, float delay)
{
    // As for the mouse, the keyboard block takes effect immediately.
    bKeyboardBlocked = true;
    StartTask(new CORE::TTASK<bool>(&bKeyboardBlocked, true, false, time, delay, &Changed.KeyboardBlock, 0, 1.0f,
                                    TASK_ID_KEYBOARD_BLOCK, &Tasks));
}

// --- Task lists -----------------------------------------------------------------------------------

void NODE::ClearTasks()
{
    // The tasks are released without Finish, unlike FinishTasks, and the same is done in every
    // child.
    ReleaseTasks(Tasks);
    ForEachChild([](NODE& child) { child.ClearTasks(); });
}

void NODE::FinishTasks()
{
    // Finish is called on every task before the list is released.
    for (size_t i = 0; i < Tasks.size(); ++i)
        Tasks[i]->Finish();
    ReleaseTasks(Tasks);
    ForEachChild([](NODE& child) { child.FinishTasks(); });
}

void NODE::CancelDelayedActions()
{
    // Only this item's own list; children are not visited.
    CancelDelayedTasks(Tasks);
}

// --- Rotation loops -------------------------------------------------------------------------------

void NODE::RotateLoopStart(int axis, float period)
{
    // The period is kept even when loops are disabled, so ResetOwnAnimation can start the loop
    // later.
    LoopPeriods[axis] = period;
    if (!bRotationLoopsEnabled)
        return;
    // A running loop on the axis is stopped first, which puts its start angle back before the new
    // loop records one.
    RotateLoopStop(axis);
    // A period below EPSILON in size leaves the axis stopped and avoids dividing by zero.
    if (std::fabs(period) < EPSILON)
        return;
    LoopStartAngles[axis] = Rotation[axis];
    // The rate is worked out in double precision and kept as a float.
    const float rate = static_cast<float>(6.283185307179586 / static_cast<double>(period));
    // The rate is one full turn per period. A period of 4 gives about 1.5708, and a negative
    // period gives a negative rate.
    RotationLoops[axis].reset(new CORE::ROTATE_CONTROLLER(axis, rate, &Rotation));
}

void NODE::RotateLoopStop(int axis)
{
    // An axis without a loop keeps its angle; only a running loop is undone.
    if (!RotationLoops[axis])
        return;
    // Undoes the loop's spin by returning the axis to where the loop began.
    Rotation[axis] = LoopStartAngles[axis];
    RotationLoops[axis].reset();
}

// The second argument is ignored, and so are those of the Y and Z starts.
void NODE::RotateLoopXStart(float period, float)
{
    RotateLoopStart(0, period);
}
void NODE::RotateLoopYStart(float period, float)
{
    RotateLoopStart(1, period);
}
void NODE::RotateLoopZStart(float period, float)
{
    RotateLoopStart(2, period);
}
void NODE::RotateLoopXStop()
{
    RotateLoopStop(0);
}
void NODE::RotateLoopYStop()
{
    RotateLoopStop(1);
}
void NODE::RotateLoopZStop()
{
    RotateLoopStop(2);
}

void NODE::StartRotationLoops(const GEOMETRY::V3& periods)
{
    // Each axis stores its period and starts only if loops are enabled. A zero period leaves that
    // axis stopped.
    RotateLoopXStart(periods.x);
    RotateLoopYStart(periods.y);
    RotateLoopZStart(periods.z);
}

void NODE::SetRotationLoopEnable(bool enable)
{
    // Enabling only records the flag, and the loops start at the next ResetOwnAnimation. Disabling
    // stops all three and restores their angles, while LoopPeriods stay for later.
    bRotationLoopsEnabled = enable;
    if (enable)
        return;
    for (int axis = 0; axis < 3; ++axis)
        RotateLoopStop(axis);
}

void NODE::ResetOwnAnimation()
{
    // Restarts every loop from its stored period, so each start angle is taken anew from Rotation.
    if (bRotationLoopsEnabled)
        StartRotationLoops(LoopPeriods);
}

void NODE::ResetAnimation()
{
    ResetOwnAnimation();
    ForEachChild([](NODE& child) { child.ResetAnimation(); });
}

} // namespace GAME
