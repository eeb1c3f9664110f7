// Script text: the bytes run as one chunk in the player's script state (base, string and math, the
// checked loaders and library functions, every script function of the API) over a headless
// application whose package holds a few scripts and a picture, compiled as the host compiles a
// script file.
//
// The input ends when the chunk does, or when it has run for its instruction budget or reached its
// memory budget. A single call of string.rep or of pattern matching on a long subject can run as
// long as an endless loop does, which the player leaves to the script's author as it does loops;
// here such calls are refused once the input has spent a bounded amount of string work, so that
// every input ends soon. "print" writes nothing.
//
// In the player a fatal report in a script function ends the process (SlideNodesLIB/Script/
// ScriptEdge.h). Here it ends the input: the report becomes an error of the running script, from
// then on every instruction fails so that no more script code runs, and the input ends as
// FUZZ::Run ends one after a fatal report.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <lua.hpp>
#include <memory>
#include <string>

#include "Core/NewBug/NewBug.h"
#include "FuzzSupport.h"
#include "SlideNodesLIB/Script/PatternGuard.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLibraries.h"
#include "support/ImageWriters.h"
#include "support/PackageWriter.h"
#include "support/ScriptTestApp.h"

namespace {

// The budgets of one input. Instructions are counted by a hook of the state. Under the sanitizers
// memory is slow to come by, so what the state allocates is bounded both in what it holds at once
// and in all that it asks for over the run (a loop that concatenates long strings only makes
// garbage). The string functions whose single call does a loop's work are bounded together.
constexpr int INSTRUCTIONS_PER_HOOK = 1000;
constexpr int HOOKS_PER_INPUT = 200;
constexpr int64_t LUA_MEMORY_LIMIT = int64_t(8) << 20;
constexpr int64_t ALLOCATION_LIMIT = int64_t(32) << 20;
// Repetitions and bytes of string.rep, and steps of pattern searches by the estimate of MatchingCost.
constexpr double STRING_WORK_LIMIT = 1e8;

// What one input's run has used and whether it has been stopped.
struct RUN {
    lua_State* main = nullptr;
    int hooksLeft = HOOKS_PER_INPUT;
    bool stopped = false;
    bool fatalReported = false;
    int64_t luaBytes = 0;
    int64_t allocated = 0;
    double stringWork = 0;
    lua_Alloc allocate = nullptr;
    void* allocatorData = nullptr;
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

void BoundTheState(lua_State* L)
{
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
}

// Past the chunk nothing protects the state any more: an error of the teardown (a refused
// allocation while the collector resizes its tables) would end the process.
void LiftTheBudgets(lua_State* L)
{
    lua_sethook(L, nullptr, 0, 0);
    lua_setallocf(L, run.allocate, run.allocatorData);
}

// The presentation the scripts see: slide scripts for the events they cause, a library for
// dofile, and a picture for the items that show one.
const std::string& PackagePath()
{
    static const std::string path = [] {
        TESTS::PACKAGE_WRITER package;
        package.Add("scripts\\slides\\S.lua", "function CreateSlide(slide) end\n"
                                              "function Activate() activated = (activated or 0) + 1 end\n"
                                              "function OnPress(id) pressed = id end\n");
        package.Add("scripts\\slides\\common.lua", "function Helper(x) return x * 2 end\nreturn 7\n");
        package.Add("scripts\\init.lua", "function Initialize(step) initialized = step end\n");
        package.Add("images\\pic.png",
                    TESTS::WritePngOfPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}, true));
        package.AddCentralDirectory();
        return FUZZ::WriteScratchFile("show/show.qsx", package.Bytes());
    }();
    return path;
}

struct FATAL_HANDLER_SCOPE {
    CORE::FATAL_HANDLER previous = CORE::SetFatalHandler(EndScriptOnFatal);
    ~FATAL_HANDLER_SCOPE() { CORE::SetFatalHandler(previous); }
};

struct STATE_SCOPE {
    TESTS::SCRIPT_TEST_APP& app;
    lua_State* L = CreateScriptState();
    explicit STATE_SCOPE(TESTS::SCRIPT_TEST_APP& app_) : app(app_) { app.AttachScriptState(L); }
    ~STATE_SCOPE()
    {
        app.AttachScriptState(nullptr);
        DestroyScriptState(L);
        run.main = nullptr;
    }
};

// The application as the player has it when scripts run: its device started (headless, a small
// back buffer) and the main camera set up. Starting it takes far longer than most inputs run, so it
// is made once and kept, its slide manager emptied after each input (the script functions change
// the application through the slide manager).
TESTS::SCRIPT_TEST_APP& Application()
{
    static TESTS::SCRIPT_TEST_APP* const app = [] {
        auto* started = new TESTS::SCRIPT_TEST_APP();
        started->keepActions = false;
        started->OpenPackage(PackagePath());
        started->VideoSettings.nWidth = 64;
        started->VideoSettings.nHeight = 64;
        started->Initialize();
        return started;
    }();
    app->SlideManager.Camera.InitializeCamera(1.0f, 90.0f);
    return *app;
}

void RunChunk(const uint8_t* data, size_t size)
{
    TESTS::SCRIPT_TEST_APP& app = Application();
    {
        STATE_SCOPE state(app);
        BoundTheState(state.L);
        {
            const FATAL_HANDLER_SCOPE fatalHandler;
            if (SCRIPT::LoadScriptText(state.L, reinterpret_cast<const char*>(data), size, "=fuzz", "fuzz") == 0)
                lua_pcall(state.L, 0, 0, 0);
            lua_settop(state.L, 0);
        }
        LiftTheBudgets(state.L);
        app.SlideManager.Deinitialize();
    }
    if (run.fatalReported)
        throw CORE::FatalError("fatal report in a script function");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] { RunChunk(data, size); });
    return 0;
}
