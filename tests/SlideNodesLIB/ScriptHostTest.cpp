// The script host over a generated package: the last-run rule, event calls and their arguments,
// scenario recording, error reports, the refused precompiled chunks, the libraries a script sees,
// and engine calls from coroutines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <functional>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/PackageWriter.h"

using namespace SCRIPT;
using testing::ExitedWithCode;
using testing::HasSubstr;

namespace {

// The host as the slide manager reaches it, for the probes below.
GAME::SCRIPT_HOST* host = nullptr;
GAME::SCRIPT_OWNER* expectedOwner = nullptr;

// ActivateNow(slide): activates a slide at once, as "ActivateSlide" without delay does.
int ActivateNow(lua_State* L)
{
    host->CallSlideActivate(ReadString(L, 1));
    return 0;
}

int HasTheOwner(lua_State* L)
{
    return PushBool(L, GetScriptOwner(L) == expectedOwner);
}

const TABLE probes = {Bind<ActivateNow>("ActivateNow"), Bind<HasTheOwner>("HasTheOwner")};

std::string Slide(const std::string& name)
{
    return SlideScriptName(name);
}

// A compiled chunk as the interpreter would write it for "dumped = true".
std::string DumpedChunk()
{
    lua_State* L = luaL_newstate();
    EXPECT_EQ(luaL_loadstring(L, "dumped = true"), 0);
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(L);
    return bytes;
}

// A first line cut short by a zero byte.
const char cutText[] = "-- first\0hidden\nerror('after zero')";

class ScriptHost : public testing::Test {
protected:
    explicit ScriptHost(const TESTS::SCRIPT_FILES& files = DefaultFiles()) : script(files), scriptHost(script.L)
    {
        host = &scriptHost;
        expectedOwner = &script.app;
        RegisterScriptFunctions(script.L, probes);
        EXPECT_EQ(script.Run("trail = '' alerts = {} function _ALERT(message) alerts[#alerts + 1] = message end"), "");
    }

    static TESTS::SCRIPT_FILES DefaultFiles()
    {
        return {
            {Slide("A"), "runsA = (runsA or 0) + 1\n"
                         "function Shared() trail = trail .. 'A' end\n"
                         "function Press() ActivateNow('B') Shared() end\n"
                         "function Args(...) count = select('#', ...) first, second = ... end\n"
                         "function Activate(...) Args(...) end\n"
                         "function Fail() error('broken press') end\n"},
            {Slide("B"), "runsB = (runsB or 0) + 1\n"
                         "function Shared() trail = trail .. 'B' end\n"
                         "function Activate() trail = trail .. '+' end\n"
                         "function Press() end\n"},
            {"scripts\\init.lua", "function Initialize(...) Args(...) end\n"
                                  "function Everywhere() everywhere = true end\n"},
            {Slide("Bad"), "x = 1\nfunction (\n"},
            {Slide("NoActivate"), "Activate = nil"},
            {Slide("Self"), "function Activate() end ActivateNow('Self')"},
            {Slide("Raise"), "error('top level')"},
            {Slide("Cut"), std::string(cutText, sizeof cutText - 1)},
            {Slide("Dump"), DumpedChunk()},
            {"scripts\\lib.lua", "libRuns = (libRuns or 0) + 1 return 7"},
            {"scripts\\dump.lua", DumpedChunk()},
        };
    }

    std::vector<std::string> Alerts()
    {
        std::vector<std::string> alerts;
        lua_getglobal(script.L, "alerts");
        for (int i = 1;; ++i) {
            lua_rawgeti(script.L, -1, i);
            if (lua_isnil(script.L, -1)) {
                lua_pop(script.L, 2);
                return alerts;
            }
            alerts.push_back(lua_tostring(script.L, -1));
            lua_pop(script.L, 1);
        }
    }

    TESTS::SCRIPT_TEST_STATE script;
    GAME::SCRIPT_HOST scriptHost;
};

TEST_F(ScriptHost, ScriptFileRunsAgainOnlyAfterAnotherRan)
{
    const struct {
        const char* slide;
        int runsA, runsB;
    } events[] = {{"A", 1, 0}, {"A", 1, 0}, {"B", 1, 1}, {"A", 2, 1}};
    for (const auto& event : events) {
        FireSlideEvent(script.L, event.slide, "Args", 1, -1);
        EXPECT_EQ(script.Number("runsA"), event.runsA) << event.slide;
        EXPECT_EQ(script.Number("runsB"), event.runsB) << event.slide;
    }
    // Each file is read once; the host keeps its compiled chunk besides.
    EXPECT_EQ(script.app.reads[Slide("A")], 1);
    RunScriptFile(script.L, Slide("A"));
    EXPECT_EQ(script.Number("runsA"), 2);
}

TEST_F(ScriptHost, ActivationFromAnActionLeavesTheOtherSlidesDefinitions)
{
    FireSlideEvent(script.L, "A", "Press", 1, -1);
    EXPECT_EQ(script.String("trail"), "+B");
}

TEST_F(ScriptHost, TheSlideManagerReachesTheScriptsThroughTheApplication)
{
    script.app.SlideManager.ActivateSlide("B", 0.0f);
    EXPECT_EQ(script.String("trail"), "+");
    EXPECT_EQ(script.Number("runsB"), 1);
}

TEST_F(ScriptHost, CallsPassTheirArguments)
{
    const struct {
        const char* what;
        std::function<void()> call;
        int count;
        double first, second;
    } cases[] = {
        {"no argument", [&] { FireSlideEvent(script.L, "A", "Args", 1, -1); }, 0, 0, 0},
        {"below -1", [&] { FireSlideEvent(script.L, "A", "Args", 1, -7); }, 0, 0, 0},
        {"zero", [&] { FireSlideEvent(script.L, "A", "Args", 1, 0); }, 1, 0, 0},
        {"item ID", [&] { FireSlideEvent(script.L, "A", "Args", 13, 42); }, 1, 42, 0},
        {"activate", [&] { CallSlideActivate(script.L, "A"); }, 0, 0, 0},
        {"initialize", [&] { CallScriptInitialize(script.L, "scripts\\init.lua", 3); }, 1, 3, 0},
        {"mouse", [&] { CallSlideMouseFunction(script.L, "A", "Args", 2, 0.25f, -0.5f); }, 2, 0.25, -0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(script.Run("count, first, second = nil, 0, 0"), "");
        c.call();
        EXPECT_EQ(script.Number("count"), c.count);
        EXPECT_EQ(script.Number("first"), c.first);
        EXPECT_EQ(script.Number("second"), c.second);
    }
}

TEST_F(ScriptHost, EventsOfKindZeroOrMoreReachRecording)
{
    FireSlideEvent(script.L, "A", "Args", 1, 5);
    FireSlideEvent(script.L, "B", "Press", 6, -1);
    FireSlideEvent(script.L, "A", "Args", -1, 3);
    scriptHost.FireSlideEvent("B", "Press", 0, -1);
    scriptHost.CallSlideMouseFunction("A", "Args", 3, 0, 0);
    const std::vector<TESTS::SCENARIO_ACTION> expected = {
        {1, "A", "Args", 5}, {6, "B", "Press", -1}, {0, "B", "Press", -1}};
    EXPECT_EQ(script.app.actions, expected);
}

TEST_F(ScriptHost, SlideWithoutScriptFileStillGetsItsCall)
{
    RunScript(script.L, "scripts\\init.lua");
    testing::internal::CaptureStderr();
    FireSlideEvent(script.L, "Nowhere", "Everywhere", 1, -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(script.Boolean("everywhere"));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ScriptHost, ScriptErrorsGoToAlertNamedByTheFirstLine)
{
    FireSlideEvent(script.L, "A", "Args", 1, -1);
    // The failed file still counts as run: the event finds A's definition of Args.
    FireSlideEvent(script.L, "Bad", "Args", 1, 4);
    EXPECT_EQ(script.Number("first"), 4);
    // A failed compile is not kept: running the file again reports again.
    FireSlideEvent(script.L, "A", "Args", 1, -1);
    RunScript(script.L, Slide("Bad"));
    RunScript(script.L, Slide("Raise"));
    RunScript(script.L, Slide("Cut"));
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_THAT(alerts[0], testing::StartsWith("[string \"x = 1...\"]:2:"));
    EXPECT_EQ(alerts[1], alerts[0]);
    EXPECT_EQ(alerts[2], "[string \"error('top level')\"]:1: top level");
    // The chunk name stops at a zero byte, and the message shows no more of the text than that.
    EXPECT_EQ(alerts[3], "[string \"-- first\"]:2: after zero");
}

TEST_F(ScriptHost, ScriptErrorsGoToStandardErrorWithoutAlert)
{
    ASSERT_EQ(script.Run("_ALERT = 'not a function'"), "");
    testing::internal::CaptureStderr();
    RunScript(script.L, Slide("Raise"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[string \"error('top level')\"]:1: top level\n");
}

TEST_F(ScriptHost, ScriptThatActivatesItselfWhileItRunsIsStoppedByTheInterpreter)
{
    // The file is not yet the last one run while its top level runs, so each activation runs it
    // again, until the interpreter's limit on nested calls ends the chain with a reported error.
    CallSlideActivate(script.L, "Self");
    const std::vector<std::string> alerts = Alerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_THAT(alerts.back(), HasSubstr("stack overflow"));
}

// An error in a call from the engine that no protected run catches ends the process with status
// 1, and the interpreter's message says why on standard error; a global that cannot be called is
// named with the script it was looked for in.
TEST_F(ScriptHost, AnErrorInAnEngineCallEndsTheProcessWithTheMessage)
{
    struct CASE {
        std::function<void(lua_State*)> call;
        std::string message;
    };
    const CASE cases[] = {
        {[](lua_State* L) { FireSlideEvent(L, "A", "Undefined", 1, -1); },
         "scripts\\slides\\A.lua: attempt to call global 'Undefined' (a nil value)"},
        {[](lua_State* L) { CallSlideActivate(L, "NoActivate"); },
         "scripts\\slides\\NoActivate.lua: attempt to call global 'Activate' (a nil value)"},
        {[](lua_State* L) { CallSlideMouseFunction(L, "A", "trail", 0, 0.5f, 0.5f); },
         "scripts\\slides\\A.lua: attempt to call global 'trail' (a string value)"},
        {[](lua_State* L) { FireSlideEvent(L, "A", "Fail", 1, -1); },
         "[string \"runsA = (runsA or 0) + 1...\"]:6: broken press"},
    };
    for (const CASE& test : cases)
        EXPECT_EXIT(test.call(script.L), ExitedWithCode(1), testing::Eq("Script error: " + test.message + "\n"));
}

TEST_F(ScriptHost, PrecompiledChunksAreRefused)
{
    RunScript(script.L, Slide("Dump"));
    ASSERT_EQ(script.Run("local f = function() return 1 end\n"
                         "s1, m1 = loadstring(string.dump(f))\n"
                         "local dumped = string.dump(f)\n"
                         "s2, m2 = load(function() local piece = dumped dumped = nil return piece end)\n"
                         "s3, m3 = loadfile('scripts/dump.lua')\n"
                         "ok, m4 = pcall(dofile, 'scripts/dump.lua')\n"
                         "t1 = loadstring('return 1')()\n"
                         "local text = 'return 2'\n"
                         "t2 = load(function() local piece = text text = nil return piece end)()"),
              "");
    EXPECT_FALSE(script.Boolean("dumped"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"scripts\\slides\\Dump.lua: precompiled chunks are not accepted"});
    EXPECT_EQ(script.String("m1"), "loadstring: precompiled chunks are not accepted");
    EXPECT_EQ(script.String("m2"), "load: precompiled chunks are not accepted");
    EXPECT_EQ(script.String("m3"), "scripts/dump.lua: precompiled chunks are not accepted");
    EXPECT_EQ(script.String("m4"), "scripts/dump.lua: precompiled chunks are not accepted");
    // Text still loads through them.
    EXPECT_EQ(script.Number("t1"), 1);
    EXPECT_EQ(script.Number("t2"), 2);
}

// A package entry stored without a name is what loadfile('') finds; its refusal says so.
class ScriptHostNamelessEntry : public ScriptHost {
protected:
    ScriptHostNamelessEntry() : ScriptHost({{"", DumpedChunk()}}) {}
};

TEST_F(ScriptHostNamelessEntry, APrecompiledChunkIsRefusedNamingTheMissingName)
{
    ASSERT_EQ(script.Run("s, m = loadfile('')"), "");
    EXPECT_EQ(script.String("m"), "(no file name given): precompiled chunks are not accepted");
}

TEST_F(ScriptHost, DofileReadsThroughThePresentationFiles)
{
    // A file above the package folder that an open path would reach.
    script.folder.WriteFile("x.lua", "escaped = true");
    ASSERT_EQ(script.Run("r = dofile('scripts/lib.lua')\n"
                         "f = loadfile('scripts\\\\lib.lua') r2 = f()\n"
                         "ok, m1 = pcall(dofile, '../x.lua')\n"
                         "n2, m2 = loadfile('../x.lua')\n"
                         "n3, m3 = loadfile('/etc/passwd')\n"
                         "n4, m4 = loadfile('') ok, m5 = pcall(dofile, '')"),
              "");
    EXPECT_EQ(script.Number("r"), 7);
    EXPECT_EQ(script.Number("r2"), 7);
    EXPECT_EQ(script.Number("libRuns"), 2);
    EXPECT_FALSE(script.Boolean("escaped"));
    EXPECT_EQ(script.String("m1"), "cannot open ../x.lua");
    EXPECT_EQ(script.String("m2"), "cannot open ../x.lua");
    EXPECT_EQ(script.String("m3"), "cannot open /etc/passwd");
    EXPECT_EQ(script.String("m4"), "cannot open (no file name given)");
    EXPECT_EQ(script.String("m5"), "cannot open (no file name given)");
}

TEST_F(ScriptHost, OnlyBaseStringAndMathAreOpen)
{
    ASSERT_EQ(script.Run("kinds = type(table) .. type(io) .. type(os) .. type(debug) .. type(require) .. "
                         "type(package) .. type(module) .. type(newproxy) .. ' ' .. type(coroutine) .. "
                         "type(string) .. type(math) .. type(string.format) .. type(math.floor)"),
              "");
    EXPECT_EQ(script.String("kinds"), "nilnilnilnilnilnilnilnil tabletabletablefunctionfunction");
}

// math.random gives the original platform's numbers (its generator from seed 1: 41, 18467, 6334,
// 26500, ...), and no other caller of the C library's rand moves them.
TEST_F(ScriptHost, RandomNumbersComeFromTheStatesOwnGenerator)
{
    ASSERT_EQ(script.Run("first = math.random(100)"), "");
    std::srand(7);
    for (int i = 0; i < 5; ++i)
        std::rand();
    ASSERT_EQ(script.Run("second = math.random(100) third = math.random(-5, 5) fourth = math.random()\n"
                         "empty = select(2, pcall(math.random, 0))\n"
                         "math.randomseed(1) again = math.random(100)"),
              "");
    EXPECT_EQ(script.Number("first"), 1.0);
    EXPECT_EQ(script.Number("second"), 57.0);
    EXPECT_EQ(script.Number("third"), -3.0);
    EXPECT_DOUBLE_EQ(script.Number("fourth"), 26500.0 / 32767.0);
    EXPECT_THAT(script.String("empty"), testing::HasSubstr("interval is empty"));
    EXPECT_EQ(script.Number("again"), 1.0);
}

TEST_F(ScriptHost, CoroutinesReachTheSameApplication)
{
    ASSERT_EQ(script.Run("local co = coroutine.create(function() return HasTheOwner() end)\n"
                         "resumed, same = coroutine.resume(co)"),
              "");
    EXPECT_TRUE(script.Boolean("resumed"));
    EXPECT_TRUE(script.Boolean("same"));
}

TEST_F(ScriptHost, EngineCallFromACoroutineFailsInsideThatCoroutine)
{
    // "NoActivate" has no Activate: the call fails in the coroutine that made it, which reports
    // it, and the state goes on working.
    ASSERT_EQ(script.Run("local co = coroutine.create(function() ActivateNow('B') ActivateNow('NoActivate') end)\n"
                         "resumed, message = coroutine.resume(co)"),
              "");
    EXPECT_FALSE(script.Boolean("resumed"));
    EXPECT_THAT(script.String("message"),
                HasSubstr("scripts\\slides\\NoActivate.lua: attempt to call global 'Activate' (a nil value)"));
    EXPECT_EQ(script.String("trail"), "+");
    FireSlideEvent(script.L, "A", "Press", 1, -1);
    EXPECT_EQ(script.String("trail"), "++B");
}

TEST_F(ScriptHost, CompiledChunkFollowsTheScriptCache)
{
    FireSlideEvent(script.L, "A", "Args", 1, -1);
    FireSlideEvent(script.L, "B", "Press", 1, -1);
    script.app.ReplaceScript(Slide("A"), "version = 2 function Args() end");
    FireSlideEvent(script.L, "A", "Args", 1, -1);
    EXPECT_EQ(script.Number("version"), 2);
    // The host holds the stream it compiled from until the state is closed.
    VFS::DATA_ISTREAM* stream = script.app.CachedScript(Slide("A"));
    EXPECT_EQ(stream->GetRefs(), 2u);
    script.Reopen();
    EXPECT_EQ(stream->GetRefs(), 1u);
}

TEST(ScriptHostColour, PackARGBKeepsTheLowByteOfAlpha)
{
    static_assert(PackARGB(0x12, 0x34, 0x56, 0x78) == 0x78123456u);
    EXPECT_EQ(PackARGB(0xff, 0, 0x80, 0x1ab), 0xabff0080u);
}

} // namespace
