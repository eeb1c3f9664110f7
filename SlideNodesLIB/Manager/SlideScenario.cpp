// The slide manager's scenario: at most one, recording or replaying, started and stopped by the
// scripts, fed every script event, stepped by the frame update.

#include "SlideNodesLIB/Manager/Scenario.h"
#include "SlideNodesLIB/Manager/SlideManager.h"

namespace GAME {

void SLIDEMANAGER::StartRecordScenario(const std::string& name)
{
    Scenario.reset(new SCENARIO(pApplication));
    Scenario->StartRecord(name);
}

void SLIDEMANAGER::StopRecordScenario()
{
    const REF_PTR<SCENARIO> scenario = Scenario;
    if (!scenario || !scenario->IsRecording())
        return;
    scenario->StopRecord();
    if (Scenario.get() == scenario.get())
        Scenario.reset();
}

void SLIDEMANAGER::PlayScenario(const std::string& name)
{
    Scenario.reset(new SCENARIO(pApplication));
    Scenario->Play(name);
    FireScenarioStartEvent();
}

void SLIDEMANAGER::StopScenario(bool fireStopEvent)
{
    const REF_PTR<SCENARIO> scenario = std::move(Scenario);
    if (!scenario)
        return;
    scenario->StopReplay();
    if (fireStopEvent)
        FireScenarioStopEvent();
}

bool SLIDEMANAGER::IsScenarioPlaying()
{
    return Scenario && Scenario->IsReplaying();
}

void SLIDEMANAGER::RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument)
{
    if (Scenario)
        Scenario->Record(kind, slide, function, argument);
}

void SLIDEMANAGER::BindScenarioStartEvent(const std::string& slide, const std::string& function)
{
    ScenarioStartEvent = {slide, function};
}

void SLIDEMANAGER::BindScenarioStopEvent(const std::string& slide, const std::string& function)
{
    ScenarioStopEvent = {slide, function};
}

void SLIDEMANAGER::SetStopScenarioButton(const std::string& slide, const std::string& item)
{
    StopScenarioButton = {slide, item};
}

// The replayed call may stop or replace the scenario: it is held across the step.
void SLIDEMANAGER::UpdateScenario(double step, double time)
{
    const REF_PTR<SCENARIO> scenario = Scenario;
    if (!scenario)
        return;
    if (scenario->IsFinished())
        StopScenario(true);
    else
        scenario->ReplayStep(step, time);
}

} // namespace GAME
