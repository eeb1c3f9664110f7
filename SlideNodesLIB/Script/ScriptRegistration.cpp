#include "SlideNodesLIB/Script/ScriptRegistration.h"

#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"

namespace SCRIPT {

namespace {

void RefuseSecondBinding(lua_State* L, const char* name, FUNCTION function)
{
    lua_getglobal(L, name);
    const bool bound = lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != function;
    lua_pop(L, 1);
    if (bound)
        FATAL("script function %s registered twice", name);
}

} // namespace

void RegisterGlobalFunction(lua_State* L, const char* name, FUNCTION function, int upvalues)
{
    RefuseSecondBinding(L, name, function);
    lua_pushstring(L, name);
    lua_insert(L, -1 - upvalues);
    lua_pushcclosure(L, function, upvalues);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void RegisterScriptFunctions(lua_State* L, const TABLE& table)
{
    for (const REGISTRATION& entry : table)
        RegisterGlobalFunction(L, entry.GetName(), entry.GetFunction(), 0);
}

void RegisterScriptApi(lua_State* L)
{
    RegisterScriptFunctions(L, API::ActionFunctions());
    RegisterScriptFunctions(L, API::ChartFunctions());
    RegisterScriptFunctions(L, API::CreateFunctions());
    RegisterScriptFunctions(L, API::DisplayFunctions());
    RegisterScriptFunctions(L, API::PanelFunctions());
    RegisterScriptFunctions(L, API::SlideFunctions());
    RegisterScriptFunctions(L, API::SoundHtmlFunctions());
    RegisterScriptFunctions(L, API::TreeFunctions());
    API::RegisterPendingFunctions(L);
}

} // namespace SCRIPT
