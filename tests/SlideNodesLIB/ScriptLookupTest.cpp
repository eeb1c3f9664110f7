// Finding items by joined key from script functions: no insertion, the found item held until the
// function returns, also when a script error unwinds through it.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <unordered_map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "support/LogCapture.h"

using namespace SCRIPT;

namespace {

// An item that counts its destruction.
struct COUNTED_NODE : GAME::DUMMY_NODE {
    using DUMMY_NODE::DUMMY_NODE;
    ~COUNTED_NODE() override { ++destroyed; }
    static int destroyed;
};
int COUNTED_NODE::destroyed = 0;

// The registries of the application that the state's owner is.
GAME::SLIDEMANAGER::NODES_HASH& Items(lua_State* L)
{
    return GetScriptOwner(L)->GetNodesHash();
}

int GetName(lua_State* L)
{
    const auto item = FindItemArgument(L, Items(L));
    return PushString(L, item ? item->GetName() : "");
}

int GetSlideName(lua_State* L)
{
    const auto slide = FindSlideArgument(L, Items(L));
    return PushString(L, slide ? slide->GetName() : "");
}

int GetOffScreenName(lua_State* L)
{
    const auto item = FindHeld(GetScriptOwner(L)->GetNodesHashOffScreen(), ReadString(L, 1));
    return PushString(L, item ? item->GetName() : "");
}

int IsThere(lua_State* L)
{
    const auto item = FindItemArgument(L, Items(L));
    if (!item)
        LogMissingNode(ReadString(L, 1), ReadString(L, 2));
    return PushBool(L, bool(item));
}

// Finds the item, runs the function given as argument 3, then reads the item.
int HoldAndCall(lua_State* L)
{
    const auto item = FindItemArgument(L, Items(L));
    lua_pushvalue(L, 3);
    lua_call(L, 0, 0);
    return PushString(L, item ? item->GetName() : "");
}

int Remove(lua_State* L)
{
    Items(L).erase(ItemKey(ReadString(L, 1), ReadString(L, 2)));
    return 0;
}

const TABLE probes = {
    Bind<GetName>("GetName"), Bind<GetSlideName>("GetSlideName"), Bind<GetOffScreenName>("GetOffScreenName"),
    Bind<IsThere>("IsThere"), Bind<HoldAndCall>("HoldAndCall"),   Bind<Remove>("Remove"),
};

// Items of the application's registries: "bc" of slide "A" (key "Abc"), the slide "A" (key "AA")
// and the off-screen group "Target".
class ScriptLookup : public testing::Test {
protected:
    ScriptLookup()
        : script(TESTS::SCRIPT_FILES{
              {"scripts\\slides\\Unwind.lua", "HoldAndCall('A', 'bc', function() error('inner') end)"}}),
          item(new COUNTED_NODE("bc", &script.app))
    {
        COUNTED_NODE::destroyed = 0;
        GAME::SLIDEMANAGER& manager = script.app.SlideManager;
        manager.NodesHash.emplace("Abc", item.get());
        manager.NodesHash.emplace("AA", new GAME::DUMMY_NODE("A", &script.app));
        manager.NodesHashOffScreen.emplace("Target", new GAME::GROUPNODES_TRANSPARENCY("Target", &script.app));
        RegisterScriptFunctions(script.L, probes);
    }

    TESTS::SCRIPT_TEST_STATE script;
    REF_PTR<GAME::NODE> item;
};

TEST_F(ScriptLookup, SlideAndItemNamesJoinWithoutSeparator)
{
    ASSERT_EQ(script.Run("a = GetName('A', 'bc') b = GetName('Ab', 'c') s = GetSlideName('A') "
                         "o = GetOffScreenName('Target')"),
              "");
    EXPECT_EQ(script.String("a"), "bc");
    EXPECT_EQ(script.String("b"), "bc");
    EXPECT_EQ(script.String("s"), "A");
    EXPECT_EQ(script.String("o"), "Target");
}

// Keys built from numbers (in the interpreter's text form), cut at a
// zero byte, and longer than the joining buffer; the same through the type-tested path.
TEST_F(ScriptLookup, KeysJoinNumbersZeroBytesAndLongNames)
{
    GAME::SLIDEMANAGER& manager = script.app.SlideManager;
    const std::string longSlide(40, 's'), longItem(50, 'i');
    manager.NodesHash.emplace("12.5", new GAME::DUMMY_NODE("number", &script.app));
    manager.NodesHash.emplace(longSlide + longItem, new GAME::DUMMY_NODE("long", &script.app));
    const std::string setup = "S = string.rep('s', 40) I = string.rep('i', 50) ";
    ASSERT_EQ(script.Run(setup + "n = GetName(1, 2.5) z = GetName('A\\0x', 'bc\\0y') "
                                 "l = GetName(S, I) m = GetName(S, I .. 'j') "
                                 "SetPosition(S, I, 1, 2, 3) p = GetPositionX(S, I) "
                                 "SetPosition('A\\0x', 'bc\\0y', 7, 0, 0) q = GetPositionX('A', 'bc')"),
              "");
    EXPECT_EQ(script.String("n"), "number");
    EXPECT_EQ(script.String("z"), "bc");
    EXPECT_EQ(script.String("l"), "long");
    EXPECT_EQ(script.String("m"), "");
    EXPECT_EQ(script.Number("p"), 1);
    EXPECT_EQ(script.Number("q"), 7);
}

TEST(ScriptLookupHolders, RegistryOfHoldersGivesAHolderAndAddsNothing)
{
    const std::unordered_map<std::string, std::shared_ptr<int>> registry = {{"Abc", std::make_shared<int>(3)}};
    const std::shared_ptr<int> found = FindHeld(registry, ItemKey("Ab", "c"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found.use_count(), 2);
    EXPECT_FALSE(FindHeld(registry, ItemKey("A", "zz")));
    EXPECT_EQ(registry.size(), 1u);
}

TEST_F(ScriptLookup, MissingItemsGiveDefaultsAndAddNothing)
{
    TESTS::LOG_CAPTURE log;
    ASSERT_EQ(script.Run("n = select('#', GetName('A', 'zz')) v = GetName('A', 'zz') e = GetName() "
                         "o = GetOffScreenName('Nothing') there = IsThere('A', 'zz')"),
              "");
    EXPECT_EQ(script.Number("n"), 1);
    EXPECT_EQ(script.String("v"), "");
    EXPECT_EQ(script.String("e"), "");
    EXPECT_EQ(script.String("o"), "");
    EXPECT_FALSE(script.Boolean("there"));
    const GAME::SLIDEMANAGER& manager = script.app.SlideManager;
    EXPECT_EQ(manager.NodesHash.size(), 2u);
    EXPECT_EQ(manager.NodesHash.count("Azz"), 0u);
    EXPECT_EQ(manager.NodesHash.count(""), 0u);
    EXPECT_EQ(manager.NodesHashOffScreen.size(), 1u);
    EXPECT_EQ(log.Count("Can't find node zz in slide A\n"), 1u);
}

TEST_F(ScriptLookup, FoundItemStaysValidUntilTheFunctionReturns)
{
    GAME::NODE* held = item.get();
    item.reset();
    ASSERT_EQ(held->GetRefs(), 1u); // the registry's
    ASSERT_EQ(script.Run("v = HoldAndCall('A', 'bc', function() Remove('A', 'bc') end)"), "");
    // Removed while the function ran, and still read after: the function's hold kept it.
    EXPECT_EQ(script.String("v"), "bc");
    EXPECT_EQ(script.app.SlideManager.NodesHash.count("Abc"), 0u);
    EXPECT_EQ(COUNTED_NODE::destroyed, 1);
}

TEST_F(ScriptLookup, ScriptErrorUnwindingThroughAHolderReleasesIt)
{
    ASSERT_EQ(item->GetRefs(), 2u); // the registry's and the test's
    ASSERT_EQ(script.Run("function _ALERT(message) alert = message end"), "");
    RunScript(script.L, "scripts\\slides\\Unwind.lua");
    EXPECT_NE(script.String("alert").find("inner"), std::string::npos) << script.String("alert");
    EXPECT_EQ(item->GetRefs(), 2u);
}

} // namespace
