// The shared argument readers and the type test, fed by real Lua text.
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "support/FatalCapture.h"

using namespace SCRIPT;

namespace {

// Holds what Read saw of argument 1 as a global, so the test can check it after the script call
// returns.
struct READING {
    std::string text;
    float number = 0;
    int integer = 0;
    bool flag = false;
    int typeBefore = LUA_TNONE;
    int typeAfter = LUA_TNONE;
};
READING reading;

// Runs all four readers on the same argument in turn, text first, and records the Lua type before
// and after, so a reader that turned the number into a string in place would show up as a changed
// type.
int Read(lua_State* L)
{
    reading.typeBefore = lua_type(L, 1);
    reading.text = ReadString(L, 1);
    reading.number = ReadFloat(L, 1);
    reading.integer = ReadInt(L, 1);
    reading.flag = ReadBool(L, 1);
    reading.typeAfter = lua_type(L, 1);
    return 0;
}

// Fields in the order of the aggregate assignment in ReadOptional.
struct OPTIONAL_READING {
    int count = 0;
    float number = 0;
    bool flag = false;
    std::string text;
};
OPTIONAL_READING optional;

int ReadOptional(lua_State* L)
{
    // Every reader looks at argument 2 with its own default (5.0, true, "default"), and the count
    // shows that a default is chosen by how many arguments were given.
    optional = {ArgumentCount(L), ReadOptionalFloat(L, 2, 5.0f), ReadOptionalBool(L, 2, true),
                ReadOptionalString(L, 2, "default")};
    return 0;
}

const TABLE probes = {Bind<Read>("Read"), Bind<ReadOptional>("ReadOptional")};

struct READER_CASE {
    const char* argument; // Lua expression; empty: no argument
    const char* text;     // nullptr: the platform's spelling of NaN, not compared
    double number;
    int integer;
    bool flag;
};

// A float result of 1e300 is out of float range and becomes infinity, so the double infinity cast
// to float is the expected value for those cases.
const double INF = HUGE_VAL;

// Worked rules: 2.9 gives the integer 2 and -2.9 gives -2 (toward zero); 1e12 saturates to
// INT_MAX; NaN gives 0; numeric strings such as ' 2.5 ' and '0x10' read as 2.5 and 16, other
// strings as 0; only no argument, nil and false read as false; 1/3 prints with 14 significant
// digits; and 'a\0b' gives the text only up to its zero byte.
const READER_CASE readerCases[] = {
    {"", "", 0, 0, false},
    {"nil", "", 0, 0, false},
    {"true", "", 0, 0, true},
    {"false", "", 0, 0, false},
    {"0", "0", 0, 0, true},
    {"12", "12", 12, 12, true},
    {"2.9", "2.9", 2.9, 2, true},
    {"-2.9", "-2.9", -2.9, -2, true},
    {"1/3", "0.33333333333333", 1.0 / 3, 0, true},
    {"1e12", "1000000000000", 1e12, INT_MAX, true},
    {"-1e12", "-1000000000000", -1e12, INT_MIN, true},
    {"1e300", "1e+300", INF, INT_MAX, true},
    {"-1e300", "-1e+300", -INF, INT_MIN, true},
    {"1/0", "inf", INF, INT_MAX, true},
    {"-1/0", "-inf", -INF, INT_MIN, true},
    {"0/0", nullptr, NAN, 0, true},
    {"'12'", "12", 12, 12, true},
    {"' 2.5 '", " 2.5 ", 2.5, 2, true},
    {"'0x10'", "0x10", 16, 16, true},
    {"'abc'", "abc", 0, 0, true},
    {"''", "", 0, 0, true},
    {"{}", "", 0, 0, true},
    {"print", "", 0, 0, true},
    {"'a\\0b'", "a", 0, 0, true},
};

TEST(ScriptArguments, ReadersFollowTheLenientRules)
{
    TESTS::SCRIPT_TEST_STATE script;
    RegisterScriptFunctions(script.L, probes);
    for (const READER_CASE& c : readerCases) {
        SCOPED_TRACE(std::string("argument: ") + c.argument);
        // The reading is reset for each case, so nothing from the case before can pass for a
        // result.
        reading = READING();
        ASSERT_EQ(script.Run(std::string("Read(") + c.argument + ")"), "");
        if (c.text) {
            EXPECT_EQ(reading.text, c.text);
        }
        // NaN is never equal to itself, so it is checked with isnan instead of EXPECT_EQ.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(reading.number));
        } else {
            // The expected double is cast to float because the reader returns a float, and 2.9 as
            // a double differs from 2.9 as a float.
            EXPECT_EQ(reading.number, float(c.number));
        }
        EXPECT_EQ(reading.integer, c.integer);
        EXPECT_EQ(reading.flag, c.flag);
        // Reading a number as text leaves the argument a number for later reads and tests.
        EXPECT_EQ(reading.typeAfter, reading.typeBefore);
    }
}

TEST(ScriptArguments, OptionalArgumentsGoByTheArgumentCount)
{
    TESTS::SCRIPT_TEST_STATE script;
    RegisterScriptFunctions(script.L, probes);
    struct CASE {
        const char* call;
        int count;
        float number;
        bool flag;
        const char* text;
    } const cases[] = {
        {"ReadOptional(1)", 1, 5.0f, true, "default"},
        // An explicit nil is an argument given: it reads as 0, false and "", not as the default.
        {"ReadOptional(1, nil)", 2, 0.0f, false, ""},
        {"ReadOptional(1, 7)", 2, 7.0f, true, "7"},
        {"ReadOptional(1, 7, 8, 9)", 4, 7.0f, true, "7"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(script.Run(c.call), "");
        EXPECT_EQ(optional.count, c.count);
        EXPECT_EQ(optional.number, c.number);
        EXPECT_EQ(optional.flag, c.flag);
        EXPECT_EQ(optional.text, c.text);
    }
}

// Leaves the values that the Lua expression list gives on the stack as the arguments 1..n.
void SetArguments(TESTS::SCRIPT_TEST_STATE& script, const std::string& values)
{
    // Emptying the stack first makes the returned values land at indices 1..n.
    lua_settop(script.L, 0);
    const std::string chunk = "return " + values;
    ASSERT_EQ(luaL_loadstring(script.L, chunk.c_str()), 0);
    // LUA_MULTRET leaves every returned value on the stack, including nils.
    lua_call(script.L, 0, LUA_MULTRET);
}

const ARGUMENT_TYPE S = ARGUMENT_TYPE::STRING, F = ARGUMENT_TYPE::FLOAT;

// When several arguments are wrong, the message names the highest: in "1, 'b', 'x', 2, 3" both 1
// and 3 fail, and 3 is reported; a missing argument fails its slot; arguments past the list are
// not checked; 0 is not a bool; and '5' is not an int.
TEST(ScriptArguments, TypeTestReportsTheHighestWrongArgument)
{
    TESTS::SCRIPT_TEST_STATE script;
    struct CASE {
        const char* values;
        const char* function;
        std::initializer_list<ARGUMENT_TYPE> types;
        const char* message; // "" when every listed argument passes
    } const cases[] = {
        {"'A', 'b', 1, 2, 3", "SetPosition", {S, S, F, F, F}, ""},
        {"'A', 'b', 1, 2, '3'", "SetPosition", {S, S, F, F, F},
         "error: 'SetPosition' : cannot convert parameter 5 to 'float' \n"},
        {"1, 'b', 'x', 2, 3", "SetPosition", {S, S, F, F, F},
         "error: 'SetPosition' : cannot convert parameter 3 to 'float' \n"},
        {"1, 'b', 1, 2, 3", "SetPosition", {S, S, F, F, F},
         "error: 'SetPosition' : cannot convert parameter 1 to 'const char *' \n"},
        {"'A', 'b', 1, 2", "SetPosition", {S, S, F, F, F},
         "error: 'SetPosition' : cannot convert parameter 5 to 'float' \n"},
        {"'x', 1, 2, 3", "SetEnvObject", {S}, ""},
        {"true", "SetVSync", {ARGUMENT_TYPE::BOOL}, ""},
        {"0", "SetVSync", {ARGUMENT_TYPE::BOOL}, "error: 'SetVSync' : cannot convert parameter 1 to 'bool' \n"},
        {"'5'", "SetHz", {ARGUMENT_TYPE::INT}, "error: 'SetHz' : cannot convert parameter 1 to 'int' \n"},
        {"nil", "SetCameraPosition", {ARGUMENT_TYPE::NUMBER},
         "error: 'SetCameraPosition' : cannot convert parameter 1 to 'Number' \n"},
        {"1", "", {S}, "error: '' : cannot convert parameter 1 to 'const char *' \n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.values);
        SetArguments(script, c.values);
        // An empty expected message means the check must not report at all.
        if (*c.message == 0)
            EXPECT_NO_THROW(TestArgumentTypes(script.L, c.function, c.types));
        else
            EXPECT_EQ(TESTS::ExpectFatal([&] { TestArgumentTypes(script.L, c.function, c.types); }), c.message);
    }
}

// Index -1 checks whichever argument is last: true in "1, 2, true" passes, and 0 in "true, 2, 0"
// fails, and the message names parameter 1 whatever the last value's position.
TEST(ScriptArguments, TypeTestOfTheLastArgumentAndItsSourcePosition)
{
    TESTS::SCRIPT_TEST_STATE script;
    auto testLast = [&] { TestArgumentType(script.L, "SetFullScreenMode", -1, ARGUMENT_TYPE::BOOL, 1); };
    SetArguments(script, "1, 2, true");
    EXPECT_NO_THROW(testLast());
    SetArguments(script, "true, 2, 0");
    const TESTS::FATAL_REPORT report = TESTS::ExpectFatalReport(testLast);
    EXPECT_EQ(report.message, "error: 'SetFullScreenMode' : cannot convert parameter 1 to 'bool' \n");
    // The reported source position lies in the argument checker's file, not in this test.
    EXPECT_NE(report.source.find("ScriptArguments.cpp"), std::string::npos) << report.source;
    // With no arguments there is no last one: it is missing, not the slot below the arguments.
    lua_settop(script.L, 0);
    EXPECT_EQ(TESTS::ExpectFatal(testLast), "error: 'SetFullScreenMode' : cannot convert parameter 1 to 'bool' \n");
}

} // namespace
