// Action and callback setters: which global function of which slide script the engine calls for
// an item's press, enter, leave, activation and deactivation, a video item's start and stop, and
// a slide's mouse functions and per-frame update. Each replaces what was stored; an empty
// function name switches the action off. Item actions always call a function of the item's own
// slide script (argument 1). A missing item or slide: no effect.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

// --- Item actions ---

template <class ITEM> using ACTION_SETTER = void (ITEM::*)(const std::string& slide, const std::string& function);

// (slide, item, function): the three names are type-tested first, the last first, and the
// messages name the setter.
int SetItemAction(lua_State* L, ACTION_SETTER<GAME::NODE> set)
{
    TestArgumentTypes(L, {TYPE::STRING, TYPE::STRING, TYPE::STRING});
    if (const auto item = FindItem(L))
        (item.get()->*set)(ReadString(L, 1), ReadString(L, 3));
    return 0;
}

// Press, enter and leave also decide whether the item catches the pointer: with none of them
// (and no drag) a click passes through it to the items below.
int SetPressAction(lua_State* L)
{
    return SetItemAction(L, &GAME::NODE::SetPressAction);
}

int SetEnterAction(lua_State* L)
{
    return SetItemAction(L, &GAME::NODE::SetEnterAction);
}

int SetLeaveAction(lua_State* L)
{
    return SetItemAction(L, &GAME::NODE::SetLeaveAction);
}

int SetActivateAction(lua_State* L)
{
    return SetItemAction(L, &GAME::NODE::SetActivateAction);
}

int SetDeactivateAction(lua_State* L)
{
    return SetItemAction(L, &GAME::NODE::SetDeactivateAction);
}

// Video items only; no type test.
int SetVideoAction(lua_State* L, ACTION_SETTER<GAME::VIDEO_NODE> set)
{
    if (const auto video = FindItemAs<GAME::VIDEO_NODE>(L))
        (video.get()->*set)(ReadString(L, 1), ReadString(L, 3));
    return 0;
}

int SetVideoStartAction(lua_State* L)
{
    return SetVideoAction(L, &GAME::VIDEO_NODE::SetVideoStartAction);
}

int SetVideoStopAction(lua_State* L)
{
    return SetVideoAction(L, &GAME::VIDEO_NODE::SetVideoStopAction);
}

// --- Slide functions ---

// (slide, function) on slides only: an item registered under name + name that is no slide is
// left alone. The slide calls the function only while it is active and not frozen.
int SetSlideFunction(lua_State* L, void (GAME::SLIDE_NODE::*set)(const std::string& function))
{
    if (const auto slide = FindSlideOnly(L))
        (slide.get()->*set)(ReadString(L, 2));
    return 0;
}

int SetMouseDownFunc(lua_State* L)
{
    return SetSlideFunction(L, &GAME::SLIDE_NODE::SetMouseDownFunc);
}

int SetMouseUpFunc(lua_State* L)
{
    return SetSlideFunction(L, &GAME::SLIDE_NODE::SetMouseUpFunc);
}

int SetMouseMoveFunc(lua_State* L)
{
    return SetSlideFunction(L, &GAME::SLIDE_NODE::SetMouseMoveFunc);
}

// Called once per frame before the slide's items are updated, without arguments.
int SetUpdateFunction(lua_State* L)
{
    return SetSlideFunction(L, &GAME::SLIDE_NODE::SetUpdateFunction);
}

} // namespace

const TABLE& ActionFunctions()
{
    static const TABLE table = {
        Bind<SetActivateAction>("SetActivateAction"),   Bind<SetDeactivateAction>("SetDeactivateAction"),
        Bind<SetEnterAction>("SetEnterAction"),         Bind<SetLeaveAction>("SetLeaveAction"),
        Bind<SetMouseDownFunc>("SetMouseDownFunc"),     Bind<SetMouseMoveFunc>("SetMouseMoveFunc"),
        Bind<SetMouseUpFunc>("SetMouseUpFunc"),         Bind<SetPressAction>("SetPressAction"),
        Bind<SetUpdateFunction>("SetUpdateFunction"),   Bind<SetVideoStartAction>("SetVideoStartAction"),
        Bind<SetVideoStopAction>("SetVideoStopAction"),
    };
    return table;
}

} // namespace SCRIPT::API
