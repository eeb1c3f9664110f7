// Timer, time-marker and scenario functions: repeating and daily timers that call a slide
// function, the idle timer, named time markers, and the recording and replay of scenarios. All of
// it belongs to the slide manager, whose frame update advances it and calls the scripts with the
// event kind that is never recorded. None of these functions looks up an item or tests types.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// --- Timers ---

// Below 4 arguments an interval, from 4 on an hour and a minute of every day; endless.
int StartTimer(lua_State* L)
{
    const std::string slide = ReadString(L, 1), function = ReadString(L, 2);
    if (ArgumentCount(L) < 4)
        Manager(L).Timers.StartTimer(slide, function, ReadFloat(L, 3), 0);
    else
        Manager(L).Timers.StartDailyTimer(slide, function, ReadInt(L, 3), ReadInt(L, 4), 0);
    return 0;
}

// Above 4 arguments an hour, a minute and the cycles, else an interval and the cycles.
int StartTimerWithLimitedCirles(lua_State* L)
{
    const std::string slide = ReadString(L, 1), function = ReadString(L, 2);
    if (ArgumentCount(L) > 4)
        Manager(L).Timers.StartDailyTimer(slide, function, ReadInt(L, 3), ReadInt(L, 4), ReadInt(L, 5));
    else
        Manager(L).Timers.StartTimer(slide, function, ReadFloat(L, 3), ReadInt(L, 4));
    return 0;
}

int StopTimer(lua_State* L)
{
    Manager(L).Timers.StopTimer(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int StartIdleTimer(lua_State* L)
{
    Manager(L).Timers.StartIdleTimer(ReadString(L, 1), ReadString(L, 2), ReadFloat(L, 3));
    return 0;
}

int StopIdleTimer(lua_State* L)
{
    Manager(L).Timers.StopIdleTimer();
    return 0;
}

// --- Time markers ---

int StartTimeMarker(lua_State* L)
{
    Manager(L).Timers.StartTimeMarker(ReadString(L, 1), ReadFloat(L, 2));
    return 0;
}

int GetTimeMarker(lua_State* L)
{
    return PushNumber(L, Manager(L).Timers.GetTimeMarker(ReadString(L, 1)));
}

int RemoveTimeMarker(lua_State* L)
{
    Manager(L).Timers.RemoveTimeMarker(ReadString(L, 1));
    return 0;
}

// --- Scenarios ---

int StartRecordScenario(lua_State* L)
{
    Manager(L).Scenario.StartRecordScenario(ReadString(L, 1));
    return 0;
}

int StopRecordScenario(lua_State* L)
{
    Manager(L).Scenario.StopRecordScenario();
    return 0;
}

int PlayScenario(lua_State* L)
{
    Manager(L).Scenario.PlayScenario(ReadString(L, 1));
    return 0;
}

// Without the stop event: that fires only when a replay runs to its end.
int StopScenario(lua_State* L)
{
    Manager(L).StopScenario(false);
    return 0;
}

int IsScenarioPlaying(lua_State* L)
{
    return PushBool(L, Manager(L).IsScenarioPlaying());
}

template <void (GAME::SLIDE_SCENARIO::*BIND)(const std::string&, const std::string&)> int BindPair(lua_State* L)
{
    (Manager(L).Scenario.*BIND)(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

template <void (GAME::SLIDE_SCENARIO::*UNBIND)()> int Unbind(lua_State* L)
{
    (Manager(L).Scenario.*UNBIND)();
    return 0;
}

} // namespace

const TABLE& TimerFunctions()
{
    using SLIDE_SCENARIO = GAME::SLIDE_SCENARIO;
    static const TABLE table = {
        Bind<BindPair<&SLIDE_SCENARIO::BindScenarioStartEvent>>("BindScenarioStartEvent"),
        Bind<BindPair<&SLIDE_SCENARIO::BindScenarioStopEvent>>("BindScenarioStopEvent"),
        Bind<GetTimeMarker>("GetTimeMarker"),
        Bind<IsScenarioPlaying>("IsScenarioPlaying"),
        Bind<PlayScenario>("PlayScenario"),
        Bind<RemoveTimeMarker>("RemoveTimeMarker"),
        Bind<BindPair<&SLIDE_SCENARIO::SetStopScenarioButton>>("SetStopScenarioButton"),
        Bind<StartIdleTimer>("StartIdleTimer"),
        Bind<StartRecordScenario>("StartRecordScenario"),
        Bind<StartTimeMarker>("StartTimeMarker"),
        Bind<StartTimer>("StartTimer"),
        Bind<StartTimerWithLimitedCirles>("StartTimerWithLimitedCirles"),
        Bind<StopIdleTimer>("StopIdleTimer"),
        Bind<StopRecordScenario>("StopRecordScenario"),
        Bind<StopScenario>("StopScenario"),
        Bind<StopTimer>("StopTimer"),
        Bind<Unbind<&SLIDE_SCENARIO::UnbindScenarioStartEvent>>("UnbindScenarioStartEvent"),
        Bind<Unbind<&SLIDE_SCENARIO::UnbindScenarioStopEvent>>("UnbindScenarioStopEvent"),
    };
    return table;
}

} // namespace SCRIPT::API
