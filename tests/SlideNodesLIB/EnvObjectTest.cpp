// The slide manager's environment object: a generated scene drawn by the frame behind the slides,
// its root at the origin, its clips on the frame clock, replaced and unloaded through the scene
// loader.

#include <gtest/gtest.h>

#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ColorCompare.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/SceneWriter.h"
#include "support/TestNodes.h"

namespace {

using GEOMETRY::V3;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBack = 0xFF000040u;

class EnvObjectTest : public testing::Test {
protected:
    // A red cube at the centre of a root placed away from the origin; the clip "Rise" lifts the
    // cube by 1.5 over one second.
    void OpenScene()
    {
        REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root", TESTS::Translation(2.0f, 0.0f, 1.0f));
        REF_PTR<SLIM::XOBJECT> cube =
            TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, TESTS::UnlitMaterial("Paint", "2XCLRDS||red.png")));
        cube->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(1, {0, 0, 1.5f}).Build("Rise"));
        root->Children.push_back(cube);
        TESTS::PACKAGE_WRITER package;
        package.Add("models\\env.slim", TESTS::SceneFileBytes(*root));
        package.Add("models\\other.slim", TESTS::SceneFileBytes(*TESTS::SceneNode("Other")));
        package.Add("models\\red.png", TESTS::WritePngOfPixels(4, 4, std::vector<uint32_t>(16, kRed), false));
        app.OpenPackage(package);
    }
    uint32_t ColorAt(const TESTS::PIXELS& pixels, float x, float z) { return app.PixelAt(pixels, V3(x, 0, z)); }

    TESTS::NODE_TEST_APP app;
};

TEST_F(EnvObjectTest, TheSceneDrawsBehindTheSlidesAtTheOriginAndAnimates)
{
    ASSERT_TRUE(app.StartShow(64, 64));
    OpenScene();
    GAME::SLIDEMANAGER& manager = app.Manager;
    manager.BackColor = kBack;
    GAME::SLIDE_NODE* slide = manager.CreateSlide("s", V3(), false, nullptr);
    REF_PTR<TESTS::TEST_QUAD_NODE> quad = app.Make<TESTS::TEST_QUAD_NODE>("q", 0.4f, 0.4f, kGreen);
    quad->SetPosition(V3(0.3f, 0, 0));
    slide->Link(quad.get());

    manager.SetEnvObject("models/env.slim");
    ASSERT_NE(manager.EnvObject.get(), nullptr);
    EXPECT_EQ(manager.EnvObject->GetRoot()->Local.GetRow(3), V3(0, 0, 0));
    app.RunFrame(0.0);
    TESTS::PIXELS frame = app.ReadPixels();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(frame, -0.3f, 0), kRed, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(frame, 0.3f, 0), kGreen, 1)); // the slide over the scene
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(frame, 2.0f, 1.0f), kBack, 1));

    // The clip runs on the clock; the transforms follow a frame later.
    app.RunFrame(1.0);
    app.RunFrame(0.0);
    frame = app.ReadPixels();
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(frame, -0.3f, 0), kBack, 1));
    EXPECT_TRUE(TESTS::ColorNear(ColorAt(frame, -0.3f, 1.5f), kRed, 1));
}

TEST_F(EnvObjectTest, AReplacedOrDeinitialisedSceneLeavesTheLoader)
{
    ASSERT_TRUE(app.StartShow(64, 64));
    OpenScene();
    GAME::SLIDEMANAGER& manager = app.Manager;
    manager.SetEnvObject("models/env.slim");
    const REF_PTR<RENDER::RENDEROBJECT> first = manager.EnvObject;
    manager.SetEnvObject("models/other.slim");
    const REF_PTR<RENDER::RENDEROBJECT> second = manager.EnvObject;
    EXPECT_EQ(app.Loader.GetRegisteredPath(first.get()), "");
    EXPECT_EQ(first->LoadState, RENDER::RENDEROBJECT::LOAD_STATE_UNLOADED);
    EXPECT_EQ(app.Loader.GetRegisteredPath(second.get()), "models/other.slim");

    // A file that does not load leaves an empty model, which the frame passes over.
    manager.SetEnvObject("models/absent.slim");
    ASSERT_NE(manager.EnvObject.get(), nullptr);
    EXPECT_EQ(manager.EnvObject->GetRoot(), nullptr);
    app.RunFrame(0.0);

    manager.SetEnvObject("models/other.slim");
    const REF_PTR<RENDER::RENDEROBJECT> last = manager.EnvObject;
    manager.Deinitialize();
    EXPECT_EQ(manager.EnvObject.get(), nullptr);
    EXPECT_EQ(app.Loader.GetRegisteredPath(last.get()), "");
    EXPECT_EQ(last->LoadState, RENDER::RENDEROBJECT::LOAD_STATE_UNLOADED);
}

} // namespace
