// Item animation on the settable clock: tweens and their ids, immediate setters, draw-layer and
// block tasks, rotation loops. Each case is a timeline of calls and the values read after the
// update at each time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GEOMETRY::V3;
using TESTS::TEST_NODE;

constexpr float TWO_PI = 6.28318530717958647692f;

class NodeAnimationTest : public testing::Test {
protected:
    NodeAnimationTest() : item(app.Make<TEST_NODE>("item", GAME::NODE_TYPE_DUMMY)) {}

    // Frames of at most 50 ms up to `time`, the item updated in each.
    void At(double time)
    {
        do {
            const double step = std::min(0.05, time - app.Time);
            app.Advance(step);
            item->Update(GEOMETRY::MATRIX::Identity, step, app.Time);
        } while (app.Time < time - 1e-9);
    }
    // At each time: the frames up to it, the calls of that time, one more update, the value read.
    struct STEP {
        double Time;
        std::function<void()> Calls;
        float Expected;
    };
    void Run(const std::vector<STEP>& timeline, const std::function<float()>& value)
    {
        for (const STEP& step : timeline) {
            At(step.Time);
            if (step.Calls) {
                step.Calls();
                At(step.Time);
            }
            EXPECT_NEAR(value(), step.Expected, 1e-4f) << "at " << step.Time;
        }
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<TEST_NODE> item;
};

TEST_F(NodeAnimationTest, MovesAtOnceAfterADelayAndReplacedByALaterMove)
{
    auto x = [&] { return item->GetPosition().x; };
    auto move = [&](float time, float target, float delay) {
        return [=] { item->Move(time, V3(target, 0, 0), delay, 1, 1.0f); }; // linear
    };
    // Time 0, no delay: set at the call itself.
    item->Move(0, V3(5, 0, 0), 0, 0, 1.0f);
    EXPECT_EQ(x(), 5.0f);
    // Time 0 after a delay of 2: a jump at 2.
    Run({{0, move(0, 7, 2), 5}, {1.9, nullptr, 5}, {2, nullptr, 7}}, x);
    // A second move stops the first from where it stands; the first's end never comes.
    Run({{10, move(4, 11, 0), 7},
         {11, nullptr, 8},
         {11, move(2, 0, 0), 8},
         {12, nullptr, 4},
         {13, nullptr, 0},
         {20, nullptr, 0}},
        x);
    // A move waiting for a later start (delay 5) is stopped by one that starts earlier (delay 1).
    Run({{30, move(0, 100, 5), 0}, {33, move(0, 50, 1), 0}, {34, nullptr, 50}, {36, nullptr, 50}}, x);
    // SetPosition wins over a running move, which then writes nothing.
    Run({{40, move(2, 10, 0), 50}, {41, [&] { item->SetPosition(V3(-1, 0, 0)); }, -1}, {45, nullptr, -1}}, x);
    EXPECT_TRUE(item->Tasks.empty());
}

TEST_F(NodeAnimationTest, EaseCurves)
{
    struct CASE {
        int Mode;
        float K;
        float Half; // value at t = 0.5 from 0 to 1
    };
    const CASE cases[] = {{0, 1.0f, 0.5f}, {1, 0.0f, 0.25f}, {1, 1.0f, 0.5f}, {1, 2.0f, 0.75f}};
    for (const CASE& c : cases) {
        item->SetPosition(V3());
        app.SetTime(100);
        item->Move(2.0f, V3(1, 0, 0), 0.0f, c.Mode, c.K);
        At(101);
        EXPECT_NEAR(item->GetPosition().x, c.Half, 1e-5f) << c.Mode << " " << c.K;
        At(102);
        EXPECT_EQ(item->GetPosition().x, 1.0f);
    }
    // A smoothstep at a quarter: 3/16 - 2/64.
    item->SetPosition(V3());
    app.SetTime(200);
    item->Move(4.0f, V3(1, 0, 0), 0.0f, 0, 1.0f);
    At(201);
    EXPECT_NEAR(item->GetPosition().x, 0.15625f, 1e-6f);
}

TEST_F(NodeAnimationTest, ScaleTransparencyAndRotationTweens)
{
    Run({{0, [&] { item->Scale(2.0f, V3(3, 3, 3), 0.0f); }, 1}, {1, nullptr, 2}, {2, nullptr, 3}},
        [&] { return item->ScaleFactors.y; });
    Run({{3, [&] { item->SetTransparency(0.0f, 2.0f, 1.0f); }, 1},
         {4, nullptr, 1},
         {5, nullptr, 0.5f},
         {6, nullptr, 0}},
        [&] { return item->GetTransparency(); });
    EXPECT_TRUE(item->Changed.Transparency && item->Changed.Scale);
    Run({{7, [&] { item->RotateY(1.0f, 2.0f, 0.0f); }, 0}, {8, nullptr, 2}}, [&] { return item->Rotation.y; });
    EXPECT_TRUE(item->Changed.RotationY);
}

TEST_F(NodeAnimationTest, DrawLayerChangesOnceAfterDelayAndTime)
{
    Run({{0, [&] { item->SetDrawLayer(3, 2.0f, 1.0f); }, 0}, {2.9, nullptr, 0}, {3, nullptr, 3}},
        [&] { return static_cast<float>(item->DrawLayer); });
    EXPECT_TRUE(item->Changed.DrawLayer);
}

// Blocked at once and for delay + time; a later block stops the first, whose end never comes.
TEST_F(NodeAnimationTest, BlocksLastDelayPlusTime)
{
    auto blocked = [&] { return item->bMouseBlocked ? 1.0f : 0.0f; };
    item->BlockMouse(2.0f, 1.0f);
    EXPECT_TRUE(item->bMouseBlocked);
    Run({{0.5, nullptr, 1},
         {2, [&] { item->BlockMouse(0.5f, 0.0f); }, 1},
         {2.4, nullptr, 1},
         {2.5, nullptr, 0},
         {3.5, nullptr, 0}},
        blocked);
    item->BlockKeyboard(1.0f, 0.0f);
    Run({{3.6, nullptr, 1}, {4.5, nullptr, 0}}, [&] { return item->bKeyboardBlocked ? 1.0f : 0.0f; });
    EXPECT_TRUE(item->Changed.MouseBlock && item->Changed.KeyboardBlock);
}

TEST_F(NodeAnimationTest, RotationLoopsTurnAndReturnToTheirStartAngle)
{
    item->SetRotation(V3(0.5f, 0, 0));
    item->RotateLoopXStart(4.0f);
    Run({{1, nullptr, 0.5f + TWO_PI / 4}, {2, nullptr, 0.5f + TWO_PI / 2}}, [&] { return item->Rotation.x; });
    EXPECT_FLOAT_EQ(item->GetRotation().x, 0.5f); // the loop's start angle is reported
    item->RotateX(1.0f, 3.0f, 0.0f);              // ignored while the loop runs
    EXPECT_TRUE(item->Tasks.empty());
    item->RotateLoopXStop();
    EXPECT_FLOAT_EQ(item->Rotation.x, 0.5f);
    EXPECT_FALSE(item->RotationLoops[0]);

    // A negative period turns the other way; a period of 0 stops the loop and starts none.
    item->RotateLoopZStart(-2.0f);
    Run({{2.5, nullptr, -TWO_PI / 4}}, [&] { return item->Rotation.z; });
    item->RotateLoopZStart(0.0f);
    EXPECT_FALSE(item->RotationLoops[2]);
    EXPECT_FLOAT_EQ(item->Rotation.z, 0.0f);

    // Disabled loops stop (back to their start angles) and only store new periods; enabling again
    // starts nothing until ResetAnimation.
    item->RotateLoopYStart(1.0f);
    At(2.75);
    item->SetRotationLoopEnable(false);
    EXPECT_FALSE(item->RotationLoops[1]);
    EXPECT_FLOAT_EQ(item->Rotation.y, 0.0f);
    item->RotateLoopXStart(3.0f);
    EXPECT_FALSE(item->RotationLoops[0]);
    item->SetRotationLoopEnable(true);
    EXPECT_FALSE(item->RotationLoops[0]);
    item->ResetAnimation();
    EXPECT_TRUE(item->RotationLoops[0] && item->RotationLoops[1] && !item->RotationLoops[2]);
}

TEST_F(NodeAnimationTest, TaskListOperations)
{
    REF_PTR<TEST_NODE> child = app.Make<TEST_NODE>("child", GAME::NODE_TYPE_DUMMY);
    item->Link(child.get());
    item->Move(1.0f, V3(1, 0, 0), 0.0f, 0, 1.0f);
    item->Move(1.0f, V3(2, 0, 0), 5.0f, 0, 1.0f);
    child->Move(1.0f, V3(3, 0, 0), 0.0f, 0, 1.0f);
    item->CancelDelayedActions();
    EXPECT_EQ(item->Tasks.size(), 1u);

    item->FinishTasks();
    EXPECT_EQ(item->GetPosition().x, 1.0f);
    EXPECT_EQ(child->GetPosition().x, 3.0f);
    EXPECT_TRUE(item->Tasks.empty() && child->Tasks.empty());

    item->Move(1.0f, V3(9, 0, 0), 0.0f, 0, 1.0f);
    child->Move(1.0f, V3(9, 0, 0), 0.0f, 0, 1.0f);
    item->ClearTasks();
    EXPECT_TRUE(item->Tasks.empty() && child->Tasks.empty());
    EXPECT_EQ(item->GetPosition().x, 1.0f);
}

} // namespace
