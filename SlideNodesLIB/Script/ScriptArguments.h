// How script functions read their arguments, test their types and push their results.
//
// Argument N is stack index N. Script functions are lenient: a missing or mistyped argument reads
// as the empty string, 0 or false, and never raises a script error. Only the arguments that a
// function lists as type-tested stop the program, through a fatal report, on a mismatch.
//
// Only script bindings include this header, and they all speak to the interpreter: the readers
// that the most called functions use on every call are inline here, interpreter calls and all.
#pragma once

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <lua.hpp>
#include <string>
#include <string_view>

namespace SCRIPT {

// Interpreter numbers as the engine takes them. The plain casts are undefined for values out of
// range, so: an integer is truncated toward zero, NaN gives 0 and values beyond 32 bits saturate;
// a float beyond single range becomes an infinity of the same sign.
int NumberToInt(double value);
inline float NumberToFloat(double value)
{
    if (std::fabs(value) > double(FLT_MAX))
        return value > 0.0 ? HUGE_VALF : -HUGE_VALF;
    return float(value);
}

// A string or a number (in the interpreter's text form, "%.14g"), up to its first zero byte;
// anything else, a missing argument included, reads as "".
std::string ReadString(lua_State* L, int index);
// Arguments first and second (both above 0) read as ReadString reads them, joined: how item keys
// are built, without a copy per name.
std::string JoinStrings(lua_State* L, int first, int second);
// The whole texts of arguments first and second (zero bytes included), in place in the
// interpreter's strings: they keep their addresses from call to call and stay valid while the
// arguments are on the stack. TestedStringTexts is for two arguments that a type test has found
// to be strings; StringTexts is false, with nothing read, unless both are.
inline void TestedStringTexts(lua_State* L, int first, int second, std::string_view& firstText,
                              std::string_view& secondText)
{
    size_t firstSize = 0, secondSize = 0;
    const char* firstData = lua_tolstring(L, first, &firstSize);
    const char* secondData = lua_tolstring(L, second, &secondSize);
    firstText = std::string_view(firstData, firstSize);
    secondText = std::string_view(secondData, secondSize);
}
inline bool StringTexts(lua_State* L, int first, int second, std::string_view& firstText, std::string_view& secondText)
{
    if (lua_type(L, first) != LUA_TSTRING || lua_type(L, second) != LUA_TSTRING)
        return false;
    TestedStringTexts(L, first, second, firstText, secondText);
    return true;
}
// A number, or a string that reads as one; anything else reads as 0.
inline float ReadFloat(lua_State* L, int index)
{
    return NumberToFloat(lua_tonumber(L, index));
}
int ReadInt(lua_State* L, int index);
// False only for nil, false and a missing argument; every number (0 too) and string is true.
bool ReadBool(lua_State* L, int index);

// Optional arguments are decided by the count of arguments given: an argument is read when the
// count reaches its position (an explicit nil is read, as 0, "" or false), else the default holds.
int ArgumentCount(lua_State* L);
// The stack index of the last argument, for the setters that take their value from it; 1 (a
// missing argument) when none is given, never the function's own slot.
int LastArgument(lua_State* L);
std::string ReadOptionalString(lua_State* L, int index, const std::string& fallback);
float ReadOptionalFloat(lua_State* L, int index, float fallback);
int ReadOptionalInt(lua_State* L, int index, int fallback);
bool ReadOptionalBool(lua_State* L, int index, bool fallback);

// The types of the type test, by the word its message gives them: 'const char *' needs a string
// (a number is refused), 'float', 'int' and 'Number' a number (a numeric string is refused),
// 'bool' a boolean (a number is refused).
enum class ARGUMENT_TYPE { STRING, FLOAT, INT, NUMBER, BOOL };

// Stops the program with the fatal report
// "error: '<function>' : cannot convert parameter <position> to '<type word>' \n"
// when the argument at `index` is not of the type. A negative index counts from the last argument
// (-1 is the last); an index outside the arguments is a missing argument, which no type accepts.
void TestArgumentType(lua_State* L, const char* function, int index, ARGUMENT_TYPE type, int position);
// The fatal report of the type test for the argument at `position`.
[[noreturn]] void RefuseArgument(const char* function, int position, ARGUMENT_TYPE type);

constexpr int InterpreterType(ARGUMENT_TYPE type)
{
    switch (type) {
    case ARGUMENT_TYPE::STRING: return LUA_TSTRING;
    case ARGUMENT_TYPE::BOOL: return LUA_TBOOLEAN;
    default: return LUA_TNUMBER;
    }
}

// Tests arguments 1 to n against the listed types, the last first, so that of several wrong
// arguments the highest-numbered one is reported.
// Type-tested functions are among the most called, so this asks one question per argument, and
// inline a list written at the call costs no loop: the interpreter answers LUA_TNONE for a
// position above the arguments, as long as the position is within the stack it guarantees every
// C function (LUA_MINSTACK). Longer lists read the count.
inline void TestArgumentTypes(lua_State* L, const char* function, std::initializer_list<ARGUMENT_TYPE> types)
{
    const int count = types.size() <= LUA_MINSTACK ? LUA_MINSTACK : lua_gettop(L);
    const ARGUMENT_TYPE* listed = types.begin();
#pragma GCC unroll 8
    for (int position = int(types.size()); position > 0; --position) {
        const ARGUMENT_TYPE type = listed[position - 1];
        const int actual = position <= count ? lua_type(L, position) : LUA_TNONE;
        if (actual != InterpreterType(type))
            RefuseArgument(function, position, type);
    }
}

// Results. Each pushes one value and returns 1, so a getter returns the sum of what it pushed and
// pushes the same count whether it found its item or gives the defaults.
int PushNumber(lua_State* L, double value);
int PushString(lua_State* L, const std::string& text);
int PushBool(lua_State* L, bool value);

} // namespace SCRIPT
