// Paint and touch panel functions. Each finds its panel by slide and item name and acts only on
// its own kind of panel: any other item, like a missing one, is left alone. Nothing is pushed.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

REF_PTR<GAME::NODE_PAINT_PANEL> PaintPanel(lua_State* L)
{
    return FindItemAs<GAME::NODE_PAINT_PANEL>(L);
}

REF_PTR<GAME::NODE_TOUCH_PANEL> TouchPanel(lua_State* L)
{
    return FindItemAs<GAME::NODE_TOUCH_PANEL>(L);
}

// --- Paint panel ---

// An image no reader can read stops the program with the readers' report.
int AddBrush(lua_State* L)
{
    if (const auto panel = PaintPanel(L))
        panel->AddBrush(ReadString(L, 3), ReadString(L, 4));
    return 0;
}

int SelectBrush(lua_State* L)
{
    if (const auto panel = PaintPanel(L))
        panel->SelectBrush(ReadString(L, 3));
    return 0;
}

// Red, green, blue and alpha as integers, of which only the low 8 bits count (256 gives 0, -1
// gives 255), packed as 0xAARRGGBB in unsigned arithmetic: an alpha of 128 and above does not
// overflow.
int SetBrushColor(lua_State* L)
{
    auto channel = [L](int index) { return static_cast<uint32_t>(ReadInt(L, index)) & 0xFFu; };
    if (const auto panel = PaintPanel(L))
        panel->SetBrushColor(ReadString(L, 3), channel(7) << 24 | channel(4) << 16 | channel(5) << 8 | channel(6));
    return 0;
}

int EnablePaint(lua_State* L)
{
    if (const auto panel = PaintPanel(L))
        panel->bEnabled = ReadBool(L, 3);
    return 0;
}

int ClearPanel(lua_State* L)
{
    if (const auto panel = PaintPanel(L))
        panel->ClearPanel();
    return 0;
}

int ShowPanel(lua_State* L)
{
    if (const auto panel = PaintPanel(L))
        panel->SetShown(ReadBool(L, 3));
    return 0;
}

// --- Touch panel ---

// The thresholds of every touch panel; no slide or item is named.
int SetTouchPanelSettings(lua_State* L)
{
    GAME::NODE_TOUCH_PANEL::SetTouchPanelSettings(ReadFloat(L, 1), ReadFloat(L, 2));
    return 0;
}

int SetTouchPanelEnable(lua_State* L)
{
    if (const auto panel = TouchPanel(L))
        panel->SetTouchPanelEnable(ReadBool(L, 3));
    return 0;
}

// The flick calls the function (argument 3) in the script of the slide named by argument 1.
template <GAME::NODE_TOUCH_PANEL::FLICK FLICK> int SetFlick(lua_State* L)
{
    if (const auto panel = TouchPanel(L))
        panel->SetFlickAction(FLICK, ReadString(L, 1), ReadString(L, 3));
    return 0;
}

} // namespace

const TABLE& PanelFunctions()
{
    using PANEL = GAME::NODE_TOUCH_PANEL;
    // clang-format off
    static const TABLE table = {
        Bind<AddBrush>("AddBrush"),
        Bind<ClearPanel>("ClearPanel"),
        Bind<EnablePaint>("EnablePaint"),
        Bind<SelectBrush>("SelectBrush"),
        Bind<SetBrushColor>("SetBrushColor"),
        Bind<SetFlick<PANEL::FLICK_DOWN>>("SetTouchPanelDownFlick"),
        Bind<SetTouchPanelEnable>("SetTouchPanelEnable"),
        Bind<SetFlick<PANEL::FLICK_LEFT>>("SetTouchPanelLeftFlick"),
        Bind<SetFlick<PANEL::FLICK_RIGHT>>("SetTouchPanelRightFlick"),
        Bind<SetTouchPanelSettings>("SetTouchPanelSettings"),
        Bind<SetFlick<PANEL::FLICK_UP>>("SetTouchPanelUpFlick"),
        Bind<ShowPanel>("ShowPanel"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
