/*
 * Holds at most one scenario in Current, either recording or replaying, and starting a record or a
 * replay replaces whatever was there. Update steps a replay once per call, and the bound start and
 * stop events call a slide's script function through the application's script calls.
 */
#include "SlideNodesLIB/Manager/SlideScenario.h"

#include "SlideNodesLIB/Manager/Scenario.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {

// Out of line: the scenario's class is complete only here.
SLIDE_SCENARIO::SLIDE_SCENARIO() = default;
SLIDE_SCENARIO::~SLIDE_SCENARIO() = default;

void SLIDE_SCENARIO::StartRecordScenario(const std::string& name)
{
    Current.reset(new SCENARIO(pApplication));
    Current->StartRecord(name);
}

void SLIDE_SCENARIO::StopRecordScenario()
{
    // Current is reset only if it still holds the scenario that was stopped, so a scenario put in
    // its place during StopRecord stays.
    const REF_PTR<SCENARIO> scenario = Current;
    if (!scenario || !scenario->IsRecording())
        return;
    scenario->StopRecord();
    if (Current.get() == scenario.get())
        Current.reset();
}

void SLIDE_SCENARIO::PlayScenario(const std::string& name)
{
    Current.reset(new SCENARIO(pApplication));
    Current->Play(name);
    FireScenarioStartEvent();
}

bool SLIDE_SCENARIO::Stop()
{
    // Taken out of Current before StopReplay runs; false when no scenario was there.
    const REF_PTR<SCENARIO> scenario = std::move(Current);
    if (!scenario)
        return false;
    scenario->StopReplay();
    return true;
}

bool SLIDE_SCENARIO::IsPlaying() const
{
    return Current && Current->IsReplaying();
}

void SLIDE_SCENARIO::RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument)
{
    if (Current)
        Current->Record(kind, slide, function, argument);
}

// The replayed call may stop or replace the scenario: it is held across the step.
bool SLIDE_SCENARIO::Update(double step, double time)
{
    const REF_PTR<SCENARIO> scenario = Current;
    if (!scenario)
        return false;
    // A finished replay stays in Current and is not stepped again; each later call returns true
    // until the scenario is stopped or replaced.
    if (scenario->IsFinished())
        return true;
    scenario->ReplayStep(step, time);
    return false;
}

void SLIDE_SCENARIO::BindScenarioStartEvent(const std::string& slide, const std::string& function)
{
    StartEvent = {slide, function};
}

void SLIDE_SCENARIO::BindScenarioStopEvent(const std::string& slide, const std::string& function)
{
    StopEvent = {slide, function};
}

void SLIDE_SCENARIO::FireScenarioStartEvent()
{
    FireEvent(StartEvent);
}

void SLIDE_SCENARIO::FireScenarioStopEvent()
{
    FireEvent(StopEvent);
}

// A copy: the called script may bind the event anew.
void SLIDE_SCENARIO::FireEvent(const SLIDE_FUNCTION& event)
{
    const SLIDE_FUNCTION fired = event;
    // An event never bound calls nothing.
    if (fired.IsSet())
        pApplication->GetScriptCalls().FireSlideEvent(fired.Slide, fired.Function, -1, -1);
}

void SLIDE_SCENARIO::SetStopScenarioButton(const std::string& slide, const std::string& item)
{
    StopButton = {slide, item};
}

} // namespace GAME
