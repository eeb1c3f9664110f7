// The slide manager's frame on the item harness: the update order, the pick pass and the colour
// under the pointer, the render pass with render-target requests, timers and markers, the sun, and
// the camera moves, on the harness's settable clock.

#include <gtest/gtest.h>

#include <cmath>

#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::SLIDE_NODE;
using GEOMETRY::V3;
using Log = std::vector<std::string>;
using TESTS::TEST_QUAD_NODE;

constexpr float PI = 3.14159265f;

class SlideFrameTest : public testing::Test {
protected:
    GAME::SLIDEMANAGER& Manager() { return app.Manager; }
    SLIDE_NODE* Slide(const std::string& name, bool linked = false)
    {
        return Manager().CreateSlide(name, V3(), linked, nullptr);
    }
    // A quad with polygon selection and a press action: it asks for the pick pass on clicks.
    TEST_QUAD_NODE* Pickable(GAME::NODE* parent, float size, const V3& position, int32_t layer = 0)
    {
        TEST_QUAD_NODE* quad = app.AddQuad(parent, size, 0xFFFFFFFF, position, layer);
        quad->bPolygonSelection = true;
        quad->SetPressAction("s", "Press");
        return quad;
    }
    void Queue(int32_t kind, float x = 0, float y = 0) { Manager().Input.PointerEvents.push_back({kind, x, y}); }
    // A pointer position (-1 to 1, y up) of a point on the slide plane.
    void Pointer(const V3& point, float& x, float& y)
    {
        float clip[2];
        app.Camera.Project(clip, point);
        x = clip[0];
        y = clip[1];
    }
    uint32_t PickAt(const V3& point)
    {
        float x = 0, y = 0;
        Pointer(point, x, y);
        return Manager().GetPickColor(x, y);
    }
    uint32_t ColorAt(const TESTS::PIXELS& pixels, float x, float z = 0) { return app.RgbAt(pixels, V3(x, 0, z)); }

    TESTS::NODE_TEST_APP app;
};

// Script bodies log where the frame calls them: timers, then slides in order, camera-linked slides
// after, then the delayed activation.
TEST_F(SlideFrameTest, UpdateCallsScriptsInTheFrameOrder)
{
    SLIDE_NODE* linked = Slide("L", true);
    SLIDE_NODE* a = Slide("A");
    a->SetUpdateFunction("Tick");
    linked->SetUpdateFunction("Tick");
    Manager().Timers.StartTimer("T", "Fire", 0, 0);
    Manager().Timers.StartIdleTimer("I", "Idle", 0);
    Manager().ActivateSlide("D", 0.5f);
    app.SetTime(1.0);
    Manager().Update(1.0, 1.0);
    EXPECT_EQ(app.Scripts.Log(), (Log{"I.Idle -1 -1", "T.Fire -1 -1", "A.Tick -1 -1", "L.Tick -1 -1", "D.Activate"}));
}

TEST_F(SlideFrameTest, PickPassAndTheColourUnderThePointer)
{
    ASSERT_TRUE(app.StartShow(64, 32));
    SLIDE_NODE* s = Slide("s");
    TEST_QUAD_NODE* left = Pickable(s, 1, V3(-2, 0, 0));
    TEST_QUAD_NODE* right = Pickable(s, 1, V3(2, 0, 0));
    TEST_QUAD_NODE* top = Pickable(s, 0.2f, V3(0, 0, 1.9f));
    TEST_QUAD_NODE* under = Pickable(s, 1, V3(0, 0, 0));
    TEST_QUAD_NODE* over = Pickable(s, 1, V3(0, 0, 0), 1);
    // Moves alone, with only press interests: no pass, the requests stay raised.
    Queue(0);
    app.RunFrame();
    EXPECT_EQ(PickAt(V3(-2, 0, 0)), 0u); // the cleared-to-nothing buffer was never filled
    EXPECT_TRUE(Manager().Selection.IsPickOnClickRequested());
    Manager().Input.PointerEvents.clear();

    Queue(1);
    app.RunFrame();
    EXPECT_FALSE(Manager().Selection.IsPickOnClickRequested());
    EXPECT_EQ(PickAt(V3(-2, 0, 0)), left->PickId);
    EXPECT_EQ(PickAt(V3(2, 0, 0)), right->PickId);
    EXPECT_EQ(PickAt(V3(0, 0, 0)), over->PickId); // layer 1 over layer 0
    EXPECT_NE(PickAt(V3(0, 0, 0)), under->PickId);
    EXPECT_EQ(PickAt(V3(-3, 0, 1)), 0xFF000000u);
    const uint32_t width = Manager().Selection.GetWidth(), height = Manager().Selection.GetHeight();
    // The top quad lies in the top rows: (0, 1) reads row 0; (-1, 1) is the top-left pixel.
    EXPECT_EQ(Manager().GetPickColor(0, 0.99f), top->PickId);
    EXPECT_EQ(Manager().GetPickColor(0, 1.0f), top->PickId);
    EXPECT_EQ(Manager().GetPickColor(-1, 1), 0xFF000000u);
    EXPECT_EQ(Manager().GetPickColor(NAN, 0), 0xFF000000u);
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 200u);
    // Positions outside -1 to 1, or a window resized since, still read inside the buffer.
    app.WindowWidth = 4000;
    EXPECT_EQ(Manager().GetPickColor(5, 5), 0xFF000000u);
    EXPECT_EQ(Manager().GetPickColor(-1.0f + 2.0f * 0.25f, 0), left->PickId);

    // Mouse blocked, or video export: no pass.
    for (const bool videoMaker : {false, true}) {
        Queue(1);
        Manager().Input.bMouseBlocked = !videoMaker;
        GAME::SetVideoMakerMode(videoMaker);
        app.RunFrame();
        EXPECT_TRUE(Manager().Selection.IsPickOnClickRequested());
    }
    GAME::SetVideoMakerMode(false);
    Manager().Input.PointerEvents.clear();
}

// Slide 2's layer 0 covers slide 1's layer 2: each slide draws all its layers before the next. The
// drawn count is that of one frame: the overlay sets it back after showing it, and without the
// overlay every frame starts it again, however many frames a show runs.
TEST_F(SlideFrameTest, RenderDrawsSlideBySlideAndResetsTheDrawnCount)
{
    ASSERT_TRUE(app.StartShow(64, 64));
    app.AddQuad(Slide("one"), 2, 0xFFFF0000, V3(), 2);
    app.AddQuad(Slide("two"), 1, 0xFF00FF00, V3(), 0);
    Manager().bStatisticsShown = true;
    app.RunFrame();
    const TESTS::PIXELS pixels = app.ReadPixels();
    EXPECT_EQ(ColorAt(pixels, 0), 0x00FF00u);
    EXPECT_EQ(ColorAt(pixels, 0.8f), 0xFF0000u);
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().DrawnItems, 0);
    Manager().bStatisticsShown = false;
    for (int frame = 0; frame < 100; ++frame)
        app.RunFrame();
    EXPECT_EQ(GAME::NODE_STATISTICS::Get().DrawnItems, 2);
}

// A request draws the slide through the target's camera into the target; the second of two
// requests is what remains. A camera-linked slide faces the target's camera there and the main
// camera in the frame, at the place its running move reached.
TEST_F(SlideFrameTest, RenderTargetRequests)
{
    ASSERT_TRUE(app.StartShow(64, 64));
    SLIDE_NODE* plain = Slide("plain");
    app.AddQuad(plain, 1, 0xFFFF0000, V3(0, 10, 0)); // seen only by the target's camera
    SLIDE_NODE* linked = Slide("linked", true);
    app.AddQuad(linked, 1, 0xFF00FF00, V3());
    linked->SetPosition(V3(0, 4, 0)); // 4 in front of whichever camera it faces
    linked->Move(2, V3(1, 4, 0), 0, 0, 1);

    REF_PTR<GAME::RENDER_TARGET_NODE> target(new GAME::RENDER_TARGET_NODE("rt", 32, 32, false, false, &app));
    target->SetRenderTargetCamera(90, 1, 0.1f, 1000);
    target->SetRenderTargetCameraPosition(V3(0, 8, 0));
    target->SetRenderTargetClearColor(0xFF0000FF);
    target->RenderSlideToRenderTarget("nobody"); // cleared only
    target->RenderSlideToRenderTarget("plain");
    app.RunFrame(1.0);
    std::vector<uint32_t> pixels(32 * 32);
    RENDER::TEXTURE* texture = nullptr;
    target->GetTexture(texture);
    ASSERT_TRUE(texture->ReadPixels(pixels, 32, 32));
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(Manager().RenderTargetRequests.empty());

    // All slides: the camera-linked one in front of the target's camera, moved halfway (x 0.5).
    target->RenderAllSlidesToRenderTarget();
    app.RunFrame(0.0);
    ASSERT_TRUE(texture->ReadPixels(pixels, 32, 32));
    const int32_t movedColumn = 16 + static_cast<int32_t>(0.5f / 4 * 16);
    EXPECT_EQ(pixels[16 * 32 + movedColumn] & 0xFFFFFF, 0x00FF00u);
    ReleaseRef(texture);
    const TESTS::PIXELS frame = app.ReadPixels();
    int32_t x = 0, y = 0;
    app.ScreenPoint(V3(0.5f, 0, 0), x, y);
    EXPECT_EQ(frame.RgbAt(x, y), 0x00FF00u); // facing the main camera again
    EXPECT_EQ(ColorAt(frame, -2), 0u);
    target->ReleaseResources();
}

TEST_F(SlideFrameTest, SunAndAmbient)
{
    Manager().Lights.SetSunColor(1, FRGBA(1, 0, 0, 1), 0);
    Manager().Lights.SetSunColor(0, FRGBA(0, 1, 0, 1), 0); // ignored while the task is held
    app.SetTime(1);
    Manager().Update(1, 1);
    EXPECT_EQ(Manager().Lights.SunColor.g, 0.0f);
    EXPECT_EQ(Manager().Lights.SunColor.r, 1.0f);
    EXPECT_EQ(Manager().Lights.GetSunColorTask(), nullptr);

    Manager().Lights.RotateSun(0, PI / 2, 0, 0, 0);
    const V3 once = Manager().Lights.SunDir;
    Manager().Lights.RotateSun(0, PI / 2, 0, 0, 0); // the angle is reached already
    EXPECT_NEAR(Manager().Lights.SunDir.y, once.y, 1e-6f);

    Manager().Lights.SetSunDir(V3(0, 1, 0));
    Manager().Lights.RotateSun(1, PI, 0, 0, 0);
    app.SetTime(2);
    Manager().Update(1, 2);
    EXPECT_NEAR(Manager().Lights.SunDir.x, 0, 1e-5f);
    EXPECT_NEAR(Manager().Lights.SunDir.y, -1, 1e-5f);
    EXPECT_NEAR(Manager().Lights.SunDir.z, 0, 1e-5f);
}

// A (2) then B (1): only B, after one second; an activation queued by an Activate body survives.
TEST_F(SlideFrameTest, DelayedActivation)
{
    Manager().ActivateSlide("A", 2);
    Manager().ActivateSlide("B", 1);
    app.Scripts.SetBody("B", "Activate", [&] { Manager().ActivateSlide("C", 1); });
    for (const double time : {0.5, 1.0, 1.5, 2.0, 2.5}) {
        app.SetTime(time);
        Manager().Update(0.5, time);
    }
    EXPECT_EQ(app.Scripts.Log(), (Log{"B.Activate", "C.Activate"}));
}

// With moves repeated every frame, an item that comes to lie under a still pointer is entered in
// the next frame without any pointer input; a frame that has pointer input of its own gets no
// repeated move.
TEST_F(SlideFrameTest, TheLastMoveIsRepeatedInFramesWithoutPointerInput)
{
    for (const bool everyFrame : {false, true}) {
        SLIDE_NODE* s = Slide(everyFrame ? "every" : "plain");
        const REF_PTR<GAME::RECTANGLE_NODE> item = app.Make<GAME::RECTANGLE_NODE>("r", 1.0f, 1.0f);
        item->SetPosition(V3(2, 0, 0)); // clip x 0.5
        item->SetEnterAction("s", "Enter");
        s->Link(item.get());
        Manager().Input.ProcessMouseMoveEveryFrame(everyFrame);
        const auto frame = [&] {
            app.Advance(0.1);
            Manager().Update(0.1, app.Time);
            const size_t queued = Manager().Input.PointerEvents.size();
            Manager().ProcessMouseEvents();
            return queued;
        };
        Manager().Input.OnMouseMove(0, 0);
        EXPECT_EQ(frame(), 1u);
        item->SetPosition(V3());
        EXPECT_EQ(frame(), everyFrame ? 1u : 0u);
        EXPECT_EQ(app.Scripts.Log(), everyFrame ? Log{"s.Enter 13 -1"} : Log{}) << everyFrame;
        Manager().Input.OnMouseMove(0.9f, 0.9f);
        EXPECT_EQ(frame(), 1u);
        EXPECT_EQ(Manager().Input.LastMoveEvent.X, 0.9f);
        Manager().DeleteSlideItem(s->GetName(), "");
        app.Scripts.ClearLog();
    }
}

TEST_F(SlideFrameTest, TimersMarkersAndIdleTimer)
{
    struct CASE {
        float Interval;
        int Cycles;
        int Calls; // in 20 frames of 0.1 s
    } cases[] = {{0, 0, 20}, {0.5f, 3, 3}, {0.5f, 0, 4}};
    for (const CASE& c : cases) {
        app.SetTime(0);
        app.Scripts.ClearLog();
        Manager().Timers.StartTimer("s", "f", c.Interval, c.Cycles);
        for (int frame = 1; frame <= 20; ++frame) {
            app.SetTime(frame * 0.1);
            Manager().Update(0.1, frame * 0.1);
        }
        EXPECT_EQ(app.Scripts.Log().size(), static_cast<size_t>(c.Calls)) << c.Interval << " " << c.Cycles;
        EXPECT_EQ(Manager().Timers.GetTimers().count("sf"), c.Cycles ? 0u : 1u);
        Manager().Timers.StopTimer("s", "f");
    }

    // A restart counts from the second start; a body stopping and restarting its own timer.
    app.SetTime(0);
    app.Scripts.ClearLog();
    Manager().Timers.StartTimer("s", "g", 1, 0);
    app.SetTime(0.75);
    Manager().Timers.StartTimer("s", "g", 1, 0);
    app.SetTime(1.25);
    Manager().Update(0.5, 1.25);
    EXPECT_TRUE(app.Scripts.Log().empty());
    app.Scripts.SetBody("s", "g", [&] {
        Manager().Timers.StopTimer("s", "g");
        Manager().Timers.StartTimer("s", "g", 1, 1);
    });
    app.SetTime(1.75);
    Manager().Update(0.5, 1.75);
    EXPECT_EQ(app.Scripts.Log().size(), 1u);
    EXPECT_EQ(Manager().Timers.GetTimers().count("sg"), 1u); // the restarted one survives the erase

    // A daily timer fires once in its minute, on the injected clock.
    static GAME::TIME_OF_DAY now{9, 30};
    Manager().Timers.pTimeOfDay = [] { return now; };
    app.Scripts.ClearLog();
    Manager().Timers.StartDailyTimer("s", "daily", 9, 31, 0);
    for (const int minute : {30, 31, 31, 32, 31}) {
        now.Minute = minute;
        Manager().Update(0.1, 2);
    }
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.daily -1 -1", "s.daily -1 -1"})); // minute 31 entered twice

    // A marker with limit 2 answers -1 from the frame it reaches it.
    Manager().Timers.StartTimeMarker("m", 2);
    Manager().Update(1.5, 3);
    EXPECT_EQ(Manager().Timers.GetTimeMarker("m"), 1.5f);
    Manager().Update(0.5, 3.5);
    EXPECT_EQ(Manager().Timers.GetTimeMarker("m"), -1.0f);

    // An idle timer of 10 s reset every 5 s never fires.
    Manager().Timers.StopTimer("s", "g");
    Manager().Timers.StopTimer("s", "daily");
    app.Scripts.ClearLog();
    Manager().Timers.StartIdleTimer("s", "idle", 10);
    for (int second = 1; second <= 30; ++second) {
        Manager().Update(1, 3.5 + second);
        if (second % 5 == 0)
            Manager().Timers.ResetIdleTimer();
    }
    EXPECT_TRUE(app.Scripts.Log().empty());
}

TEST_F(SlideFrameTest, CameraSettingsAndMoves)
{
    Manager().Camera.InitializeCamera(1920.0f / 1080.0f, 32.524f);
    EXPECT_TRUE(Manager().Camera.IsCameraAspect169());
    EXPECT_FALSE(Manager().Camera.IsCameraAspect43());
    EXPECT_NEAR(Manager().Camera.Main.Scale, 3.4282f, 0.0002f * 3.4282f * 10);
    Manager().Camera.SetCameraFOV(90);
    EXPECT_NEAR(Manager().Camera.Main.Scale, 1.0f, 0.002f);
    Manager().Camera.SetCameraFOV(0); // no cotangent: the scale stays
    EXPECT_NEAR(Manager().Camera.Main.Scale, 1.0f, 0.002f);

    // Two moves of one second: the second runs its full second from where the first ended.
    Manager().Camera.SetCameraPosition(V3(0, -10, 0));
    Manager().Camera.MoveCameraToPoint(V3(4, -10, 0), 1);
    Manager().Camera.MoveCameraToPoint(V3(4, -10, 4), 1);
    for (const double time : {0.5, 1.0, 1.5}) {
        app.SetTime(time);
        Manager().Update(0.5, time);
    }
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().x, 4, 1e-4f);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().z, 2, 1e-4f);
    EXPECT_NEAR(Manager().Camera.Main.m[2][1], 1, 1e-6f); // no turn
    app.SetTime(2);
    Manager().Update(0.5, 2);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().z, 4, 1e-4f);

    // MoveCamera to where it stands with a new target: no position task, a turn over 2 s.
    Manager().Camera.MoveCamera(V3(4, -10, 4), V3(4, 0, 0), 2, 0);
    EXPECT_TRUE(Manager().Camera.GetPositionQueue().empty());
    app.SetTime(4);
    Manager().Update(2, 4);
    EXPECT_NEAR(Manager().Camera.Main.m[2][2], -0.3714f, 1e-3f); // forward down towards the target

    // Aiming along the up direction, or at the camera itself, keeps the orientation.
    const GAME::PROJECTING_CAMERA before = Manager().Camera.Main;
    Manager().Camera.SetCameraTarget(V3(4, -10, 9), 0, 0);
    Manager().Camera.SetCameraTarget(V3(4, -10, 4), 0, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Manager().Camera.Main.m[2][c], before.m[2][c]);

    // MoveCameraToSlide: the waypoint after half the time, the viewing place after all of it.
    SLIDE_NODE* slide = Slide("far");
    slide->SetPosition(V3(10, 0, 6));
    Manager().Camera.SlideViewingDistance = 20;
    Manager().MoveCameraToSlide("far", 5, 2);
    app.SetTime(5);
    Manager().Update(1, 5);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().x, 7, 1e-4f);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().y, -15, 1e-4f);
    app.SetTime(6);
    Manager().Update(1, 6);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().y, -20, 1e-4f);
    EXPECT_NEAR(Manager().Camera.GetCameraPosition().z, 6, 1e-4f);
}

TEST_F(SlideFrameTest, ViewportFitsTheDesignSize)
{
    struct CASE {
        int WindowWidth, WindowHeight;
        float Width, Height;
    } cases[] = {{1920, 1080, 1920, 1080}, {1000, 1000, 1000, 563}, {2000, 1000, 1777, 1000}, {0, 600, 1777, 1000}};
    for (const CASE& c : cases) {
        app.WindowWidth = c.WindowWidth;
        app.WindowHeight = c.WindowHeight;
        Manager().UpdateViewport();
        EXPECT_EQ(Manager().ViewportWidth, c.Width) << c.WindowWidth;
        EXPECT_EQ(Manager().ViewportHeight, c.Height) << c.WindowWidth;
    }
}

} // namespace
