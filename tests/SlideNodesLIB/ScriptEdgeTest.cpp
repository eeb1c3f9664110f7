// A fatal report inside a script function never travels into the interpreter: the process ends
// with the program's fatal status after exactly one report, and no script error is reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Script/ScriptHost.h"

using namespace SCRIPT;
using testing::ExitedWithCode;

namespace {

int Fail(lua_State*)
{
    FATAL("probe failure %d", 7);
}

int Throw(lua_State*)
{
    throw std::runtime_error("stray exception");
}

const TABLE probes = {Bind<Fail>("Fail"), Bind<Throw>("Throw")};

size_t Count(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// Standard error of the ended process: the report once, and nothing from the interpreter.
testing::Matcher<const std::string&> OneReportOf(const std::string& message)
{
    return testing::Truly([message](const std::string& text) {
        return Count(text, message) == 1 && text.find("[string") == std::string::npos;
    });
}

const TESTS::SCRIPT_FILES files = {
    {"scripts\\slides\\Top.lua", "Fail()"},
    {"scripts\\slides\\Event.lua", "function Press() Fail() end"},
    {"scripts\\slides\\Stray.lua", "function Press() Throw() end"},
};

TEST(ScriptEdge, FatalReportInAProtectedRunEndsTheProgram)
{
    TESTS::SCRIPT_TEST_STATE script(files);
    RegisterScriptFunctions(script.L, probes);
    EXPECT_EXIT(RunScript(script.L, "scripts\\slides\\Top.lua"), ExitedWithCode(FATAL_EXIT_STATUS),
                OneReportOf("probe failure 7"));
}

TEST(ScriptEdge, FatalReportInAnEventEndsTheProgram)
{
    TESTS::SCRIPT_TEST_STATE script(files);
    RegisterScriptFunctions(script.L, probes);
    EXPECT_EXIT(FireSlideEvent(script.L, "Event", "Press", 1, -1), ExitedWithCode(FATAL_EXIT_STATUS),
                OneReportOf("probe failure 7"));
}

TEST(ScriptEdge, OtherExceptionsAreReportedAsFatal)
{
    TESTS::SCRIPT_TEST_STATE script(files);
    RegisterScriptFunctions(script.L, probes);
    EXPECT_EXIT(FireSlideEvent(script.L, "Stray", "Press", 1, -1), ExitedWithCode(FATAL_EXIT_STATUS),
                OneReportOf("stray exception"));
}

} // namespace
