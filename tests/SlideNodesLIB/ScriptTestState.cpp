/*
 * Packs the given files into a package, writes it into the temporary folder, opens it in the
 * headless application and attaches a new Lua state to it. The destructor and Reopen detach the
 * state from the application before destroying it, then Reopen attaches a new one. Run loads and
 * calls text protected and puts the stack back as it found it. Each global reader pushes the
 * global, converts it only when its type matches, and pops it again.
 */
#include "ScriptTestState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/PackageWriter.h"

namespace TESTS {

SCRIPT_TEST_STATE::SCRIPT_TEST_STATE(const SCRIPT_FILES& files)
{
    PACKAGE_WRITER package;
    for (const auto& file : files)
        package.Add(file.first, file.second);
    package.AddCentralDirectory();
    const std::string path = folder / "show/show.qsx";
    folder.WriteFile("show/show.qsx", package.Bytes());
    app.OpenPackage(path);
    L = CreateScriptState();
    app.AttachScriptState(L);
}

SCRIPT_TEST_STATE::~SCRIPT_TEST_STATE()
{
    // Detached first, so the application is not left holding a state that is about to be
    // destroyed.
    app.AttachScriptState(nullptr);
    DestroyScriptState(L);
}

void SCRIPT_TEST_STATE::Reopen()
{
    app.AttachScriptState(nullptr);
    DestroyScriptState(L);
    L = CreateScriptState();
    app.AttachScriptState(L);
}

std::string SCRIPT_TEST_STATE::Run(const std::string& text)
{
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, text.data(), text.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        error = message ? message : "(no message)";
    }
    // Drops the error message, or anything else left on the stack, so repeated runs never grow it.
    lua_settop(L, top);
    return error;
}

double SCRIPT_TEST_STATE::Number(const char* name)
{
    lua_getglobal(L, name);
    const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

std::string SCRIPT_TEST_STATE::String(const char* name)
{
    lua_getglobal(L, name);
    size_t size = 0;
    // For any non-string the size stays 0, so the value built below is the empty string.
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &size) : "";
    std::string value(text, size);
    lua_pop(L, 1);
    return value;
}

bool SCRIPT_TEST_STATE::Boolean(const char* name)
{
    lua_getglobal(L, name);
    const bool value = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
    lua_pop(L, 1);
    return value;
}

} // namespace TESTS
