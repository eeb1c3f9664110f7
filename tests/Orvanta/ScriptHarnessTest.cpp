// The script fuzz target's harness: the player's application started as a show starts, each seed
// of the target run to its last line in it, and the inputs the target has found run clean.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>

#include "Orvanta/Orvanta.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/ScriptHarness.h"
#include "support/ScriptSeeds.h"
#include "support/TempFolder.h"

namespace {

class ScriptHarnessTest : public testing::Test {
protected:
    // Starting the application takes a while: one for the suite.
    static void SetUpTestSuite()
    {
        folder = new TESTS::TEMP_FOLDER();
        harness = new TESTS::SCRIPT_HARNESS(folder->Path());
    }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
        delete folder;
        folder = nullptr;
    }

    // The chunk's run and the string value of a global it left (empty when none).
    static TESTS::CHUNK_RUN Run(const std::string& text, const char* global, std::string& value)
    {
        value.clear();
        return harness->Run(text, [&](lua_State* L) {
            lua_getglobal(L, global);
            if (lua_isstring(L, -1))
                value = lua_tostring(L, -1);
            else if (lua_isboolean(L, -1))
                value = lua_toboolean(L, -1) ? "true" : "false";
            lua_pop(L, 1);
        });
    }

    static void ExpectEachRunsToItsLastLine(const std::vector<TESTS::SCRIPT_SEED>& seeds)
    {
        ASSERT_FALSE(seeds.empty());
        for (const TESTS::SCRIPT_SEED& seed : seeds) {
            SCOPED_TRACE(seed.Name);
            std::string ended;
            const TESTS::CHUNK_RUN run = Run(seed.Text, TESTS::SEED_END_GLOBAL, ended);
            EXPECT_TRUE(run.bFinished) << run.Error;
            EXPECT_FALSE(run.bStopped);
            EXPECT_EQ(ended, "true");
        }
    }

    static TESTS::TEMP_FOLDER* folder;
    static TESTS::SCRIPT_HARNESS* harness;
};

TESTS::TEMP_FOLDER* ScriptHarnessTest::folder = nullptr;
TESTS::SCRIPT_HARNESS* ScriptHarnessTest::harness = nullptr;

// What the player has started when its first script runs is there for every chunk, the slide
// manager's part started again after each one.
TEST_F(ScriptHarnessTest, ChunksMeetWhatThePlayerStartsBeforeItsScripts)
{
    for (int chunk = 0; chunk < 2; ++chunk) {
        SCOPED_TRACE(chunk);
        GAME::ORVANTA& app = harness->Application();
        EXPECT_FALSE(app.SlideManager.bLoading);
        EXPECT_NE(app.SlideManager.XmlPlatform, nullptr);
        EXPECT_NE(app.SlideManager.StatisticsSlide, nullptr);
        EXPECT_NE(app.SlideManager.EnvNode, nullptr);
        EXPECT_EQ(app.SlideManager.TextTables.GetString(1), u"Hello");
        EXPECT_EQ(FONTSYSTEM::PackageFaces.count("Package Sans"), 1u);
        EXPECT_EQ(FONTSYSTEM::SystemFaces.count("Arial"), 1u);
        EXPECT_EQ(app.GetWindowWidth(), 64);
        std::string text;
        const TESTS::CHUNK_RUN run = Run("function CreateSlide() end\n"
                                         "CreateSlideR('S', 0, 2194, 0)\n"
                                         "CreateText2('S', 't', 'Package Sans', 'Regular', false, false, 20, 200, 40,"
                                         "            'left', 'top', 2, 255, 255, 255)\n"
                                         "text = GetText('S', 't')\n",
                                         "text", text);
        EXPECT_TRUE(run.bFinished) << run.Error;
        EXPECT_EQ(text, "World \xc3\xa9");
    }
}

TEST_F(ScriptHarnessTest, EverySeedRunsToItsLastLine)
{
    ExpectEachRunsToItsLastLine(TESTS::ScriptSeeds());
}

// Still takes the harness down (ScriptSeeds.h); --gtest_also_run_disabled_tests shows whether the
// pending seeds may join the others.
TEST_F(ScriptHarnessTest, DISABLED_EveryPendingSeedRunsToItsLastLine)
{
    ExpectEachRunsToItsLastLine(TESTS::PendingScriptSeeds());
}

// The data loads once ended the input in Xerces, which the harness had not started: they run
// clean, and what they load can be read.
TEST_F(ScriptHarnessTest, FoundInputsRunClean)
{
    struct ROW {
        const char* script;
        const char* expected; // the global "result" after the chunk
    };
    const ROW rows[] = {
        {"LoadTable(\"t\", \"x.xml\")", ""},
        {"LoadTree(\"t\", \"x.xml\")", ""},
        {"ReloadTable(\"t\", \"x.xml\")", ""},
        {"ReloadTree(\"t\", \"x.xml\")", ""},
        {"LoadXML(\"x.xml\")", ""},
        // The same loads with the arguments that mutations leave: bytes, numbers, none.
        {"CreateSlideR(\"S\", 0, 2194, 0) LoadTree(\"\\0\\255\", 7) result = GetTreeNodeData(\"\\0\\255\", 7, \"0\")",
         ""},
        {"LoadXML() LoadXML(12) result = GetXMLStringData(12, \"a/b\") .. GetXMLStringData(nil, \"/\")", ""},
        {"LoadTable(\"data\\\\table.xml\", \"t\") result = GetTableStringData(\"data\\\\table.xml\", \"t\", 1, 0)",
         "Cake"},
        {"ReloadTree(\"data\\\\tree.xml\", \"t\") result = GetTreeNodeChildName(\"data\\\\tree.xml\", \"t\", \"2\", 0)",
         "3"},
        {"LoadXML(\"data\\\\doc.xml\") result = GetXMLStringData(\"data\\\\doc.xml\", \"chapter/p\")",
         "Some bold text"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.script);
        std::string result;
        const TESTS::CHUNK_RUN run = Run(row.script, "result", result);
        EXPECT_TRUE(run.bFinished) << run.Error;
        EXPECT_FALSE(run.bFatalReported);
        EXPECT_EQ(result, row.expected);
    }
}

} // namespace
