#include "SlideNodesLIB/Script/PatternGuard.h"

#include <lua.hpp>

#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace SCRIPT {

namespace {

bool IsRepetition(char c)
{
    return c == '?' || c == '*' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the single-character class that starts at p: "%x", a set "[...]" or one character.
// Null when the pattern ends inside it: the library refuses such a pattern when it gets there, so
// nothing after it is ever matched.
const char* ClassEnd(const char* p, const char* end)
{
    if (*p == '%')
        return end - p >= 2 ? p + 2 : nullptr;
    if (*p != '[')
        return p + 1;
    ++p;
    if (p != end && *p == '^')
        ++p;
    // The first character of a set is a member even when it is ']'; '%' takes the next one along.
    do {
        if (p == end)
            return nullptr;
        if (*p++ == '%' && p != end)
            ++p;
    } while (p != end && *p != ']');
    return p == end ? nullptr : p + 1;
}

// Where the item at p ends when the matcher handles it in place: a balance, a frontier or a back
// reference (end when the pattern ends inside it). Null for every other item.
const char* InPlaceItemEnd(const char* p, const char* end)
{
    if (*p != '%' || end - p < 2)
        return nullptr;
    if (p[1] == 'b')
        return end - p >= 4 ? p + 4 : end;
    if (p[1] == 'f') {
        const char* setEnd = p + 2 == end ? nullptr : ClassEnd(p + 2, end);
        return setEnd ? setEnd : end;
    }
    if (IsDigit(p[1]))
        return p + 2;
    return nullptr;
}

struct MATCHING_FUNCTION {
    const char* name;
    bool anchored;
    // Argument 4 asks for a plain search, which matches no pattern.
    bool plainArgument;
};

const MATCHING_FUNCTION matchingFunctions[] = {
    {"find", true, true},
    {"match", true, false},
    {"gmatch", false, false},
    {"gsub", true, false},
};

// The checked form of a matching function. Upvalues: the library's function, whether a leading
// '^' anchors, whether argument 4 can ask for a plain search. Subject and pattern are tested only
// when both are what the library takes, so that its own argument errors come first.
int CheckedMatching(lua_State* L)
{
    const bool plain = lua_toboolean(L, lua_upvalueindex(3)) && lua_toboolean(L, 4);
    if (!plain && lua_isstring(L, 1) && lua_isstring(L, 2)) {
        size_t size = 0;
        const char* pattern = lua_tolstring(L, 2, &size);
        if (PatternNesting(pattern, size, lua_toboolean(L, lua_upvalueindex(2))) > MAX_PATTERN_NESTING)
            return luaL_error(L, "pattern too complex");
    }
    // Run in this function's own frame, so that the library's messages name the function as the
    // script called it.
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

} // namespace

size_t PatternNesting(const char* pattern, size_t size, bool anchored)
{
    const char* p = pattern;
    const char* const end = pattern + size;
    if (anchored && p != end && *p == '^')
        ++p;
    size_t nesting = 0;
    while (p != end) {
        if (*p == '(' || *p == ')') {
            ++nesting;
            ++p;
            continue;
        }
        // A '$' that ends the pattern is an anchor; anywhere else it is a character.
        if (*p == '$' && p + 1 == end)
            break;
        if (const char* inPlaceEnd = InPlaceItemEnd(p, end)) {
            p = inPlaceEnd;
            continue;
        }
        p = ClassEnd(p, end);
        if (p == nullptr)
            break;
        if (p != end && IsRepetition(*p)) {
            ++nesting;
            ++p;
        }
    }
    return nesting;
}

void GuardPatternMatching(lua_State* L)
{
    lua_getglobal(L, "string");
    for (const MATCHING_FUNCTION& function : matchingFunctions) {
        lua_getfield(L, -1, function.name);
        CORE_ASSERT(lua_iscfunction(L, -1));
        lua_pushboolean(L, function.anchored);
        lua_pushboolean(L, function.plainArgument);
        lua_pushcclosure(L, &Guarded<CheckedMatching>, 3);
        lua_setfield(L, -2, function.name);
    }
    lua_pop(L, 1);
}

} // namespace SCRIPT
