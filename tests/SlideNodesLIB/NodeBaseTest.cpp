// The item base: pick IDs and their registry, tree links and release, copying, activation with
// its script calls (also when a script changes the tree), user data, clip planes and visitors.

#include <functional>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/PickRegistry.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::NODE;
using GEOMETRY::V3;
using TESTS::TEST_NODE;
using Log = std::vector<std::string>;

class NodeBaseTest : public testing::Test {
protected:
    // Kept by the app and released at its end.
    REF_PTR<TEST_NODE> Make(const std::string& name) { return app.Make<TEST_NODE>(name, GAME::NODE_TYPE_DUMMY); }
    // Held by the test alone: it goes with its last reference.
    REF_PTR<TEST_NODE> MakeLoose(const std::string& name)
    {
        return REF_PTR<TEST_NODE>(new TEST_NODE(name, GAME::NODE_TYPE_DUMMY, &app));
    }
    GAME::PICK_REGISTRY& Registry() { return app.Manager.PickRegistry; }

    TESTS::NODE_TEST_APP app;
};

TEST_F(NodeBaseTest, PickIdsCountFromOneAndWrapAfterTwentyFourBits)
{
    struct CASE {
        uint32_t Counter; // set through the hook first; 0 keeps counting
        uint32_t Id;
    };
    const CASE cases[] = {
        {0, 0xFF000001}, {0, 0xFF000002}, {0xFFFFFF, 0xFFFFFFFF},
        {0, 0xFF000000}, {0, 0xFF000001}, {0x12345678, 0xFF345678},
    };
    std::vector<REF_PTR<TEST_NODE>> items;
    for (const CASE& c : cases) {
        if (c.Counter)
            NODE::SetPickCounter(c.Counter);
        items.push_back(Make("n"));
        EXPECT_EQ(items.back()->PickId, c.Id) << std::hex << c.Counter;
        EXPECT_EQ(Registry().Find(c.Id), items.back().get());
    }
}

// After the wrap two live items share an ID: the younger owns the entry, and the older one's end
// leaves it in place; the younger one's end removes it.
TEST_F(NodeBaseTest, ARepeatedPickIdStaysWithTheItemThatHoldsItsEntry)
{
    REF_PTR<TEST_NODE> older = MakeLoose("older");
    NODE::SetPickCounter(0x1000001);
    REF_PTR<TEST_NODE> younger = MakeLoose("younger");
    const uint32_t id = younger->PickId;
    ASSERT_EQ(id, older->PickId);
    EXPECT_EQ(Registry().Find(id), younger.get());
    older.reset();
    EXPECT_EQ(Registry().Find(id), younger.get());
    younger.reset();
    EXPECT_EQ(Registry().Find(id), nullptr);
    EXPECT_EQ(Registry().Size(), 0u);
}

TEST_F(NodeBaseTest, LinkAppendsAndRefusesAnItemThatWouldContainItself)
{
    REF_PTR<TEST_NODE> root = Make("root"), child = Make("child"), grandchild = Make("grandchild"),
                       other = Make("other");
    root->Link(child.get());
    child->Link(grandchild.get());
    EXPECT_EQ(child->GetParent(), root.get());
    ASSERT_EQ(root->Children.size(), 1u);

    TESTS::LOG_CAPTURE log;
    grandchild->Link(root.get()); // root above grandchild
    child->Link(child.get());     // itself
    EXPECT_EQ(log.Count("ERROR"), 2u);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_TRUE(grandchild->Children.empty());
    EXPECT_EQ(child->Children.size(), 1u);

    // Linking an item that has a parent is allowed: it then stands in both child lists.
    other->Link(grandchild.get());
    EXPECT_EQ(grandchild->GetParent(), other.get());
    EXPECT_EQ(child->Children[0].get(), grandchild.get());
    EXPECT_EQ(other->Children[0].get(), grandchild.get());
}

// The parent-child cycle keeps a tree alive until ReleaseResources; then the last outside
// reference frees every item (LeakSanitizer checks the same under the sanitizer build).
TEST_F(NodeBaseTest, AReleasedTreeIsFreed)
{
    const GAME::NODE_STATISTICS& statistics = GAME::NODE_STATISTICS::Get();
    {
        REF_PTR<TEST_NODE> root = MakeLoose("root");
        for (const char* name : {"a", "b"}) {
            REF_PTR<TEST_NODE> child = MakeLoose(name);
            root->Link(child.get());
            child->Link(MakeLoose(std::string(name) + "1").get());
        }
        EXPECT_EQ(statistics.Items, 5);
        root->ReleaseResources();
        ASSERT_EQ(root->Children.size(), 2u);
        EXPECT_FALSE(root->Children[0]);
        EXPECT_FALSE(root->Children[1]);
        EXPECT_EQ(statistics.Items, 1);
    }
    EXPECT_EQ(statistics.Items, 0);
    EXPECT_EQ(Registry().Size(), 0u);
}

TEST_F(NodeBaseTest, DestroyingAnItemThatIsStillHeldIsFatal)
{
    const std::string message = TESTS::ExpectFatal([&] {
        auto* item = new TEST_NODE("held", GAME::NODE_TYPE_DUMMY, &app);
        item->AddRef();
        item->AddRef();
        delete item;
    });
    EXPECT_EQ(message, "class TESTS::TEST_NODE: destructor: refs==2\n");
}

TEST_F(NodeBaseTest, CopyFromAimsOnlyActionsOfTheSourcesOwnNameAtTheNewName)
{
    struct CASE {
        std::string Slide, Copied;
    };
    const CASE cases[] = {{"s1", "s2"}, {"other", "other"}, {"S1", "S1"}, {"", ""}};
    REF_PTR<TEST_NODE> source = Make("s1");
    for (const CASE& c : cases) {
        source->SetPressAction(c.Slide, "OnPress");
        source->SetActivateAction(c.Slide, "OnActivate");
        source->SetDeactivateAction(c.Slide, "OnDeactivate");
        source->SetEnterAction(c.Slide, "OnEnter");
        source->SetLeaveAction(c.Slide, "OnLeave");
        REF_PTR<NODE> copy;
        source->CreateInstance(copy);
        copy->CopyFrom(source.get(), nullptr, "s2", "s2");
        for (const GAME::NODE_ACTION* action : {&copy->PressAction, &copy->ActivateAction, &copy->DeactivateAction,
                                                &copy->EnterAction, &copy->LeaveAction}) {
            EXPECT_EQ(action->Slide, c.Copied) << c.Slide;
            EXPECT_FALSE(action->Function.empty());
        }
        copy->ReleaseResources();
    }
}

TEST_F(NodeBaseTest, CopyFromTakesStateButNoTasksChildrenOrPickId)
{
    REF_PTR<TEST_NODE> parent = Make("parent"), source = Make("source"), newParent = Make("newParent");
    parent->Link(source.get());
    source->Link(Make("child").get());
    source->SetPosition(V3(1, 2, 3));
    source->SetScale(V3(2, 2, 2));
    source->SetRotation(V3(0.1f, 0.2f, 0.3f));
    source->Transparency = 0.25f;
    source->GroupFactor = 0.5f;
    source->ItemId = 9;
    source->DrawLayer = 3;
    source->bDragging = source->bDragStarted = true;
    source->SetDragEnable(true);
    source->SetClipPlaneEnable(2, true);
    source->SetClipPlaneByNormal(2, V3(1, 0, 0), false, V3(0, 0, 1), true);
    source->AddUserData("key", "value");
    source->RotateLoopZStart(4.0f);
    source->Move(5.0f, V3(9, 9, 9), 0.0f, 0, 1.0f);
    source->Width = 3.0f;

    REF_PTR<NODE> copy;
    source->CreateInstance(copy);
    const uint32_t blankId = copy->PickId;
    copy->CopyFrom(source.get(), newParent.get(), "s", "s");

    EXPECT_EQ(copy->GetName(), "source");
    EXPECT_EQ(copy->GetParent(), newParent.get());
    EXPECT_TRUE(copy->Children.empty());
    EXPECT_TRUE(copy->Tasks.empty());
    EXPECT_EQ(copy->GetPosition(), V3(1, 2, 3));
    EXPECT_EQ(copy->ScaleFactors, V3(2, 2, 2));
    EXPECT_EQ(copy->Transparency, 0.25f);
    EXPECT_EQ(copy->GroupFactor, 1.0f);
    EXPECT_EQ(copy->ItemId, 9);
    EXPECT_EQ(copy->DrawLayer, 3);
    EXPECT_FALSE(copy->bDragging || copy->bDragStarted);
    EXPECT_TRUE(copy->bDragEnabled && copy->bDragInterest);
    EXPECT_TRUE(copy->ClipPlanes[2].bEnabled);
    EXPECT_EQ(copy->ClipPlanes[2].Normal, V3(0, 0, 1));
    EXPECT_FALSE(copy->ClipPlanes[2].bTransformPoint1);
    EXPECT_EQ(copy->GetUserData("key"), "value");
    EXPECT_EQ(copy->GetWidth(), 3.0f);

    // A new pick ID, and the registry moved to it.
    EXPECT_NE(copy->PickId, source->PickId);
    EXPECT_NE(copy->PickId, blankId);
    EXPECT_EQ(Registry().Find(copy->PickId), copy.get());
    EXPECT_EQ(Registry().Find(blankId), nullptr);

    // The copy's own rotation loop turns the copy, not the source.
    ASSERT_TRUE(copy->RotationLoops[2]);
    const float sourceAngle = source->Rotation.z;
    copy->Update(GEOMETRY::MATRIX::Identity, 1.0, 1.0);
    EXPECT_NEAR(copy->Rotation.z, 0.3f + 6.2831853f / 4, 1e-5f);
    EXPECT_EQ(source->Rotation.z, sourceAngle);
    copy->ReleaseResources();
}

TEST_F(NodeBaseTest, MouseInterestFollowsDragAndTheFunctionNamesOfThreeActions)
{
    REF_PTR<TEST_NODE> item = Make("item");
    item->SetActivateAction("s", "OnActivate");
    item->SetDeactivateAction("s", "OnDeactivate");
    EXPECT_FALSE(item->HasMouseInterest());
    item->SetPressAction("s", "");
    EXPECT_FALSE(item->bPressInterest);
    item->SetPressAction("", "OnPress"); // interest, although the action is not set
    EXPECT_TRUE(item->bPressInterest);
    item->SetEnterAction("s", "OnEnter");
    item->SetLeaveAction("s", "OnLeave");
    item->SetDragEnable(true);
    EXPECT_TRUE(item->bEnterInterest && item->bLeaveInterest && item->bDragInterest);
    item->SetPressAction("s", "");
    item->SetEnterAction("s", "");
    item->SetLeaveAction("s", "");
    item->SetDragEnable(false);
    EXPECT_FALSE(item->HasMouseInterest());
}

TEST_F(NodeBaseTest, ActivationFiresItsActionsOnlyOnAChange)
{
    struct CASE {
        bool Active, PointerOver, Activate;
        Log Calls;
    };
    const CASE cases[] = {
        {true, false, true, {}},
        {false, true, true, {"s.OnActivate 6 -1"}},
        {true, false, false, {"s.OnDeactivate 7 -1"}},
        {true, true, false, {"s.OnLeave 14 5", "s.OnDeactivate 7 -1"}},
        {false, true, false, {"s.OnLeave 14 5"}},
        {false, false, false, {}},
    };
    REF_PTR<TEST_NODE> item = Make("item");
    item->ItemId = 5;
    item->SetActivateAction("s", "OnActivate");
    item->SetDeactivateAction("s", "OnDeactivate");
    item->SetLeaveAction("s", "OnLeave");
    for (const CASE& c : cases) {
        app.Scripts.ClearLog();
        item->bActive = c.Active;
        item->bPointerOver = c.PointerOver;
        if (c.Activate)
            item->Activate();
        else
            item->Deactivate();
        EXPECT_EQ(app.Scripts.Log(), c.Calls) << c.Active << c.PointerOver << c.Activate;
        EXPECT_EQ(item->bActive, c.Activate);
        EXPECT_FALSE(item->bPointerOver);
    }
    // An action without a function name is never fired.
    item->SetDeactivateAction("s", "");
    app.Scripts.ClearLog();
    item->bActive = true;
    item->Deactivate();
    EXPECT_TRUE(app.Scripts.Log().empty());
}

TEST_F(NodeBaseTest, SavedActiveStatesRestoreActivationButNeverDeactivate)
{
    REF_PTR<TEST_NODE> root = Make("root"), a = Make("a"), b = Make("b"), twin = Make("a");
    root->Link(a.get());
    root->Link(b.get());
    b->Link(twin.get());
    b->bActive = false;
    GAME::NODE_NAME_MAP saved(*root);
    root->SaveActiveState(saved);
    EXPECT_EQ(saved.size(), 2u);          // root and a; the inactive b is not saved
    EXPECT_EQ(saved.Find("a"), a.get()); // the first item of a name keeps the entry

    root->DeactivateAll();
    b->Activate(); // active now, not in the map: stays active
    root->RestoreActiveState(saved);
    EXPECT_TRUE(root->bActive && a->bActive && b->bActive);
    EXPECT_TRUE(twin->bActive); // shares the entry of "a"

    b->UnregisterNames(saved); // b and, below it, "a"
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.Contains("root"));
}

// Scripts called from activation delete items, the item whose action runs among them: the walk
// holds what it calls and skips what is gone (AddressSanitizer checks the memory).
TEST_F(NodeBaseTest, ActivationSurvivesScriptsThatDeleteItems)
{
    REF_PTR<TEST_NODE> slide = MakeLoose("slide");
    slide->Link(MakeLoose("group").get()); // held by the tree alone
    TEST_NODE* group = static_cast<TEST_NODE*>(slide->Children[0].get());
    for (const char* name : {"first", "second", "third"})
        group->Link(MakeLoose(name).get());
    TEST_NODE* first = static_cast<TEST_NODE*>(group->Children[0].get());
    TEST_NODE* second = static_cast<TEST_NODE*>(group->Children[1].get());
    first->SetDeactivateAction("s", "DeleteSelf");
    second->SetDeactivateAction("s", "DeleteGroup");
    app.Manager.AddItem(first, "s", "first");
    app.Manager.AddItem(group, "s", "group");
    app.Scripts.SetBody("s", "DeleteSelf", [&] { app.Manager.DeleteSlideItem("first", "s"); });
    app.Scripts.SetBody("s", "DeleteGroup", [&] { app.Manager.DeleteSlideItem("group", "s"); });

    slide->DeactivateAll();
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.DeleteSelf 7 -1", "s.DeleteGroup 7 -1"}));
    EXPECT_TRUE(slide->Children.empty());
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().Items, 1); // everything but the slide is freed
    slide->ReleaseResources();
}

TEST_F(NodeBaseTest, UserDataAndNumberLists)
{
    REF_PTR<TEST_NODE> item = Make("item");
    EXPECT_EQ(item->GetUserData("absent"), "");
    item->AddUserData("colour", "1,2");
    item->AddUserData("colour", "3,4,5");
    EXPECT_EQ(item->GetUserData("colour"), "3,4,5");

    struct CASE {
        const char* Text;
        int Count;
        std::vector<float> Numbers; // from 9, 9, 9
    };
    const CASE cases[] = {
        {"1,2", 3, {1, 2, 9}}, {"0.5", 3, {0.5f, 9, 9}}, {"1,2,3,4", 3, {1, 2, 3}},
        {"x,2", 2, {0, 2, 9}}, {"", 3, {0, 9, 9}},       {"1,,3", 3, {1, 0, 3}},
        {"7", 0, {9, 9, 9}},   {"7", -1, {9, 9, 9}},     {" 2.5e1 ,-3", 3, {25, -3, 9}},
    };
    for (const CASE& c : cases) {
        std::vector<float> numbers = {9, 9, 9};
        GAME::ParseFloatList(c.Text, numbers.data(), c.Count);
        EXPECT_EQ(numbers, c.Numbers) << c.Text << " " << c.Count;
    }
}

TEST_F(NodeBaseTest, ClipPlanesAreSetByIndexZeroToFive)
{
    REF_PTR<TEST_NODE> item = Make("item");
    item->SetClipPlaneByPoints(5, V3(1, 0, 0), true, V3(0, 1, 0), false, V3(0, 0, 1), true);
    const GAME::CLIP_PLANE& plane = item->ClipPlanes[5];
    EXPECT_EQ(plane.Mode, GAME::CLIP_PLANE::THROUGH_POINTS);
    EXPECT_FALSE(plane.bEnabled); // neither setter enables
    EXPECT_EQ(plane.Point2, V3(0, 1, 0));
    EXPECT_FALSE(plane.bTransformPoint2);
    item->SetClipPlaneByNormal(5, V3(2, 0, 0), false, V3(1, 0, 0), false);
    EXPECT_EQ(plane.Mode, GAME::CLIP_PLANE::POINT_NORMAL);
    EXPECT_FALSE(plane.bTransformNormal);
    item->SetClipPlaneEnable(5, true);
    EXPECT_TRUE(plane.bEnabled);

    for (int idx : {-1, 6, 1000}) {
        EXPECT_EQ(TESTS::ExpectFatal([&] { item->SetClipPlaneEnable(idx, true); }),
                  "Assertion failed (idx>=0 && idx<6)");
        EXPECT_EQ(TESTS::ExpectFatal([&] { item->SetClipPlaneByNormal(idx, V3(), true, V3(), true); }),
                  "Assertion failed (idx>=0 && idx<6)");
        EXPECT_EQ(TESTS::ExpectFatal([&] { item->SetClipPlaneByPoints(idx, V3(), 1, V3(), 1, V3(), 1); }),
                  "Assertion failed (idx>=0 && idx<6)");
    }
}

// A visitor that overrides VisitNode alone sees every operation; Accept walks the subtree in
// pre-order.
TEST_F(NodeBaseTest, EveryVisitorOperationForwardsToVisitNode)
{
    struct RECORDING_VISITOR : GAME::NODE_VISITOR {
        void VisitNode(NODE* node) override { Seen.push_back(node ? node->GetName() : "null"); }
        Log Seen;
    } visitor;
    // The operations of the classes whose own tests do not visit them: each default hands its
    // item on to VisitNode (here no item, which the recorder writes as "null").
    const std::function<void()> operations[] = {
        [&] { visitor.VisitGradient(nullptr); },   [&] { visitor.VisitSolid(nullptr); },
        [&] { visitor.VisitClipWindow(nullptr); }, [&] { visitor.VisitText(nullptr); },
        [&] { visitor.VisitNumber(nullptr); },     [&] { visitor.VisitPaintPanel(nullptr); },
        [&] { visitor.VisitTouchPanel(nullptr); }, [&] { visitor.VisitButton(nullptr); },
        [&] { visitor.VisitObj3D(nullptr); },
    };
    for (const std::function<void()>& operation : operations)
        operation();
    EXPECT_EQ(visitor.Seen, Log(std::size(operations), "null"));

    REF_PTR<TEST_NODE> root = Make("root"), a = Make("a"), b = Make("b");
    root->Link(a.get());
    a->Link(Make("a1").get());
    root->Link(b.get());
    visitor.Seen.clear();
    root->Accept(visitor);
    EXPECT_EQ(visitor.Seen, (Log{"root", "a", "a1", "b"}));
    visitor.Seen.clear();
    root->AcceptSelf(visitor);
    EXPECT_EQ(visitor.Seen, Log{"root"});
}

} // namespace
