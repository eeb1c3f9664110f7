// Script functions that run while the application has no renderer to draw with: before the show's
// window (and with it the device) exists, and after the window has closed. A call that needs the
// renderer does nothing and says so in one error line naming it; the script goes on, and what
// needs no renderer is made. A device lost at the end of a frame is reset before that frame ends,
// so no script meets it lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Render.h"
#include "ScriptShow.h"
#include "ScriptTestState.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"

namespace {

using testing::HasSubstr;

const TESTS::SCRIPT_FILES files = {
    {"scripts\\slides\\S.lua", "function CreateSlide(name) CreateSolid(name, 'inner', 2, 2, 255, 0, 0) "
                               "CreateDummy(name, 'innerDummy') created = true end"},
    {"pics\\red.png", TESTS::TwoColourPng(4, 4, 0xFF0000, 0xFF0000)},
};

// Makes a slide (whose CreateSlide makes a solid and a dummy), an image, a text, a render target
// and a dummy, then notes that it ran to its end.
const char* const script = R"(CreateSlideR('S', 0, 0, 0)
CreateImage('S', 'image', 'pics\\red.png', '', 2, 2, 0, 0, 1, 1)
CreateText('S', 'text', 'Arial', false, false, false, 20, '', 200, 40, 'left', 'top', 'Hi', 255, 255, 255)
CreateRenderTarget('rt', 16, 16, false, true)
CreateDummy('S', 'dummy')
ended = true
)";

TEST(ScriptWithoutRenderer, ACallThatNeedsItDoesNothingAndNamesItselfInOneLine)
{
    struct MOMENT {
        const char* Name;
        bool bShowStarted;
        const char* Why;
    };
    const MOMENT moments[] = {
        {"before the show's window", false,
         "it needs the renderer, which starts with the show's window: from \"scripts\\init.lua\" on, not in "
         "\"scripts\\videosettings.lua\""},
        {"after the show's window closed", true, "it needs the renderer, which went when the show's window closed"},
    };
    for (const MOMENT& moment : moments) {
        SCOPED_TRACE(moment.Name);
        TESTS::SCRIPT_TEST_STATE state(files);
        if (moment.bShowStarted) {
            state.app.VideoSettings.nWidth = state.app.VideoSettings.nHeight = 64;
            state.app.Initialize();
            state.app.Deinitialize();
        }
        TESTS::LOG_CAPTURE log;
        ASSERT_EQ(state.Run(script), "");
        EXPECT_TRUE(state.Boolean("ended"));
        EXPECT_TRUE(state.Boolean("created")) << "a refusal inside CreateSlide ends only the refused call";
        const auto& items = state.app.SlideManager.Registries.Items();
        for (const char* key : {"SS", "Sdummy", "SinnerDummy"})
            EXPECT_EQ(items.count(key), 1u) << key;
        for (const char* key : {"Simage", "Stext", "Sinner"})
            EXPECT_EQ(items.count(key), 0u) << key;
        EXPECT_EQ(state.app.SlideManager.Registries.OffScreenItems().count("rt"), 0u);
        const std::string& text = log.Text();
        for (const char* name : {"CreateSolid", "CreateImage", "CreateText", "CreateRenderTarget"}) {
            const std::string line = std::string("'") + name + "' did nothing: " + moment.Why + "\n";
            EXPECT_EQ(log.Count(line), 1u) << name << "\n" << text;
        }
        EXPECT_EQ(log.Count("did nothing"), 4u) << text;
    }
}

// The device is reset inside the end of the frame that found it lost: the next frame's scripts
// make and draw as before the loss.
TEST(ScriptWithoutRenderer, AfterALostDeviceTheNextScriptsMakeAndDrawAsBefore)
{
    TESTS::SCRIPT_SHOW show(
        TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", "function CreateSlide() end function Activate() end"}});
    auto* render = static_cast<RENDER::D9RENDER*>(show.script.app.GetRenderInterface());
    ASSERT_EQ(show.Run("CreateSlideR('S', 0, 0, 0) ActivateSlide('S')"), "");
    show.Frame();
    D3D9::SimulateDeviceLoss(render->pD3DDevice);
    TESTS::LOG_CAPTURE log;
    render->EndFrame();
    ASSERT_EQ(show.Run("CreateSolid('S', 'red', 2, 2, 255, 0, 0) Link('S', 'red', 'S') "
                       "CreateRenderTarget('rt', 16, 16, false, true)"),
              "");
    show.Frame();
    EXPECT_THAT(log.Text(), HasSubstr("Perform reset [DEVICE_LOST]"));
    EXPECT_EQ(log.Count("did nothing"), 0u) << log.Text();
    EXPECT_EQ(show.RgbAt(GEOMETRY::V3(0.0f, 0.0f, 0.0f)), 0xFF0000u);
    EXPECT_EQ(show.Manager().Registries.OffScreenItems().count("rt"), 1u);
}

} // namespace
