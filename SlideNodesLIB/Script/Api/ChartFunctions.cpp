// Chart, timeline and line functions. Each finds its item by slide and item name and acts only
// on its own kind of item: any other item, like a missing one, is left alone, and a getter then
// gives 0.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

template <class ITEM> REF_PTR<ITEM> Item(lua_State* L)
{
    return FindItemAs<ITEM>(L);
}

// A colour channel from 0 to 255 as a float divided by 255, not clamped: 510 gives 2.
float Channel(lua_State* L, int index)
{
    return ReadFloat(L, index) / 255.0f;
}

// --- Pie chart ---

int AddPie(lua_State* L)
{
    if (const auto pie = Item<GAME::PIECHART_NODE>(L))
        pie->AddPie(ReadFloat(L, 3), Channel(L, 4), Channel(L, 5), Channel(L, 6));
    return 0;
}

int BuildPiechart(lua_State* L)
{
    if (const auto pie = Item<GAME::PIECHART_NODE>(L))
        pie->BuildPiechart();
    return 0;
}

int ClearPiechart(lua_State* L)
{
    if (const auto pie = Item<GAME::PIECHART_NODE>(L))
        pie->ClearPiechart();
    return 0;
}

// --- Timeline ---

// A new zoom rebuilds the ticks and calls the update function before returning.
int SetScaleCoef(lua_State* L)
{
    if (const auto timeline = Item<GAME::TIMELINE_NODE>(L))
        timeline->SetScaleCoef(ReadFloat(L, 3));
    return 0;
}

int GetScaleCoef(lua_State* L)
{
    const auto timeline = Item<GAME::TIMELINE_NODE>(L);
    return PushNumber(L, timeline ? timeline->GetScaleCoef() : 0.0f);
}

// The middle of the day (year, month, day as integers) on the zoomed and scrolled timeline.
int DateToScaleX(lua_State* L)
{
    const auto timeline = Item<GAME::TIMELINE_NODE>(L);
    return PushNumber(L, timeline ? timeline->DateToScaleX(ReadInt(L, 3), ReadInt(L, 4), ReadInt(L, 5)) : 0.0f);
}

// Tick width, tick length, then red, green, blue and alpha from 0 to 255 (arguments 3 to 8).
template <void (GAME::TIMELINE_NODE::*SET)(float, float, const FRGBA&)> int SetDivision(lua_State* L)
{
    if (const auto timeline = Item<GAME::TIMELINE_NODE>(L))
        (timeline.get()->*SET)(ReadFloat(L, 3), ReadFloat(L, 4),
                               FRGBA(Channel(L, 5), Channel(L, 6), Channel(L, 7), Channel(L, 8)));
    return 0;
}

int SetShowDaysScaleCoef(lua_State* L)
{
    if (const auto timeline = Item<GAME::TIMELINE_NODE>(L))
        timeline->SetShowDaysScaleCoef(ReadFloat(L, 3));
    return 0;
}

// The function (argument 3) is called in the script of the slide named by argument 1.
int SetUpdateTimelineFunc(lua_State* L)
{
    if (const auto timeline = Item<GAME::TIMELINE_NODE>(L))
        timeline->SetUpdateTimelineFunc(ReadString(L, 1), ReadString(L, 3));
    return 0;
}

// --- Line ---

// The source is an item of the same slide (slide name followed by argument 3); a missing source
// adds nothing.
int AddLinePointSource(lua_State* L)
{
    const auto line = Item<GAME::LINE_NODE>(L);
    if (!line)
        return 0;
    const auto source = FindItem(L, 1, 3);
    if (source)
        line->AddLinePointSource(source.get());
    return 0;
}

// Kept for the scripts that call it: it reads nothing and does nothing.
int AddLinePoint(lua_State*)
{
    return 0;
}

} // namespace

const TABLE& ChartFunctions()
{
    using TIMELINE = GAME::TIMELINE_NODE;
    // clang-format off
    static const TABLE table = {
        Bind<AddLinePoint>("AddLinePoint"),
        Bind<AddLinePointSource>("AddLinePointSource"),
        Bind<AddPie>("AddPie"),
        Bind<BuildPiechart>("BuildPiechart"),
        Bind<ClearPiechart>("ClearPiechart"),
        Bind<DateToScaleX>("DateToScaleX"),
        Bind<GetScaleCoef>("GetScaleCoef"),
        Bind<SetDivision<&TIMELINE::SetDivisionDay>>("SetDivisionDay"),
        Bind<SetDivision<&TIMELINE::SetDivisionMonth>>("SetDivisionMonth"),
        Bind<SetDivision<&TIMELINE::SetDivisionYear>>("SetDivisionYear"),
        Bind<SetScaleCoef>("SetScaleCoef"),
        Bind<SetShowDaysScaleCoef>("SetShowDaysScaleCoef"),
        Bind<SetUpdateTimelineFunc>("SetUpdateTimelineFunc"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
