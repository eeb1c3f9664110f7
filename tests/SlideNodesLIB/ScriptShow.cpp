#include "ScriptShow.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/ImageWriters.h"
#include "support/RenderReadBack.h"

namespace TESTS {

namespace {

SCRIPT_FILES WithSlideScript(SCRIPT_FILES files)
{
    files.emplace("scripts\\slides\\S.lua", "function CreateSlide(name) end");
    return files;
}

} // namespace

SCRIPT_SHOW::SCRIPT_SHOW(SCRIPT_FILES files, int32_t width, int32_t height) : script(WithSlideScript(std::move(files)))
{
    script.app.VideoSettings.nWidth = width;
    script.app.VideoSettings.nHeight = height;
    if (!FONTSYSTEM::Library) {
        FONTSYSTEM::Init();
        bFontsStarted = true;
    }
    script.app.Initialize();
    Manager().Initialize();
    GAME::PROJECTING_CAMERA& camera = Manager().MainCamera;
    LookAlongY(camera, 960.0f);
    camera.Scale = 1.0f;
    camera.Aspect = float(width) / float(height);
}

SCRIPT_SHOW::~SCRIPT_SHOW()
{
    Manager().Deinitialize();
    script.app.Deinitialize();
    if (bFontsStarted)
        FONTSYSTEM::Shutdown();
}

void SCRIPT_SHOW::Run(const std::string& text)
{
    ASSERT_EQ(script.Run(text), "") << text;
}

PIXELS SCRIPT_SHOW::Frame(double step)
{
    GAME::GAME_APPLICATION& app = script.app;
    app.dAnimationTime += step;
    GAME::SLIDEMANAGER& manager = Manager();
    manager.MainCamera.ApplyToRender();
    manager.MainCamera.UpdateFrustum();
    manager.Update(step, app.dAnimationTime);
    manager.RenderPickPass();
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
    clear.Color = 0xFF000000u;
    clear.Depth = 1.0f;
    app.GetRenderInterface()->Clear(&clear);
    manager.Render();
    manager.ProcessMouseEvents();
    auto* render = static_cast<RENDER::D9RENDER*>(app.GetRenderInterface());
    PIXELS pixels;
    pixels.Width = app.GetWindowWidth();
    pixels.Height = app.GetWindowHeight();
    pixels.Data = ReadBackBuffer(render);
    return pixels;
}

std::string TwoColourPng(uint32_t width, uint32_t height, uint32_t left, uint32_t right)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % width < width / 2 ? left : right;
    const std::vector<uint8_t> png = WritePngOfPixels(width, height, pixels, true);
    return std::string(png.begin(), png.end());
}

void ExpectDefaults(SCRIPT_TEST_STATE& script, const std::vector<DEFAULTS_CASE>& cases)
{
    ASSERT_EQ(script.Run("function SameResults(expected, count, ...)\n"
                         "  if select('#', ...) ~= count then return false end\n"
                         "  local got = {...}\n"
                         "  for i = 1, count do if got[i] ~= expected[i] then return false end end\n"
                         "  return true\n"
                         "end"),
              "");
    GAME::SLIDEMANAGER& manager = script.app.SlideManager;
    const size_t items = manager.NodesHash.size(), offScreen = manager.NodesHashOffScreen.size();
    const size_t variables = manager.NumberVars.size(), userData = manager.CommonUserData.size();
    const int top = lua_gettop(script.L);
    for (const DEFAULTS_CASE& test : cases) {
        SCOPED_TRACE(test.call);
        ASSERT_EQ(script.Run(std::string("same = SameResults(") + test.values + ", " + std::to_string(test.count) +
                             ", " + test.call + ")"),
                  "");
        EXPECT_TRUE(script.Boolean("same"));
        EXPECT_EQ(lua_gettop(script.L), top);
    }
    EXPECT_EQ(manager.NodesHash.size(), items);
    EXPECT_EQ(manager.NodesHashOffScreen.size(), offScreen);
    EXPECT_EQ(manager.NumberVars.size(), variables);
    EXPECT_EQ(manager.CommonUserData.size(), userData);
}

void SCRIPT_SHOW::Click(float x, float y)
{
    Manager().OnLeftButtonDown(x, y);
    Frame();
    Manager().OnLeftButtonUp(x, y);
    Frame();
}

uint32_t SCRIPT_SHOW::RgbAt(const PIXELS& pixels, const GEOMETRY::V3& point)
{
    float screen[2];
    Manager().MainCamera.ProjectToScreen(screen, pixels.Width, pixels.Height, point);
    return pixels.RgbAt(int32_t(screen[0]), int32_t(screen[1]));
}

} // namespace TESTS
