// The script host's hot paths against the interpreter's own calls, in the same run.
//
// Events: alternating between two slides whose 50 KB scripts define 200 functions each, so that
// every event runs the other slide's file again. FireSlideEvent (recording hand-off, last-run
// test, script cache, compiled-chunk cache, protected run, global call) against a raw loop of
// lua_pcall on the two precompiled chunks plus lua_call of the global. Goal: at most 1.3.
//
// Lookups: 10,000 Lua calls of a script function that reads a slide and an item name and looks
// the item up, against the same lookups made from C++. Goal: at most 2.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>
#include <unordered_map>

#include "BenchSupport.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptRegistration.h"
#include "support/PackageWriter.h"
#include "support/ScriptTestApp.h"
#include "support/TempFolder.h"

namespace {

constexpr int FUNCTION_COUNT = 200;
constexpr size_t SCRIPT_SIZE = 50 * 1024;
constexpr int EVENTS = 200;
constexpr int LOOKUPS = 10000;

// A slide script of FUNCTION_COUNT functions, each padded to an equal share of SCRIPT_SIZE.
std::string SlideScript(const std::string& slide)
{
    const size_t share = SCRIPT_SIZE / FUNCTION_COUNT;
    std::string text;
    for (int i = 0; i < FUNCTION_COUNT; ++i) {
        std::string function = "function F" + std::to_string(i) + "(n)\n" + "  local total = 0\n" +
                               "  for k = 1, 3 do total = total + k * " + std::to_string(i) + " end\n" + "  " + slide +
                               "Result = total + (n or 0)\n" + "end\n";
        function.insert(function.size() - 4, "  -- " + std::string(share - function.size() - 6, '.') + "\n");
        text += function;
    }
    return text;
}

struct EVENT_BENCH {
    TESTS::TEMP_FOLDER folder;
    TESTS::SCRIPT_TEST_APP owner;
    std::string texts[2] = {SlideScript("A"), SlideScript("B")};
    const char* slides[2] = {"A", "B"};
    lua_State* L;
    int chunks[2];

    EVENT_BENCH()
    {
        TESTS::PACKAGE_WRITER package;
        package.Add("scripts\\slides\\A.lua", texts[0]).Add("scripts\\slides\\B.lua", texts[1]);
        folder.WriteFile("show.qsx", package.Bytes());
        owner.OpenPackage(folder / "show.qsx");
        owner.keepActions = false;
        L = CreateScriptState();
        owner.AttachScriptState(L);
        for (int i = 0; i < 2; ++i) {
            luaL_loadbuffer(L, texts[i].data(), texts[i].size(), texts[i].c_str());
            chunks[i] = luaL_ref(L, LUA_REGISTRYINDEX);
        }
    }
    ~EVENT_BENCH()
    {
        owner.AttachScriptState(nullptr);
        DestroyScriptState(L);
    }

    void Fire()
    {
        for (int i = 0; i < EVENTS; ++i)
            FireSlideEvent(L, slides[i & 1], "F7", 1, 5);
    }

    void Raw()
    {
        for (int i = 0; i < EVENTS; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, chunks[i & 1]);
            lua_pcall(L, 0, 0, 0);
            lua_getglobal(L, "F7");
            lua_pushnumber(L, 5);
            lua_call(L, 1, 0);
        }
    }
};

struct ITEM : REFERENCEABLE {
    int value = 1;
};

using REGISTRY = std::unordered_map<std::string, ITEM*>;
REGISTRY* registry = nullptr;

int Probe(lua_State* L)
{
    const auto item = SCRIPT::FindItemArgument(L, *registry);
    return SCRIPT::PushNumber(L, item ? item->value : 0);
}

struct LOOKUP_BENCH {
    REGISTRY items;
    lua_State* L;
    int loop;

    LOOKUP_BENCH()
    {
        for (int i = 0; i < 1000; ++i)
            items["Slide" + std::to_string(i % 10) + "Item" + std::to_string(i)] = TakeRef(new ITEM);
        registry = &items;
        L = CreateScriptState();
        SCRIPT::RegisterScriptFunctions(L, {SCRIPT::Bind<Probe>("Probe")});
        const std::string text = "for i = 1, " + std::to_string(LOOKUPS) + " do Probe('Slide2', 'Item42') end";
        luaL_loadstring(L, text.c_str());
        loop = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~LOOKUP_BENCH()
    {
        DestroyScriptState(L);
        for (auto& entry : items)
            ReleaseRef(entry.second);
    }

    void FromLua()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_pcall(L, 0, 0, 0);
    }

    void FromCpp()
    {
        const char* volatile slideName = "Slide2";
        const char* volatile itemName = "Item42";
        for (int i = 0; i < LOOKUPS; ++i) {
            const auto item = SCRIPT::FindHeld(items, SCRIPT::ItemKey(slideName, itemName));
            benchmark::DoNotOptimize(item->value);
        }
    }
};

void BM_FireSlideEvent(benchmark::State& state)
{
    EVENT_BENCH bench;
    for (auto _ : state)
        bench.Fire();
    state.SetItemsProcessed(int64_t(state.iterations()) * EVENTS);
}
BENCHMARK(BM_FireSlideEvent)->Unit(benchmark::kMillisecond);

void BM_RawChunkCalls(benchmark::State& state)
{
    EVENT_BENCH bench;
    for (auto _ : state)
        bench.Raw();
    state.SetItemsProcessed(int64_t(state.iterations()) * EVENTS);
}
BENCHMARK(BM_RawChunkCalls)->Unit(benchmark::kMillisecond);

void BM_LookupFromLua(benchmark::State& state)
{
    LOOKUP_BENCH bench;
    for (auto _ : state)
        bench.FromLua();
    state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
BENCHMARK(BM_LookupFromLua)->Unit(benchmark::kMicrosecond);

void BM_LookupFromCpp(benchmark::State& state)
{
    LOOKUP_BENCH bench;
    for (auto _ : state)
        bench.FromCpp();
    state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
BENCHMARK(BM_LookupFromCpp)->Unit(benchmark::kMicrosecond);

// Both goals side by side, each pair timed in the same iteration, the order switched every
// iteration so that neither side always pays for the garbage the other left.
void BM_Ratios(benchmark::State& state)
{
    EVENT_BENCH events;
    LOOKUP_BENCH lookups;
    double fire = 0, raw = 0, lua = 0, cpp = 0;
    using BENCH_SUPPORT::AddSeconds;
    bool hostFirst = true;
    for (auto _ : state) {
        BENCH_SUPPORT::InOrder(
            hostFirst, [&] { AddSeconds(fire, [&] { events.Fire(); }); }, [&] { AddSeconds(raw, [&] { events.Raw(); }); });
        BENCH_SUPPORT::InOrder(
            hostFirst, [&] { AddSeconds(lua, [&] { lookups.FromLua(); }); },
            [&] { AddSeconds(cpp, [&] { lookups.FromCpp(); }); });
        hostFirst = !hostFirst;
    }
    state.counters["events_over_raw"] = fire / raw;
    state.counters["lua_lookups_over_cpp"] = lua / cpp;
}
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
