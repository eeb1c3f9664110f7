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

// Each function keeps the name it is registered under as its upvalue, which the argument checks
// name in their reports (RegisteredName).
void RegisterScriptFunctions(lua_State* L, const TABLE& table)
{
    for (const REGISTRATION& entry : table) {
        lua_pushstring(L, entry.GetName());
        RegisterGlobalFunction(L, entry.GetName(), entry.GetFunction(), 1);
    }
}

void RegisterScriptApi(lua_State* L)
{
    RegisterScriptFunctions(L, API::ActionFunctions());
    RegisterScriptFunctions(L, API::CameraFunctions());
    RegisterScriptFunctions(L, API::ChartFunctions());
    RegisterScriptFunctions(L, API::ClipFunctions());
    RegisterScriptFunctions(L, API::ColorFunctions());
    RegisterScriptFunctions(L, API::CreateFunctions());
    RegisterScriptFunctions(L, API::CropMaskFunctions());
    RegisterScriptFunctions(L, API::DataFunctions());
    RegisterScriptFunctions(L, API::DisplayFunctions());
    RegisterScriptFunctions(L, API::ImageSourceFunctions());
    RegisterScriptFunctions(L, API::InputFunctions());
    RegisterScriptFunctions(L, API::Object3DFunctions());
    RegisterScriptFunctions(L, API::PanelFunctions());
    RegisterScriptFunctions(L, API::RenderTargetFunctions());
    RegisterScriptFunctions(L, API::SlideFunctions());
    RegisterScriptFunctions(L, API::SoundHtmlFunctions());
    RegisterScriptFunctions(L, API::TexcoordFunctions());
    RegisterScriptFunctions(L, API::TextCreateFunctions());
    RegisterScriptFunctions(L, API::TextFunctions());
    RegisterScriptFunctions(L, API::TimerFunctions());
    RegisterScriptFunctions(L, API::TransformFunctions());
    RegisterScriptFunctions(L, API::TreeFunctions());
    RegisterScriptFunctions(L, API::VideoFunctions());
}

} // namespace SCRIPT
