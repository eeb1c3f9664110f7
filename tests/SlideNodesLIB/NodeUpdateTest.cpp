// The item base's per-frame update (world matrices, angle wraps, freezing) and which items the
// colour and pick passes ask to draw, in which order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "support/MatrixNear.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

// Allocations are counted while a test asks for it: the whole executable's operator new passes
// through here. The sanitizers bring their own allocator, so the count is only kept without them.
#if defined(__SANITIZE_ADDRESS__)
#define COUNTS_ALLOCATIONS 0
#else
#define COUNTS_ALLOCATIONS 1
#endif

namespace {
bool countAllocations = false;
size_t allocations = 0;
} // namespace

#if COUNTS_ALLOCATIONS
void* operator new(size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// GCC takes the replaced pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace {

using GEOMETRY::MATRIX;
using GEOMETRY::V3;
using TESTS::ExpectMatrixNear;
using TESTS::TEST_NODE;
using Log = std::vector<std::string>;

constexpr float TWO_PI = 6.28318530717958647692f;

class NodeUpdateTest : public testing::Test {
protected:
    REF_PTR<TEST_NODE> Make(const std::string& name)
    {
        REF_PTR<TEST_NODE> item = app.Make<TEST_NODE>(name, GAME::NODE_TYPE_IMAGE);
        item->pDrawLog = &draws;
        return item;
    }
    void Update(TEST_NODE* root, double step = 0.1) { app.UpdateFrame({root}, step); }
    Log ColourPass(TEST_NODE* root)
    {
        draws.clear();
        GAME::LAYER_MAP layers;
        root->Render(1.0f, layers);
        for (int32_t layer : layers)
            root->RenderLayer(layer);
        return draws;
    }
    Log PickPass(TEST_NODE* root)
    {
        draws.clear();
        GAME::LAYER_MAP layers;
        root->RenderPick(layers);
        for (int32_t layer : layers)
            root->RenderPickLayer(layer);
        return draws;
    }

    TESTS::NODE_TEST_APP app;
    Log draws;
};

// world = S x Rx x Ry x Rz x T x parent, with values that make every factor's order matter.
TEST_F(NodeUpdateTest, TheWorldMatrixIsScaleRotationsPositionThenParent)
{
    struct CASE {
        V3 Scale;
        V3 EffectiveScale;
    };
    const CASE cases[] = {
        {V3(2, 3, 0.5f), V3(2, 3, 0.5f)},
        {V3(1, 1, 1.000005f), V3(1, 1, 1)}, // within 1e-5 of 1: unscaled
        {V3(1, 1, 1.0001f), V3(1, 1, 1.0001f)},
    };
    REF_PTR<TEST_NODE> parent = Make("parent"), item = Make("item");
    parent->Link(item.get());
    parent->SetScale(V3(1.5f, 1, 1));
    parent->SetRotation(V3(0, 0.4f, 0));
    parent->SetPosition(V3(-1, 2, 3));
    const V3 angles(0.3f, -0.7f, 1.1f), position(4, -5, 6);
    for (const CASE& c : cases) {
        item->SetScale(c.Scale);
        item->SetRotation(angles);
        item->SetPosition(position);
        Update(parent.get());
        MATRIX s, rx, ry, rz, t, ps, pry, pt;
        const MATRIX parentWorld = ps.Scale(V3(1.5f, 1, 1)) * pry.RotationY(0.4f) * pt.Translation(V3(-1, 2, 3));
        ExpectMatrixNear(parent->WorldMatrix, parentWorld);
        const MATRIX expected = s.Scale(c.EffectiveScale) * rx.RotationX(angles.x) * ry.RotationY(angles.y) *
                                rz.RotationZ(angles.z) * t.Translation(position) * parentWorld;
        ExpectMatrixNear(item->WorldMatrix, expected, 1e-7f);
    }
}

TEST_F(NodeUpdateTest, AnglesLoseOneTurnPerUpdateUntilWithinATurn)
{
    REF_PTR<TEST_NODE> item = Make("item");
    item->SetRotation(V3(7, 20, -7));
    const float expectedY[] = {20 - TWO_PI, 20 - 2 * TWO_PI, 20 - 3 * TWO_PI, 20 - 3 * TWO_PI};
    for (int frame = 0; frame < 4; ++frame) {
        Update(item.get());
        EXPECT_NEAR(item->Rotation.x, 7 - TWO_PI, 1e-5f);
        EXPECT_NEAR(item->Rotation.y, expectedY[frame], 1e-4f) << frame;
        EXPECT_NEAR(item->Rotation.z, -7 + TWO_PI, 1e-5f);
    }
    // The matrix of the first update was built with the angle before its wrap.
    REF_PTR<TEST_NODE> other = Make("other");
    other->SetRotation(V3(0, 0, 7));
    Update(other.get());
    MATRIX rz;
    ExpectMatrixNear(other->WorldMatrix, rz.RotationZ(7.0f));
}

// A frozen subtree is not updated; unfrozen, its tasks stand where the clock now is.
TEST_F(NodeUpdateTest, AFrozenSubtreeWaitsAndThenJumpsToTheCurrentTime)
{
    REF_PTR<TEST_NODE> parent = Make("parent"), child = Make("child");
    parent->Link(child.get());
    child->Move(4.0f, V3(4, 0, 0), 0.0f, 1, 1.0f); // linear: x = t
    Update(parent.get(), 1.0);
    EXPECT_NEAR(child->GetPosition().x, 1.0f, 1e-5f);
    parent->SetPosition(V3(0, 0, 9));
    parent->bFrozen = true;
    Update(parent.get(), 1.0);
    EXPECT_NEAR(child->GetPosition().x, 1.0f, 1e-5f);
    EXPECT_EQ(child->WorldMatrix.m[3][2], 0.0f);
    parent->bFrozen = false;
    Update(parent.get(), 1.0);
    EXPECT_NEAR(child->GetPosition().x, 3.0f, 1e-5f);
    EXPECT_EQ(child->WorldMatrix.m[3][2], 9.0f);
}

// The draws of a tree: layer 0 in the pass, the other layers collected and drawn in ascending
// order; an about-transparent or frozen item is skipped; the children get the parent alpha the
// item received, not the item's own.
TEST_F(NodeUpdateTest, TheColourPassDrawsLayerZeroThenCollectedLayersInOrder)
{
    REF_PTR<TEST_NODE> root = Make("root"), faded = Make("faded"), hidden = Make("hidden"), top = Make("top"),
                       mid = Make("mid"), frozen = Make("frozen"), under = Make("under");
    root->Link(faded.get());
    faded->Link(top.get());
    faded->Link(hidden.get());
    root->Link(mid.get());
    root->Link(frozen.get());
    frozen->Link(under.get());
    faded->Transparency = 0.2f;
    top->Transparency = 0.5f;
    top->DrawLayer = 2;
    hidden->Transparency = 0.000009f;
    mid->DrawLayer = 1;
    frozen->bFrozen = true;

    EXPECT_EQ(ColourPass(root.get()), (Log{"root", "faded", "mid", "top"}));
    EXPECT_FLOAT_EQ(faded->Alpha, 0.2f);
    EXPECT_FLOAT_EQ(top->Alpha, 0.5f);
    EXPECT_EQ(under->Alpha, 0.0f); // a frozen subtree's alpha is not refreshed

    GAME::LAYER_MAP layers;
    root->CollectLayers(1.0f, layers);
    EXPECT_EQ(std::vector<int32_t>(layers.begin(), layers.end()), (std::vector<int32_t>{0, 1, 2}));

    // Alpha is clamped to 0..1.
    root->Transparency = 3.0f;
    ColourPass(root.get());
    EXPECT_EQ(root->Alpha, 1.0f);
    root->Transparency = -1.0f;
    EXPECT_EQ(ColourPass(root.get()), (Log{"faded", "mid", "top"}));
    EXPECT_EQ(root->Alpha, 0.0f);
}

// Layer-0 items paint their pick colour whatever their alpha; other layers only while their last
// colour-pass alpha was not about 0.
TEST_F(NodeUpdateTest, ThePickPassPicksTransparentItemsOnlyOnLayerZero)
{
    REF_PTR<TEST_NODE> root = Make("root"), clear0 = Make("clear0"), clear1 = Make("clear1"), seen1 = Make("seen1");
    for (TEST_NODE* item : {clear0.get(), clear1.get(), seen1.get()})
        root->Link(item);
    clear0->Transparency = clear1->Transparency = 0.0f;
    clear1->DrawLayer = seen1->DrawLayer = 1;
    ColourPass(root.get());
    EXPECT_EQ(PickPass(root.get()), (Log{"pick root", "pick clear0", "pick seen1"}));
}

// Update and the passes run for every item of every frame: once the layer map has seen its
// layers, a frame of a tree with running tasks and loops allocates nothing.
TEST_F(NodeUpdateTest, AFrameOfUpdateAndPassesAllocatesNothing)
{
    if (!COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "the sanitizers' allocator is not counted";
    REF_PTR<TEST_NODE> root = Make("root");
    for (int i = 0; i < 20; ++i) {
        REF_PTR<TEST_NODE> item = Make("item");
        item->DrawLayer = i % 3;
        item->Move(100.0f, V3(1, 2, 3), 0.0f, 0, 1.0f);
        item->RotateLoopYStart(5.0f);
        item->SetScale(V3(2, 1, 1));
        item->bPolygonSelection = true;
        item->SetPressAction("s", "OnPress");
        root->Link(item.get());
        item->Link(Make("leaf").get());
    }
    GAME::LAYER_MAP layers;
    auto frame = [&] {
        app.Advance(0.02);
        root->Update(MATRIX::Identity, 0.02, app.Time);
        layers.Clear();
        root->Render(1.0f, layers);
        for (int32_t layer : layers)
            root->RenderLayer(layer);
        layers.Clear();
        root->RenderPick(layers);
        for (int32_t layer : layers)
            root->RenderPickLayer(layer);
        layers.Clear();
        root->CollectLayers(1.0f, layers);
    };
    frame();
    draws.reserve(1000);
    draws.clear();
    countAllocations = true;
    for (int i = 0; i < 5; ++i) {
        frame();
        draws.clear();
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0u);
}

TEST_F(NodeUpdateTest, ReadyToPickNeedsPolygonSelectionInterestActivityAndNoBlock)
{
    struct CASE {
        bool Polygon, Content, Active, Blocked;
        bool Press, Enter, Drag;
        bool Ready, OnMove, OnClick;
    };
    const CASE cases[] = {
        {true, true, true, false, true, false, false, true, false, true},
        {true, true, true, false, false, true, false, true, true, false},
        {true, true, true, false, false, false, true, true, true, true},
        {true, true, true, false, false, false, false, false, false, false}, // no interest
        {false, true, true, false, true, true, true, false, false, false},
        {true, false, true, false, true, true, true, false, false, false}, // nothing to draw
        {true, true, false, false, true, true, true, false, false, false},
        {true, true, true, true, true, true, true, false, false, false},
    };
    for (const CASE& c : cases) {
        REF_PTR<TEST_NODE> item = Make("item");
        item->bPolygonSelection = c.Polygon;
        item->bHasContent = c.Content;
        item->bActive = c.Active;
        item->bMouseBlocked = c.Blocked;
        item->SetPressAction("s", c.Press ? "OnPress" : "");
        item->SetEnterAction("s", c.Enter ? "OnEnter" : "");
        item->SetDragEnable(c.Drag);
        app.Manager.Selection.ClearPickRequests();
        Update(item.get());
        EXPECT_EQ(item->bReadyToDraw, c.Content);
        EXPECT_EQ(item->bReadyToPick, c.Ready);
        EXPECT_EQ(app.Manager.Selection.IsPickOnMoveRequested(), c.OnMove);
        EXPECT_EQ(app.Manager.Selection.IsPickOnClickRequested(), c.OnClick);
    }
}

} // namespace
