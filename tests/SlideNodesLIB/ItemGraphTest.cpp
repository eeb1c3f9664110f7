// What a script can do to the item tree, the item registry and the texture section without taking
// the player down: links that would close a cycle or grow a tree without bound are refused, every
// walk of a tree ends even over a cycle made behind Link's back, a registry erase takes out the
// entry that holds the item (not whatever its name spells), and no texture, buffer or cache entry
// outlives the item or holder it belongs to. Run under AddressSanitizer in the sanitizer build.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "RenderLIB/DX9/D9Render.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SlideVisitors.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/ShowPackage.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;

TESTS::SCRIPT_FILES Files()
{
    const std::vector<uint8_t> jpeg = TESTS::SolidJpeg({16, 8, kRed});
    TESTS::SCRIPT_FILES files{{"pics\\red.jpg", std::string(jpeg.begin(), jpeg.end())},
                              {"red.jpg", std::string(jpeg.begin(), jpeg.end())},
                              {"models\\plate.slim", TESTS::RedPlateModel()}};
    for (const char* slide : {"S", "T", "A", "Ab", "ST"})
        files[std::string("scripts\\slides\\") + slide + ".lua"] = "function CreateSlide(name) end function Press() end";
    // W's script defines nothing: the functions a test defines for it stay in force.
    files["scripts\\slides\\W.lua"] = "";
    return files;
}

// Where script lines run: straight in the chunk, or inside a function the engine calls back from
// inside another script function. `$L` stands for the lines; slide W is made (and deleted again)
// where the place needs it, and the action's item S/box is active.
struct SCRIPT_PLACE {
    const char* name;
    const char* text;
};

constexpr SCRIPT_PLACE kScriptPlaces[] = {
    {"the chunk", "$L"},
    {"CreateSlide inside CreateSlideR", "function CreateSlide(name) $L end CreateSlideR('W', 0, 0, 0) DeleteSlide('W')"},
    {"Activate inside ActivateSlide", "function Activate() $L end ActivateSlide('W')"},
    {"a function CallSlideFunction runs", "function Lines() $L end CallSlideFunction('W', 'Lines')"},
    {"an action DeactivateAllSlideItems fires",
     "function Lines() $L end SetDeactivateAction('S', 'box', 'Lines') ActivateAllSlideItems('S') "
     "DeactivateAllSlideItems('S')"},
};

std::string RunLinesAt(const SCRIPT_PLACE& place, const std::string& lines)
{
    std::string text = place.text;
    text.replace(text.find("$L"), 2, lines);
    return text;
}

// Whether some item reaches itself again through the child lists below the tops.
bool HasCycle(const std::vector<GAME::NODE*>& tops)
{
    std::unordered_set<const GAME::NODE*> done, onPath;
    struct STEP {
        const GAME::NODE* node;
        size_t next;
    };
    for (const GAME::NODE* top : tops) {
        std::vector<STEP> path{{top, 0}};
        onPath = {top};
        while (!path.empty()) {
            STEP& step = path.back();
            if (step.next == step.node->Children.size()) {
                onPath.erase(step.node);
                done.insert(step.node);
                path.pop_back();
                continue;
            }
            const GAME::NODE* child = step.node->Children[step.next++].get();
            if (!child || done.count(child))
                continue;
            if (!onPath.insert(child).second)
                return true;
            path.push_back({child, 0});
        }
    }
    return false;
}

class ItemGraph : public TESTS::SCRIPT_SHOW_TEST {
protected:
    ItemGraph() : SCRIPT_SHOW_TEST(Files()) {}

    GAME::NODE* Find(const std::string& slide, const std::string& item)
    {
        return Manager().Registries.FindItem(slide, item);
    }
    bool Exists(const std::string& slide, const std::string& item)
    {
        return script.Run("exists = IsItemExists('" + slide + "', '" + item + "')").empty() && script.Boolean("exists");
    }
    std::vector<GAME::NODE*> Slides()
    {
        std::vector<GAME::NODE*> slides;
        for (const auto& slide : Manager().Slides)
            slides.push_back(slide.get());
        return slides;
    }
    RENDER::D9RENDER& Renderer() { return *static_cast<RENDER::D9RENDER*>(script.app.GetRenderInterface()); }
    size_t Textures() { return Renderer().Textures.size(); }
    // The slides and every registered item: where the show's trees start.
    std::vector<GAME::NODE*> ShowTops()
    {
        std::vector<GAME::NODE*> tops = Slides();
        for (const auto& entry : Manager().Registries.Items())
            tops.push_back(entry.second.get());
        return tops;
    }
    // Every walk a show makes of its trees: update and drawing, the pick pass and the pointer and
    // key events (a click on an item with polygon selection), saving and restoring the active
    // states, and visiting (a copy of the slide; the release at the end of the test).
    void RunEveryWalk(const std::string& item)
    {
        Run("UsePolygonSelection('S', '" + item + "', true) SetPressAction('S', '" + item + "', 'Press') "
            "SaveSlide('S') LoadSlide('S')");
        RunFrame(0.02);
        float x = 0.0f, y = 0.0f;
        show.PointerAt(GEOMETRY::V3(0.0f, 0.0f, 0.0f), x, y);
        show.Click(x, y);
        Manager().Input.SendKeyDownEvent(65);
        RunFrame(0.02);
        REF_PTR<GAME::NODE> copy;
        GAME::SLIDE_NODE* slide = Manager().FindSlide("S");
        slide->CreateInstance(copy);
        const std::string name = "Copy" + std::to_string(++copies);
        GAME::VISITOR_COPY_ITEM visitor(name, true, true, &script.app, copy.get(), nullptr);
        slide->AcceptSelf(visitor);
        GAME::VISITOR_REMOVE_ITEM remove(Manager(), name);
        copy->Accept(remove);
        auto* copied = dynamic_cast<GAME::SLIDE_NODE*>(copy.get());
        for (GAME::NODE* container : copied->Containers())
            container->Accept(remove);
        copy->ReleaseResources();
    }

    int copies = 0;
};

struct LINK_CASE {
    const char* name;
    const char* setUp;   // items A, B, C (dummies) on slide S, linked as the case needs
    const char* refused; // the call that must be refused
    const char* reason = "it would contain itself";
};

TEST_F(ItemGraph, LinksThatWouldCloseACycleAreRefusedAndEveryWalkEnds)
{
    const LINK_CASE cases[] = {
        {"an item under itself", "Link('S', 'A', 'S')", "Link('S', 'A', 'A')"},
        {"under its own child", "Link('S', 'A', 'S') Link('S', 'B', 'A')", "Link('S', 'A', 'B')"},
        {"through a second parent's list", "Link('S', 'A', 'B') Link('S', 'A', 'S')", "Link('S', 'B', 'A')"},
        {"the slide under its item", "Link('S', 'A', 'S')", "Link('S', 'S', 'A')", "it is a slide"},
        {"a longer cycle through a shared item", "Link('S', 'C', 'B') Link('S', 'B', 'A') Link('S', 'C', 'S')",
         "Link('S', 'A', 'C')"},
        {"moved below its own child", "Link('S', 'A', 'S') Link('S', 'B', 'A')", "ReLinking('S', 'A', 'B', 0)"},
        {"moved below an item that lists it",
         "Link('S', 'A', 'B') Link('S', 'A', 'S') Link('S', 'B', 'S')", "ReLinking('S', 'B', 'A', 0)"},
        {"under a shared item, through its other lister", "Link('S', 'A', 'S') Link('S', 'B', 'S') "
         "Link('S', 'C', 'A') Link('S', 'C', 'B')", "Link('S', 'B', 'C')"},
    };
    for (const LINK_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'A') CreateDummy('S', 'B') "
            "CreateDummy('S', 'C') CreateSolid('S', 'red', 2, 2, 255, 0, 0) Link('S', 'red', 'A')");
        Run(c.setUp);
        const size_t childrenBefore = Find("S", "A")->Children.size() + Find("S", "B")->Children.size() +
                                      Find("S", "C")->Children.size() + Find("S", "S")->Children.size();
        TESTS::LOG_CAPTURE log;
        Run(c.refused);
        EXPECT_EQ(log.Count("cannot link"), 1u);
        EXPECT_EQ(log.Count(c.reason), 1u);
        EXPECT_EQ(Find("S", "A")->Children.size() + Find("S", "B")->Children.size() +
                      Find("S", "C")->Children.size() + Find("S", "S")->Children.size(),
                  childrenBefore);
        EXPECT_FALSE(HasCycle(Slides()));
        RunEveryWalk("red");
    }
    // A re-link refused puts the item back where it stood.
    EXPECT_EQ(Find("S", "B")->GetParent(), Find("S", "S"));
    EXPECT_EQ(Find("S", "S")->Children.back().get(), Find("S", "B"));
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
}

// Every list that holds an item, once per place, and the levels below each item, worked out
// from the lists themselves.
void ExpectListersAndHeights(const std::vector<GAME::NODE*>& tops)
{
    std::vector<const GAME::NODE*> items;
    std::map<const GAME::NODE*, std::vector<const GAME::NODE*>> listers;
    std::unordered_set<const GAME::NODE*> seen;
    const auto visit = [&](const GAME::NODE* item) {
        if (item && seen.insert(item).second)
            items.push_back(item);
    };
    for (const GAME::NODE* top : tops) {
        visit(top);
        if (const auto* slide = dynamic_cast<const GAME::SLIDE_NODE*>(top))
            for (const GAME::NODE* container : slide->Containers())
                visit(container);
    }
    for (size_t next = 0; next < items.size(); ++next)
        for (const REF_PTR<GAME::NODE>& child : items[next]->Children) {
            if (child)
                listers[child.get()].push_back(items[next]);
            visit(child.get());
        }
    for (const GAME::NODE* item : items) {
        SCOPED_TRACE(item->GetName());
        std::vector<const GAME::NODE*> known(item->GetListers().begin(), item->GetListers().end());
        std::vector<const GAME::NODE*>& expected = listers[item];
        std::sort(known.begin(), known.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(known, expected);
    }
    // The levels below every item counted again from the leaves up (over lists without a cycle,
    // the true levels), and each item's count of its children's heights, one per place.
    std::map<const GAME::NODE*, size_t> recounted;
    const std::function<size_t(const GAME::NODE*)> levelsBelow = [&](const GAME::NODE* item) {
        const auto known = recounted.find(item);
        if (known != recounted.end())
            return known->second;
        size_t height = 0;
        for (const REF_PTR<GAME::NODE>& child : item->Children)
            if (child)
                height = std::max(height, levelsBelow(child.get()) + 1);
        return recounted[item] = height;
    };
    for (const GAME::NODE* item : items) {
        std::map<size_t, size_t> childHeights;
        for (const REF_PTR<GAME::NODE>& child : item->Children)
            if (child)
                ++childHeights[levelsBelow(child.get())];
        std::map<size_t, size_t> recorded;
        for (const GAME::NODE::HEIGHT_COUNT& entry : item->GetChildHeights())
            recorded[entry.Height] = entry.Count;
        EXPECT_EQ(recorded, childHeights) << item->GetName();
        EXPECT_EQ(item->GetHeightBelow(), levelsBelow(item)) << item->GetName();
    }
}

struct SHARED_LINK_CASE {
    const char* name;
    const char* setUp; // dummies A, B, C and X on slide S; X is listed by both A and B
    const char* link;
    bool accepted;
};

// An item listed by two parents stands under both: a link is refused when the new parent stands
// below the child through either list, and taken when neither list leads back to the child.
TEST_F(ItemGraph, LinksOverASharedItemLookUpThroughEveryListThatHoldsIt)
{
    const SHARED_LINK_CASE cases[] = {
        {"the shared item's first lister under it", "", "Link('S', 'A', 'X')", false},
        {"its second lister under its child", "Link('S', 'C', 'X')", "Link('S', 'B', 'C')", false},
        {"its second lister moved under its child", "Link('S', 'C', 'X')", "ReLinking('S', 'B', 'C', 0)", false},
        {"one lister under the other", "", "Link('S', 'A', 'B')", true},
        {"a third lister", "Link('S', 'C', 'S')", "Link('S', 'X', 'C')", true},
        {"a lister moved under a sibling", "Link('S', 'C', 'S')", "ReLinking('S', 'B', 'C', 0)", true},
    };
    for (const SHARED_LINK_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'A') CreateDummy('S', 'B') "
            "CreateDummy('S', 'C') CreateDummy('S', 'X') Link('S', 'A', 'S') Link('S', 'B', 'S') "
            "Link('S', 'X', 'A') Link('S', 'X', 'B') CreateSolid('S', 'red', 2, 2, 255, 0, 0) Link('S', 'red', 'X')");
        Run(c.setUp);
        TESTS::LOG_CAPTURE log;
        Run(c.link);
        EXPECT_EQ(log.Count("cannot link"), c.accepted ? 0u : 1u);
        EXPECT_FALSE(HasCycle(Slides()));
        ExpectListersAndHeights(Slides());
        RunFrame(0.02);
        EXPECT_EQ(ColorAt(0.0f), kRed);
    }
}

// The lists each item knows it stands in, and the levels below it, follow every change a script
// makes: links, moves among siblings and to other parents, deletes of items and slides, an
// unlinked group replaced under its name, and the release of a slide.
TEST_F(ItemGraph, EveryItemKnowsTheListsThatHoldItAndTheLevelsBelowIt)
{
    const char* const steps[] = {
        "CreateSlideR('S', 0, 0, 0) CreateSlideR('T', 0, 0, 0) CreateDummy('S', 'A') CreateDummy('S', 'B') "
        "CreateDummy('S', 'C') CreateDummy('T', 'D') Link('S', 'A', 'S') Link('S', 'B', 'A') Link('S', 'C', 'B') "
        "Link('T', 'D', 'T')",
        "Link('', 'SC', 'TD') Link('S', 'C', 'A') Link('S', 'C', 'A')",
        "MoveItemToBegin('S', 'C') MoveItemToIndex('S', 'B', 1) MoveItemToEnd('S', 'A')",
        "ReLinking('S', 'B', 'S', 0) ReLinking('S', 'A', 'B', 5)",
        "CreateDummy('S', 'G') CreateDummy('S', 'g1') CreateDummy('S', 'g2') Link('S', 'g1', 'G') "
        "Link('S', 'g2', 'G') Link('S', 'g2', 'C') CreateDummy('S', 'G')",
        "DeleteSlideItem('S', 'C')",
        "CreateDummy('S', 'C') Link('S', 'C', 'B') Link('', 'SC', 'TD') DeleteSlideItem('S', 'B')",
        "DeleteSlide('T')",
        "CreateSlideR('T', 0, 0, 0) CreateDummy('T', 'E') Link('T', 'E', 'T') Link('', 'TE', 'SA') DeleteSlide('S')",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        Run(step);
        ExpectListersAndHeights(ShowTops()); // what nothing reaches went as the step's calls returned
    }
}

// A chain of `count` dummies of slide S named name1, name2, ..., each under the one before, made
// whole first and then linked under `parent` by its first item.
std::string Chain(const std::string& name, int count, const std::string& parent)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "CreateDummy('S', '" + name + std::to_string(i) + "') ";
    for (int i = count; i > 1; --i)
        text += "Link('S', '" + name + std::to_string(i) + "', '" + name + std::to_string(i - 1) + "') ";
    return text + "Link('S', '" + name + "1', '" + parent + "') ";
}

// C stands under both X and Y, Y under X: X is reached through two of its children, and its height
// changes twice before the first change has gone up to W. Whichever link of C came first, every
// list counts each change once, so W (3 levels below it) links under an item 61 levels deep.
TEST_F(ItemGraph, HeightsHoldWhateverOrderAnItemsTwoChildrenChangedIn)
{
    const char* const orders[] = {"Link('S', 'C', 'X') Link('S', 'C', 'Y')", "Link('S', 'C', 'Y') Link('S', 'C', 'X')"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'W') CreateDummy('S', 'X') "
            "CreateDummy('S', 'Y') CreateDummy('S', 'C') Link('S', 'W', 'S') Link('S', 'X', 'W') Link('S', 'Y', 'X')");
        Run(order);
        Run(Chain("D", 150, "C") + "DeleteSlideItem('S', 'D1')");
        Run(Chain("E", 60, "S"));
        ExpectListersAndHeights(ShowTops());
        EXPECT_EQ(Find("S", "W")->GetHeightBelow(), 3u);
        TESTS::LOG_CAPTURE log;
        Run("Link('S', 'W', 'E60')");
        EXPECT_EQ(log.Count("cannot link"), 0u);
        EXPECT_EQ(Find("S", "W")->GetParent(), Find("S", "E60"));
        ExpectListersAndHeights(ShowTops());
    }
}

// Links, moves, deletes, items made again and unlinked groups replaced, in a seeded random order
// over a few dummies: after each change every item's recorded heights equal a recount.
TEST_F(ItemGraph, HeightsEqualARecountAfterAnySequenceOfChanges)
{
    constexpr int kItems = 10;
    std::minstd_rand random(20261215);
    const auto anyItem = [&] { return "'n" + std::to_string(random() % kItems) + "'"; };
    // Each item but the first stands on a chain of its own, a little longer each, so that a link
    // or a delete moves heights by many levels at once.
    std::string setUp = "CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'n0') ";
    for (int i = 1; i < kItems; ++i) {
        const std::string item = "n" + std::to_string(i);
        setUp += "CreateDummy('S', '" + item + "') " + Chain(item + "_", 4 * i, item);
    }
    Run(setUp);
    for (int step = 0; step < 1000 && !HasFailure(); ++step) {
        const std::string item = anyItem(), other = anyItem();
        const std::string index = std::to_string(random() % 4);
        const std::string link = "n" + std::to_string(1 + random() % (kItems - 1)) + "_" + std::to_string(1 + random() % 4);
        std::string change;
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
        case 3: change = "Link('S', " + item + ", " + other + ")"; break;
        case 4: change = "Link('S', " + item + ", 'S')"; break;
        case 5: change = "ReLinking('S', " + item + ", " + other + ", " + index + ")"; break;
        case 6: change = "MoveItemToIndex('S', " + item + ", " + index + ")"; break;
        case 7: change = "DeleteSlideItem('S', '" + link + "')"; break;
        case 8: change = "Link('S', '" + link + "', " + other + ")"; break;
        default: change = "CreateDummy('S', " + item + ")"; break;
        }
        SCOPED_TRACE(std::to_string(step) + ": " + change);
        {
            TESTS::LOG_CAPTURE quiet; // refused links say so
            Run(change);
        }
        Manager().ReleaseUnreachedItems(); // as a frame does before it draws
        ExpectListersAndHeights(ShowTops());
    }
    Run("DeleteSlide('S')");
}

// A cycle or a chain too deep made behind Link's back (by code, not by scripts): every walk stops
// at its bound with one error line a walk, and nothing runs out of stack.
TEST_F(ItemGraph, WalksStopAtTheirBoundOverACycleOrAChainTooDeep)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'A') CreateDummy('S', 'B') Link('S', 'A', 'S') "
        "Link('S', 'B', 'A') CreateSolid('S', 'red', 2, 2, 255, 0, 0) Link('S', 'red', 'B')");
    GAME::NODE* a = Find("S", "A");
    Find("S", "B")->Children.emplace_back(a);
    {
        TESTS::LOG_CAPTURE log;
        RunEveryWalk("red");
        EXPECT_GE(log.Count("a walk of the item tree stops 512 levels deep"), 1u);
    }
    EXPECT_EQ(ColorAt(0.0f), kRed);

    // A chain deeper than the bound, on a second slide.
    Run("CreateSlideR('T', 0, 0, 0) CreateDummy('T', 'top') Link('T', 'top', 'T')");
    GAME::NODE* below = Find("T", "top");
    for (size_t i = 0; i < GAME::TREE_WALK_LEVEL::MAX_WALK_DEPTH + 100; ++i) {
        REF_PTR<GAME::NODE> next(new GAME::DUMMY_NODE("d", &script.app));
        below->Children.push_back(next);
        next->Parent.reset(below);
        below = next.get();
    }
    TESTS::LOG_CAPTURE log;
    RunEveryWalk("red");
    Run("DeleteSlide('S') DeleteSlide('T')");
    EXPECT_GE(log.Count("a walk of the item tree stops"), 1u);
}

// A ladder whose every rung lists the next one twice doubles each walk at every rung: 2^40 paths
// through 41 items. Link takes it (no cycle, not deep), the walks stop after their count of items,
// and deleting the slide takes every rung once.
TEST_F(ItemGraph, AWalkOverALadderOfSharedItemsStopsAfterItsCount)
{
    std::string text = "CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'r0', 2, 2, 255, 0, 0) Link('S', 'r0', 'S') ";
    for (int i = 1; i <= 40; ++i) {
        const std::string rung = "'r" + std::to_string(i) + "'", below = "'r" + std::to_string(i - 1) + "'";
        text += "CreateDummy('S', " + rung + ") Link('S', " + rung + ", " + below + ") Link('S', " + rung + ", " +
                below + ") ";
    }
    Run(text);
    TESTS::LOG_CAPTURE log;
    RunFrame(0.02);
    EXPECT_GE(log.Count("a walk of the item tree stops after"), 1u);
    EXPECT_EQ(ColorAt(0.0f), kRed);
    Run("DeleteSlide('S')");
    for (int i = 0; i <= 40; ++i)
        EXPECT_FALSE(Exists("S", "r" + std::to_string(i)));
}

TEST_F(ItemGraph, LinksThatWouldMakeATreeTooDeepAreRefused)
{
    // A chain of MAX_TREE_DEPTH items below the slide: the slide and every item of it can be linked,
    // one more level anywhere cannot.
    std::string text = "CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'i1') Link('S', 'i1', 'S') ";
    for (size_t i = 2; i <= GAME::NODE::MAX_TREE_DEPTH; ++i)
        text += "CreateDummy('S', 'i" + std::to_string(i) + "') Link('S', 'i" + std::to_string(i) + "', 'i" +
                std::to_string(i - 1) + "') ";
    Run(text);
    const std::string last = "i" + std::to_string(GAME::NODE::MAX_TREE_DEPTH);
    ASSERT_EQ(Find("S", last)->GetParent(), Find("S", "i" + std::to_string(GAME::NODE::MAX_TREE_DEPTH - 1)));
    TESTS::LOG_CAPTURE log;
    Run("CreateDummy('S', 'more') Link('S', 'more', '" + last + "')");
    Run("CreateDummy('S', 'top') Link('S', 'top', 'S') Link('S', 'i1', 'top')");
    EXPECT_EQ(log.Count("the tree would grow too deep"), 2u);
    EXPECT_EQ(Find("S", last)->Children.size(), 0u);
    EXPECT_EQ(Find("S", "top")->Children.size(), 0u);
    Run("Link('S', 'i2', 'top')"); // one level less below: it fits
    EXPECT_EQ(Find("S", "top")->Children.size(), 1u);
    Run("Link('S', 'more', 'i2')"); // a shallow place takes it
    EXPECT_EQ(Find("S", "more")->GetParent(), Find("S", "i2"));
    RunFrame(0.02);
}

// An item listed by a second parent under another slide stands in both trees; deleting either
// slide takes it out of the other one's lists too, so no released item is drawn or linked again.
TEST_F(ItemGraph, DeletingASlideTakesItsItemsOutOfOtherSlidesLists)
{
    // Slide '' spells both keys: Sp (the picture of S) under Tholder (the holder of T).
    Run("CreateSlideR('S', 0, 0, 0) CreateSlideR('T', 0, 0, 0) CreateDummy('T', 'holder') Link('T', 'holder', 'T') "
        "CreatePicture('S', 'p', 'pics\\\\red.jpg', 2, 2) Link('S', 'p', 'S') Link('', 'Sp', 'Tholder')");
    ASSERT_EQ(Find("T", "holder")->Children.size(), 1u);
    RunFrame(0.02);
    Run("DeleteSlide('S')");
    EXPECT_FALSE(Exists("S", "p"));
    EXPECT_TRUE(Find("T", "holder")->Children.empty());
    RunFrame(0.02);
    Run("CreatePicture('T', 'q', 'pics\\\\red.jpg', 2, 2) Link('T', 'q', 'T')");
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
}

// An unlinked item with children of its own whose key goes to a new item: nothing reaches it any
// more, so it and the items only it reached give their resources back; an item of it that a slide
// still shows stays, under a parent that lists it.
TEST_F(ItemGraph, AnUnlinkedItemWithChildrenThatLosesItsKeyGoesWithWhatOnlyItReached)
{
    const size_t textures = Textures();
    // The picture's own key goes to a dummy: only the group reaches it. The solid is shown by the
    // slide too, and the group is its parent, as the last to link it.
    Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'group') CreatePicture('S', 'inner', 'pics\\\\red.jpg', 2, 2) "
        "Link('S', 'inner', 'group') CreateDummy('S', 'inner') CreateSolid('S', 'shared', 2, 2, 255, 0, 0) "
        "Link('S', 'shared', 'S') Link('S', 'shared', 'group')");
    // Held by the test, the group would be a top of the show: only the solid is.
    const REF_PTR<GAME::NODE> shared(Find("S", "shared"));
    ASSERT_EQ(Textures(), textures + 1);
    ASSERT_EQ(shared->GetParent(), Find("S", "group"));
    Run("CreateDummy('S', 'group')"); // what nothing reaches goes as the call returns
    EXPECT_EQ(Textures(), textures) << "the picture only the group reached gave its texture back";
    EXPECT_EQ(shared->GetParent(), Find("S", "S"));
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
}

// The group goes with its key; the item it shared with A and B, whose parent it was, takes as
// parent the one of them made first (A), whichever order the links came in.
TEST_F(ItemGraph, AnItemWhoseParentGoesTakesTheListerMadeFirst)
{
    const char* const links[] = {"Link('S', 'x', 'A') Link('S', 'x', 'B') Link('S', 'x', 'C')",
                                 "Link('S', 'x', 'B') Link('S', 'x', 'A') Link('S', 'x', 'C')"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'A') CreateDummy('S', 'B') "
            "CreateDummy('S', 'C') CreateDummy('S', 'group') CreateDummy('S', 'x') Link('S', 'A', 'S') "
            "Link('S', 'B', 'S') Link('S', 'C', 'S')");
        Run(link);
        Run("ReLinking('S', 'x', 'group', 0)");
        ASSERT_EQ(Find("S", "x")->GetParent(), Find("S", "group"));
        Run("CreateDummy('S', 'group')");
        RunFrame(0.02);
        EXPECT_EQ(Find("S", "x")->GetParent(), Find("S", "A"));
    }
}

struct RESOURCE_CASE {
    const char* kind;
    const char* create; // $S: slide, $I: item
    bool cached;        // its texture stays in a cache until the show ends (a font's atlas)
};

std::string Format(const char* pattern, const std::string& slide, const std::string& item)
{
    std::string text = pattern;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$S", slide}, {"$I", item}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), value);
    return text;
}

// An unlinked item takes the key of a linked one; the slide goes, and the item of each kind is made
// again on another slide: every texture, model and font it reaches must still be alive (the
// sanitizer build reads freed memory otherwise), and the show draws.
TEST_F(ItemGraph, AnItemReplacedUnderALinkedItemsKeyThenItsSlideDeletedLeavesNoStaleResource)
{
    const RESOURCE_CASE cases[] = {
        {"picture", "CreatePicture('$S', '$I', 'pics\\\\red.jpg', 2, 2)", false},
        {"image", "CreateImage('$S', '$I', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1)", false},
        {"masked image",
         "CreateImage('$S', '$I', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) LoadMask('$S', '$I', 'pics\\\\red.jpg') "
         "SetMaskEnable('$S', '$I', true)",
         false},
        {"button", "CreateButton('$S', '$I', 'pics\\\\red.jpg', '', 2, 2)", false},
        {"3D object", "Create3DObject('$S', '$I', 'models\\\\plate.slim')", false},
        {"text", "CreateText('$S', '$I', 'Arial', true, false, false, 40, 'regular', 0, 0, 'center', 'center', "
                 "'A', 255, 0, 0)",
         true},
    };
    for (const RESOURCE_CASE& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t textures = Textures();
        Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'k') Link('S', 'k', 'S')");
        Run(Format(c.create, "S", "k"));
        ASSERT_NE(Find("S", "k"), nullptr);
        Run("DeleteSlide('S')");
        // The unlinked item keeps its key: deleting the dummy must not have taken it.
        EXPECT_TRUE(Exists("S", "k"));
        Run("CreateSlideR('T', 0, 0, 0)" + Format(c.create, "T", "p") + " Link('T', 'p', 'T')");
        RunFrame(0.02);
        RunFrame(0.02);
        Run("DeleteSlideItem('S', 'k') DeleteSlide('T')");
        RunFrame(0.02);
        EXPECT_FALSE(Exists("S", "k"));
        EXPECT_FALSE(Exists("T", "p"));
        if (!c.cached) {
            EXPECT_EQ(Textures(), textures);
        }
    }
}

// Slide A's item bc and slide Ab's item c share the key Abc; deleting the item through either
// spelling takes out its own entry, and the item can no longer be found.
TEST_F(ItemGraph, DeletingAnItemThroughTheOtherSpellingOfItsKeyUnregistersIt)
{
    struct CASE {
        const char* create;
        const char* remove;
    };
    const CASE cases[] = {
        {"CreatePicture('A', 'bc', 'pics\\\\red.jpg', 2, 2) Link('A', 'bc', 'A')", "DeleteSlideItem('Ab', 'c')"},
        {"CreatePicture('Ab', 'c', 'pics\\\\red.jpg', 2, 2) Link('Ab', 'c', 'Ab')", "DeleteSlideItem('A', 'bc')"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.remove);
        Run("CreateSlideR('A', 0, 0, 0) CreateSlideR('Ab', 0, 0, 0)");
        Run(c.create);
        RunFrame(0.02);
        Run(c.remove);
        EXPECT_FALSE(Exists("A", "bc"));
        EXPECT_FALSE(Exists("Ab", "c"));
        Run("SetPosition('A', 'bc', 1, 0, 0) DeleteSlideItem('A', 'bc')");
        RunFrame(0.02);
        // The slides' own keys and their children are as they were.
        EXPECT_TRUE(Find("A", "A") && Find("A", "A")->Children.empty());
        EXPECT_TRUE(Find("Ab", "Ab") && Find("Ab", "Ab")->Children.empty());
        Run("DeleteSlide('A') DeleteSlide('Ab')");
    }
}

// A slide made twice under one name: the registry holds the newer one, and each DeleteSlide takes
// one of them (the older first), each leaving the other registered if it is.
TEST_F(ItemGraph, ASlideMadeTwiceIsDeletedOneAtATime)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'old', 2, 2, 0, 255, 0) Link('S', 'old', 'S') "
        "CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'new', 2, 2, 255, 0, 0) Link('S', 'new', 'S')");
    ASSERT_EQ(Manager().Slides.size(), 2u);
    GAME::NODE* newer = Find("S", "S");
    Run("DeleteSlide('S')");
    ASSERT_EQ(Manager().Slides.size(), 1u);
    EXPECT_EQ(Manager().Slides[0].get(), newer);
    EXPECT_EQ(Find("S", "S"), newer);
    EXPECT_FALSE(Exists("S", "old"));
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
    Run("DeleteSlide('S')");
    EXPECT_TRUE(Manager().Slides.empty());
    EXPECT_FALSE(Exists("S", "S"));
    EXPECT_FALSE(Exists("S", "new"));
}

struct SLIDE_UNDER_ITEM_CASE {
    const char* name;
    const char* setUp;  // the slide and the item
    const char* link;   // names the slide as the child
    const char* remove; // deletes the item
    const char* slide;
};

// A slide is the slide manager's to walk and delete: Link refuses to hang one under an item, so the
// item's delete leaves the slide whole, DeleteSlide takes it, and a slide made again under its name
// is the one the manager finds by that name.
TEST_F(ItemGraph, ASlideIsNeverLinkedUnderAnItem)
{
    const SLIDE_UNDER_ITEM_CASE cases[] = {
        {"under an item of its own", "CreateSlideR('T', 0, 0, 0) CreateDummy('T', 'b')",
         "Link('T', 'T', 'b')", "DeleteSlideItem('T', 'b')", "T"},
        {"through an item key that spells the slide's", // S + TST is ST + ST
         "CreateSlideR('S', 0, 0, 0) CreateSlideR('ST', 0, 0, 0) CreateDummy('S', 'a') Link('S', 'a', 'S')",
         "Link('S', 'TST', 'a')", "DeleteSlideItem('S', 'a')", "ST"},
    };
    for (const SLIDE_UNDER_ITEM_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string slide = c.slide;
        Run(c.setUp);
        GAME::SLIDE_NODE* first = Manager().FindSlide(slide);
        ASSERT_NE(first, nullptr);
        {
            TESTS::LOG_CAPTURE log;
            Run(c.link);
            EXPECT_EQ(log.Count("it is a slide"), 1u);
        }
        EXPECT_EQ(first->GetParent(), nullptr);
        EXPECT_TRUE(first->GetListers().empty());
        Run(c.remove);
        EXPECT_EQ(Manager().FindSlide(slide), first);
        EXPECT_EQ(Find(slide, slide), first);
        Run("DeleteSlide('" + slide + "')");
        EXPECT_EQ(Manager().FindSlide(slide), nullptr);
        Run("CreateSlideR('" + slide + "', 5, 0, 0)");
        GAME::SLIDE_NODE* again = Manager().FindSlide(slide);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again, Find(slide, slide));
        EXPECT_EQ(again->GetPosition().x, 5.0f);
        EXPECT_EQ(std::count_if(Manager().Slides.begin(), Manager().Slides.end(),
                                [&](const auto& entry) { return entry->GetName() == slide; }),
                  1);
        for (GAME::NODE* top : Slides())
            Run("DeleteSlide('" + top->GetName() + "')");
    }
}

struct HOLD_CYCLE_CASE {
    const char* name;
    std::string link;  // on slide S, with the red image e made
    const char* cut;   // takes the last reach away: names taken, sources reset, items deleted
    const char* items; // the names left, deleted at the end
    int kept;          // the items alive after the cut besides the slide's own (-1: not counted)
    bool shown;        // the slide still shows the red image's texture after the cut
};

constexpr const char* kSelfSourcedShownByW = "SetQuadSourceFromImage('S', 'e', 'S', 'e') "
                                             "CreateImageWS('S', 'w', 2, 2, 0, 0, 1, 1) Link('S', 'w', 'S') "
                                             "SetQuadSourceFromImage('S', 'w', 'S', 'e')";
constexpr const char* kSelfSourcedShownByQ = "SetQuadSourceFromImage('S', 'e', 'S', 'e') CreateQuad('S', 'q') "
                                             "Link('S', 'q', 'S') SetQuadSourceFromImage('S', 'q', 'S', 'e')";

// Items may hold themselves: an image that is its own source, an image and the quad that shows it,
// a line that is its own point source. Whatever path takes the last reach away from such an item
// (its name taken, its consumer deleted, reset or pointed elsewhere, its group destroyed, the slide
// that showed it deleted), it goes with its textures and buffers before the call that cut it
// returns; what the slide still shows keeps its source.
TEST_F(ItemGraph, ItemsThatHoldThemselvesGoOnceNothingReachesThem)
{
    const HOLD_CYCLE_CASE cases[] = {
        {"an image its own source", "SetQuadSourceFromImage('S', 'e', 'S', 'e')", "CreateDummy('S', 'e')", "e", 1,
         false},
        {"an image and its quad", "CreateQuad('S', 'q') SetQuadSourceFromImage('S', 'q', 'S', 'e')",
         "CreateDummy('S', 'e') CreateDummy('S', 'q')", "eq", 2, false},
        {"the same, the quad replaced first", "CreateQuad('S', 'q') SetQuadSourceFromImage('S', 'q', 'S', 'e')",
         "CreateDummy('S', 'q') CreateDummy('S', 'e')", "qe", 2, false},
        {"an image and its extended image", "CreateImageWS('S', 'w', 2, 2, 0, 0, 1, 1) "
         "SetQuadSourceFromImage('S', 'w', 'S', 'e')",
         "CreateDummy('S', 'w') CreateDummy('S', 'e')", "we", 2, false},
        {"an extended image the slide shows", "CreateImageWS('S', 'w', 2, 2, 0, 0, 1, 1) Link('S', 'w', 'S') "
         "SetQuadSourceFromImage('S', 'w', 'S', 'e')",
         "CreateDummy('S', 'e')", "ew", 3, true},
        {"its own source, shown by a quad that is deleted", kSelfSourcedShownByQ,
         "CreateDummy('S', 'e') DeleteSlideItem('S', 'q')", "e", 1, false},
        {"a parent nothing reaches, its child replaced",
         "CreateDummy('S', 'x') Link('S', 'x', 'e') CreateQuad('S', 'q') Link('S', 'q', 'S') "
         "SetQuadSourceFromImage('S', 'q', 'S', 'e')",
         "CreateDummy('S', 'e') DeleteSlideItem('S', 'q') CreateDummy('S', 'x')", "ex", 2, false},
        {"its own source, its extended image reset", kSelfSourcedShownByW,
         "CreateDummy('S', 'e') ResetImageSource('S', 'w')", "ew", 2, true},
        {"its own source, its quad reset", kSelfSourcedShownByQ, "CreateDummy('S', 'e') ResetQuadSource('S', 'q')",
         "eq", 2, false},
        {"its own source, its extended image pointed at another image",
         "CreateImage('S', 'f', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) " + std::string(kSelfSourcedShownByW),
         "CreateDummy('S', 'e') SetQuadSourceFromImage('S', 'w', 'S', 'f')", "efw", 3, true},
        {"its own source, the slide that showed it deleted", kSelfSourcedShownByW,
         "CreateDummy('S', 'e') DeleteSlide('S')", "e", -1, false},
        {"its own source, its group destroyed",
         "SetQuadSourceFromImage('S', 'e', 'S', 'e') CreateTransparencyGroup('S', 'g') "
         "AddItemTransparencyGroup('S', 'g', 'e')",
         "CreateDummy('S', 'e') DestroyTransparencyGroup('S', 'g')", "e", 1, false},
        {"a line its own point source", "CreateLine('S', 'l', 0.1, 255, 0, 0) AddLinePointSource('S', 'l', 'l') "
         "AddLinePointSource('S', 'l', 'e')",
         "CreateDummy('S', 'l')", "le", 2, false},
    };
    for (const HOLD_CYCLE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t items = GAME::NODE_STATISTICS::Get().Items;
        const size_t textures = Textures(), buffers = Renderer().VertexBuffers.size();
        Run("CreateSlideR('S', 0, 0, 0)");
        const int32_t slideItems = GAME::NODE_STATISTICS::Get().Items - items;
        Run("CreateImage('S', 'e', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1)");
        Run(c.link);
        RunFrame(0.02);
        Run(c.cut);
        if (c.kept >= 0) {
            EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items + slideItems + c.kept) << "as the cut returns";
        }
        RunFrame(0.02);
        if (c.shown) {
            EXPECT_EQ(ColorAt(0.0f), kRed) << "the shown item keeps the texture it was given";
        }
        for (const char* name = c.items; *name; ++name)
            Run(std::string("DeleteSlideItem('S', '") + *name + "')");
        Run("DeleteSlide('S')");
        RunFrame(0.02);
        EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items);
        EXPECT_EQ(Textures(), textures);
        EXPECT_EQ(Renderer().VertexBuffers.size(), buffers);
    }
}

struct RENDER_TARGET_CYCLE_CASE {
    const char* name;
    const char* link; // the quad q of slide S and the render target rt
};

// A render target and the quad that shows it hold each other, the more so when the target is also
// the quad's alpha source; both replaced, the target and its texture go.
TEST_F(ItemGraph, ARenderTargetAndItsQuadGoOnceBothAreReplaced)
{
    const RENDER_TARGET_CYCLE_CASE cases[] = {
        {"the quad shows the target", "SetQuadSourceFromRT('S', 'q', 'rt')"},
        {"the target is also its alpha source",
         "SetQuadSourceFromRT('S', 'q', 'rt') AddOffScreenAlphaSource('S', 'q', 'rt')"},
        {"the target is only its alpha source", "AddOffScreenAlphaSource('S', 'q', 'rt')"},
    };
    for (const RENDER_TARGET_CYCLE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Run("CreateSlideR('S', 0, 0, 0)");
        const int32_t items = GAME::NODE_STATISTICS::Get().Items;
        Run("CreateRenderTarget('rt', 16, 16) CreateQuad('S', 'q')");
        Run(c.link);
        RunFrame(0.02);
        const size_t targets = Renderer().RenderTargets.size();
        Run("CreateDummy('S', 'q') CreateRenderTarget('rt', 16, 16)");
        RunFrame(0.02);
        EXPECT_EQ(Renderer().RenderTargets.size(), targets) << "only the new target";
        Run("DeleteSlideItem('S', 'q')");
        RunFrame(0.02);
        EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items);
        Run("DeleteSlide('S')");
    }
}

struct KEPT_CASE {
    const char* name;
    const char* setUp;  // on slide S
    const char* change; // what the show must come through
    const char* after;  // after a frame, when there is one
    float x, z;         // the world point looked at in the frame after that
    uint32_t color;
};

// What the show still reaches stays as the scripts made it. A render target replaced under its
// name while a request holds it is still drawn into: the frame shows no copy of the slide through
// the target's camera (close up, the copy would fill the frame). A child whose never-linked parent
// went (a source still listing that parent) stands under the slide, so a move to the end puts it
// over the square that hid it.
TEST_F(ItemGraph, WhatTheShowStillReachesStaysAsTheScriptsMadeIt)
{
    constexpr uint32_t kBlue = 0x0000FF, kNothing = 0x000000;
    const KEPT_CASE cases[] = {
        {"a render target replaced with a request queued",
         "CreateSolid('S', 'red', 2, 2, 255, 0, 0) Link('S', 'red', 'S') CreateRenderTarget('rt', 16, 16) "
         "CopyMainCameraToRenderTarget('rt') SetRenderTargetCameraPosition('rt', 0, -1, 0)",
         "RenderAllSlidesToRenderTarget('rt') CreateRenderTarget('rt', 16, 16)", "", 3.0f, 3.0f, kNothing},
        {"a child whose never-linked parent was replaced, moved to the end",
         "CreateImage('S', 'i', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) CreateImageWS('S', 'w', 2, 2, 0, 0, 1, 1) "
         "SetQuadSourceFromImage('S', 'w', 'S', 'i') CreateSolid('S', 'x', 2, 2, 0, 0, 255) Link('S', 'x', 'S') "
         "CreateSolid('S', 'square', 2, 2, 0, 255, 0) Link('S', 'square', 'S') Link('S', 'x', 'w')",
         "CreateDummy('S', 'w')", "MoveItemToEnd('S', 'x')", 0.0f, 0.0f, kBlue},
    };
    for (const KEPT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Run("CreateSlideR('S', 0, 0, 0)");
        Run(c.setUp);
        RunFrame(0.02);
        Run(c.change);
        RunFrame(0.02);
        if (*c.after) {
            Run(c.after);
            RunFrame(0.02);
        }
        EXPECT_EQ(ColorAt(c.x, c.z), c.color);
        Run("DeleteSlide('S')");
    }
}

struct CUT_PARENT_CASE {
    const char* name;
    const char* call; // on the child c, right after d's name is taken
};

// What the show looks like after one run: the colour at the slide's centre after a frame, the
// children of the slide and of the dummy box, and the items alive then.
struct SHOW_STATE {
    uint32_t color;
    double slideChildren, boxChildren;
    int32_t items;
    bool operator==(const SHOW_STATE& other) const
    {
        return color == other.color && slideChildren == other.slideChildren && boxChildren == other.boxChildren &&
               items == other.items;
    }
};

std::ostream& operator<<(std::ostream& out, const SHOW_STATE& state)
{
    return out << "colour " << std::hex << state.color << std::dec << ", " << state.slideChildren << " and "
               << state.boxChildren << " children, " << state.items << " items";
}

// Blue c stands under the slide, below a green square, and the slide is saved. Linked under a
// dummy d that is never linked itself, c has d as its parent. Once d's name is taken nothing
// reaches d, and the very next call on c, in the same function and with no frame between, acts as
// if d had never held c: the move lifts c over the square, the re-link leaves c in one list only,
// and the delete finds the slide whose saved state lets c go. So it is wherever the lines run:
// in the chunk, or in a slide function the engine runs inside another script function.
TEST_F(ItemGraph, AChildActsAsIfAParentNothingReachesHadNeverHeldIt)
{
    const CUT_PARENT_CASE cases[] = {
        {"moved to the end", "MoveItemToEnd('S', 'c')"},
        {"re-linked", "ReLinking('S', 'c', 'box', 0)"},
        {"deleted", "DeleteSlideItem('S', 'c')"},
    };
    const int32_t itemsBefore = GAME::NODE_STATISTICS::Get().Items;
    const auto runCase = [&](const SCRIPT_PLACE& place, const CUT_PARENT_CASE& c, bool heldByD) {
        Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'c', 2, 2, 0, 0, 255) Link('S', 'c', 'S') "
            "CreateSolid('S', 'square', 2, 2, 0, 255, 0) Link('S', 'square', 'S') CreateDummy('S', 'box') "
            "Link('S', 'box', 'S') CreateDummy('S', 'd') SaveSlide('S') "
            "function CreateSlide(name) end CreateSlideR('W', 0, 0, 0)");
        if (heldByD)
            Run("Link('S', 'c', 'd')");
        Run(RunLinesAt(place, std::string("CreateDummy('S', 'd') ") + c.call +
                                  " slideChildren = GetChildrenCount('S', 'S') "
                                  "boxChildren = GetChildrenCount('S', 'box')"));
        SHOW_STATE state{0, script.Number("slideChildren"), script.Number("boxChildren"),
                         GAME::NODE_STATISTICS::Get().Items - itemsBefore};
        RunFrame(0.02);
        state.color = ColorAt(0.0f);
        Run("DeleteSlide('S') DeleteSlide('W') DeleteSlideItem('S', 'd')");
        return state;
    };
    for (const SCRIPT_PLACE& place : kScriptPlaces)
        for (const CUT_PARENT_CASE& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + place.name);
            EXPECT_EQ(runCase(place, c, true), runCase(place, c, false));
        }
    for (const SCRIPT_PLACE& place : kScriptPlaces)
        EXPECT_EQ(runCase(place, cases[0], true).color, 0x0000FFu)
            << "the control: c lifted over the square in " << place.name;
}

struct CYCLE_ROUND_CASE {
    const char* name;
    const char* round; // makes items that hold one another and takes their names again
};

// The live items, for a script to read in the middle of a function: not a script function, so it
// releases nothing itself.
int LiveItems(lua_State* L)
{
    lua_pushnumber(L, GAME::NODE_STATISTICS::Get().Items);
    return 1;
}

// One call runs a thousand rounds, each making items that hold one another and then taking their
// names: what each round left unreached has gone by the time the call returns, with its textures
// and render targets, before any frame. Inside a slide's Activate, what the rounds left has gone
// as the last round's calls return, before Activate itself does.
TEST_F(ItemGraph, OneCallOfManyRoundsOfCyclesLeavesNothingBehind)
{
    const CYCLE_ROUND_CASE cases[] = {
        {"an image its own source",
         "CreateImage('S', 'e', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) SetQuadSourceFromImage('S', 'e', 'S', 'e') "
         "CreateDummy('S', 'e')"},
        {"an image and its quad",
         "CreateImage('S', 'e', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) CreateQuad('S', 'q') "
         "SetQuadSourceFromImage('S', 'q', 'S', 'e') CreateDummy('S', 'e') CreateDummy('S', 'q')"},
        {"a line its own point source",
         "CreateLine('S', 'l', 0.1, 255, 0, 0) AddLinePointSource('S', 'l', 'l') CreateDummy('S', 'l')"},
        {"a render target and the quad that shows it",
         "CreateRenderTarget('rt', 16, 16) CreateQuad('S', 'q') SetQuadSourceFromRT('S', 'q', 'rt') "
         "CreateDummy('S', 'q') CreateRenderTarget('rt', 16, 16)"},
        {"a self-sourced image in a group destroyed",
         "CreateImage('S', 'e', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) SetQuadSourceFromImage('S', 'e', 'S', 'e') "
         "CreateTransparencyGroup('S', 'g') AddItemTransparencyGroup('S', 'g', 'e') CreateDummy('S', 'e') "
         "DestroyTransparencyGroup('S', 'g')"},
    };
    lua_register(script.L, "LiveItems", LiveItems);
    Run("CreateSlideR('S', 0, 0, 0) CreateSlideR('W', 0, 0, 0) CreateRenderTarget('rt', 16, 16)");
    const SCRIPT_PLACE places[] = {kScriptPlaces[0], kScriptPlaces[2]}; // the chunk, and Activate
    for (const SCRIPT_PLACE& place : places)
        for (const CYCLE_ROUND_CASE& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + place.name);
            Run(c.round); // the names taken as the rounds leave them
            const int32_t items = GAME::NODE_STATISTICS::Get().Items;
            const size_t textures = Textures(), targets = Renderer().RenderTargets.size();
            Run(RunLinesAt(place, std::string("for round = 1, 1000 do ") + c.round + " end itemsAfterRounds = LiveItems()"));
            EXPECT_EQ(script.Number("itemsAfterRounds"), items);
            EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items);
            EXPECT_EQ(Textures(), textures);
            EXPECT_EQ(Renderer().RenderTargets.size(), targets);
        }
    Run("DeleteSlide('S') DeleteSlide('W')");
}

struct CUT_WAY_CASE {
    const char* name;
    const char* way;   // puts the self-sourced image x (registered on S) on a way up to a top
    const char* cut;   // a later call that cuts that way
    int32_t kept;      // the items alive after the cut besides the slide's own
    bool texturesBack; // no item kept holds a texture
};

// A call takes the name of the self-sourced image x, which the show still reaches through a way up
// to a top: the check at that call's edge walks the way and keeps it found. A later call of the
// same tick cuts the way; x, and what only it reached, must go before that call returns, however
// the way was cut.
TEST_F(ItemGraph, AWayFoundReachedAndCutByALaterCallGoesBeforeThatCallReturns)
{
    constexpr const char* kImageShownByQ = "CreateImage('S', 'i', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) "
                                           "CreateQuad('S', 'q') Link('S', 'q', 'S') "
                                           "SetQuadSourceFromImage('S', 'q', 'S', 'i') Link('S', 'x', 'i') "
                                           "CreateDummy('S', 'i')";
    const CUT_WAY_CASE cases[] = {
        {"the name of the item that ended it taken", "CreateDummy('S', 'u') Link('S', 'x', 'u')",
         "CreateDummy('S', 'u')", 2, true},
        {"the image that held it no longer shown", kImageShownByQ, "ResetQuadSource('S', 'q')", 3, false},
        {"an item on it deleted", kImageShownByQ, "DeleteSlideItem('S', 'q')", 2, true},
        {"an item on it re-linked away, then its name and its new parent's taken",
         "CreateDummy('S', 'a') Link('S', 'a', 'S') Link('S', 'x', 'a') CreateDummy('S', 'n')",
         "ReLinking('S', 'a', 'n', 0) CreateDummy('S', 'a') CreateDummy('S', 'n')", 3, true},
    };
    for (const CUT_WAY_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Run("CreateSlideR('S', 0, 0, 0)");
        const int32_t items = GAME::NODE_STATISTICS::Get().Items;
        const size_t textures = Textures();
        Run("CreateImage('S', 'x', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) SetQuadSourceFromImage('S', 'x', 'S', 'x')");
        Run(c.way);
        Run(std::string("CreateDummy('S', 'x') ") + c.cut); // one tick: no frame between the calls
        EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items + c.kept) << "as the cut returns";
        if (c.texturesBack) {
            EXPECT_EQ(Textures(), textures);
        }
        Run("DeleteSlide('S') for _, name in ipairs({'x', 'u', 'i', 'q', 'a', 'n'}) do DeleteSlideItem('S', name) end");
        RunFrame(0.02);
    }
}

struct CALLBACK_CUT_CASE {
    const char* name;
    const char* text; // slide W (its dummy w under it) and item S/a exist; $C stands for the cut
    const char* cut;
};

// A script function that calls back into the scripts holds what it works on after the call: the
// slide it makes or activates, the item whose action it fires. The callback deletes that very slide
// or item, or takes its last reach, and may raise an error after the cut that a protected call
// catches: the engine carries on cleanly, nothing is left behind, and the show still draws. Run
// under AddressSanitizer in the sanitizer build.
TEST_F(ItemGraph, ACallbackThatCutsWhatItsEngineFrameWorksOnLeavesTheShowWhole)
{
    const CALLBACK_CUT_CASE cases[] = {
        {"the slide being made, from its CreateSlide", "function CreateSlide(name) CreateDummy(name, 'w') "
         "Link(name, 'w', name) $C end CreateSlideR('W', 0, 0, 0)", "DeleteSlide('W')"},
        {"the slide being activated, from its Activate", "function Activate() $C end ActivateSlide('W')",
         "DeleteSlide('W')"},
        {"the slides walked, from their Deactivate", "function Deactivate() $C end DeactivateAllSlides()",
         "DeleteSlide('W') DeleteSlide('S')"},
        {"the item whose action runs, from that action",
         "function Cut() $C end SetPressAction('S', 'a', 'Cut') EmulateMouseClick('S', 'a')",
         "DeleteSlideItem('S', 'a')"},
        {"the last reach of the item whose action runs",
         "function Cut() $C end SetPressAction('S', 'a', 'Cut') EmulateMouseClick('S', 'a')",
         "CreateDummy('S', 'n') ReLinking('S', 'a', 'n', 0) CreateDummy('S', 'n') CreateDummy('S', 'a') "
         "MoveItemToEnd('S', 'b')"},
        {"the item whose deactivate action runs, from that action",
         "function Cut() $C end SetDeactivateAction('S', 'a', 'Cut') ActivateAllSlideItems('S') "
         "DeactivateAllSlideItems('S')",
         "DeleteSlideItem('S', 'a') DeleteSlide('S')"},
    };
    for (const CALLBACK_CUT_CASE& c : cases)
        for (const bool errorAfterTheCut : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (errorAfterTheCut ? ", an error after the cut" : ""));
            const int32_t items = GAME::NODE_STATISTICS::Get().Items;
            const size_t textures = Textures();
            Run("function CreateSlide(name) end CreateSlideR('S', 0, 0, 0) CreateSlideR('W', 0, 0, 0) "
                "CreateDummy('W', 'w') Link('W', 'w', 'W') "
                "CreateImage('S', 'a', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) "
                "SetQuadSourceFromImage('S', 'a', 'S', 'a') Link('S', 'a', 'S') CreateSolid('S', 'b', 2, 2, 0, 0, 255) "
                "Link('S', 'b', 'a')");
            std::string cut = c.cut;
            if (errorAfterTheCut)
                cut += " error('after the cut')";
            std::string text = c.text;
            text.replace(text.find("$C"), 2, cut);
            Run("local ok, message = pcall(function() " + text + " end) failed = not ok");
            EXPECT_EQ(script.Boolean("failed"), errorAfterTheCut);
            RunFrame(0.02);
            Run("DeleteSlide('S') DeleteSlide('W') for _, name in ipairs({'a', 'b', 'n'}) do "
                "DeleteSlideItem('S', name) end");
            RunFrame(0.02);
            EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items);
            EXPECT_EQ(Textures(), textures);
        }
    // The slide manager hands back no slide that its CreateSlide deleted.
    EXPECT_EQ(Manager().CreateSlide("W", GEOMETRY::V3(), false, [&] { Run("DeleteSlide('W')"); }), nullptr);
    EXPECT_NE(Manager().CreateSlide("W", GEOMETRY::V3(), false, nullptr), nullptr);
    // The show goes on drawing.
    Run("DeleteSlide('W') CreateSlideR('S', 0, 0, 0) CreateSolid('S', 's', 2, 2, 255, 0, 0) Link('S', 's', 'S')");
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
}

// An item that fires its action while the pointer pass walks the slide: the action moves the item
// under a dummy and takes the names of both. The walk holds the item across the call, so it stays
// whole while the engine works on it; once the walk has let go, it goes before the next frame draws
// (what it holds with it), as a delete would have taken it.
TEST_F(ItemGraph, AnItemTheEngineHoldsForAScriptCallGoesOnceItIsLetGo)
{
    Run("CreateSlideR('S', 0, 0, 0)");
    const int32_t items = GAME::NODE_STATISTICS::Get().Items;
    const size_t textures = Textures();
    Run("CreateDummy('S', 'p') Link('S', 'p', 'S') CreateImage('S', 'a', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) "
        "SetQuadSourceFromImage('S', 'a', 'S', 'a') Link('S', 'a', 'p') CreateDummy('S', 'n') "
        "UsePolygonSelection('S', 'a', true) SetPressAction('S', 'a', 'Cut') "
        "function Cut() ReLinking('S', 'a', 'n', 0) CreateDummy('S', 'n') CreateDummy('S', 'a') "
        "cutAndSeen = GetChildrenCount('S', 'p') end");
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), kRed);
    float x = 0.0f, y = 0.0f;
    show.PointerAt(GEOMETRY::V3(0.0f, 0.0f, 0.0f), x, y);
    show.Click(x, y);
    ASSERT_EQ(script.Number("cutAndSeen"), 0.0) << "the action ran";
    RunFrame(0.02);
    EXPECT_EQ(ColorAt(0.0f), 0u);
    EXPECT_EQ(Textures(), textures) << "the image that held itself went with its texture";
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items + 3) << "p and the dummies n and a";
    Run("DeleteSlide('S')");
}

// An item that keeps another in a counted field of its own: a kind of hold the reach rule does not
// list, as a later item class might add.
class UNLISTED_HOLDER_NODE : public GAME::DUMMY_NODE {
public:
    using DUMMY_NODE::DUMMY_NODE;
    REF_PTR<GAME::NODE> Held;
};

// A holder the rule does not know keeps what it holds: an image that is its own source loses its
// name, and only such a holder (hung under the image) keeps it. The image stays whole, texture and
// all; it is not released.
TEST_F(ItemGraph, AnItemHeldByAHolderTheRuleDoesNotListIsKept)
{
    Run("CreateSlideR('S', 0, 0, 0) CreateImage('S', 'e', 'pics\\\\red.jpg', '', 2, 2, 0, 0, 1, 1) "
        "SetQuadSourceFromImage('S', 'e', 'S', 'e')");
    const size_t textures = Textures();
    auto* image = dynamic_cast<GAME::IMAGE_NODE*>(Find("S", "e"));
    ASSERT_NE(image, nullptr);
    const REF_PTR<UNLISTED_HOLDER_NODE> holder(new UNLISTED_HOLDER_NODE("holder", &script.app));
    holder->Held.reset(image);
    image->Link(holder.get());
    Run("CreateDummy('S', 'e')");
    RunFrame(0.02);
    EXPECT_EQ(Textures(), textures) << "the image still holds its texture";
    EXPECT_EQ(image->Consumers.Items(), std::vector<GAME::NODE*>{image}) << "and is still its own source";
    EXPECT_EQ(holder->GetParent(), image);
    // Let go of the holder's hold, and of the image with it.
    const REF_PTR<GAME::NODE> kept(image);
    holder->Held.reset();
    kept->ReleaseResources();
    RunFrame(0.02);
    EXPECT_EQ(Textures(), textures - 1);
}

// Each line follows the one made before it, so each holds the one before: a chain of any length
// (Link bounds child lists, not what items hold otherwise). The last one let go, the whole chain
// goes, one item after another, without running the stack out.
TEST_F(ItemGraph, AChainOfItemsHoldingEachOtherGoesWithoutRunningTheStackOut)
{
    constexpr int kLines = 200000;
    const int32_t items = GAME::NODE_STATISTICS::Get().Items;
    REF_PTR<GAME::LINE_NODE> last(new GAME::LINE_NODE("l", 0.1f, GEOMETRY::V3(1, 0, 0), &script.app));
    for (int i = 1; i < kLines; ++i) {
        REF_PTR<GAME::LINE_NODE> next(new GAME::LINE_NODE("l", 0.1f, GEOMETRY::V3(1, 0, 0), &script.app));
        next->AddLinePointSource(last.get());
        last = next;
    }
    ASSERT_EQ(GAME::NODE_STATISTICS::Get().Items, items + kLines);
    last.reset();
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, items);
}

// The texture section holds a reference of its own to every texture it names: a holder that goes
// without telling it leaves the texture alive in the section, and the next request of the key gets
// that live texture. Clear lets the section's references go.
TEST_F(ItemGraph, TheTextureSectionNeverHandsOutATextureItDoesNotHold)
{
    RENDER::TEXDB_SECTION& section = script.app.GetTextureSection();
    RENDER::TEXTURE* first = nullptr;
    section.LoadPicture(first, "pics\\red.jpg", nullptr, nullptr, true);
    ASSERT_NE(first, nullptr);
    const std::string key = section.GetTextureKey(first);
    EXPECT_EQ(first->GetRefs(), 2u);
    ReleaseRef(first); // gone without ReleaseTexture
    RENDER::TEXTURE* again = nullptr;
    section.LoadPicture(again, "pics\\red.jpg", nullptr, nullptr, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(section.GetTextureKey(again), key);
    EXPECT_EQ(again->GetRefs(), 2u);
    // The last holder outside gives it back: the section forgets it and the renderer unloads it.
    const size_t textures = Textures();
    RENDER::GiveBackTextureIfLast(&script.app, again);
    EXPECT_EQ(Textures(), textures - 1);
    EXPECT_EQ(section.GetTextureKey(again), "");
}

} // namespace
