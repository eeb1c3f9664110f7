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

namespace {

// Keys and names are a few characters long: a plain scan beats a library call here, and the
// lookups of the most called script functions pay for it on every call.
size_t LengthUpToZero(const char* text, size_t size)
{
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    return length;
}

void AppendUpToZero(const char* text, size_t size, std::string& out)
{
    out.append(text, LengthUpToZero(text, size));
}

// Copies text up to its first zero byte or its end, whichever comes first, and not past `room`;
// returns the count copied, or room + 1 when the text did not fit. One pass for short names,
// where a scan and a library copy would cost more than the copy itself.
size_t CopyUpToZero(const char* text, size_t size, char* out, size_t room)
{
    size_t length = 0;
    for (; length < size && text[length] != 0; ++length) {
        if (length == room)
            return room + 1;
        out[length] = text[length];
    }
    return length;
}

// The two texts up to their first zero bytes, joined; typical keys on the stack, copied once.
std::string Join(const char* firstText, size_t firstSize, const char* secondText, size_t secondSize)
{
    char joined[64];
    const size_t firstLength = CopyUpToZero(firstText, firstSize, joined, sizeof(joined));
    if (firstLength <= sizeof(joined)) {
        const size_t room = sizeof(joined) - firstLength;
        const size_t secondLength = CopyUpToZero(secondText, secondSize, joined + firstLength, room);
        if (secondLength <= room)
            return std::string(joined, firstLength + secondLength);
    }
    std::string key;
    AppendUpToZero(firstText, firstSize, key);
    AppendUpToZero(secondText, secondSize, key);
    return key;
}

// The text of argument `index` as ReadString reads it. A number is converted on a copy pushed on
// top, which the caller pops once it has used the text; `pushed` counts such copies. (lua_tostring
// on the argument itself would turn it into a string, and a later read of it as a number would
// then see the rounded text.) After a push, a negative index no longer names the same argument.
const char* ArgumentText(lua_State* L, int index, size_t& size, int& pushed)
{
    size = 0;
    switch (lua_type(L, index)) {
    case LUA_TSTRING: return lua_tolstring(L, index, &size);
    case LUA_TNUMBER:
        lua_pushvalue(L, index);
        ++pushed;
        return lua_tolstring(L, -1, &size);
    default: return "";
    }
}

} // namespace

std::string ReadString(lua_State* L, int index)
{
    int pushed = 0;
    size_t size = 0;
    const char* text = ArgumentText(L, index, size, pushed);
    std::string read;
    AppendUpToZero(text, size, read);
    if (pushed > 0)
        lua_pop(L, pushed);
    return read;
}

std::string JoinStrings(lua_State* L, int first, int second)
{
    int pushed = 0;
    size_t firstSize = 0, secondSize = 0;
    const char* firstText = ArgumentText(L, first, firstSize, pushed);
    const char* secondText = ArgumentText(L, second, secondSize, pushed);
    std::string joined = Join(firstText, firstSize, secondText, secondSize);
    if (pushed > 0)
        lua_pop(L, pushed);
    return joined;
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

} // namespace

void RefuseArgument(const char* function, int position, ARGUMENT_TYPE type)
{
    FATAL("error: '%s' : cannot convert parameter %d to '%s' \n", function, position, TypeWord(type));
}

void TestArgumentType(lua_State* L, const char* function, int index, ARGUMENT_TYPE type, int position)
{
    if (ArgumentType(L, index) != InterpreterType(type))
        RefuseArgument(function, position, type);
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
