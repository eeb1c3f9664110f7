// The item tree functions, run as Lua text on a headless application whose package holds the
// slide scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <map>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/LogCapture.h"

namespace {

using testing::ExitedWithCode;
using testing::HasSubstr;

// Slide S's script notes each action it runs in the global `calls`; the argument, when one is
// passed, follows the function's name.
const char* const slideScript = R"(
function CreateSlide(name) end
function Note(what, argument) calls = (calls or '') .. what .. (argument and ('(' .. argument .. ')') or '') .. ';' end
function OnActivate(a) Note('activate', a) end
function OnDeactivate(a) Note('deactivate', a) end
function OnLeave(a) Note('leave', a) end
function DeleteSibling() Note('delete') DeleteSlideItem('S', 'b') end
)";

// Fixture for the tree tests: a script state whose package holds slide scripts S and T, plus
// helpers that run Lua text that must succeed, look items up in the manager's registry by key,
// list children and read the `calls` log. Keys in these tests are the slide name followed by the
// item name, so item a on slide S is "Sa" and the slide's own item is "SS".
class TreeFunctions : public testing::Test {
protected:
    // Each pair maps a package path to the Lua text stored there; T's script defines only the
    // CreateSlide that slide creation needs.
    TreeFunctions()
        : script({{"scripts\\slides\\S.lua", slideScript}, {"scripts\\slides\\T.lua", "function CreateSlide() end"}})
    {
    }
    // Runs in the destructor body, while `script` and its app still exist; members are destroyed
    // only after this.
    ~TreeFunctions() override { Manager().Deinitialize(); }

    // `script.Run` returns the error text, "" on success. The ASSERT returns only from this
    // helper, so a failed run is reported with its text but the calling test goes on.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // Returns the registry's raw pointer without holding it, or nullptr for an unknown key; the
    // pointer is not valid once the item is deleted.
    GAME::NODE* Item(const std::string& key)
    {
        const auto found = Manager().Registries.Items().find(key);
        return found == Manager().Registries.Items().end() ? nullptr : found->second.get();
    }
    // The names of the item's children in order, joined by commas.
    std::string Children(const std::string& key)
    {
        std::string names;
        // Dereferences `Item(key)` unchecked, so the key must be registered; a null child prints
        // as "null", giving for example "a,null,c".
        for (const auto& child : Item(key)->Children)
            names += (names.empty() ? "" : ",") + (child ? child->GetName() : std::string("null"));
        return names;
    }
    std::string Calls()
    {
        // Read first, then reset with Lua so the next call sees only actions noted after this one;
        // `Note` treats nil and '' alike.
        const std::string calls = script.String("calls");
        Run("calls = ''");
        return calls;
    }
    // Slide S with dummies a, b, c under it, in that order, and p (empty) under it last.
    void MakeTree()
    {
        // ipairs keeps the order of the table, so each dummy is created and then appended under
        // item S on slide S, giving children a,b,c,p.
        Run("CreateSlideR('S', 0, 0, 0) for _, n in ipairs({'a', 'b', 'c', 'p'}) do CreateDummy('S', n) "
            "Link('S', n, 'S') end");
    }

    TESTS::SCRIPT_TEST_STATE script;
};

// Every name on a missing slide or item: its count of defaults, nothing on the stack, no registry
// entry made or lost.
TEST_F(TreeFunctions, MissingItemsGiveDefaultsAndLeaveTheRegistriesAlone)
{
    MakeTree();
    // Snapshots taken before the calls, so any entry a lookup adds or drops shows up at the end.
    const auto items = TESTS::Entries(Manager().Registries.Items());
    const auto offScreen = TESTS::Entries(Manager().Registries.OffScreenItems());
    // Each pair is a call and the one value it should return, as Lua text; "" means it returns
    // nothing at all.
    const std::pair<const char*, const char*> calls[] = {
        {"ActivateAllSlideItems('X')", ""},   {"ActivateSlideItem('S', 'x')", ""},
        {"DeactivateAllSlideItems('X')", ""}, {"DeactivateSlideItem('S', 'x')", ""},
        {"DeleteSlideItem('S', 'x')", ""},    {"GetChildName('S', 'x', 0)", "''"},
        {"GetChildName('S', 'a', 0)", "''"},  {"GetChildName('S', 'S', 4)", "''"},
        {"GetChildName('S', 'S', -1)", "''"}, {"GetChildrenCount('X', 'X')", "0"},
        {"GetChildType('S', 'x', 0)", "''"},  {"GetChildType('S', 'S', 9)", "''"},
        {"GetType('S', 'x')", "''"},          {"GetType('S', 'Content')", "''"},
        {"IsActive('S', 'x')", "false"},      {"IsItemExists('S', 'x')", "false"},
        {"Link('S', 'x', 'S')", ""},          {"Link('S', 'a', 'x')", ""},
        {"MoveItemToBegin('S', 'x')", ""},    {"MoveItemToEnd('S', 'x')", ""},
        {"MoveItemToIndex('S', 'x', 0)", ""}, {"ReLinking('S', 'x', 'S', 0)", ""},
        {"ReLinking('S', 'a', 'x', 0)", ""},  {"SetDrawLayer('S', 'x', 3, 0)", ""},
        {"SetItemID('S', 'x', 5)", ""},
    };
    lua_State* L = script.L;
    for (const auto& [call, results] : calls) {
        // Recorded so that a function leaving values on the Lua stack fails the check below.
        const int top = lua_gettop(L);
        // The call runs twice: once collected into a table and once counted with select('#'). The
        // count also sees trailing nils that `#r` drops; a call returning a single nil gives #r ==
        // 0 but n == 1.
        Run(std::string("r = {") + call + "} n = select('#', " + call + ")");
        EXPECT_EQ(lua_gettop(L), top) << call;
        // With no expected value the comparison is against nil, and with n == 0 only the table
        // length is checked.
        Run(std::string("same = #r == n and (n == 0 or r[1] == ") + (*results ? results : "nil") + ")");
        EXPECT_EQ(script.Number("n"), *results ? 1 : 0) << call;
        EXPECT_TRUE(script.Boolean("same")) << call;
    }
    EXPECT_EQ(TESTS::Entries(Manager().Registries.Items()), items);
    EXPECT_EQ(TESTS::Entries(Manager().Registries.OffScreenItems()), offScreen);
    // Item SS on slide S still has its four children in their first order.
    EXPECT_EQ(Children("SS"), "a,b,c,p");

    // A number as a name, numeric strings as numbers.
    Run("CreateDummy('S', 12) Link('S', '12', 'S') SetItemID('S', 12, '5.9') name = GetChildName('S', 'S', '4') "
        "kind = GetChildType('S', 'S', '4.7') count = GetChildrenCount('S', 'S')");
    // '5.9' reached the ID as 5, and the string '4' picked the fifth child, the item 12 appended
    // after p.
    EXPECT_EQ(Item("S12")->ItemId, 5);
    EXPECT_EQ(script.String("name"), "12");
    EXPECT_EQ(script.String("kind"), "Dummy");
    EXPECT_EQ(script.Number("count"), 5);
}

TEST_F(TreeFunctions, TypesNamesAndExistence)
{
    MakeTree();
    // Part containers such as 'Content', 'Sound Players' and 'Opacity Groups' are expected to
    // exist whatever slide name is given, '' included. A full key such as 'Sa' with an empty slide
    // name also finds the item.
    Run("slide = GetType('S', 'S') count = GetChildrenCount('Nobody', 'Nobody') CreateSlideR('T', 0, 0, 0) "
        "empty = GetChildrenCount('T', 'T') first = GetChildName('S', 'S', 0) "
        "content = IsItemExists('Nobody', 'Content') players = IsItemExists('', 'Sound Players') "
        "groups = IsItemExists('S', 'Opacity Groups') lower = IsItemExists('S', 'content') "
        "CreateTransparencyGroup('S', 'g') group = IsItemExists('S', 'g') dummy = IsItemExists('S', 'a') "
        "shared = IsItemExists('', 'Sa')");
    EXPECT_EQ(script.String("slide"), "Slide");
    EXPECT_EQ(script.Number("empty"), 0) << "the part containers are not children";
    EXPECT_EQ(script.String("first"), "a");
    for (const char* name : {"content", "players", "groups", "group", "dummy", "shared"})
        EXPECT_TRUE(script.Boolean(name)) << name;
    // Lookup is case-sensitive: 'content' is not 'Content'.
    EXPECT_FALSE(script.Boolean("lower"));
}

// Lines before the lookup, names as arguments only; the missing item's error line of IsActive.
TEST_F(TreeFunctions, ActivationLogsItsLinesAndNamesVerbatim)
{
    MakeTree();
    TESTS::LOG_CAPTURE log;
    // Every name holds printf-style sequences; the expected lines below show them logged as typed.
    Run("ActivateSlideItem('%s%n', '%d') DeactivateSlideItem('S', 'a') ActivateAllSlideItems('%n') "
        "DeactivateAllSlideItems('S') active = IsActive('%s', '%n%n')");
    const std::string& text = log.Text();
    EXPECT_THAT(text, HasSubstr("====== ActivateSlideItem %s%n %d\n"));
    EXPECT_THAT(text, HasSubstr("====== DeactivateSlideItem S a\n"));
    EXPECT_THAT(text, HasSubstr("====== ActivateAllSlideItems %n\n"));
    EXPECT_THAT(text, HasSubstr("====== DeactivateAllSlideItems S\n"));
    EXPECT_THAT(text, HasSubstr("Can't find node %n%n in slide %s\n"));
    EXPECT_FALSE(script.Boolean("active"));
}

// Names a script left out (missing arguments read as "") are named as not given.
TEST_F(TreeFunctions, IsActiveWithoutNamesSaysWhichWasNotGiven)
{
    MakeTree();
    const std::pair<const char*, const char*> cases[] = {
        {"IsActive()", "Can't find node (no item name given) in slide (no slide name given)\n"},
        {"IsActive('X')", "Can't find node (no item name given) in slide X\n"},
    };
    for (const auto& [call, line] : cases) {
        // A capture per case, so the count covers only that call.
        TESTS::LOG_CAPTURE log;
        Run(call);
        EXPECT_EQ(log.Count(line), 1u) << call << "\n" << log.Text();
    }
}

TEST_F(TreeFunctions, ActivationFiresActionsOnChangeAndLeaveBeforeDeactivate)
{
    MakeTree();
    GAME::NODE* a = Item("Sa");
    a->SetActivateAction("S", "OnActivate");
    a->SetDeactivateAction("S", "OnDeactivate");
    a->SetLeaveAction("S", "OnLeave");
    // The ID is passed to the leave action, as in the expected "leave(5)"; deactivate gets no
    // argument.
    a->ItemId = 5;
    // Clears whatever was noted while the tree was built.
    Calls();
    // Items made by MakeTree are already active here, so this records nothing.
    Run("ActivateSlideItem('S', 'a')");
    // With the pointer over the item, deactivation runs the leave action before the deactivate
    // action.
    a->bPointerOver = true;
    Run("DeactivateSlideItem('S', 'a') was = IsActive('S', 'a')");
    EXPECT_EQ(Calls(), "leave(5);deactivate;") << "activating an active item fires nothing";
    EXPECT_FALSE(script.Boolean("was"));
    Run("ActivateSlideItem('S', 'a') now = IsActive('S', 'a')");
    EXPECT_EQ(Calls(), "activate;");
    EXPECT_TRUE(script.Boolean("now"));

    // The walk reaches item SS, the dummies and the slide's Content node as well.
    Run("DeactivateAllSlideItems('S')");
    for (const char* key : {"SS", "Sa", "Sb", "Sp"})
        EXPECT_FALSE(Item(key)->bActive) << key;
    EXPECT_FALSE(Manager().FindSlide("S")->Content->bActive);
    Run("ActivateAllSlideItems('S')");
    for (const char* key : {"SS", "Sa", "Sb", "Sp"})
        EXPECT_TRUE(Item(key)->bActive) << key;
    EXPECT_TRUE(Manager().FindSlide("S")->Content->bActive);
}

// A deactivate action that deletes the next sibling while the slide's items are walked.
TEST_F(TreeFunctions, AnActionDeletingASiblingDuringTheWalk)
{
    MakeTree();
    // Only a has an action, so deactivating a deletes b while the walk over S's children is
    // running.
    Item("Sa")->SetDeactivateAction("S", "DeleteSibling");
    Run("DeactivateAllSlideItems('S')");
    EXPECT_EQ(Calls(), "delete;");
    EXPECT_EQ(Item("Sb"), nullptr);
    EXPECT_EQ(Children("SS"), "a,c,p");
    EXPECT_FALSE(Item("Sc")->bActive) << "the walk went on past the deleted sibling";
}

TEST_F(TreeFunctions, LinkAddsAParentAndKeepsTheOldListButRefusesCycles)
{
    MakeTree();
    // Item a gains p as a parent and stays in S's list as well; GetParent then reports p.
    Run("Link('S', 'a', 'p')");
    EXPECT_EQ(Children("SS"), "a,b,c,p");
    EXPECT_EQ(Children("Sp"), "a");
    EXPECT_EQ(Item("Sa")->GetParent(), Item("Sp"));

    TESTS::LOG_CAPTURE log;
    // Each call would put an item inside itself (p under a while a is under p, a under a, p moved
    // into a); each is refused with one log line.
    Run("Link('S', 'p', 'a') Link('S', 'a', 'a') ReLinking('S', 'p', 'a', 0)");
    EXPECT_EQ(log.Count("it would contain itself"), 3u);
    EXPECT_EQ(Children("Sa"), "");
    EXPECT_EQ(Children("SS"), "a,b,c,p") << "a refused move leaves the item where it was";
    EXPECT_EQ(Item("Sp")->GetParent(), Item("SS"));
}

// The index is counted among the new parent's children once the item has left its old list.
TEST_F(TreeFunctions, ReLinkingAndMovingPlaceTheItemByTheIndexRule)
{
    // Each case is a call, then the expected children of SS and of p. The index is truncated, then
    // limited to 0 through one less than the count the parent has after the item has left. Moving
    // a into p (x,y,z) at 100 gives x,y,a,z, and at 1.9 gives x,a,y,z. Moving a to 3 within S
    // (b,c,p once it has left) gives b,c,a,p.
    const struct {
        const char* call;
        const char* slide;
        const char* p;
    } cases[] = {
        {"ReLinking('S', 'a', 'p', 100)", "b,c,p", "x,y,a,z"}, {"ReLinking('S', 'a', 'p', -3)", "b,c,p", "a,x,y,z"},
        {"ReLinking('S', 'a', 'p', 1.9)", "b,c,p", "x,a,y,z"}, {"ReLinking('S', 'a', 'S', 3)", "b,c,a,p", "x,y,z"},
        {"ReLinking('S', 'a', 'S', 99)", "b,c,a,p", "x,y,z"},  {"ReLinking('S', 'x', 'a', 7)", "a,b,c,p", "y,z"},
        {"MoveItemToIndex('S', 'a', -1)", "a,b,c,p", "x,y,z"}, {"MoveItemToIndex('S', 'c', 0)", "c,a,b,p", "x,y,z"},
        {"MoveItemToIndex('S', 'a', 3)", "b,c,a,p", "x,y,z"},  {"MoveItemToIndex('S', 'a', 1)", "b,a,c,p", "x,y,z"},
        {"MoveItemToBegin('S', 'p')", "p,a,b,c", "x,y,z"},     {"MoveItemToEnd('S', 'a')", "b,c,p,a", "x,y,z"},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh slide, so no move carries over to the next.
        Run("DeleteSlide('S')");
        MakeTree();
        Run("for _, n in ipairs({'x', 'y', 'z'}) do CreateDummy('S', n) Link('S', n, 'p') end");
        Run(c.call);
        EXPECT_EQ(Children("SS"), c.slide) << c.call;
        EXPECT_EQ(Children("Sp"), c.p) << c.call;
    }
    // An only child moved to the end or to index 5 has nowhere else to go.
    Run("CreateDummy('S', 'only') Link('S', 'only', 'a') MoveItemToEnd('S', 'only') MoveItemToIndex('S', 'only', 5)");
    EXPECT_EQ(Children("Sa"), "only") << "the only child stays";
    // An empty parent takes the item at 0, whatever index is given.
    Run("ReLinking('S', 'only', 'x', 4)");
    EXPECT_EQ(Children("Sx"), "only") << "into an empty parent at 0";
    EXPECT_EQ(Item("Sonly")->GetParent(), Item("Sx"));
}

// An item made again under its key while the first one is still linked: the moves take the
// entry of the registered item, not the first of the name.
TEST_F(TreeFunctions, MovesFindTheItemsOwnEntryAmongNamesakes)
{
    MakeTree();
    GAME::NODE* first = Item("Sb");
    // The new dummy replaces the registry entry for "Sb", while the first b stays linked under S.
    Run("CreateDummy('S', 'b') Link('S', 'b', 'S')");
    GAME::NODE* second = Item("Sb");
    ASSERT_NE(first, second);
    // The move takes the registered second b to the front and leaves the first where it was, now
    // third.
    Run("MoveItemToBegin('S', 'b')");
    EXPECT_EQ(Children("SS"), "b,a,b,c,p");
    EXPECT_EQ(Item("SS")->Children[0].get(), second);
    EXPECT_EQ(Item("SS")->Children[2].get(), first);
    Run("ReLinking('S', 'b', 'p', 0)");
    EXPECT_EQ(Children("SS"), "a,b,c,p");
    EXPECT_EQ(Item("SS")->Children[1].get(), first) << "the namesake stays";
    EXPECT_EQ(Item("Sp")->Children[0].get(), second);
}

TEST_F(TreeFunctions, DeletingItemsAndSlides)
{
    MakeTree();
    Run("CreateSlideR('T', 0, 0, 0) CreateDummy('T', 'd') Link('T', 'd', 'T')");
    // The name of a slide as the item name deletes that slide, whatever slide is given.
    Run("DeleteSlideItem('Nobody', 'T') gone = IsItemExists('T', 'T') itemGone = IsItemExists('T', 'd')");
    // The item name 'T' was taken as slide T, so the slide and its item d are both gone.
    EXPECT_FALSE(script.Boolean("gone"));
    EXPECT_FALSE(script.Boolean("itemGone"));
    EXPECT_EQ(Manager().FindSlide("T"), nullptr);

    // A subtree goes with its item; an item linked twice leaves both lists.
    Run("CreateDummy('S', 'q') Link('S', 'q', 'a') Link('S', 'a', 'p') DeleteSlideItem('S', 'a')");
    // a was linked under both S and p; deleting it empties both places and takes its child q too.
    EXPECT_EQ(Children("SS"), "b,c,p");
    EXPECT_EQ(Children("Sp"), "");
    EXPECT_EQ(Item("Sa"), nullptr);
    EXPECT_EQ(Item("Sq"), nullptr);

    // An item never linked only leaves the registry.
    Run("CreateDummy('S', 'loose') DeleteSlideItem('S', 'loose') loose = IsItemExists('S', 'loose')");
    EXPECT_FALSE(script.Boolean("loose"));
}

TEST_F(TreeFunctions, DrawLayerChangesAfterTimeAndDelayWhichNeedsAFifthArgument)
{
    MakeTree();
    // Frames of 0.1 s on the application's clock.
    auto until = [&](double time) {
        // Steps the clock by 0.1 until it is within 0.05 of the target, which absorbs the rounding
        // of repeated additions. until(0.1) from 0 runs one frame, reaching 0.1.
        while (script.app.dAnimationTime + 0.05 < time) {
            script.app.dAnimationTime += 0.1;
            // Updating item SS passes the step and the absolute clock down to its children.
            Item("SS")->Update(GEOMETRY::MATRIX::Identity, 0.1, script.app.dAnimationTime);
        }
    };
    // a changes at time 0; b is given time 1 and a fifth argument of 2; c is given time 1 and no
    // fifth argument.
    Run("SetDrawLayer('S', 'a', 3, 0) SetDrawLayer('S', 'b', 3, 1, 2) SetDrawLayer('S', 'c', 3, 1)");
    until(0.1);
    EXPECT_EQ(Item("Sa")->DrawLayer, 3);
    EXPECT_EQ(Item("Sb")->DrawLayer, 0);
    until(1.2);
    EXPECT_EQ(Item("Sc")->DrawLayer, 3) << "no delay with four arguments";
    until(2.8);
    EXPECT_EQ(Item("Sb")->DrawLayer, 0);
    // b has not changed at 2.8 but has by 3.3, which brackets 1 + 2 = 3 seconds.
    until(3.3);
    EXPECT_EQ(Item("Sb")->DrawLayer, 3);
}

// No fixture: each case exits the process, so it runs in a death-test child of its own state.
TEST(TreeFunctionsFatal, LinkTakesNamesOnlyTestedLastFirst)
{
    TESTS::SCRIPT_TEST_STATE script;
    // The messages are regular expressions, hence the escaped `*`. With two bad arguments,
    // `Link(1, 2, 'p')` reports parameter 2, so the later parameter is tested first.
    const std::pair<const char*, const char*> cases[] = {
        {"Link('S', 'a', 3)", "error: 'Link' : cannot convert parameter 3 to 'const char \\*' "},
        {"Link(1, 2, 'p')", "error: 'Link' : cannot convert parameter 2 to 'const char \\*' "},
        {"Link(1, 'a', 'p')", "error: 'Link' : cannot convert parameter 1 to 'const char \\*' "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

} // namespace
