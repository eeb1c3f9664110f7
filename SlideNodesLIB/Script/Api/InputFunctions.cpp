// Input binding, blocking and emulation functions: key and click bindings, blocks of the
// keyboard and the mouse for the show, a slide or an item, synthetic key, character and click
// events, the mouse and drag state, and the swipe, move and drag settings. The state lives in the
// slide manager, which dispatches the queued input once per frame. None of these functions tests
// its argument types; a missing slide or item: no effect.
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {


// --- Key bindings ---

// A name that is missing or neither a string nor a number.
bool IsNoName(lua_State* L, int index)
{
    return index > lua_gettop(L) || !lua_isstring(L, index);
}

// BindKey(key, slide, function[, on key down]): the key-up map unless a fourth argument is true.
// Without both names the binding is kept with two empty ones, and such a binding never fires.
int BindKey(lua_State* L)
{
    const int32_t key = ReadInt(L, 1);
    const bool onKeyDown = ReadOptionalBool(L, 4, false);
    GAME::SLIDEMANAGER& manager = Manager(L);
    const bool named = !IsNoName(L, 2) && !IsNoName(L, 3);
    if (!onKeyDown && manager.Input.GetBindings().KeyUp.count(key))
        LOG_INFO("UnbindKey: %d\n", key);
    manager.Input.BindKey(key, named ? ReadString(L, 2) : std::string(), named ? ReadString(L, 3) : std::string(),
                          onKeyDown);
    LOG_INFO("BindKey: %d\n", key);
    return 0;
}

// Only a removal from the key-up map is logged.
int UnbindKey(lua_State* L)
{
    const int32_t key = ReadInt(L, 1);
    const bool onKeyDown = ReadOptionalBool(L, 2, false);
    GAME::SLIDEMANAGER& manager = Manager(L);
    if (!onKeyDown && manager.Input.GetBindings().KeyUp.count(key))
        LOG_INFO("UnbindKey: %d\n", key);
    manager.Input.UnbindKey(key, onKeyDown);
    return 0;
}

// --- Click and swipe bindings: (slide, function); the unbinding forms take nothing ---

template <void (GAME::SLIDE_INPUT::*BIND)(const std::string&, const std::string&)> int BindPair(lua_State* L)
{
    (Manager(L).Input.*BIND)(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

template <void (GAME::SLIDE_INPUT::*UNBIND)()> int Unbind(lua_State* L)
{
    (Manager(L).Input.*UNBIND)();
    return 0;
}

// --- Blocks: for time seconds after delay seconds; a new block replaces the running one ---

int BlockKeyboard(lua_State* L)
{
    Manager(L).Input.BlockKeyboard(ReadFloat(L, 1), ReadFloat(L, 2));
    LOG_INFO("     BlockKeyboard\n");
    return 0;
}

int BlockMouse(lua_State* L)
{
    Manager(L).Input.BlockMouse(ReadFloat(L, 1), ReadFloat(L, 2));
    return 0;
}

// The slide's block holds every item on it.
template <void (GAME::NODE::*BLOCK)(float, float)> int BlockSlide(lua_State* L)
{
    if (const auto slide = FindSlide(L))
        (slide.get()->*BLOCK)(ReadFloat(L, 2), ReadFloat(L, 3));
    return 0;
}

template <void (GAME::NODE::*BLOCK)(float, float)> int BlockItem(lua_State* L)
{
    if (const auto item = FindItem(L))
        (item.get()->*BLOCK)(ReadFloat(L, 3), ReadFloat(L, 4));
    return 0;
}

// --- Synthetic events ---

// Queued as if the window had received them; dropped while the presentation loads.
template <void (GAME::SLIDE_INPUT::*SEND)(int32_t)> int SendEvent(lua_State* L)
{
    (Manager(L).Input.*SEND)(ReadInt(L, 1));
    return 0;
}

// To the item at once; nothing for a missing item.
template <void (GAME::SLIDEMANAGER::*SEND)(const std::string&, const std::string&, int32_t)>
int SendEventToItem(lua_State* L)
{
    (Manager(L).*SEND)(ReadString(L, 1), ReadString(L, 2), ReadInt(L, 3));
    return 0;
}

// The item's press action, as a click on it would fire it.
int EmulateMouseClick(lua_State* L)
{
    if (const auto item = FindItem(L))
        item->EmulateMouseClick();
    return 0;
}

// --- Mouse and drag state ---

template <bool (GAME::SLIDE_INPUT::*FLAG)() const> int PushFlag(lua_State* L)
{
    return PushBool(L, (Manager(L).Input.*FLAG)());
}

int GetLeftMousePressedFrameCount(lua_State* L)
{
    return PushNumber(L, Manager(L).Input.GetLeftMousePressedFrameCount());
}

// Target-screen pixels per second, from the end of the drag path back to its start.
int GetSwipeVelocity(lua_State* L)
{
    float vx = 0.0f, vy = 0.0f;
    Manager(L).Input.GetSwipeVelocity(vx, vy);
    return PushNumber(L, vx) + PushNumber(L, vy);
}

// The drag path's record at the index; past the end or negative, the last one; 0, 0 while the
// path is empty.
int GetSavedMouseCoords(lua_State* L)
{
    float x = 0.0f, y = 0.0f;
    Manager(L).Input.GetSavedMouseCoords(ReadInt(L, 1), x, y);
    return PushNumber(L, x) + PushNumber(L, y);
}

// --- Settings ---

int SetMinSwipeDistance(lua_State* L)
{
    Manager(L).Input.SetMinSwipeDistance(ReadFloat(L, 1));
    return 0;
}

int ProcessMouseMoveEveryFrame(lua_State* L)
{
    Manager(L).Input.ProcessMouseMoveEveryFrame(ReadBool(L, 1));
    return 0;
}

// Timeline items only.
int SetMouseMoveCoef(lua_State* L)
{
    if (const auto timeline = FindItemAs<GAME::TIMELINE_NODE>(L))
        timeline->SetMouseMoveCoef(ReadFloat(L, 3));
    return 0;
}

int SetDragEnable(lua_State* L)
{
    if (const auto item = FindItem(L))
        item->SetDragEnable(ReadBool(L, 3));
    return 0;
}

using MANAGER = GAME::SLIDEMANAGER;
using INPUT = GAME::SLIDE_INPUT;

} // namespace

const TABLE& InputFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<BindKey>("BindKey"),
        Bind<BindPair<&INPUT::BindLeftHandSwipe>>("BindLeftHandSwipe"),
        Bind<BindPair<&INPUT::BindMouseLeftClick>>("BindMouseLeftClick"),
        Bind<BindPair<&INPUT::BindMouseMidClick>>("BindMouseMidClick"),
        Bind<BindPair<&INPUT::BindMouseRightClick>>("BindMouseRightClick"),
        Bind<BindPair<&INPUT::BindRightHandSwipe>>("BindRightHandSwipe"),
        Bind<BlockKeyboard>("BlockKeyboard"),
        Bind<BlockItem<&GAME::NODE::BlockKeyboard>>("BlockKeyboardItem"),
        Bind<BlockSlide<&GAME::NODE::BlockKeyboard>>("BlockKeyboardSlide"),
        Bind<BlockMouse>("BlockMouse"),
        Bind<BlockItem<&GAME::NODE::BlockMouse>>("BlockMouseItem"),
        Bind<BlockSlide<&GAME::NODE::BlockMouse>>("BlockMouseSlide"),
        Bind<PushFlag<&INPUT::DidLeftMouseSwipe>>("DidLeftMouseSwipe"),
        Bind<EmulateMouseClick>("EmulateMouseClick"),
        Bind<GetLeftMousePressedFrameCount>("GetLeftMousePressedFrameCount"),
        Bind<GetSavedMouseCoords>("GetSavedMouseCoords"),
        Bind<GetSwipeVelocity>("GetSwipeVelocity"),
        Bind<PushFlag<&INPUT::IsLeftMouseButtonDown>>("IsLeftMouseButtonDown"),
        Bind<PushFlag<&INPUT::IsLeftMouseDoingSwipe>>("IsLeftMouseDoingSwipe"),
        Bind<PushFlag<&INPUT::IsMouseMoving>>("IsMouseMoving"),
        Bind<PushFlag<&INPUT::IsRightMouseButtonDown>>("IsRightMouseButtonDown"),
        Bind<ProcessMouseMoveEveryFrame>("ProcessMouseMoveEveryFrame"),
        Bind<SendEvent<&INPUT::SendCharEvent>>("SendCharEvent"),
        Bind<SendEventToItem<&MANAGER::SendCharEventToItem>>("SendCharEventToItem"),
        Bind<SendEvent<&INPUT::SendKeyDownEvent>>("SendKeyDownEvent"),
        Bind<SendEventToItem<&MANAGER::SendKeyDownEventToItem>>("SendKeyDownEventToItem"),
        Bind<SendEvent<&INPUT::SendKeyUpEvent>>("SendKeyUpEvent"),
        Bind<SendEventToItem<&MANAGER::SendKeyUpEventToItem>>("SendKeyUpEventToItem"),
        Bind<SetDragEnable>("SetDragEnable"),
        Bind<SetMinSwipeDistance>("SetMinSwipeDistance"),
        Bind<SetMouseMoveCoef>("SetMouseMoveCoef"),
        Bind<UnbindKey>("UnbindKey"),
        Bind<Unbind<&INPUT::UnbindLeftHandSwipe>>("UnbindLeftHandSwipe"),
        Bind<Unbind<&INPUT::UnbindMouseLeftClick>>("UnbindMouseLeftClick"),
        Bind<Unbind<&INPUT::UnbindMouseMidClick>>("UnbindMouseMidClick"),
        Bind<Unbind<&INPUT::UnbindMouseRightClick>>("UnbindMouseRightClick"),
        Bind<Unbind<&INPUT::UnbindRightHandSwipe>>("UnbindRightHandSwipe"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
