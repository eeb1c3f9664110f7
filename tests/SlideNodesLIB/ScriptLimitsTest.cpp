// What a script may ask of the base and string libraries that would break the player's memory or
// stack: "unpack" over ranges too long for the stack, and patterns that nest the matcher too deep.
// Each row is Lua text run in the real script state; the rows marked as the library's also run in
// a state with the interpreter's own libraries, which must give the same.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>

#include "ScriptTestState.h"

namespace {

struct ROW {
    const char* expression;
    // "true|results..." or "false|row:1: message": each value through tostring, joined by '|'.
    const char* expected;
    // The interpreter's own libraries give the same (they crash on the rows that are not).
    bool library;
};

// s: 120,000 'a'; ab: 'ab' 120,000 times.
const char* const setUp = "local function describe(ok, ...)\n"
                          "  local text = tostring(ok)\n"
                          "  for i = 1, select('#', ...) do text = text .. '|' .. tostring((select(i, ...))) end\n"
                          "  return text\n"
                          "end\n"
                          "function Try(f) return describe(pcall(f)) end\n"
                          "s = string.rep('a', 120000) ab = string.rep('ab', 120000)\n";

std::string Evaluate(lua_State* L, const std::string& expression)
{
    const std::string text = "result = Try(function() return " + expression + " end)";
    if (luaL_loadbuffer(L, text.data(), text.size(), "=row") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "(row failed: " + message + ")";
    }
    lua_getglobal(L, "result");
    const std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no result)";
    lua_pop(L, 1);
    return result;
}

struct CLOSE_STATE {
    void operator()(lua_State* L) const { lua_close(L); }
};

class ScriptLimits : public testing::Test {
protected:
    ScriptLimits() : library(luaL_newstate())
    {
        luaL_openlibs(library.get());
        EXPECT_EQ(luaL_dostring(library.get(), setUp), 0);
        EXPECT_EQ(script.Run(setUp), "");
    }

    void Check(const std::vector<ROW>& rows)
    {
        for (const ROW& row : rows) {
            SCOPED_TRACE(row.expression);
            EXPECT_EQ(Evaluate(script.L, row.expression), row.expected);
            if (row.library) {
                EXPECT_EQ(Evaluate(library.get(), row.expression), row.expected);
            }
        }
    }

    TESTS::SCRIPT_TEST_STATE script;
    std::unique_ptr<lua_State, CLOSE_STATE> library;
};

TEST_F(ScriptLimits, UnpackRefusesRangesLongerThanTheStack)
{
    Check({
        {"unpack({1, 2, 3})", "true|1|2|3", true},
        {"unpack({1, 2, 3}, 2)", "true|2|3", true},
        {"unpack({1, 2, 3}, nil, 2)", "true|1|2", true},
        {"unpack({1, 2, 3}, 2, 5)", "true|2|3|nil|nil", true},
        {"unpack({1, 2, 3}, -1, 1)", "true|nil|nil|1", true},
        {"unpack({1, 2, 3}, 2.7, 3.9)", "true|2|3", true},
        {"unpack({1, 2, 3}, 3, 2)", "true", true},
        {"unpack({}, 0, 0)", "true|nil", true},
        {"unpack({}, 2^31 - 1, 2^31 - 1)", "true|nil", true},
        {"unpack({}, -2^31, -2^31)", "true|nil", true},
        // Arguments beyond 32 bits are cut to an int as the library cuts them.
        {"unpack({7}, 1, 2^32 + 1)", "true|7", true},
        {"select('#', unpack({}, 1, 7000))", "true|7000", true},
        {"unpack({}, 1, 8000)", "false|row:1: too many results to unpack", true},
        {"unpack({}, 1, 2^31 - 1)", "false|row:1: too many results to unpack", true},
        {"unpack('x')", "false|row:1: bad argument #1 to 'unpack' (table expected, got string)", true},
        // Ranges whose length passes an int.
        {"unpack({}, 0, 2^31 - 1)", "false|row:1: too many results to unpack", false},
        {"unpack({}, -2, 2^31 - 1)", "false|row:1: too many results to unpack", false},
        {"unpack({}, -2^31, 2^31 - 1)", "false|row:1: too many results to unpack", false},
        {"unpack({}, -2^31, 0)", "false|row:1: too many results to unpack", false},
    });
}

TEST_F(ScriptLimits, PatternsThatNestTooDeepAreRefused)
{
    Check({
        // Deep enough to overflow the default stack of 8 MB without the check.
        {"string.find(s, string.rep('a?', 120000))", "false|row:1: pattern too complex", false},
        {"s:find(string.rep('a?', 120000))", "false|row:1: pattern too complex", false},
        {"string.match(s, string.rep('a?', 120000))", "false|row:1: pattern too complex", false},
        {"string.gmatch(s, string.rep('a?', 120000))()", "false|row:1: pattern too complex", false},
        {"string.gsub(s, string.rep('a?', 120000), '')", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('a*', 120000))", "false|row:1: pattern too complex", false},
        {"string.match(s, string.rep('a-', 120000))", "false|row:1: pattern too complex", false},
        {"string.find(ab, string.rep('a+b', 120000))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('[a]?', 120000))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('%a*', 120000))", "false|row:1: pattern too complex", false},
        // The bound: 200 levels as later interpreters allow.
        {"string.find(s, string.rep('a?', 200))", "true|1|200", true},
        {"string.find(s, string.rep('a?', 201))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('a*', 200))", "true|1|120000", true},
        {"string.find(s, string.rep('a*', 201))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('a-', 200))", "true|1|0", true},
        {"string.find(ab, string.rep('a+b', 200))", "true|1|400", true},
        {"string.find(ab, string.rep('a+b', 201))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('[]a]?', 200))", "true|1|200", true},
        {"string.find(s, string.rep('[]a]?', 201))", "false|row:1: pattern too complex", false},
        {"string.find(s, string.rep('[%]a]-', 201))", "false|row:1: pattern too complex", false},
        // Captures count both brackets.
        {"string.find(s, '()' .. string.rep('a?', 198))", "true|1|198|1", true},
        {"string.find(s, '()' .. string.rep('a?', 199))", "false|row:1: pattern too complex", false},
        // A leading '^' anchors find, match and gsub; gmatch matches it as a character.
        {"string.find(s, '^?' .. string.rep('a?', 200))", "true|nil", true},
        {"string.gmatch('^', '^?' .. string.rep('a?', 199))()", "true|^", true},
        {"string.gmatch('^', '^?' .. string.rep('a?', 200))()", "false|row:1: pattern too complex", false},
    });
}

TEST_F(ScriptLimits, PatternsThatDoNotNestStillMatch)
{
    Check({
        // Items matched in place: plain characters, escapes, sets, balances, frontiers and back
        // references.
        {"string.gsub(s:sub(1, 100000), string.rep('a', 100000), 'b')", "true|b|1", true},
        {"string.find(s, string.rep('%a', 100000))", "true|1|100000", true},
        {"string.find(s, string.rep('[a-]', 1000))", "true|1|1000", true},
        {"string.find(string.rep('-', 1000), string.rep('%-', 1000))", "true|1|1000", true},
        {"string.find(ab, string.rep('%bab', 1000))", "true|1|2000", true},
        {"string.find(string.rep('a ', 1000), string.rep('%f[a]a ', 1000))", "true|1|2000", true},
        {"string.find(s, '(a)' .. string.rep('%1', 1000))", "true|1|1001|a", true},
        {"string.find(s, string.rep('a?', 120000), 1, true)", "true|nil", true},
        // Ordinary patterns, and the library's own errors.
        {"string.match('key = value', '^(%w+)%s*=%s*(%w+)$')", "true|key|value", true},
        {"string.gsub('hello world', '(%w+)', '<%1>')", "true|<hello> <world>|2", true},
        {"string.gsub('abc', '', '-')", "true|-a-b-c-|4", true},
        {"string.find(12345, 34)", "true|3|4", true},
        {"string.find('a.b', '.', 1, true)", "true|2|2", true},
        {"string.find(s, string.rep('(a)', 33))", "false|row:1: too many captures", true},
        {"string.find(nil, string.rep('a?', 300))", "false|row:1: bad argument #1 to 'find' (string expected, got nil)",
         true},
        {"string.find('a', '[a')", "false|row:1: malformed pattern (missing ']')", true},
        {"string.find('a', '%')", "false|row:1: malformed pattern (ends with '%')", true},
    });
    // gmatch goes on through the subject with the pattern it was given.
    ASSERT_EQ(script.Run("words = '' for w in ('one two three'):gmatch('%a+') do words = words .. w .. ';' end"), "");
    EXPECT_EQ(script.String("words"), "one;two;three;");
}

} // namespace
