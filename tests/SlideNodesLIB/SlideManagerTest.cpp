// The slide manager's registries, life cycle and slide operations, and the off-screen items, on
// the item harness (its script recorder stands in for the slide scripts).

#include <gtest/gtest.h>

#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Manager/SlideVisitors.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::NODE;
using GAME::SLIDE_NODE;
using GEOMETRY::V3;
using Log = std::vector<std::string>;
using TESTS::TEST_NODE;

class SlideManagerTest : public testing::Test {
protected:
    GAME::SLIDEMANAGER& Manager() { return app.Manager; }
    SLIDE_NODE* Slide(const std::string& name, bool linked = false)
    {
        return Manager().CreateSlide(name, V3(), linked, nullptr);
    }
    // A test item linked under the parent and registered under slide + name.
    TEST_NODE* Item(const std::string& slide, const std::string& name, NODE* parent)
    {
        REF_PTR<TEST_NODE> item(new TEST_NODE(name, GAME::NODE_TYPE_DUMMY, &app));
        if (parent)
            parent->Link(item.get());
        Manager().AddItem(item.get(), slide, name);
        return item.get();
    }

    TESTS::NODE_TEST_APP app;
};

TEST_F(SlideManagerTest, RegistryKeysReservedNamesAndFatalReports)
{
    for (const char* reserved : {"Background", "Controls", "Content", "Sound Players", "Opacity Groups"})
        EXPECT_FALSE(Manager().Registries.IsItemNameFree("no such slide", reserved)) << reserved;
    EXPECT_TRUE(Manager().Registries.IsItemNameFree("s", "Contents"));

    // Slide A and its item A share the key AA: the item takes it, the slide still "exists".
    SLIDE_NODE* a = Slide("A");
    EXPECT_TRUE(Manager().Registries.IsSlideExists("A"));
    REF_PTR<TEST_NODE> item(new TEST_NODE("A", GAME::NODE_TYPE_DUMMY, &app));
    Manager().RegisterItem(item.get(), "A", "A");
    EXPECT_TRUE(Manager().Registries.IsSlideExists("A"));
    EXPECT_EQ(Manager().Registries.FindItem("A", "A"), item.get());
    EXPECT_EQ(Manager().FindSlide("A"), a);
    EXPECT_FALSE(Manager().Registries.IsItemNameFree("A", "A"));

    // Joined keys: (ab, c) and (a, bc) are one entry; the later wins.
    REF_PTR<TEST_NODE> other(new TEST_NODE("bc", GAME::NODE_TYPE_DUMMY, &app));
    Manager().RegisterItem(item.get(), "ab", "c");
    Manager().RegisterItem(other.get(), "a", "bc");
    EXPECT_EQ(Manager().Registries.FindItem("ab", "c"), other.get());

    // Any key that spells a name twice answers for a slide of that name, until it goes.
    Manager().RegisterItem(other.get(), "a", "bab");
    EXPECT_TRUE(Manager().Registries.IsSlideExists("ab"));
    Manager().Registries.EraseItemKey("abab");
    EXPECT_FALSE(Manager().Registries.IsSlideExists("ab"));
    EXPECT_TRUE(Manager().Registries.IsSlideExists("A"));

    EXPECT_EQ(TESTS::ExpectFatal([&] { Manager().AddItem(item.get(), "a", "bc"); }),
              "Assertion failed (NodesHash.find(hname)==NodesHash.end())");
    REF_PTR<GAME::GROUPNODES_TRANSPARENCY> group(new GAME::GROUPNODES_TRANSPARENCY("g", &app));
    Manager().AddOffScreenItem(group.get(), "s", "g");
    EXPECT_FALSE(Manager().Registries.IsItemNameFree("s", "g"));
    EXPECT_EQ(TESTS::ExpectFatal([&] { Manager().AddOffScreenItem(group.get(), "s", "g"); }),
              "Assertion failed (NodesHashOffScreen.find(hname) == NodesHashOffScreen.end())");

    // Removing an off-screen key that is not there is logged, not fatal; a key that went to
    // another item keeps it.
    REF_PTR<GAME::GROUPNODES_TRANSPARENCY> newer(new GAME::GROUPNODES_TRANSPARENCY("g", &app));
    Manager().Registries.StoreOffScreenItem(newer.get(), "sg");
    Manager().DestroyTransparencyGroup("s", group.get());
    EXPECT_EQ(Manager().Registries.FindOffScreenItem("s", "g"), newer.get());
    Manager().DestroyTransparencyGroup("s", newer.get());
    TESTS::LOG_CAPTURE log;
    Manager().DestroyTransparencyGroup("s", newer.get());
    EXPECT_EQ(log.Count("no off-screen item [g] on slide [s]"), 1u);
}

TEST_F(SlideManagerTest, NumberVariablesAndCommonUserData)
{
    Manager().Values.CreateNumberVar("n", 1.5f);
    Manager().Values.CreateNumberVar("n", 7.0f); // the first value stays
    EXPECT_EQ(Manager().Values.GetNumberVar("n"), 1.5f);
    Manager().Values.SetNumberVar("absent", 3.0f); // creates nothing
    EXPECT_EQ(Manager().Values.AllNumberVars().count("absent"), 0u);
    EXPECT_EQ(Manager().Values.GetNumberVar("absent"), 0.0f);
    Manager().Values.DeleteNumberVar("n");
    EXPECT_EQ(Manager().Values.GetNumberVar("n"), 0.0f);
    EXPECT_EQ(Manager().Values.GetCommonUserData("never"), "");
    Manager().Values.AddCommonUserData("k", "v");
    EXPECT_EQ(Manager().Values.GetCommonUserData("k"), "v");
}

TEST_F(SlideManagerTest, InitializeAndDeinitialize)
{
    ASSERT_TRUE(app.StartShow(1280, 720));
    GAME::SLIDEMANAGER& m = Manager();
    ASSERT_TRUE(m.EnvNode && m.StatisticsSlide);
    EXPECT_EQ(m.EnvNode->GetName(), "env_node");
    EXPECT_EQ(m.StatisticsSlide->GetName(), "node_statistic");
    EXPECT_TRUE(m.Registries.Items().empty() && m.Slides.empty() && m.CameraLinkedSlides.empty());
    EXPECT_EQ(m.Selection.GetWidth(), 355);
    EXPECT_EQ(m.Selection.GetHeight(), 200);
    ASSERT_NE(m.Selection.GetTexture(), nullptr);
    EXPECT_EQ(m.Selection.GetTexture()->GetPurpose(), "select");

    Slide("s");
    m.Values.CreateNumberVar("n", 1);
    m.Values.AddCommonUserData("k", "kept");
    m.BackColor = 0xFF102030;
    m.CurrentSlideNumber = 4;
    m.NavigationMethod = 2;
    m.ActivateSlide("s", 3.0f);
    const size_t texturesBefore = app.Renderer->D9()->Textures.size();
    m.Deinitialize();
    EXPECT_TRUE(m.Registries.Items().empty() && m.Slides.empty() && m.Values.AllNumberVars().empty());
    EXPECT_FALSE(m.EnvNode || m.StatisticsSlide || m.DelayedActivationTask);
    EXPECT_EQ(m.BackColor, 0u);
    EXPECT_EQ(m.CurrentSlideNumber, -1);
    EXPECT_EQ(m.NavigationMethod, 0);
    EXPECT_EQ(m.Selection.GetTexture(), nullptr);
    EXPECT_EQ(m.Selection.GetReadBackBuffer(), nullptr);
    EXPECT_EQ(app.Renderer->D9()->Textures.size(), texturesBefore - 1); // "select" unloaded
    EXPECT_EQ(m.Values.GetCommonUserData("k"), "kept");

    m.Initialize();
    EXPECT_NE(m.Selection.GetTexture(), nullptr);
    EXPECT_TRUE(m.EnvNode && m.StatisticsSlide);
}

// The selection target's sides stay at least 1 whatever the height asked for or the window's shape.
TEST_F(SlideManagerTest, SelectionTargetSizeIsClamped)
{
    ASSERT_TRUE(app.StartRenderer(64, 32));
    struct CASE {
        int Height, WindowHeight;
        int32_t W, H;
    } cases[] = {{200, 32, 400, 200}, {0, 32, 2, 1}, {-5, 32, 2, 1}, {3, 0, 192, 3}};
    for (const CASE& c : cases) {
        app.WindowHeight = c.WindowHeight;
        Manager().Selection.CreateSelectionTarget(c.Height);
        EXPECT_EQ(Manager().Selection.GetWidth(), c.W) << c.Height << " " << c.WindowHeight;
        EXPECT_EQ(Manager().Selection.GetHeight(), c.H) << c.Height << " " << c.WindowHeight;
    }
}

TEST_F(SlideManagerTest, ActivationAtOnceOrDelayed)
{
    TESTS::LOG_CAPTURE log;
    Manager().ActivateSlide("A", 0.0f);
    Manager().ActivateSlide("B", 0.000001f); // below 1e-5: at once
    EXPECT_EQ(app.Scripts.Log(), (Log{"A.Activate", "B.Activate"}));
    EXPECT_EQ(log.Count("====== ActivateSlide A\n"), 1u);
    EXPECT_EQ(log.Count("====== ActivateSlide B\n"), 1u);

    Manager().ActivateSlide("C", 2.0f);
    CORE::ATASK* first = Manager().DelayedActivationTask.get();
    ASSERT_NE(first, nullptr);
    first->AddRef();
    Manager().ActivateSlide("D", 1.0f); // replaces the pending one, unfinished
    EXPECT_NE(Manager().DelayedActivationTask.get(), first);
    EXPECT_EQ(first->GetRefs(), 1u);
    EXPECT_FALSE(first->Finished);
    first->Release();
    EXPECT_EQ(Manager().DelayedActivationSlide, "D");
    EXPECT_EQ(app.Scripts.Log().size(), 2u);
}

// DeleteSlideItem(T, S) deletes the slide T when there is one, not the item T of slide S.
TEST_F(SlideManagerTest, DeletingANameThatIsASlideDeletesTheSlide)
{
    SLIDE_NODE* s = Slide("S");
    Slide("T");
    TEST_NODE* item = Item("S", "T", s);
    Manager().DeleteSlideItem("T", "S");
    EXPECT_FALSE(Manager().Registries.IsSlideExists("T"));
    EXPECT_EQ(Manager().FindSlide("T"), nullptr);
    EXPECT_EQ(Manager().Slides.size(), 1u);
    EXPECT_EQ(Manager().Registries.FindItem("S", "T"), item);
    Manager().DeleteSlideItem("nothing", "S"); // neither a slide nor an item: nothing
    EXPECT_EQ(Manager().Registries.Items().size(), 2u);
}

// Deleting a group item takes its whole subtree out of the registry, the slide's transparency
// groups and the slide's saved states, then releases it.
TEST_F(SlideManagerTest, DeletingAnItemDropsItsSubtreeEverywhere)
{
    SLIDE_NODE* s = Slide("S");
    TEST_NODE* group = Item("S", "group", s);
    REF_PTR<TEST_NODE> a(Item("S", "a", group));
    Item("S", "b", group);
    TEST_NODE* kept = Item("S", "kept", s);
    s->CreateTransparencyGroup("g");
    GAME::GROUPNODES_TRANSPARENCY* g = s->GetTransparencyGroup("g");
    g->AddItem(a.get());
    g->AddItem(kept);
    s->SaveSlide();
    ASSERT_EQ(s->SavedStates.size(), 5u);

    Manager().DeleteSlideItem("group", "S");
    for (const char* name : {"group", "a", "b"})
        EXPECT_EQ(Manager().Registries.FindItem("S", name), nullptr) << name;
    EXPECT_EQ(Manager().Registries.FindItem("S", "kept"), kept);
    ASSERT_EQ(g->Members.size(), 1u);
    EXPECT_EQ(g->Members[0].get(), kept);
    EXPECT_TRUE(a->OpacityGroups.empty());
    EXPECT_EQ(a->GetParent(), nullptr);   // released
    EXPECT_EQ(s->SavedStates.size(), 2u); // the slide and "kept"
    EXPECT_EQ(s->Children.size(), 1u);
}

// A saved slide holds its saved items, itself among them: deleting it lets all of them go.
TEST_F(SlideManagerTest, DeletingASavedSlideReleasesItAndItsItems)
{
    const REF_PTR<SLIDE_NODE> s(Slide("S"));
    const REF_PTR<TEST_NODE> item(Item("S", "item", s.get()));
    s->SaveSlide();
    ASSERT_TRUE(s->WasSaved());
    Manager().DeleteSlideItem("S", "S");
    EXPECT_FALSE(s->WasSaved());
    EXPECT_EQ(s->GetRefs(), 1u);
    EXPECT_EQ(item->GetRefs(), 1u);
}

// An item registered but never linked, or one its parent does not list, leaves the registry and
// is released; the second is logged.
TEST_F(SlideManagerTest, DeletingAnUnlinkedItem)
{
    SLIDE_NODE* s = Slide("S");
    REF_PTR<TEST_NODE> loose(Item("S", "loose", nullptr));
    Manager().DeleteSlideItem("loose", "S");
    EXPECT_EQ(Manager().Registries.FindItem("S", "loose"), nullptr);
    EXPECT_EQ(loose->GetRefs(), 1u);

    REF_PTR<TEST_NODE> stray(Item("S", "stray", s));
    s->Children.clear(); // the parent no longer lists it
    TESTS::LOG_CAPTURE log;
    Manager().DeleteSlideItem("stray", "S");
    EXPECT_EQ(log.Count("[stray] of slide [S] is not among its parent's children"), 1u);
    EXPECT_EQ(Manager().Registries.FindItem("S", "stray"), nullptr);
    EXPECT_EQ(stray->GetParent(), nullptr);
}

TEST_F(SlideManagerTest, ShiftAllSlidesLeavesCameraLinkedSlides)
{
    SLIDE_NODE* a = Slide("A");
    SLIDE_NODE* b = Slide("B", true);
    Manager().ShiftAllSlides(V3(1, 0, 2), 0);
    EXPECT_EQ(a->GetPosition().x, 1.0f);
    EXPECT_EQ(a->GetPosition().z, 2.0f);
    EXPECT_EQ(b->GetPosition().x, 0.0f);
    Manager().ShiftSlide("B", V3(0, 0, 3), 0);
    EXPECT_EQ(b->GetPosition().z, 3.0f);
    Manager().ShiftSlide("nobody", V3(9, 9, 9), 0);
    EXPECT_TRUE(Manager().IsCameraLinkedSlide("B"));
    EXPECT_FALSE(Manager().IsCameraLinkedSlide("A"));
}

TEST_F(SlideManagerTest, TrailingDigitsAndUniqueNames)
{
    struct SPLIT {
        const char* Name;
        const char* Base;
        int64_t Number;
    } splits[] = {
        {"item7", "item", 7}, {"x07", "x0", 7},     {"x00", "x00", 0},
        {"x0", "x", 0},       {"plain", "set", -1}, {"a1234567890123456789012345", "a1234567", 890123456789012345},
    };
    for (const SPLIT& c : splits) {
        std::string base = "set";
        int64_t number = -1;
        GAME::SLIDE_REGISTRIES::SplitTrailingDigits(c.Name, base, number);
        EXPECT_EQ(base, c.Base) << c.Name;
        EXPECT_EQ(number, c.Number) << c.Name;
    }

    SLIDE_NODE* s = Slide("S");
    for (const char* taken : {"x", "x3", "x07", "x00", "a1234567890123456789012345"})
        Item("S", taken, s);
    struct UNIQUE {
        const char* Wanted;
        const char* Given;
    } names[] = {
        {"free7", "free7"},
        {"x", "x0"},
        {"x3", "x4"},
        {"x07", "x08"},
        {"x00", "x000"},
        {"Content", "Content0"},
        {"a1234567890123456789012345", "a1234567890123456789012346"},
    };
    for (const UNIQUE& c : names)
        EXPECT_EQ(Manager().UniqueItemName("S", c.Wanted), c.Given) << c.Wanted;
}

// A slide copy registers the slide under its new name and every item under a name free there,
// and gets copies of the groups with their alpha but without members.
TEST_F(SlideManagerTest, SlideCopyRegistersUniqueNamesAndCopiesGroups)
{
    SLIDE_NODE* s = Slide("S");
    TEST_NODE* caption = Item("S", "caption", s);
    Item("S", "picture", s->Content.get());
    s->CreateTransparencyGroup("g");
    s->GetTransparencyGroup("g")->AddItem(caption);
    s->GetTransparencyGroup("g")->SetTransparencyGroup(0, 0, 0.25f);
    REF_PTR<TEST_NODE> taken(new TEST_NODE("picture", GAME::NODE_TYPE_DUMMY, &app));
    Manager().AddItem(taken.get(), "S2", "picture");

    REF_PTR<NODE> copy;
    s->CreateInstance(copy);
    GAME::VISITOR_COPY_ITEM visitor("S2", true, true, &app, copy.get(), nullptr);
    s->AcceptSelf(visitor);

    EXPECT_EQ(copy->GetName(), "S2");
    EXPECT_EQ(Manager().Registries.FindItem("S2", "S2"), copy.get());
    NODE* captionCopy = Manager().Registries.FindItem("S2", "caption");
    ASSERT_NE(captionCopy, nullptr);
    EXPECT_NE(captionCopy, caption);
    EXPECT_EQ(captionCopy->GetParent(), copy.get());
    NODE* pictureCopy = Manager().Registries.FindItem("S2", "picture0");
    ASSERT_NE(pictureCopy, nullptr);
    auto* slideCopy = static_cast<SLIDE_NODE*>(copy.get());
    EXPECT_EQ(pictureCopy->GetParent(), slideCopy->Content.get());
    GAME::GROUPNODES_TRANSPARENCY* groupCopy = slideCopy->GetTransparencyGroup("g");
    ASSERT_NE(groupCopy, nullptr);
    EXPECT_EQ(groupCopy->Alpha, 0.25f);
    EXPECT_TRUE(groupCopy->Members.empty());
    EXPECT_EQ(Manager().Registries.FindOffScreenItem("S2", "g"), groupCopy);
    copy->ReleaseResources();
}

// Pointer presses reach the slide's own children before the containers; the update function of an
// inactive slide, and the mouse functions of a frozen one, are not called.
TEST_F(SlideManagerTest, SlidePointerOrderAndScriptFunctions)
{
    SLIDE_NODE* s = Slide("S");
    for (NODE* parent : {s->Background.get(), static_cast<NODE*>(s)}) {
        REF_PTR<GAME::RECTANGLE_NODE> button(new GAME::RECTANGLE_NODE("b", 2, 2, &app));
        button->SetPressAction("S", parent == s ? "Own" : "Background");
        parent->Link(button.get());
    }
    s->SetUpdateFunction("Tick");
    s->SetMouseMoveFunc("Moved");
    app.UpdateFrame({s});
    bool handled = false;
    s->OnMouseUp(0, 0, 0, handled);
    EXPECT_EQ(app.Scripts.Log(), (Log{"S.Tick -1 -1", "S.Own 1 -1"}));

    app.Scripts.ClearLog();
    s->CallMouseMoveFunc(0.5f, 0.25f);
    s->bFrozen = true;
    s->CallMouseMoveFunc(0.5f, 0.25f);
    s->bFrozen = false;
    s->bActive = false;
    app.UpdateFrame({s});
    EXPECT_EQ(app.Scripts.Log(), (Log{"S.Moved (0.5, 0.25)"}));
}

// --- Off-screen items ---------------------------------------------------------------------------

class OffscreenItemTest : public SlideManagerTest {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartRenderer(64, 64)); }
    size_t DeviceTargets() { return app.Renderer->D9()->RenderTargets.size(); }
};

// A target replaced by name lives on while a request holds it and leaves the renderer's registry
// with its last holder.
TEST_F(OffscreenItemTest, ARenderTargetReplacedByNameLivesWhileHeld)
{
    const size_t before = DeviceTargets();
    REF_PTR<GAME::RENDER_TARGET_NODE> first(new GAME::RENDER_TARGET_NODE("rt", 16, 16, true, false, &app));
    Manager().AddOffScreenItem(first.get(), "", "rt");
    first->RenderAllSlidesToRenderTarget();
    ASSERT_EQ(Manager().RenderTargetRequests.size(), 1u);
    GAME::RENDER_TARGET_NODE* held = first.get();
    first.reset();
    Manager().DestroyTransparencyGroup("", held);
    Manager().AddOffScreenItem(new GAME::RENDER_TARGET_NODE("rt", 16, 16, true, false, &app), "", "rt");
    EXPECT_EQ(DeviceTargets(), before + 2);
    EXPECT_EQ(Manager().RenderTargetRequests[0].Target.get(), held);
    Manager().RenderTargetRequests.clear();
    EXPECT_EQ(DeviceTargets(), before + 1);
}

TEST_F(OffscreenItemTest, RenderTargetConsumersCameraAndRefusedSizes)
{
    REF_PTR<GAME::RENDER_TARGET_NODE> target(new GAME::RENDER_TARGET_NODE("rt", 16, 16, false, false, &app));
    REF_PTR<TEST_NODE> consumer(new TEST_NODE("c", GAME::NODE_TYPE_DUMMY, &app));
    target->SetQuadSourceFromRT(consumer.get());
    target->SetQuadSourceFromRT(consumer.get());
    EXPECT_EQ(target->Consumers.size(), 2u);
    target->RemoveTextureConsumer(consumer.get());
    EXPECT_EQ(target->Consumers.size(), 1u);

    target->SetRenderTargetCameraPosition(V3(0, -10, 0));
    target->SetRenderTargetCamera(90, 1.5f, 1, 100);
    EXPECT_NEAR(target->Camera.Scale, 1.0f, 0.002f);
    target->SetRenderTargetCameraTarget(V3(10, 0, 0));
    const GAME::PROJECTING_CAMERA& camera = target->Camera;
    EXPECT_NEAR(camera.m[2][0], 0.7071f, 1e-4f); // forward towards the point
    EXPECT_NEAR(camera.m[1][2], 1.0f, 1e-5f);    // +z up
    const GAME::PROJECTING_CAMERA before = camera;
    target->SetRenderTargetCameraTarget(V3(0, -10, 0)); // its own position
    target->SetRenderTargetCameraTarget(V3(0, -10, 5)); // straight up
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(camera.m[r][c], before.m[r][c]);

    // A blank item has no target: every render-target operation leaves it alone.
    REF_PTR<GAME::NODE_OFFSCREEN> blank;
    target->CreateInstance(blank);
    auto* blankTarget = static_cast<GAME::RENDER_TARGET_NODE*>(blank.get());
    blankTarget->SetQuadSourceFromRT(consumer.get());
    blankTarget->RenderAllSlidesToRenderTarget();
    blankTarget->BeginRender();
    blankTarget->EndRender();
    EXPECT_TRUE(blankTarget->Consumers.empty() && Manager().RenderTargetRequests.empty());

    TESTS::LOG_CAPTURE log;
    const int32_t largest = RENDER::LargestTextureSide(*app.GetRenderInterface());
    for (const int32_t side : {0, -3, largest + 1})
        EXPECT_FALSE(GAME::RENDER_TARGET_NODE("bad", side, 8, true, false, &app).HasRenderTarget());
    EXPECT_EQ(log.Count("size"), 3u);
    target->ReleaseResources();
}

TEST_F(OffscreenItemTest, TransparencyGroupMembersAndTasks)
{
    REF_PTR<GAME::GROUPNODES_TRANSPARENCY> group(new GAME::GROUPNODES_TRANSPARENCY("g", &app));
    REF_PTR<TEST_NODE> item(new TEST_NODE("i", GAME::NODE_TYPE_DUMMY, &app));
    group->AddItem(item.get());
    group->AddItem(item.get());
    EXPECT_EQ(group->Members.size(), 2u);
    EXPECT_EQ(item->OpacityGroups.size(), 1u);
    group->RemoveItem(item.get());
    EXPECT_EQ(group->Members.size(), 1u);
    EXPECT_TRUE(item->OpacityGroups.empty());

    group->SetTransparencyGroup(1, 0, 0.0f);
    group->SetTransparencyGroup(1, 0, 0.5f); // stops the first
    group->UpdateTasks(0, 0.5f);
    EXPECT_EQ(group->Tasks.size(), 1u);
    EXPECT_GT(group->Alpha, 0.5f);
    group->ReleaseResources(); // the alpha back to 1 though a task is listed
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_EQ(group->Tasks.size(), 1u);
    EXPECT_TRUE(group->Members.empty());

    // On a slide: a second group of a name takes the first's place and releases its members.
    SLIDE_NODE* s = Slide("S");
    for (const char* name : {"one", "two"})
        s->CreateTransparencyGroup(name);
    s->GetTransparencyGroup("one")->AddItem(item.get());
    s->CreateTransparencyGroup("one");
    EXPECT_EQ(s->FindTransparencyGroup("one"), 0);
    EXPECT_EQ(s->TransparencyGroups.size(), 2u);
    EXPECT_TRUE(s->GetTransparencyGroup("one")->Members.empty());
    EXPECT_TRUE(item->OpacityGroups.empty());
    s->DestroyTransparencyGroup("none");
    EXPECT_EQ(s->GetTransparencyGroup("none"), nullptr);
}

} // namespace
