// Registration of the script functions as globals of the script state.
//
// Each family of script functions (Api/) is one file of thin bindings closed by its registration
// table, a list of Bind<Function>("Name") entries. Bind is the only way to make an entry, and it
// enters the function through the edge (Guarded), so no script function is reachable without it.
// Api/ApiTables.h lists the tables that RegisterScriptApi registers.
#pragma once

#include <vector>

#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace SCRIPT {

class REGISTRATION {
public:
    const char* GetName() const { return name; }
    FUNCTION GetFunction() const { return function; }

private:
    constexpr REGISTRATION(const char* name_, FUNCTION function_)
        : name(name_)
        , function(function_)
    {
    }
    template <FUNCTION F>
    friend constexpr REGISTRATION Bind(const char* name);

    const char* name;
    FUNCTION function;
};

template <FUNCTION F>
constexpr REGISTRATION Bind(const char* name)
{
    return REGISTRATION(name, &Guarded<F>);
}

using TABLE = std::vector<REGISTRATION>;

// Stores each function of the table as a global native function under its name. A name that
// already holds another native function is a fatal report ("script function %s registered
// twice"): each name belongs to exactly one family's table. Binding a name to the function it
// already holds is allowed ("GetTextWidth" is registered twice).
void RegisterScriptFunctions(lua_State* L, const TABLE& table);
// Stores one global as above; for registrations that carry an upvalue.
void RegisterGlobalFunction(lua_State* L, const char* name, FUNCTION function, int upvalues);

// Every script function of the API: the families' tables.
void RegisterScriptApi(lua_State* L);

} // namespace SCRIPT
