// The slide manager's per-frame update.
//
// Script functions run from inside these passes (timers, the idle timeout, slide update functions,
// the delayed activation) and may add, stop or replace what the passes walk: every walk goes over
// a counted snapshot, and an entry is erased only while its key still holds it.

#include <cmath>

#include "Core/Geometry/Matrix.h"
#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/HeldTask.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {

void SLIDEMANAGER::Update(double step, double time)
{
    const float stepF = static_cast<float>(step), timeF = static_cast<float>(time);
    Input.QueueMoveEveryFrame();
    UpdateScenario(step, time);
    Timers.UpdateIdleTimer(stepF);
    Timers.UpdateTimeMarkers(stepF);
    if (const REF_PTR<NODE> env = EnvNode)
        env->Update(GEOMETRY::MATRIX::Identity, step, time);
    UpdateOffscreenItems(step, time);
    Timers.UpdateTimers(timeF);
    UpdateSlides(step, time);
    Lights.Update(stepF, timeF);
    Camera.UpdateTasks(stepF, timeF);
    UpdateDelayedActivation(stepF, timeF);
    Input.UpdateBlocks(stepF, timeF);
    Camera.AimAfterMoves();
}

void SLIDEMANAGER::UpdateScenario(double step, double time)
{
    if (Scenario.Update(step, time))
        StopScenario(true);
}

void SLIDEMANAGER::UpdateOffscreenItems(double step, double time)
{
    const SLIDE_REGISTRIES::OFFSCREEN_HASH& registry = Registries.OffScreenItems();
    if (registry.empty())
        return;
    std::vector<REF_PTR<NODE_OFFSCREEN>> items;
    items.reserve(registry.size());
    for (const auto& entry : registry)
        items.push_back(entry.second);
    for (const REF_PTR<NODE_OFFSCREEN>& item : items)
        item->Update(step, time);
}

void SLIDEMANAGER::UpdateSlides(double step, double time)
{
    const SLIDE_LIST::ENTRIES slides = Slides.Items();
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->Update(GEOMETRY::MATRIX::Identity, step, time);
    const GEOMETRY::MATRIX facing = Camera.FacingMatrix();
    const SLIDE_LIST::ENTRIES linked = CameraLinkedSlides.Items();
    for (const REF_PTR<SLIDE_NODE>& slide : linked)
        slide->Update(facing, step, time);
    if (bStatisticsShown)
        if (const REF_PTR<SLIDE_NODE> statistics = StatisticsSlide)
            statistics->Update(facing, step, time);
}

void SLIDEMANAGER::UpdateDelayedActivation(float step, float time)
{
    // Task and name leave their slots first: the Activate script may queue the next delayed
    // activation, which must survive.
    if (!StepHeldTask(DelayedActivationTask, step, time))
        return;
    const std::string name = std::move(DelayedActivationSlide);
    DelayedActivationSlide.clear();
    LOG_INFO("====== ActivateSlide %s\n", name.c_str());
    pApplication->GetScriptCalls().CallSlideActivate(name);
}

} // namespace GAME
