// The application's services: the renderer's life and the log lines of Initialize and
// Deinitialize. The renderer runs headless (no window in the display settings).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameLIB/GameApplication.h"
#include "Platform/D3D9/TestHooks.h"
#include "Render/RenderObject.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/SceneWriter.h"
#include "support/TempFolder.h"

namespace {

using testing::HasSubstr;

// The Direct3D 9 renderer, counting how often it is deleted.
class COUNTED_RENDER : public RENDER::D9RENDER {
public:
    ~COUNTED_RENDER() override { ++deletions; }
    static int deletions;
};
int COUNTED_RENDER::deletions = 0;

RENDER::RENDER_INTERFACE* MakeCountedRender()
{
    return new COUNTED_RENDER;
}

// Puts a renderer factory in force for a scope.
class SCOPED_FACTORY {
public:
    explicit SCOPED_FACTORY(GAME::GAME_APPLICATION::RENDERER_FACTORY factory)
        : previous(GAME::GAME_APPLICATION::SetRendererFactory(factory))
    {
    }
    ~SCOPED_FACTORY() { GAME::GAME_APPLICATION::SetRendererFactory(previous); }

private:
    GAME::GAME_APPLICATION::RENDERER_FACTORY previous;
};

TEST(GameApplication, ARendererFactoryThatFailsIsFatal)
{
    SCOPED_FACTORY failing([]() -> RENDER::RENDER_INTERFACE* { return nullptr; });
    EXPECT_EQ(TESTS::ExpectFatal([] { GAME::GAME_APPLICATION application; }), "Assertion failed (pRender)");
}

TEST(GameApplication, TheRendererIsDeletedExactlyOnce)
{
    SCOPED_FACTORY counted(MakeCountedRender);
    FONTSYSTEM::Init(); // the manager's statistics text takes an installed font
    for (bool deinitialize : {true, false}) {
        COUNTED_RENDER::deletions = 0;
        {
            GAME::GAME_APPLICATION application;
            EXPECT_FALSE(application.DisplayModes.empty());
            application.Initialize();
            // The slide manager's built-in items and selection target hold renderer objects,
            // which go before the renderer does.
            application.SlideManager.Initialize();
            if (deinitialize) {
                application.Deinitialize();
                EXPECT_EQ(application.pRender, nullptr);
                EXPECT_EQ(COUNTED_RENDER::deletions, 1);
                application.UpdateClientSize(); // nothing left to tell
            }
        }
        EXPECT_EQ(COUNTED_RENDER::deletions, 1) << (deinitialize ? "after Deinitialize" : "without Deinitialize");
    }
    FONTSYSTEM::Shutdown();
}

TEST(GameApplication, InitializeAndDeinitializeAreLogged)
{
    TESTS::LOG_CAPTURE log;
    {
        GAME::GAME_APPLICATION application;
        application.Initialize();
        EXPECT_EQ(application.pRender->State, RENDER::RENDER_STATE_RUNNING);
        EXPECT_EQ(application.Render2D.State, RENDER::RENDER2D::STATE_RUNNING);
        EXPECT_EQ(application.Render2D.PageCount, 3);
        EXPECT_EQ(application.Render2D.PageSize, 16384u);
        application.Frame();
        application.Deinitialize();
        EXPECT_EQ(application.Render2D.State, RENDER::RENDER2D::STATE_STOPPED);
    }
    const std::string& text = log.Text();
    EXPECT_THAT(text, HasSubstr("GAME : Initialize\n"));
    EXPECT_THAT(text, HasSubstr("GAME : Deinitialize\n"));
    EXPECT_LT(text.find("GAME : Initialize\n"), text.find("GAME : Deinitialize\n"));
    EXPECT_EQ(log.Count("Failed to init Render"), 0u);
}

// Without a usable renderer the application carries on: frames pass without presenting.
TEST(GameApplication, ARendererThatCannotStartIsReportedAndTheFramesGoOn)
{
    D3D9::AdapterOverrides overrides;
    overrides.noRuntime = true;
    D3D9::ScopedAdapterOverrides noRuntime(overrides);
    TESTS::LOG_CAPTURE log;
    GAME::GAME_APPLICATION application;
    application.Initialize();
    application.Frame();
    application.Deinitialize();
    EXPECT_THAT(log.Text(), HasSubstr("ERROR ("));
    EXPECT_EQ(log.Count("Failed to init Render\n"), 1u);
}

// What items, the slide manager and scripts reach through the application.
TEST(GameApplication, ServesItsOwnersFromItsMembers)
{
    GAME::GAME_APPLICATION application;
    application.VideoSettings.nWidth = 320;
    application.VideoSettings.nHeight = 200;
    application.VideoSettings.nTargetScreenWidth = 1920;
    application.VideoSettings.nTargetScreenHeight = 1080;
    GAME::NODE_OWNER& owner = application;
    EXPECT_EQ(application.SlideManager.pApplication, &owner);
    EXPECT_EQ(application.GetCamera(), &application.SlideManager.Camera.Main);
    EXPECT_EQ(owner.GetDesignScreenWidth(), 1920);
    EXPECT_EQ(owner.GetDesignScreenHeight(), 1080);
    application.SlideManager.bLoading = true;
    EXPECT_TRUE(owner.IsLoading());
    // Without a script state, calls into the slide scripts have nothing to reach.
    owner.GetScriptCalls().CallSlideActivate("Nowhere");
    EXPECT_EQ(static_cast<GAME::SCRIPT_OWNER&>(application).GetRoot(), nullptr);

    // The show's size: the display mode's until the device runs, then the back buffer's.
    EXPECT_EQ(owner.GetWindowWidth(), 320);
    application.SlideManager.UpdateViewport();
    EXPECT_EQ(application.SlideManager.ViewportWidth, 320.0f);
    EXPECT_EQ(application.SlideManager.ViewportHeight, 180.0f);
    application.VideoSettings.nWidth = 200;
    application.VideoSettings.nHeight = 100;
    application.Initialize();
    EXPECT_EQ(owner.GetWindowWidth(), 200);
    EXPECT_EQ(owner.GetWindowHeight(), 100);
    application.Deinitialize();
}

// A model loads through the application's scene loader from its package, animates in its blend
// table and registers its lights with its registry.
TEST(GameApplication, LoadsAndAnimatesModelsAsTheirOwner)
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    REF_PTR<SLIM::XOBJECT> cube = TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, TESTS::UnlitMaterial("Paint", "")));
    cube->Controllers.push_back(TESTS::PRSV_KEYS().Position(0.0f, {-1, 0, 0}).Position(1.0f, {1, 0, 0}).Build("Slide"));
    root->Children.push_back(cube);
    TESTS::PACKAGE_WRITER package;
    package.Add("models\\cube.slim", TESTS::SceneFileBytes(*root));
    package.AddCentralDirectory();
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("show.qsx", package.Bytes());

    GAME::GAME_APPLICATION application;
    application.VideoSettings.nWidth = 64;
    application.VideoSettings.nHeight = 64;
    application.Root.OpenPackage(folder / "show.qsx");
    application.Initialize();
    REF_PTR<RENDER::RENDEROBJECT> model(new RENDER::RENDEROBJECT(&application));
    ASSERT_TRUE(application.Loader.LoadSlimObject("models/cube.slim", model.get(), &application.Root));
    EXPECT_EQ(application.Loader.GetRegisteredPath(model.get()), "models/cube.slim");
    ASSERT_NE(model->FindClip("Slide"), nullptr);
    model->StopAllClips();
    model->ToggleClip("Slide");
    model->Update(0.5);
    application.ResetAnimationTable();
    EXPECT_TRUE(application.BlendBuffer.IsClean());
    application.Loader.UnloadSlimObject("", model.get());
    application.Deinitialize();
}

} // namespace
