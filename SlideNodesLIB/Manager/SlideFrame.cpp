// The slide manager's per-frame update, the sun and ambient operations, and the timers, time
// markers and idle timer it advances.
//
// Script functions run from inside these passes (timers, the idle timeout, slide update functions,
// the delayed activation) and may add, stop or replace what the passes walk: every walk goes over
// a counted snapshot, and an entry is erased only while its key still holds it.

#include <cmath>

#include "Core/Geometry/Matrix.h"
#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

constexpr float TWO_PI = 6.28318530717958647692f;

bool IsAboutZero(float value)
{
    return std::fabs(value) < 1e-5f;
}

// Advances a task the manager holds in one slot and empties the slot once it has finished.
void StepHeldTask(CORE::ATASK*& task, float step, float time)
{
    if (task == nullptr)
        return;
    const REF_PTR<CORE::ATASK> held(task);
    task->Update(step, time);
    if (task == held.get() && task->Finished)
        ReleaseRef(task);
}

void WrapOnce(float& angle)
{
    if (angle > TWO_PI)
        angle -= TWO_PI;
    else if (angle < -TWO_PI)
        angle += TWO_PI;
}

GEOMETRY::V3 RotateDirection(const GEOMETRY::V3& direction, const GEOMETRY::V3& angles)
{
    GEOMETRY::MATRIX rotation;
    GEOMETRY::V3 turned = rotation.RotationX(angles.x).TransformVector(direction);
    turned = rotation.RotationY(angles.y).TransformVector(turned);
    turned = rotation.RotationZ(angles.z).TransformVector(turned);
    return GEOMETRY::Normalize(turned);
}

} // namespace

GEOMETRY::MATRIX SLIDEMANAGER::CameraFacingMatrix() const
{
    GEOMETRY::MATRIX facing = GEOMETRY::MATRIX::Identity;
    facing.LookDirection(MainCamera.GetRow(1), MainCamera.GetRow(2));
    facing.SetRow(3, MainCamera.GetRow(3), 1.0f);
    return facing;
}

void SLIDEMANAGER::Update(double step, double time)
{
    const float stepF = static_cast<float>(step), timeF = static_cast<float>(time);
    Input.QueueMoveEveryFrame();
    UpdateScenario(step, time);
    UpdateIdleTimer(stepF);
    UpdateTimeMarkers(stepF);
    if (const REF_PTR<NODE> env = EnvNode)
        env->Update(GEOMETRY::MATRIX::Identity, step, time);
    UpdateOffscreenItems(step, time);
    UpdateTimers(timeF);
    UpdateSlides(step, time);
    UpdateSunAndAmbient(stepF, timeF);
    UpdateCameraTasks(stepF, timeF);
    UpdateDelayedActivation(stepF, timeF);
    Input.UpdateBlocks(stepF, timeF);
    if (bCameraPositionMoved || bCameraTargetChanged) {
        AimCamera(CameraTarget);
        bCameraPositionMoved = bCameraTargetChanged = false;
    }
}

void SLIDEMANAGER::UpdateOffscreenItems(double step, double time)
{
    if (NodesHashOffScreen.empty())
        return;
    std::vector<REF_PTR<NODE_OFFSCREEN>> items;
    items.reserve(NodesHashOffScreen.size());
    for (const auto& entry : NodesHashOffScreen)
        items.push_back(entry.second);
    for (const REF_PTR<NODE_OFFSCREEN>& item : items)
        item->Update(step, time);
}

void SLIDEMANAGER::UpdateTimers(float time)
{
    if (Timers.empty())
        return;
    std::vector<std::pair<std::string, REF_PTR<TIMER_FUNC>>> timers(Timers.begin(), Timers.end());
    bool anyClock = false;
    for (const auto& entry : timers)
        anyClock = anyClock || entry.second->bClock;
    const TIME_OF_DAY now = anyClock ? pTimeOfDay() : TIME_OF_DAY();
    SCRIPT_CALLS& scripts = pApplication->GetScriptCalls();
    // A timer that an earlier call of this pass stopped or replaced fires no more.
    for (const auto& entry : timers) {
        const auto found = Timers.find(entry.first);
        if (found != Timers.end() && found->second.get() == entry.second.get())
            entry.second->Update(scripts, now, time);
    }
    // A timer restarted from its own call holds the key now: only the finished one itself goes.
    for (const auto& entry : timers) {
        const auto found = Timers.find(entry.first);
        if (entry.second->bFinished && found != Timers.end() && found->second.get() == entry.second.get())
            Timers.erase(found);
    }
}

void SLIDEMANAGER::UpdateTimeMarkers(float step)
{
    for (auto marker = TimeMarkers.begin(); marker != TimeMarkers.end();) {
        marker->second->Update(step);
        marker = marker->second->bFinished ? TimeMarkers.erase(marker) : std::next(marker);
    }
}

void SLIDEMANAGER::UpdateSlides(double step, double time)
{
    const std::vector<REF_PTR<SLIDE_NODE>> slides = Slides;
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->Update(GEOMETRY::MATRIX::Identity, step, time);
    const GEOMETRY::MATRIX facing = CameraFacingMatrix();
    const std::vector<REF_PTR<SLIDE_NODE>> linked = CameraLinkedSlides;
    for (const REF_PTR<SLIDE_NODE>& slide : linked)
        slide->Update(facing, step, time);
    if (bStatisticsShown)
        if (const REF_PTR<SLIDE_NODE> statistics = StatisticsSlide)
            statistics->Update(facing, step, time);
}

void SLIDEMANAGER::UpdateSunAndAmbient(float step, float time)
{
    StepHeldTask(pSunColorTask, step, time);
    StepHeldTask(pAmbientTask, step, time);
    StepHeldTask(pSunRotationTask, step, time);
    if (bSunRotationPending)
        ApplySunRotation();
}

void SLIDEMANAGER::ApplySunRotation()
{
    SunDir = RotateDirection(SunDir, SunAngles - AppliedSunAngles);
    WrapOnce(SunAngles.x);
    WrapOnce(SunAngles.y);
    WrapOnce(SunAngles.z);
    AppliedSunAngles = SunAngles;
    bSunRotationPending = false;
}

void SLIDEMANAGER::UpdateDelayedActivation(float step, float time)
{
    if (pDelayedActivationTask == nullptr)
        return;
    const REF_PTR<CORE::ATASK> task(pDelayedActivationTask);
    task->Update(step, time);
    if (!task->Finished || pDelayedActivationTask != task.get())
        return;
    // Task and name leave their slots first: the Activate script may queue the next delayed
    // activation, which must survive.
    ReleaseRef(pDelayedActivationTask);
    const std::string name = std::move(DelayedActivationSlide);
    DelayedActivationSlide.clear();
    LOG_INFO("====== ActivateSlide %s\n", name.c_str());
    pApplication->GetScriptCalls().CallSlideActivate(name);
}

// --- Sun and ambient ------------------------------------------------------------------------------

namespace {

void SetColorOrAnimate(CORE::ATASK*& task, FRGBA& color, bool& changed, float duration, const FRGBA& target,
                       float delay, float now)
{
    if (task)
        return;
    if (IsAboutZero(duration) && IsAboutZero(delay)) {
        color = target;
        changed = false;
        return;
    }
    task = TakeRef(new CORE::TTASK<FRGBA>(&color, target, duration, delay, &changed, 0, 1.0f, 0, nullptr));
    task->Start(now);
}

} // namespace

void SLIDEMANAGER::SetSunColor(float duration, const FRGBA& color, float delay)
{
    SetColorOrAnimate(pSunColorTask, SunColor, bSunColorChanged, duration, color, delay,
                      static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::SetAmbient(float duration, const FRGBA& color, float delay)
{
    SetColorOrAnimate(pAmbientTask, AmbientColor, bAmbientChanged, duration, color, delay,
                      static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::SetSunDir(const GEOMETRY::V3& direction)
{
    SunDir = direction;
    SunAngles = AppliedSunAngles = GEOMETRY::V3();
}

void SLIDEMANAGER::RotateSun(float duration, float ax, float ay, float az, float delay)
{
    if (pSunRotationTask)
        return;
    AppliedSunAngles = SunAngles;
    const GEOMETRY::V3 angles(ax, ay, az);
    if (IsAboutZero(duration) && IsAboutZero(delay)) {
        SunDir = RotateDirection(SunDir, angles - SunAngles);
        SunAngles = angles;
        bSunRotationPending = false;
        return;
    }
    pSunRotationTask = TakeRef(
        new CORE::TTASK<GEOMETRY::V3>(&SunAngles, angles, duration, delay, &bSunRotationPending, 0, 1.0f, 0, nullptr));
    pSunRotationTask->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

// --- Timers, markers, idle timer ------------------------------------------------------------------

void SLIDEMANAGER::StartTimer(const std::string& slide, const std::string& function, float interval, int cycleLimit)
{
    REF_PTR<TIMER_FUNC> timer(new TIMER_FUNC(slide, function, interval, false, 0, 0, cycleLimit));
    timer->Start(static_cast<float>(pApplication->GetAnimationTime()));
    Timers[slide + function] = timer;
}

void SLIDEMANAGER::StartDailyTimer(const std::string& slide, const std::string& function, int hour, int minute,
                                   int cycleLimit)
{
    REF_PTR<TIMER_FUNC> timer(new TIMER_FUNC(slide, function, 0.0f, true, hour, minute, cycleLimit));
    timer->Start(static_cast<float>(pApplication->GetAnimationTime()));
    Timers[slide + function] = timer;
}

void SLIDEMANAGER::StopTimer(const std::string& slide, const std::string& function)
{
    Timers.erase(slide + function);
}

void SLIDEMANAGER::StartTimeMarker(const std::string& name, float limit)
{
    TimeMarkers[name] = REF_PTR<TIME_MARKER>(new TIME_MARKER(name, limit));
}

float SLIDEMANAGER::GetTimeMarker(const std::string& name) const
{
    const auto found = TimeMarkers.find(name);
    return found == TimeMarkers.end() ? -1.0f : found->second->Elapsed;
}

void SLIDEMANAGER::RemoveTimeMarker(const std::string& name)
{
    TimeMarkers.erase(name);
}

void SLIDEMANAGER::StartIdleTimer(const std::string& slide, const std::string& function, float seconds)
{
    IdleTimer.Start(slide, function, seconds);
}

void SLIDEMANAGER::UpdateIdleTimer(float step)
{
    IdleTimer.Update(pApplication->GetScriptCalls(), step);
}

} // namespace GAME
