// Finding items by joined key from script functions: no insertion, the found item held until the
// function returns, also when a script error unwinds through it.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <unordered_map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "support/LogCapture.h"

using namespace SCRIPT;

namespace {

struct TEST_ITEM : REFERENCEABLE {
    explicit TEST_ITEM(int value_) : value(value_) {}
    ~TEST_ITEM() override { ++destroyed; }
    int value;
    static int destroyed;
};
int TEST_ITEM::destroyed = 0;

using REGISTRY = std::unordered_map<std::string, TEST_ITEM*>;
REGISTRY* onScreen = nullptr;
REGISTRY* offScreen = nullptr;

int GetValue(lua_State* L)
{
    const auto item = FindItemArgument(L, *onScreen);
    return PushNumber(L, item ? item->value : 0);
}

int GetSlideValue(lua_State* L)
{
    const auto slide = FindSlideArgument(L, *onScreen);
    return PushNumber(L, slide ? slide->value : 0);
}

int GetOffScreenValue(lua_State* L)
{
    const auto item = FindHeld(*offScreen, ReadString(L, 1));
    return PushNumber(L, item ? item->value : 0);
}

int IsThere(lua_State* L)
{
    const auto item = FindItemArgument(L, *onScreen);
    if (!item)
        LogMissingNode(ReadString(L, 1), ReadString(L, 2));
    return PushBool(L, bool(item));
}

// Finds the item, runs the function given as argument 3, then reads the item.
int HoldAndCall(lua_State* L)
{
    const auto item = FindItemArgument(L, *onScreen);
    lua_pushvalue(L, 3);
    lua_call(L, 0, 0);
    return PushNumber(L, item ? item->value : 0);
}

int Remove(lua_State* L)
{
    const auto found = onScreen->find(ItemKey(ReadString(L, 1), ReadString(L, 2)));
    if (found != onScreen->end()) {
        ReleaseRef(found->second);
        onScreen->erase(found);
    }
    return 0;
}

const TABLE probes = {
    Bind<GetValue>("GetValue"),       Bind<GetSlideValue>("GetSlideValue"), Bind<GetOffScreenValue>("GetOffScreenValue"),
    Bind<IsThere>("IsThere"),         Bind<HoldAndCall>("HoldAndCall"),     Bind<Remove>("Remove"),
};

class ScriptLookup : public testing::Test {
protected:
    ScriptLookup()
        : script(TESTS::SCRIPT_FILES{{"scripts\\slides\\Unwind.lua", "HoldAndCall('A', 'bc', function() error('inner') end)"}})
    {
        TEST_ITEM::destroyed = 0;
        onScreen = &items;
        offScreen = &offScreenItems;
        items = {{"Abc", TakeRef(new TEST_ITEM(7))}, {"AA", TakeRef(new TEST_ITEM(1))}};
        offScreenItems = {{"Target", TakeRef(new TEST_ITEM(9))}};
        RegisterScriptFunctions(script.L, probes);
    }
    ~ScriptLookup() override
    {
        for (REGISTRY* registry : {&items, &offScreenItems})
            for (auto& entry : *registry)
                ReleaseRef(entry.second);
    }

    TESTS::SCRIPT_TEST_STATE script;
    REGISTRY items;
    REGISTRY offScreenItems;
};

TEST_F(ScriptLookup, SlideAndItemNamesJoinWithoutSeparator)
{
    ASSERT_EQ(script.Run("a = GetValue('A', 'bc') b = GetValue('Ab', 'c') s = GetSlideValue('A') "
                         "o = GetOffScreenValue('Target')"),
              "");
    EXPECT_EQ(script.Number("a"), 7);
    EXPECT_EQ(script.Number("b"), 7);
    EXPECT_EQ(script.Number("s"), 1);
    EXPECT_EQ(script.Number("o"), 9);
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
    ASSERT_EQ(script.Run("n = select('#', GetValue('A', 'zz')) v = GetValue('A', 'zz') e = GetValue() "
                         "o = GetOffScreenValue('Nothing') there = IsThere('A', 'zz')"),
              "");
    EXPECT_EQ(script.Number("n"), 1);
    EXPECT_EQ(script.Number("v"), 0);
    EXPECT_EQ(script.Number("e"), 0);
    EXPECT_EQ(script.Number("o"), 0);
    EXPECT_FALSE(script.Boolean("there"));
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.count("Azz"), 0u);
    EXPECT_EQ(items.count(""), 0u);
    EXPECT_EQ(offScreenItems.size(), 1u);
    EXPECT_EQ(log.Count("Can't find node zz in slide A\n"), 1u);
}

TEST_F(ScriptLookup, FoundItemStaysValidUntilTheFunctionReturns)
{
    ASSERT_EQ(script.Run("v = HoldAndCall('A', 'bc', function() Remove('A', 'bc') end)"), "");
    EXPECT_EQ(script.Number("v"), 7);
    EXPECT_EQ(items.count("Abc"), 0u);
    EXPECT_EQ(TEST_ITEM::destroyed, 1);
}

TEST_F(ScriptLookup, ScriptErrorUnwindingThroughAHolderReleasesIt)
{
    TEST_ITEM* item = items.at("Abc");
    ASSERT_EQ(script.Run("function _ALERT(message) alert = message end"), "");
    RunScript(script.L, "scripts\\slides\\Unwind.lua");
    EXPECT_NE(script.String("alert").find("inner"), std::string::npos) << script.String("alert");
    EXPECT_EQ(item->GetRefs(), 1u);
}

} // namespace
