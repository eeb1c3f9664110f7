// Finding items by joined key from script functions: no insertion, the found item held until the
// function returns, also when a script error unwinds through it.
#include <gtest/gtest.h>
#include <cstdint>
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

int GetName(lua_State* L)
{
    const auto item = FindItem(L);
    return PushString(L, item ? item->GetName() : "");
}

int GetSlideName(lua_State* L)
{
    const auto slide = FindSlide(L);
    return PushString(L, slide ? slide->GetName() : "");
}

int GetOffScreenName(lua_State* L)
{
    const auto item = FindHeld(GetScriptOwner(L)->GetNodesHashOffScreen(), ReadString(L, 1));
    return PushString(L, item ? item->GetName() : "");
}

int IsThere(lua_State* L)
{
    const auto item = FindItem(L);
    if (!item)
        LogMissingNode(ReadString(L, 1), ReadString(L, 2));
    return PushBool(L, bool(item));
}

// Finds the item, runs the function given as argument 3, then reads the item.
int HoldAndCall(lua_State* L)
{
    const auto item = FindItem(L);
    lua_pushvalue(L, 3);
    lua_call(L, 0, 0);
    return PushString(L, item ? item->GetName() : "");
}

int Remove(lua_State* L)
{
    Manager(L).Registries.EraseItemKey(ItemKey(ReadString(L, 1), ReadString(L, 2)));
    return 0;
}

// Where the interpreter keeps the text of string argument 1.
int AddressOf(lua_State* L)
{
    return PushNumber(L, double(reinterpret_cast<uintptr_t>(lua_tostring(L, 1))));
}

const TABLE probes = {
    Bind<GetName>("GetName"), Bind<GetSlideName>("GetSlideName"), Bind<GetOffScreenName>("GetOffScreenName"),
    Bind<IsThere>("IsThere"), Bind<HoldAndCall>("HoldAndCall"),   Bind<Remove>("Remove"),
    Bind<AddressOf>("AddressOf"),
};

// Items of the application's registries: "bc" of slide "A" (key "Abc"), the slide "A" (key "AA")
// and the off-screen group "Target".
class ScriptLookup : public testing::Test {
protected:
    ScriptLookup()
        : script(TESTS::SCRIPT_FILES{
              {"scripts\\slides\\Unwind.lua", "HoldAndCall('A', 'bc', function() error('inner') end)"},
              {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}}),
          item(new COUNTED_NODE("bc", &script.app))
    {
        COUNTED_NODE::destroyed = 0;
        GAME::SLIDE_REGISTRIES& registries = script.app.SlideManager.Registries;
        registries.AddItem(item.get(), "A", "bc");
        registries.AddItem(new GAME::DUMMY_NODE("A", &script.app), "A", "A");
        registries.AddOffScreenItem(new GAME::GROUPNODES_TRANSPARENCY("Target", &script.app), "", "Target");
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
    GAME::SLIDE_REGISTRIES& registries = script.app.SlideManager.Registries;
    const std::string longSlide(40, 's'), longItem(50, 'i');
    registries.AddItem(new GAME::DUMMY_NODE("number", &script.app), "1", "2.5");
    registries.AddItem(new GAME::DUMMY_NODE("long", &script.app), longSlide, longItem);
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

// Lookups are remembered by the addresses of the name strings. A key cut at a zero byte is never
// remembered for the uncut texts: the same call finds the cut key every time, also when the
// registry holds a key equal to the uncut texts.
TEST_F(ScriptLookup, RepeatedLookupsOfCutKeysFindTheCutKey)
{
    script.app.SlideManager.Registries.AddItem(new GAME::DUMMY_NODE("uncut", &script.app), std::string("A\0x", 3),
                                               std::string("bc\0y", 4));
    ASSERT_EQ(script.Run("z = '' for i = 1, 3 do z = z .. GetName('A\\0x', 'bc\\0y') .. ';' end"), "");
    EXPECT_EQ(script.String("z"), "bc;bc;bc;");
}

// A remembered lookup never outlives its entry: the item removed (and destroyed: nothing else
// holds it) is missing to the same strings, and an item registered again under the name is the
// one found. A stale memo would read the destroyed item here.
TEST_F(ScriptLookup, RememberedLookupsFollowRemovalAndReplacement)
{
    item.reset();
    ASSERT_EQ(script.Run("a = GetName('A', 'bc') b = GetName('A', 'bc') Remove('A', 'bc') c = GetName('A', 'bc')"), "");
    EXPECT_EQ(script.String("a"), "bc");
    EXPECT_EQ(script.String("b"), "bc");
    EXPECT_EQ(COUNTED_NODE::destroyed, 1);
    EXPECT_EQ(script.String("c"), "");
    script.app.SlideManager.Registries.AddItem(new COUNTED_NODE("again", &script.app), "A", "bc");
    ASSERT_EQ(script.Run("d = GetName('A', 'bc') e = GetName('Ab', 'c') f = GetName('A', 'bc')"), "");
    EXPECT_EQ(script.String("d"), "again");
    EXPECT_EQ(script.String("e"), "again");
    EXPECT_EQ(script.String("f"), "again");
}

// The same through the script functions themselves, the deletion made by a script that a
// lookup's own function runs (the outer call keeps its item; the inner lookup misses), then by
// DeleteSlideItem, then the name created again, then the whole slide deleted and made again.
TEST_F(ScriptLookup, RememberedLookupsFollowScriptDeletionsAndRecreation)
{
    ASSERT_EQ(script.Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'd') Link('S', 'd', 'S') "
                         "for i = 1, 3 do SetPosition('S', 'd', i, 0, 0) end "
                         "held = HoldAndCall('S', 'd', function() DeleteSlideItem('S', 'd') "
                         "    inner = GetName('S', 'd') SetPosition('S', 'd', 9, 0, 0) end) "
                         "after = IsItemExists('S', 'd') SetPosition('S', 'd', 8, 0, 0) "
                         "CreateDummy('S', 'd') x = GetPositionX('S', 'd') "
                         "SetPosition('S', 'd', 4, 0, 0) y = GetPositionX('S', 'd')"),
              "");
    EXPECT_EQ(script.String("held"), "d");
    EXPECT_EQ(script.String("inner"), "");
    EXPECT_FALSE(script.Boolean("after"));
    EXPECT_EQ(script.Number("x"), 0);
    EXPECT_EQ(script.Number("y"), 4);
    EXPECT_EQ(script.app.SlideManager.Registries.Items().at("Sd")->Position.x, 4.0f);
    // The whole slide deleted with its (linked) items, then made again.
    ASSERT_EQ(script.Run("Link('S', 'd', 'S') SetPosition('S', 'd', 5, 0, 0) DeleteSlide('S') gone = IsItemExists('S', 'd') or IsItemExists('S', 'S') "
                         "SetPosition('S', 'd', 6, 0, 0) w = GetPositionX('S', 'd') "
                         "CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'd') "
                         "SetPosition('S', 'd', 7, 0, 0) z = GetPositionX('S', 'd')"),
              "");
    EXPECT_FALSE(script.Boolean("gone"));
    EXPECT_EQ(script.Number("w"), 0);
    EXPECT_EQ(script.Number("z"), 7);
    script.app.SlideManager.Deinitialize();
}

// The interpreter gives the address of a collected string to the next one of its size: names
// made and dropped one after another come at the same address with other texts, and each still
// finds its own item. A memo trusting addresses alone would hand each name its predecessor's.
TEST_F(ScriptLookup, ReusedStringAddressesFindTheirOwnItems)
{
    GAME::SLIDE_REGISTRIES& registries = script.app.SlideManager.Registries;
    for (int i = 1; i <= 40; ++i)
        registries.AddItem(new GAME::DUMMY_NODE("item" + std::to_string(i), &script.app), "A",
                           "item" + std::to_string(i));
    ASSERT_EQ(script.Run("wrong, reused, seen = '', 0, {} "
                         "for i = 1, 40 do local name = 'it' .. 'em' .. i "
                         "  if GetName('A', name) ~= name or GetName('A', name) ~= name then "
                         "    wrong = wrong .. name .. ';' end "
                         "  local at = AddressOf(name) if seen[at] then reused = reused + 1 end seen[at] = true "
                         "  name = nil collectgarbage('collect') end"),
              "");
    EXPECT_EQ(script.String("wrong"), "");
#if !defined(__SANITIZE_ADDRESS__)
    // The control: addresses did come back (the address sanitizer holds freed memory back).
    EXPECT_GT(script.Number("reused"), 0);
#endif
}

// An entry moved to another key (the item renamed) is missing under the old names and found
// under the new ones, and an item that takes over the old key is the one found there.
TEST_F(ScriptLookup, RememberedLookupsFollowRenamedItems)
{
    GAME::SLIDE_REGISTRIES& registries = script.app.SlideManager.Registries;
    ASSERT_EQ(script.Run("function Names() return GetName('A', 'bc') .. '/' .. GetName('A', 'xy') end "
                         "before = Names() before = Names()"),
              "");
    EXPECT_EQ(script.String("before"), "bc/");
    const REF_PTR<GAME::NODE> moved(registries.FindItem("A", "bc"));
    registries.EraseItemKey("Abc");
    registries.AddItem(moved.get(), "A", "xy");
    ASSERT_EQ(script.Run("renamed = Names() renamed = Names()"), "");
    EXPECT_EQ(script.String("renamed"), "/bc");
    registries.AddItem(new GAME::DUMMY_NODE("newcomer", &script.app), "A", "bc");
    ASSERT_EQ(script.Run("taken = Names() taken = Names()"), "");
    EXPECT_EQ(script.String("taken"), "newcomer/bc");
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
    EXPECT_EQ(manager.Registries.Items().size(), 2u);
    EXPECT_EQ(manager.Registries.Items().count("Azz"), 0u);
    EXPECT_EQ(manager.Registries.Items().count(""), 0u);
    EXPECT_EQ(manager.Registries.OffScreenItems().size(), 1u);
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
    EXPECT_EQ(script.app.SlideManager.Registries.Items().count("Abc"), 0u);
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
