// The application's services: the renderer's life and the log lines of Initialize and
// Deinitialize. The renderer runs headless (no window in the display settings).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameLIB/GameApplication.h"
#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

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
    for (bool deinitialize : {true, false}) {
        COUNTED_RENDER::deletions = 0;
        {
            GAME::GAME_APPLICATION application;
            EXPECT_FALSE(application.DisplayModes.empty());
            application.Initialize();
            if (deinitialize) {
                application.Deinitialize();
                EXPECT_EQ(application.pRender, nullptr);
                EXPECT_EQ(COUNTED_RENDER::deletions, 1);
                application.UpdateClientSize(); // nothing left to tell
            }
        }
        EXPECT_EQ(COUNTED_RENDER::deletions, 1) << (deinitialize ? "after Deinitialize" : "without Deinitialize");
    }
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

} // namespace
