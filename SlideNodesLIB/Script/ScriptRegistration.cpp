/*
 * Stores native functions as script globals and refuses a name that already holds a different
 * native function. RegisterScriptApi walks every family table in AllTables, and
 * RegisterScriptFunctions gives each entry its own name as its single upvalue before
 * RegisterGlobalFunction binds it.
 */
#include "SlideNodesLIB/Script/ScriptRegistration.h"

#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"

namespace SCRIPT {

namespace {

void RefuseSecondBinding(lua_State* L, const char* name, FUNCTION function)
{
    // Only a native function of another address counts as taken, so a script-defined global or a
    // repeat of the same function passes.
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
    // The caller has already pushed `upvalues` values; the name is pushed and moved beneath them,
    // so the stack reads name, upvalue 1 … upvalue N.
    lua_pushstring(L, name);
    lua_insert(L, -1 - upvalues);
    // Pops the upvalues and leaves the closure above the name, which is the key/value pair that
    // lua_settable stores and pops.
    lua_pushcclosure(L, function, upvalues);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// Each function keeps the name it is registered under as its upvalue, which the argument checks
// name in their reports (RegisteredName).
void RegisterScriptFunctions(lua_State* L, const TABLE& table)
{
    for (const REGISTRATION& entry : table) {
        // This string is the one upvalue, so the stack is back to its starting height after each
        // entry.
        lua_pushstring(L, entry.GetName());
        RegisterGlobalFunction(L, entry.GetName(), entry.GetFunction(), 1);
    }
}

namespace API {

const std::vector<const TABLE*>& AllTables()
{
    // Built once on first call; the order here is the order of registration, so a clash is
    // reported at the later family.
    static const std::vector<const TABLE*> tables = {
        &ActionFunctions(),    &CameraFunctions(),       &ChartFunctions(),    &ClipFunctions(),
        &ColorFunctions(),     &CreateFunctions(),       &CropMaskFunctions(), &DataFunctions(),
        &DisplayFunctions(),   &ImageSourceFunctions(),  &InputFunctions(),    &Object3DFunctions(),
        &PanelFunctions(),     &RenderTargetFunctions(), &SlideFunctions(),    &SoundHtmlFunctions(),
        &TexcoordFunctions(),  &TextCreateFunctions(),   &TextFunctions(),     &TimerFunctions(),
        &TransformFunctions(), &TreeFunctions(),         &VideoFunctions(),
    };
    return tables;
}

} // namespace API

void RegisterScriptApi(lua_State* L)
{
    for (const TABLE* table : API::AllTables())
        RegisterScriptFunctions(L, *table);
}

} // namespace SCRIPT
