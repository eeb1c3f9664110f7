// How script functions read their arguments, test their types and push their results.
//
// Argument N is stack index N. Script functions are lenient: a missing or mistyped argument reads
// as the empty string, 0 or false, and never raises a script error. Only the arguments that a
// function lists as type-tested stop the program, through a fatal report, on a mismatch.
#pragma once

#include <initializer_list>
#include <string>

struct lua_State;

namespace SCRIPT {

// Interpreter numbers as the engine takes them. The plain casts are undefined for values out of
// range, so: an integer is truncated toward zero, NaN gives 0 and values beyond 32 bits saturate;
// a float beyond single range becomes an infinity of the same sign.
int NumberToInt(double value);
float NumberToFloat(double value);

// A string or a number (in the interpreter's text form, "%.14g"), up to its first zero byte;
// anything else, a missing argument included, reads as "".
std::string ReadString(lua_State* L, int index);
// Arguments first and second (both above 0) read as ReadString reads them, joined: how item keys
// are built, without a copy per name.
std::string JoinStrings(lua_State* L, int first, int second);
// The same for two arguments that a type test has found to be strings.
std::string JoinTestedStrings(lua_State* L, int first, int second);
// A number, or a string that reads as one; anything else reads as 0.
float ReadFloat(lua_State* L, int index);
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
// Tests arguments 1 to n against the listed types, the last first, so that of several wrong
// arguments the highest-numbered one is reported.
void TestArgumentTypes(lua_State* L, const char* function, std::initializer_list<ARGUMENT_TYPE> types);

// Results. Each pushes one value and returns 1, so a getter returns the sum of what it pushed and
// pushes the same count whether it found its item or gives the defaults.
int PushNumber(lua_State* L, double value);
int PushString(lua_State* L, const std::string& text);
int PushBool(lua_State* L, bool value);

} // namespace SCRIPT
