#include "SlideNodesLIB/Script/ScriptArguments.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"

namespace SCRIPT {

int NumberToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

float NumberToFloat(double value)
{
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(value);
}

namespace {

void AppendUpToZero(const char* text, size_t size, std::string& out)
{
    const void* zero = std::memchr(text, 0, size);
    out.append(text, zero ? static_cast<const char*>(zero) - text : size);
}

} // namespace

void AppendString(lua_State* L, int index, std::string& text)
{
    size_t size = 0;
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
        const char* value = lua_tolstring(L, index, &size);
        AppendUpToZero(value, size, text);
    } else if (type == LUA_TNUMBER) {
        // Converted on a copy: lua_tostring would turn the argument itself into a string, and a
        // later read of it as a number would then see the rounded text.
        lua_pushvalue(L, index);
        const char* value = lua_tolstring(L, -1, &size);
        AppendUpToZero(value, size, text);
        lua_pop(L, 1);
    }
}

std::string ReadString(lua_State* L, int index)
{
    std::string text;
    AppendString(L, index, text);
    return text;
}

float ReadFloat(lua_State* L, int index)
{
    return NumberToFloat(lua_tonumber(L, index));
}

int ReadInt(lua_State* L, int index)
{
    return NumberToInt(lua_tonumber(L, index));
}

bool ReadBool(lua_State* L, int index)
{
    return lua_toboolean(L, index) != 0;
}

int ArgumentCount(lua_State* L)
{
    return lua_gettop(L);
}

int LastArgument(lua_State* L)
{
    const int count = ArgumentCount(L);
    return count > 0 ? count : 1;
}

std::string ReadOptionalString(lua_State* L, int index, const std::string& fallback)
{
    return ArgumentCount(L) >= index ? ReadString(L, index) : fallback;
}

float ReadOptionalFloat(lua_State* L, int index, float fallback)
{
    return ArgumentCount(L) >= index ? ReadFloat(L, index) : fallback;
}

int ReadOptionalInt(lua_State* L, int index, int fallback)
{
    return ArgumentCount(L) >= index ? ReadInt(L, index) : fallback;
}

bool ReadOptionalBool(lua_State* L, int index, bool fallback)
{
    return ArgumentCount(L) >= index ? ReadBool(L, index) : fallback;
}

namespace {

const char* TypeWord(ARGUMENT_TYPE type)
{
    switch (type) {
    case ARGUMENT_TYPE::STRING: return "const char *";
    case ARGUMENT_TYPE::FLOAT: return "float";
    case ARGUMENT_TYPE::INT: return "int";
    case ARGUMENT_TYPE::NUMBER: return "Number";
    case ARGUMENT_TYPE::BOOL: return "bool";
    }
    return "";
}

int InterpreterType(ARGUMENT_TYPE type)
{
    switch (type) {
    case ARGUMENT_TYPE::STRING: return LUA_TSTRING;
    case ARGUMENT_TYPE::BOOL: return LUA_TBOOLEAN;
    default: return LUA_TNUMBER;
    }
}

// lua_type reads below the arguments for a negative index past the first one; such an index is
// a missing argument here.
int ArgumentType(lua_State* L, int index)
{
    const int count = lua_gettop(L);
    if (index < 0)
        index += count + 1;
    if (index < 1 || index > count)
        return LUA_TNONE;
    return lua_type(L, index);
}

[[noreturn]] void RefuseArgument(const char* function, int position, ARGUMENT_TYPE type)
{
    FATAL("error: '%s' : cannot convert parameter %d to '%s' \n", function, position, TypeWord(type));
}

} // namespace

void TestArgumentType(lua_State* L, const char* function, int index, ARGUMENT_TYPE type, int position)
{
    if (ArgumentType(L, index) != InterpreterType(type))
        RefuseArgument(function, position, type);
}

// The count is read once: type-tested functions are among the most called.
void TestArgumentTypes(lua_State* L, const char* function, std::initializer_list<ARGUMENT_TYPE> types)
{
    const int count = lua_gettop(L);
    int position = int(types.size());
    for (auto type = std::rbegin(types); type != std::rend(types); ++type, --position) {
        const int actual = position <= count ? lua_type(L, position) : LUA_TNONE;
        if (actual != InterpreterType(*type))
            RefuseArgument(function, position, *type);
    }
}

int PushNumber(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

int PushString(lua_State* L, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int PushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

} // namespace SCRIPT
