// The texture-coordinate layers of the mask and image bases on a stepped clock: crop, tiling and
// the enable flag with their notifications, shifts and rotations with their task ids, the loops,
// the texture matrix in both blocks, copying, and a layer without an item.

#include <gtest/gtest.h>

#include <cmath>

#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::TEXCOORD_ANIMATION;

constexpr float PI = 3.14159265358979f;
constexpr float STEP = 0.25f;

// An item of the image family that draws nothing: its own two blocks, both layers attached to
// it, and a count of every notification the layers send.
class LAYER_ITEM : public GAME::IMAGE_BASE_NODE {
public:
    explicit LAYER_ITEM(GAME::NODE_OWNER* owner)
        : GAME::IMAGE_BASE_NODE(GAME::NODE_TYPE_QUAD, "layers", owner), Draw(new RENDER::SHADERDATA_HUD()),
          Pick(new RENDER::SHADERDATA_HUD())
    {
        ImageLayer.Attach(this, Draw.get(), Pick.get());
        MaskLayer.Attach(this, Draw.get(), Pick.get());
    }

    void DrawSelf() override {}
    void DrawPickSelf() override {}
    void CreateInstance(REF_PTR<GAME::NODE>& out) override { out.reset(new LAYER_ITEM(pOwner)); }
    void AcceptSelf(GAME::NODE_VISITOR& visitor) override { visitor.VisitNode(this); }
    void OnMaskChanged() override {}
    void OnCropChanged() override { ++Crops; }
    void OnMaskTileChanged() override { ++MaskTiles; }
    void OnImageTileChanged() override { ++ImageTiles; }
    void OnMaskTexcoordAnimationChanged() override { ++MaskEnables; }
    void OnImageTexcoordAnimationChanged() override { ++ImageEnables; }

    REF_PTR<RENDER::SHADERDATA_HUD> Draw;
    REF_PTR<RENDER::SHADERDATA_HUD> Pick;
    int Crops = 0, MaskTiles = 0, ImageTiles = 0, MaskEnables = 0, ImageEnables = 0;
};

class TexcoordAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        item = app.Make<LAYER_ITEM>();
        app.SetTime(10.0);
    }
    TEXCOORD_ANIMATION& Image() { return item->ImageLayer; }
    TEXCOORD_ANIMATION& Mask() { return item->MaskLayer; }
    // `frames` frames of STEP seconds.
    void Run(int frames, GAME::NODE* node = nullptr)
    {
        for (int i = 0; i < frames; ++i)
            app.UpdateFrame({node ? node : item.get()}, STEP);
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<LAYER_ITEM> item;
};

TEST_F(TexcoordAnimationTest, ACropCountsAsChangedOnlyBeyondTheTolerance)
{
    struct CASE {
        float Bottom;
        bool Notified;
    };
    for (const CASE& c : {CASE{1.0f, false}, CASE{0.999995f, false}, CASE{0.9999f, true}}) {
        for (TEXCOORD_ANIMATION* layer : {&Image(), &Mask()}) {
            item->Crops = 0;
            layer->SetCrop(0, 0, 1, c.Bottom);
            EXPECT_EQ(item->Crops, c.Notified ? 1 : 0) << c.Bottom;
            EXPECT_EQ(layer->CropBottom, c.Notified ? c.Bottom : 1.0f);
            layer->CropBottom = 1.0f;
        }
    }
}

// Tiling picks the layer's addressing (1 wrap, 3 clamp) and the enable flag its matrix flag, in
// both blocks and for the layer's own texture; each layer tells the item of its own kind.
TEST_F(TexcoordAnimationTest, TilingAndEnableGoIntoBothBlocksForTheLayersTexture)
{
    Image().SetTileEnables(true, false);
    Image().SetTileEnables(true, false);
    Mask().SetTileEnables(false, true);
    Mask().SetAnimationTexcoordEnable(true);
    Mask().SetAnimationTexcoordEnable(true);
    for (RENDER::SHADERDATA_HUD* block : {item->Draw.get(), item->Pick.get()}) {
        EXPECT_EQ(block->MainAddressU, 1);
        EXPECT_EQ(block->MainAddressV, 3);
        EXPECT_FALSE(block->bMainMatrix);
        EXPECT_EQ(block->MaskAddressU, 3);
        EXPECT_EQ(block->MaskAddressV, 1);
        EXPECT_TRUE(block->bMaskMatrix);
    }
    EXPECT_EQ(item->ImageTiles, 1);
    EXPECT_EQ(item->MaskTiles, 1);
    EXPECT_EQ(item->MaskEnables, 1);
    EXPECT_EQ(item->ImageEnables, 0);
}

// Each animation runs as a task of its own id in the item's list: rotate 2 / 3, shift U 15 / 17,
// shift V 16 / 18 (image / mask layer).
TEST_F(TexcoordAnimationTest, TheAnimationsRunAsTasksOfTheirIds)
{
    Image().SetAnimationTexcoordEnable(true);
    Mask().SetAnimationTexcoordEnable(true);
    for (TEXCOORD_ANIMATION* layer : {&Image(), &Mask()}) {
        layer->RotateUV(1, 1, 0);
        layer->ShiftU(1, 1, 0);
        layer->ShiftV(1, 1, 0);
    }
    std::vector<int> ids;
    for (const REF_PTR<CORE::ATASK>& task : item->Tasks)
        ids.push_back(task->Id);
    EXPECT_EQ(ids, (std::vector<int>{2, 15, 16, 3, 17, 18}));
}

// Shift tasks run whatever the enable flag says; only ShiftV sets the offset a loop puts back.
TEST_F(TexcoordAnimationTest, ShiftsMoveTheOffsetsOverTheirTime)
{
    Image().ShiftUV(1.0f, 0.4f, -0.2f, 0.5f);
    EXPECT_EQ(Image().SavedOffsetU, 0.0f);
    EXPECT_EQ(Image().SavedOffsetV, -0.2f);
    Run(2);
    EXPECT_EQ(Image().OffsetU, 0.0f); // still waiting for its delay
    Run(4);
    EXPECT_NEAR(Image().OffsetU, 0.4f, 1e-6f);
    EXPECT_NEAR(Image().OffsetV, -0.2f, 1e-6f);
    EXPECT_TRUE(Image().bUChanged);
}

// A U loop of distance 1 every 2 s moves the offset by 0.5 a second; stopping it puts back the
// offset it started from. While the animation is off, starting it only stores its parameters.
TEST_F(TexcoordAnimationTest, AShiftLoopMovesAtDistanceOverTimeAndStopRestores)
{
    Image().ShiftULoopStart(2.0f, 1.0f);
    EXPECT_FALSE(Image().ULoop);
    EXPECT_EQ(Image().ULoopTime, 2.0f);
    EXPECT_EQ(Image().ULoopDistance, 1.0f);

    Image().SetAnimationTexcoordEnable(true);
    Image().ShiftU(0.0f, 0.2f, 0.0f);
    Image().ShiftULoopStart(2.0f, 1.0f);
    Run(4);
    EXPECT_NEAR(Image().OffsetU, 0.7f, 1e-5f);
    Image().ShiftULoopStop();
    EXPECT_EQ(Image().OffsetU, 0.2f);
    EXPECT_TRUE(item->Controllers.empty());

    // A time or distance of about 0 starts nothing and stops the running loop.
    Image().ShiftULoopStart(2.0f, 1.0f);
    Image().ShiftULoopStart(0.000001f, 1.0f);
    EXPECT_FALSE(Image().ULoop);
    EXPECT_TRUE(item->Controllers.empty());
}

// ShiftV during a V loop sets the offset the stop puts back; ShiftU does not.
TEST_F(TexcoordAnimationTest, AShiftDuringALoopDecidesWhereOnlyVStops)
{
    Image().SetAnimationTexcoordEnable(true);
    Image().ShiftUVLoopStart(1.0f, 1.0f, 1.0f);
    Run(2);
    Image().ShiftV(1.0f, 0.3f, 0.0f);
    Image().ShiftU(1.0f, 0.3f, 0.0f);
    Run(2);
    Image().ShiftUVLoopStop();
    EXPECT_EQ(Image().OffsetV, 0.3f);
    EXPECT_EQ(Image().OffsetU, 0.0f);
}

// A period of 4 s turns the angle a quarter turn a second; the angle stays within about a turn
// however long it runs; the stop puts it back to 0 and a period of about 0 stores 0.
TEST_F(TexcoordAnimationTest, TheRotationLoopTurnsAQuarterASecondWithinOneTurn)
{
    Image().SetAnimationTexcoordEnable(true);
    Image().RotateUVLoopStart(4.0f);
    Run(4);
    EXPECT_NEAR(Image().Angle, PI / 2, 1e-5f);
    for (int i = 0; i < 80; ++i) {
        Run(1);
        ASSERT_LE(std::fabs(Image().Angle), 2 * PI + PI / 8) << i;
    }
    Image().RotateUVLoopStop();
    EXPECT_EQ(Image().Angle, 0.0f);
    EXPECT_TRUE(item->Controllers.empty());
    Image().RotateUVLoopStart(-0.000001f);
    EXPECT_EQ(Image().RotationPeriod, 0.0f);
    EXPECT_FALSE(Image().RotationLoop);
}

// RotateUV needs the animation on and no rotation loop; then it turns to the angle given.
TEST_F(TexcoordAnimationTest, RotateUVIsIdleWhileDisabledOrLooping)
{
    Image().RotateUV(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Image().Angle, 0.0f);
    Image().SetAnimationTexcoordEnable(true);
    Image().RotateUVLoopStart(4.0f);
    Run(1);
    const float turning = Image().Angle;
    Image().RotateUV(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Image().Angle, turning);
    EXPECT_TRUE(item->Tasks.empty());
    Image().RotateUVLoopStop();
    Image().RotateUV(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Image().Angle, 1.0f);
}

// Switching the animation off stops every loop (offsets back, angle 0) but keeps the
// parameters; ResetOwnAnimation with the animation on again starts them anew, in both layers.
TEST_F(TexcoordAnimationTest, DisablingKeepsTheLoopParametersAndResetRestartsThem)
{
    for (TEXCOORD_ANIMATION* layer : {&Image(), &Mask()}) {
        layer->SetAnimationTexcoordEnable(true);
        layer->ShiftUVLoopStart(2.0f, 1.0f, -1.0f);
        layer->RotateUVLoopStart(4.0f);
    }
    Run(3);
    for (TEXCOORD_ANIMATION* layer : {&Image(), &Mask()}) {
        layer->SetAnimationTexcoordEnable(false);
        EXPECT_EQ(layer->OffsetU, 0.0f);
        EXPECT_EQ(layer->OffsetV, 0.0f);
        EXPECT_EQ(layer->Angle, 0.0f);
        EXPECT_FALSE(layer->ULoop || layer->VLoop || layer->RotationLoop);
        EXPECT_EQ(layer->ULoopTime, 2.0f);
        EXPECT_EQ(layer->VLoopDistance, -1.0f);
        EXPECT_EQ(layer->RotationPeriod, 4.0f);
    }
    EXPECT_TRUE(item->Controllers.empty());
    item->ResetOwnAnimation();
    EXPECT_TRUE(item->Controllers.empty());

    for (TEXCOORD_ANIMATION* layer : {&Image(), &Mask()})
        layer->SetAnimationTexcoordEnable(true);
    item->ResetOwnAnimation();
    EXPECT_EQ(item->Controllers.size(), 6u);
    Run(4);
    EXPECT_NEAR(Image().OffsetU, 0.5f, 1e-5f);
    EXPECT_NEAR(Mask().OffsetV, -0.5f, 1e-5f);
    EXPECT_NEAR(Mask().Angle, PI / 2, 1e-5f);
}

// Update writes cos a, sin a, pu, pv, -sin a, cos a, ou + pu, ov + pv into the layer's matrix of
// both blocks (the pick block too, so opacity-map picking follows the animation), and nothing
// while the animation is off.
TEST_F(TexcoordAnimationTest, UpdateWritesTheEightValuesIntoBothBlocks)
{
    Mask().SetPivot(0.25f, 0.75f);
    Mask().ShiftUV(0.0f, 0.1f, 0.2f, 0.0f);
    Run(1);
    for (float value : item->Draw->MaskTexMatrix)
        EXPECT_EQ(value, 0.0f);

    Mask().SetAnimationTexcoordEnable(true);
    Mask().RotateUV(0.0f, 0.5f, 0.0f);
    Run(1);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const float expected[8] = {c, s, 0.25f, 0.75f, -s, c, 0.35f, 0.95f};
    for (RENDER::SHADERDATA_HUD* block : {item->Draw.get(), item->Pick.get()}) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(block->MaskTexMatrix[i], expected[i], 1e-6f) << i;
            EXPECT_EQ(block->MainTexMatrix[i], 0.0f) << i;
        }
    }
}

// A copy takes the layers' state; their running loops run again in the copy's own lists, on
// the copy's own values, after the source is gone.
TEST_F(TexcoordAnimationTest, ACopyRunsItsOwnClonesOfTheRunningLoops)
{
    Image().SetAnimationTexcoordEnable(true);
    Image().ShiftULoopStart(1.0f, 1.0f);
    Image().RotateUVLoopStart(4.0f);
    Image().SetCrop(0.1f, 0.2f, 0.3f, 0.4f);
    Run(1);
    REF_PTR<GAME::NODE> instance;
    item->CreateInstance(instance);
    auto* copy = static_cast<LAYER_ITEM*>(app.Keep(instance.get()).get());
    copy->CopyFrom(item.get(), nullptr, "copy", "slide");
    EXPECT_EQ(copy->ImageEnables, 1);
    EXPECT_EQ(copy->ImageLayer.CropRight, 0.3f);
    EXPECT_EQ(copy->ImageLayer.OffsetU, Image().OffsetU);
    EXPECT_EQ(copy->Controllers.size(), 2u);
    EXPECT_TRUE(copy->Draw->bMainMatrix);

    item->ReleaseResources();
    const float sourceOffset = Image().OffsetU, copyOffset = copy->ImageLayer.OffsetU;
    Run(2, copy);
    EXPECT_EQ(Image().OffsetU, sourceOffset);
    EXPECT_NEAR(copy->ImageLayer.OffsetU, copyOffset + 0.5f, 1e-5f);
    copy->ImageLayer.ShiftULoopStop();
    EXPECT_EQ(copy->ImageLayer.OffsetU, copy->ImageLayer.SavedOffsetU);
}

// A layer without an item (before it is attached, after ReleaseResources) keeps its own fields
// and starts nothing: no notification, no task, no controller, no block written.
TEST_F(TexcoordAnimationTest, ALayerWithoutItsItemChangesOnlyItsOwnFields)
{
    TEXCOORD_ANIMATION loose(TEXCOORD_ANIMATION::KIND_IMAGE, &app);
    loose.SetCrop(0, 0, 0.5f, 1);
    loose.SetTileEnables(true, true);
    loose.SetAnimationTexcoordEnable(true);
    loose.ShiftU(1.0f, 0.5f, 0.0f);
    loose.ShiftV(1.0f, 0.25f, 0.0f);
    loose.ShiftULoopStart(2.0f, 1.0f);
    loose.RotateUVLoopStart(4.0f);
    loose.Update();
    EXPECT_EQ(loose.CropRight, 0.5f);
    EXPECT_EQ(loose.SavedOffsetV, 0.25f);
    EXPECT_EQ(loose.ULoopTime, 2.0f);
    EXPECT_FALSE(loose.ULoop || loose.RotationLoop);

    Image().SetAnimationTexcoordEnable(true);
    Image().ShiftULoopStart(2.0f, 1.0f);
    item->ReleaseResources();
    const int crops = item->Crops;
    const size_t controllers = item->Controllers.size();
    Image().SetCrop(0.5f, 0, 1, 1);
    EXPECT_EQ(Image().CropLeft, 0.5f);
    Image().ShiftU(1.0f, 0.5f, 0.0f);
    Image().RotateUVLoopStart(4.0f);
    EXPECT_FALSE(Image().RotationLoop);
    Image().Assign(loose);
    EXPECT_EQ(item->Crops, crops);
    EXPECT_TRUE(item->Tasks.empty());
    EXPECT_EQ(item->Controllers.size(), controllers - 1); // its running loop taken out, none cloned
    EXPECT_EQ(Image().CropRight, 0.5f);
}

TEST_F(TexcoordAnimationTest, TheFamilyCastsRefuseItemsOfOtherClasses)
{
    REF_PTR<TESTS::TEST_NODE> other = app.Make<TESTS::TEST_NODE>("other", GAME::NODE_TYPE_DUMMY);
    TESTS::LOG_CAPTURE log;
    EXPECT_EQ(GAME::MASK_BASE_NODE::Cast(item.get(), "SetMaskEnable"), item.get());
    EXPECT_EQ(GAME::IMAGE_BASE_NODE::Cast(item.get(), "ShiftU"), item.get());
    EXPECT_EQ(GAME::MASK_BASE_NODE::Cast(nullptr, "SetMaskEnable"), nullptr);
    EXPECT_EQ(GAME::MASK_BASE_NODE::Cast(other.get(), "SetMaskEnable"), nullptr);
    EXPECT_EQ(GAME::IMAGE_BASE_NODE::Cast(other.get(), "ShiftU"), nullptr);
    EXPECT_EQ(log.Count("node: SetMaskEnable: item other has no mask\n"), 1u);
    EXPECT_EQ(log.Count("node: ShiftU: item other has no image layer\n"), 1u);
}

} // namespace
