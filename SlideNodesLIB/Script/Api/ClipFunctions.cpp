// Clipping functions: single clip planes of items and slides, the clip boxes of slides and clip
// windows (set at once or animated), and the viewport that the slide manager fits to the target
// screen.
//
// Every item has exactly six planes; an index outside 0 to 5 (NaN included) changes nothing and
// is logged, rather than writing past them.
#include <cmath>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// The plane index (truncated toward zero) in `index`; false, with one log line, when there is no
// such plane.
bool ReadPlaneIndex(lua_State* L, int argument, const char* function, int& index)
{
    const double value = lua_tonumber(L, argument);
    index = std::isnan(value) ? -1 : NumberToInt(value);
    if (index >= 0 && index < GAME::CLIP_PLANE_COUNT)
        return true;
    LOG_ERROR("%s: no clip plane %g (an item has planes 0 to 5)\n", function, value);
    return false;
}

// --- Planes ---

// Enabled, then set through a point and a normal, both in the item's local space.
void SetPlane(lua_State* L, GAME::NODE* item, int first, const char* function)
{
    int index = 0;
    if (!item || !ReadPlaneIndex(L, first, function, index))
        return;
    item->SetClipPlaneEnable(index, true);
    item->SetClipPlaneByNormal(index, ReadPoint(L, first + 1), true, ReadPoint(L, first + 4), true);
}

int SetClipPlane(lua_State* L)
{
    SetPlane(L, FindItem(L).get(), 3, "SetClipPlane");
    return 0;
}

int SetSlideClipPlane(lua_State* L)
{
    SetPlane(L, FindSlide(L).get(), 2, "SetSlideClipPlane");
    return 0;
}

// The plane's values stay.
int DisableClipPlane(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    int index = 0;
    if (item && ReadPlaneIndex(L, 3, "DisableClipPlane", index))
        item->SetClipPlaneEnable(index, false);
    return 0;
}

// --- Slide clip box ---

// Up to seven arguments both corners change at once; with more the time and delay follow and
// the corners move on tasks.
int SetSlideClipBox(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    if (!slide)
        return 0;
    const GEOMETRY::V3 minimum = ReadPoint(L, 2), maximum = ReadPoint(L, 5);
    if (ArgumentCount(L) <= 7)
        slide->SetClipBox(minimum, maximum);
    else
        slide->AnimateClipBox(minimum, maximum, ReadFloat(L, 8), ReadFloat(L, 9));
    return 0;
}

int SetSlideClipBoxEnable(lua_State* L)
{
    if (const auto slide = FindSlideOnly(L))
        slide->SetSlideClipBoxEnable(ReadBool(L, 2));
    return 0;
}

// The corner functions always read their time and delay: missing, they set the corner at once.
template <void (GAME::SLIDE_NODE::*SET)(const GEOMETRY::V3&, float, float)> int SetSlideCorner(lua_State* L)
{
    if (const auto slide = FindSlideOnly(L))
        (slide.get()->*SET)(ReadPoint(L, 2), ReadFloat(L, 5), ReadFloat(L, 6));
    return 0;
}

// --- Clip windows ---

int SetClipBox(lua_State* L)
{
    if (const auto window = FindItemAs<GAME::CLIP_WINDOW_NODE>(L))
        window->SetClipBox(ReadPoint(L, 3), ReadPoint(L, 6), ReadFloat(L, 9), ReadFloat(L, 10));
    return 0;
}

template <void (GAME::CLIP_WINDOW_NODE::*SET)(const GEOMETRY::V3&, float, float)> int SetWindowCorner(lua_State* L)
{
    if (const auto window = FindItemAs<GAME::CLIP_WINDOW_NODE>(L))
        (window.get()->*SET)(ReadPoint(L, 3), ReadFloat(L, 6), ReadFloat(L, 7));
    return 0;
}

// --- Viewport, as last computed (0 before) ---

int CalcSlideClipWidth(lua_State* L)
{
    return PushNumber(L, Manager(L).ViewportWidth);
}

int CalcSlideClipHeight(lua_State* L)
{
    return PushNumber(L, Manager(L).ViewportHeight);
}

int CalcSlideClipWindow(lua_State* L)
{
    return PushNumber(L, Manager(L).ViewportWidth) + PushNumber(L, Manager(L).ViewportHeight);
}

} // namespace

const TABLE& ClipFunctions()
{
    using SLIDE = GAME::SLIDE_NODE;
    using WINDOW = GAME::CLIP_WINDOW_NODE;
    static const TABLE table = {
        Bind<CalcSlideClipHeight>("CalcSlideClipHeight"),
        Bind<CalcSlideClipWidth>("CalcSlideClipWidth"),
        Bind<CalcSlideClipWindow>("CalcSlideClipWindow"),
        Bind<DisableClipPlane>("DisableClipPlane"),
        Bind<SetClipBox>("SetClipBox"),
        Bind<SetClipPlane>("SetClipPlane"),
        Bind<SetWindowCorner<&WINDOW::SetMaxPointClipBox>>("SetMaxPointClipBox"),
        Bind<SetWindowCorner<&WINDOW::SetMinPointClipBox>>("SetMinPointClipBox"),
        Bind<SetSlideClipBox>("SetSlideClipBox"),
        Bind<SetSlideClipBoxEnable>("SetSlideClipBoxEnable"),
        Bind<SetSlideClipPlane>("SetSlideClipPlane"),
        Bind<SetSlideCorner<&SLIDE::SetSlideMaxPointClipBox>>("SetSlideMaxPointClipBox"),
        Bind<SetSlideCorner<&SLIDE::SetSlideMinPointClipBox>>("SetSlideMinPointClipBox"),
    };
    return table;
}

} // namespace SCRIPT::API
