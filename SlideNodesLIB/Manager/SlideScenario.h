// GAME::SLIDE_SCENARIO: the slide manager's scenario, its member Scenario. At most one scenario
// runs, recording or replaying, started and stopped by the scripts, fed every script event and
// stepped by the frame update; the scripts bind a start and a stop event to it and name the stop
// button, the one item whose press a replay lets through.
//
//   manager.Scenario.StartRecordScenario("demo");   // the scripts' events from now on
//   manager.Scenario.StopRecordScenario();          // writes the file
#pragma once

#include <string>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/SlideFunction.h"

namespace GAME {

class NODE_OWNER;
class SCENARIO;

class SLIDE_SCENARIO {
public:
    SLIDE_SCENARIO();
    ~SLIDE_SCENARIO();
    SLIDE_SCENARIO(const SLIDE_SCENARIO&) = delete;
    SLIDE_SCENARIO& operator=(const SLIDE_SCENARIO&) = delete;

    // The application's file system and script host.
    void SetApplication(NODE_OWNER* application) { pApplication = application; }

    // A new scenario, recording from now (a name that is not one file name records nothing).
    void StartRecordScenario(const std::string& name);
    // A recording scenario writes its file and goes.
    void StopRecordScenario();
    // A new scenario replaying the file; the start event fires whether or not it could be read.
    void PlayScenario(const std::string& name);
    // The scenario (replaying or recording) stops and goes; false when there was none. The
    // manager's StopScenario fires the stop event after it.
    bool Stop();
    bool IsPlaying() const;
    // Every script event of kind 0 or more, for a running recording.
    void RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument);
    // The replay's step; true once the scenario has finished and is to stop.
    bool Update(double step, double time);
    // The scenario recording or replaying; null when idle.
    SCENARIO* GetCurrent() const { return Current.get(); }

    void BindScenarioStartEvent(const std::string& slide, const std::string& function);
    void BindScenarioStopEvent(const std::string& slide, const std::string& function);
    void UnbindScenarioStartEvent() { StartEvent = SLIDE_FUNCTION(); }
    void UnbindScenarioStopEvent() { StopEvent = SLIDE_FUNCTION(); }
    // Fire the scenario's start or stop (slide, function) when both names are set.
    void FireScenarioStartEvent();
    void FireScenarioStopEvent();
    // During a replay only this item's press fires.
    void SetStopScenarioButton(const std::string& slide, const std::string& item);

    SLIDE_FUNCTION StopButton; // slide, item

private:
    void FireEvent(const SLIDE_FUNCTION& event);

    NODE_OWNER* pApplication = nullptr;
    REF_PTR<SCENARIO> Current;
    SLIDE_FUNCTION StartEvent;
    SLIDE_FUNCTION StopEvent;
};

} // namespace GAME
