/*
 * Runs a started headless show for script tests: the constructor sizes the device to SIZE square,
 * starts the application, starts fonts only if none are running, initialises the slide manager and
 * places its main camera, and the destructor undoes these in reverse. Frame advances the animation
 * clock, runs one manager frame and copies the back buffer into pixels, which RgbAt reads, so
 * RgbAt reports nothing useful before the first Frame. Click is a button down and up, each
 * followed by a frame. TwoColourPng builds split-colour PNG bytes, and ExpectDefaults checks
 * script calls' results and that they leave the registries unchanged.
 */
#include "ScriptShow.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "support/ImageWriters.h"
#include "support/ManagerFrame.h"
#include "support/RenderReadBack.h"

namespace TESTS {

SCRIPT_SHOW::SCRIPT_SHOW(const SCRIPT_FILES& files) : script(files)
{
    // The size must be set before Initialize so the back buffer is SIZE by SIZE, matching the
    // projection and row indexing in RgbAt.
    script.app.VideoSettings.nWidth = SIZE;
    script.app.VideoSettings.nHeight = SIZE;
    script.app.Initialize();
    // The fonts are shared; bFontsStarted lets only the show that started them shut them down.
    if (!FONTSYSTEM::Library) {
        FONTSYSTEM::Init();
        bFontsStarted = true;
    }
    Manager().Initialize();
    GAME::PROJECTING_CAMERA& camera = Manager().Camera.Main;
    PlaceTestCamera(camera);
    camera.Scale = 1.0f;
    // An aspect of 1 matches the square back buffer.
    camera.Aspect = 1.0f;
}

SCRIPT_SHOW::~SCRIPT_SHOW()
{
    Manager().Deinitialize();
    script.app.Deinitialize();
    if (bFontsStarted)
        FONTSYSTEM::Shutdown();
}

GAME::NODE* SCRIPT_SHOW::Item(const std::string& key)
{
    const auto found = Manager().Registries.Items().find(key);
    return found == Manager().Registries.Items().end() ? nullptr : found->second.get();
}

void SCRIPT_SHOW::Frame(double step)
{
    // The accumulated clock is passed to the frame, so each step adds to the previous time.
    script.app.dAnimationTime += step;
    RENDER::RENDER_INTERFACE* render = script.app.GetRenderInterface();
    RunManagerFrame(Manager(), render, step, script.app.dAnimationTime);
    pixels = ReadBackBuffer(static_cast<RENDER::D9RENDER*>(render));
}

uint32_t SCRIPT_SHOW::RgbAt(const GEOMETRY::V3& point) const
{
    float screen[2];
    script.app.SlideManager.Camera.Main.ProjectToScreen(screen, SIZE, SIZE, point);
    const auto x = static_cast<int32_t>(screen[0]), y = static_cast<int32_t>(screen[1]);
    // A point off screen, or a buffer not yet read back in full, returns the marker.
    if (x < 0 || y < 0 || x >= SIZE || y >= SIZE || pixels.size() < size_t(SIZE) * SIZE)
        return 0xFFFFFFFFu; // no colour a pixel has after the alpha is masked off
    // Rows are stored one after another: x 10, y 3 reads index 3 * 64 + 10 = 202; the mask drops
    // the top byte.
    return pixels[static_cast<size_t>(y) * SIZE + x] & 0xFFFFFFu;
}

void SCRIPT_SHOW::PointerAt(const GEOMETRY::V3& point, float& x, float& y) const
{
    float clip[2];
    script.app.SlideManager.Camera.Main.Project(clip, point);
    x = clip[0];
    y = clip[1];
}

void SCRIPT_SHOW::Click(float x, float y)
{
    Manager().Input.OnLeftButtonDown(x, y);
    // A zero step keeps the clock still while the manager handles the press before the release.
    Frame(0.0);
    Manager().Input.OnLeftButtonUp(x, y);
    Frame(0.0);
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
    // SameResults compares the count first through select('#'), so trailing nils count, then each
    // value with ~=.
    ASSERT_EQ(script.Run("function SameResults(expected, count, ...)\n"
                         "  if select('#', ...) ~= count then return false end\n"
                         "  local got = {...}\n"
                         "  for i = 1, count do if got[i] ~= expected[i] then return false end end\n"
                         "  return true\n"
                         "end"),
              "");
    GAME::SLIDEMANAGER& manager = script.app.SlideManager;
    const size_t items = manager.Registries.Items().size(), offScreen = manager.Registries.OffScreenItems().size();
    const size_t variables = manager.Values.AllNumberVars().size(),
                 userData = manager.Values.AllCommonUserData().size();
    // The stack top and the registry sizes are recorded so each case can show it leaked no stack
    // values and created no items, off-screen items, number variables or user data.
    const int top = lua_gettop(script.L);
    for (const DEFAULTS_CASE& test : cases) {
        SCOPED_TRACE(test.call);
        ASSERT_EQ(script.Run(std::string("same = SameResults(") + test.values + ", " + std::to_string(test.count) +
                             ", " + test.call + ")"),
                  "");
        EXPECT_TRUE(script.Boolean("same"));
        EXPECT_EQ(lua_gettop(script.L), top);
    }
    EXPECT_EQ(manager.Registries.Items().size(), items);
    EXPECT_EQ(manager.Registries.OffScreenItems().size(), offScreen);
    EXPECT_EQ(manager.Values.AllNumberVars().size(), variables);
    EXPECT_EQ(manager.Values.AllCommonUserData().size(), userData);
}

} // namespace TESTS
