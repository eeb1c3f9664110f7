// Script function calls against the cheapest call the interpreter can make, in the same run.
//
// One chunk calls "SetPosition"("S", "img", i, 0, 0) 10,000 times (type tests, the item lookup by
// a short key, the stopped position tasks, the store), and another "GetPositionX"("S", "img"); each
// against the same chunk calling a registered C function that does nothing with the same
// arguments. Goal: each within 3x of its baseline, with no heap allocation for a typical key.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>

#include "BenchSupport.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptRegistration.h"
#include "support/ScriptTestApp.h"

namespace {

constexpr int CALLS = 10000;

int Nothing(lua_State*)
{
    return 0;
}

struct CALL_BENCH {
    TESTS::SCRIPT_TEST_APP owner;
    lua_State* L;
    int setPosition, setBaseline, getPosition, getBaseline;

    CALL_BENCH()
    {
        L = CreateScriptState();
        owner.AttachScriptState(L);
        REF_PTR<GAME::NODE> image(new GAME::DUMMY_NODE("img", &owner));
        owner.SlideManager.RegisterItem(image.get(), "S", "img");
        lua_register(L, "Nothing", Nothing);
        setPosition = Chunk("SetPosition('S', 'img', i, 0, 0)");
        setBaseline = Chunk("Nothing('S', 'img', i, 0, 0)");
        getPosition = Chunk("local x = GetPositionX('S', 'img')");
        getBaseline = Chunk("local x = Nothing('S', 'img')");
    }
    ~CALL_BENCH()
    {
        owner.SlideManager.Deinitialize();
        owner.AttachScriptState(nullptr);
        DestroyScriptState(L);
    }

    // A loop of CALLS calls of the statement, compiled once.
    int Chunk(const std::string& statement)
    {
        const std::string text = "for i = 1, " + std::to_string(CALLS) + " do " + statement + " end";
        luaL_loadstring(L, text.c_str());
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
    void Run(int chunk)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pcall(L, 0, 0, 0);
    }
};

void Calls(benchmark::State& state, int CALL_BENCH::*chunk)
{
    CALL_BENCH bench;
    for (auto _ : state)
        bench.Run(bench.*chunk);
    state.SetItemsProcessed(int64_t(state.iterations()) * CALLS);
}

BENCHMARK_CAPTURE(Calls, SetPosition, &CALL_BENCH::setPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Calls, SetPositionBaseline, &CALL_BENCH::setBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Calls, GetPositionX, &CALL_BENCH::getPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Calls, GetPositionXBaseline, &CALL_BENCH::getBaseline)->Unit(benchmark::kMicrosecond);

// Both ratios from one run in CPU time, each pair timed in the same iteration, the order switched every
// iteration so that neither side always pays for the garbage the other left.
void BM_Ratios(benchmark::State& state)
{
    CALL_BENCH bench;
    double set = 0, setBase = 0, get = 0, getBase = 0;
    // The machine is shared, and time spent descheduled is no one's cost.
    auto timed = [&bench](double& total, int chunk) {
        return [&bench, &total, chunk] { BENCH_SUPPORT::AddCpuSeconds(total, [&] { bench.Run(chunk); }); };
    };
    bool functionFirst = true;
    for (auto _ : state) {
        BENCH_SUPPORT::InOrder(functionFirst, timed(set, bench.setPosition), timed(setBase, bench.setBaseline));
        BENCH_SUPPORT::InOrder(functionFirst, timed(get, bench.getPosition), timed(getBase, bench.getBaseline));
        functionFirst = !functionFirst;
    }
    state.counters["set_position_over_baseline"] = set / setBase;
    state.counters["get_position_over_baseline"] = get / getBase;
}
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
