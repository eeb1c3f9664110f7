#include "support/ScriptBudget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Script/PatternGuard.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace TESTS {

namespace {

constexpr int INSTRUCTIONS_PER_HOOK = 1000;
constexpr int HOOKS_PER_CHUNK = 200;
constexpr int64_t LUA_MEMORY_LIMIT = int64_t(8) << 20;
constexpr int64_t ALLOCATION_LIMIT = int64_t(32) << 20;
// Repetitions and bytes of string.rep, and steps of pattern searches by the estimate of MatchingCost.
constexpr double STRING_WORK_LIMIT = 1e8;

// What the chunk under the budget has used and whether it has been stopped.
struct RUN {
    lua_State* main = nullptr;
    int hooksLeft = HOOKS_PER_CHUNK;
    bool stopped = false;
    bool fatalReported = false;
    int64_t luaBytes = 0;
    int64_t allocated = 0;
    double stringWork = 0;
    lua_Alloc allocate = nullptr;
    void* allocatorData = nullptr;
    CORE::FATAL_HANDLER previousFatalHandler = nullptr;
};
RUN run;

void CountInstructions(lua_State* L, lua_Debug*)
{
    if (run.stopped || --run.hooksLeft < 0) {
        run.stopped = true;
        lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
        luaL_error(L, "the script has run for its budget");
    }
}

// From now on every instruction of the running thread and of the main one fails.
void StopScripts(lua_State* running)
{
    run.stopped = true;
    lua_sethook(running, CountInstructions, LUA_MASKCOUNT, 1);
    lua_sethook(run.main, CountInstructions, LUA_MASKCOUNT, 1);
}

[[noreturn]] void EndScriptOnFatal(const char*, const char* message, const char*)
{
    lua_State* running = SCRIPT::GetRunningThread();
    if (running == nullptr || run.main == nullptr)
        throw CORE::FatalError(message);
    run.fatalReported = true;
    StopScripts(running);
    luaL_error(running, "fatal report: %s", message);
    std::abort(); // luaL_error does not return
}

// The state's own allocator within the budgets. A refused allocation is the interpreter's memory
// error, which the script sees as any other error.
void* BoundedAllocate(void* data, void* block, size_t oldSize, size_t newSize)
{
    if (newSize > oldSize) {
        const int64_t growth = int64_t(newSize - oldSize);
        if (run.luaBytes + growth > LUA_MEMORY_LIMIT || run.allocated + growth > ALLOCATION_LIMIT)
            return nullptr;
        run.allocated += growth;
    }
    void* result = run.allocate(data, block, oldSize, newSize);
    if (result != nullptr || newSize == 0)
        run.luaBytes += int64_t(newSize) - int64_t(oldSize);
    return result;
}

// Adds work to the strings' budget; a script error once it is spent.
void SpendStringWork(lua_State* L, double work)
{
    run.stringWork += work;
    if (run.stringWork > STRING_WORK_LIMIT)
        luaL_error(L, "string work beyond the harness's budget");
}

// Calls the function the wrapper stands for (its upvalue) with the wrapper's arguments.
int CallWrapped(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// string.rep, its work counted in repetitions as well as bytes (a rep of "" loops all the same).
int BoundedRep(lua_State* L)
{
    if (lua_isstring(L, 1) && lua_isnumber(L, 2)) {
        const double count = std::max(lua_tonumber(L, 2), 0.0);
        SpendStringWork(L, count + double(lua_objlen(L, 1)) * count);
    }
    return CallWrapped(L);
}

// A rough upper bound on the steps of matching the pattern against every start of a subject of
// the given size: each repeating item ('*', '+', '-', a balance or a back reference) can try every
// length of the rest, each '?' two ways.
double MatchingCost(size_t subjectSize, const char* pattern, size_t patternSize)
{
    double logCost = std::log(double(subjectSize) + 1) + std::log(double(patternSize) + 1);
    for (size_t i = 0; i < patternSize; ++i) {
        const char c = pattern[i];
        const bool inPlaceScan =
            c == '%' && i + 1 < patternSize && (pattern[i + 1] == 'b' || std::isdigit(uint8_t(pattern[i + 1])));
        if (c == '*' || c == '+' || c == '-' || inPlaceScan)
            logCost += std::log(double(subjectSize) + 1);
        else if (c == '?')
            logCost += std::log(2.0);
    }
    return std::exp(std::min(logCost, 700.0));
}

// find, match, gmatch and gsub as the player has them, refused beyond the harness's bound on work.
// A pattern that the player's own check refuses goes on to that check.
int BoundedMatching(lua_State* L)
{
    if (lua_isstring(L, 1) && lua_isstring(L, 2)) {
        size_t patternSize = 0;
        const char* pattern = lua_tolstring(L, 2, &patternSize);
        const bool refusedByThePlayer =
            std::min(SCRIPT::PatternNesting(pattern, patternSize, true),
                     SCRIPT::PatternNesting(pattern, patternSize, false)) > SCRIPT::MAX_PATTERN_NESTING;
        if (!refusedByThePlayer)
            SpendStringWork(L, MatchingCost(lua_objlen(L, 1), pattern, patternSize));
    }
    return CallWrapped(L);
}

int PrintNothing(lua_State*)
{
    return 0;
}

void WrapStringFunction(lua_State* L, const char* name, lua_CFunction wrapper)
{
    lua_getglobal(L, "string");
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

} // namespace

SCRIPT_BUDGET::SCRIPT_BUDGET(lua_State* L)
{
    CORE_ASSERT(run.main == nullptr);
    run = RUN();
    run.main = L;
    run.luaBytes = int64_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    run.allocate = lua_getallocf(L, &run.allocatorData);
    // The same user data: the host finds what it keeps for the state through it.
    lua_setallocf(L, BoundedAllocate, run.allocatorData);
    lua_sethook(L, CountInstructions, LUA_MASKCOUNT, INSTRUCTIONS_PER_HOOK);
    WrapStringFunction(L, "rep", BoundedRep);
    for (const char* name : {"find", "match", "gmatch", "gsub"})
        WrapStringFunction(L, name, BoundedMatching);
    lua_register(L, "print", PrintNothing);
    run.previousFatalHandler = CORE::SetFatalHandler(EndScriptOnFatal);
}

SCRIPT_BUDGET::~SCRIPT_BUDGET()
{
    CORE::SetFatalHandler(run.previousFatalHandler);
    lua_sethook(run.main, nullptr, 0, 0);
    lua_setallocf(run.main, run.allocate, run.allocatorData);
    run.main = nullptr;
}

bool SCRIPT_BUDGET::Stopped() const
{
    return run.stopped;
}

bool SCRIPT_BUDGET::FatalReported() const
{
    return run.fatalReported;
}

} // namespace TESTS
