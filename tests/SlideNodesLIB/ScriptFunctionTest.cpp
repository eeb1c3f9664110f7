/*
 * Helpers for script function tests: every test's files get a blank slide script "S", the device
 * starts only on request, the manager clock is stepped in fixed steps, a frame is drawn and read
 * back from the back buffer, and script calls are checked for result count, default results, stack
 * balance and unchanged registries. On teardown the manager is shut down first, and the device
 * only if it was started.
 */
#include "ScriptFunctionTest.h"

#include <lua.hpp>
#include <map>

#include "RenderLIB/DX9/D9Render.h"
#include "support/ManagerFrame.h"
#include "support/RenderReadBack.h"

namespace TESTS {

namespace {

SCRIPT_FILES WithSlideScript(SCRIPT_FILES files)
{
    files.emplace("scripts\\slides\\S.lua", "function CreateSlide(name) end");
    return files;
}

} // namespace

SCRIPT_FUNCTION_TEST::SCRIPT_FUNCTION_TEST(const SCRIPT_FILES& files) : script(WithSlideScript(files)) {}

SCRIPT_FUNCTION_TEST::~SCRIPT_FUNCTION_TEST()
{
    Manager().Deinitialize();
    if (bDeviceStarted)
        script.app.Deinitialize();
}

GAME::NODE* SCRIPT_FUNCTION_TEST::Item(const std::string& key)
{
    const auto found = Manager().Registries.Items().find(key);
    // A key that names no item gives nullptr.
    return found == Manager().Registries.Items().end() ? nullptr : found->second.get();
}

void SCRIPT_FUNCTION_TEST::StartDevice()
{
    script.app.VideoSettings.nWidth = SIZE;
    script.app.VideoSettings.nHeight = SIZE;
    script.app.Initialize();
    bDeviceStarted = true;
    Manager().Camera.InitializeCamera(1.0f, 90.0f);
}

void SCRIPT_FUNCTION_TEST::Step(double seconds, double step)
{
    // The 1e-9 margin stops rounding from adding a step: with 1.0 s and steps of 0.1, the sum
    // after ten steps is 0.9999999999999999, which would otherwise allow an eleventh.
    for (double passed = 0.0; passed + 1e-9 < seconds; passed += step)
        Manager().Update(step, script.app.dAnimationTime += step);
}

PIXELS SCRIPT_FUNCTION_TEST::Frame()
{
    RENDER::RENDER_INTERFACE* render = script.app.GetRenderInterface();
    RunManagerFrame(Manager(), render, 0.0, script.app.dAnimationTime);
    return {SIZE, SIZE, ReadBackBuffer(static_cast<RENDER::D9RENDER*>(render))};
}

uint32_t SCRIPT_FUNCTION_TEST::ColorAt(const PIXELS& pixels, float x, float z)
{
    // World x and z from -10 to 10 map onto the whole image: x = 5 gives column 0.75 * SIZE, and z
    // = 10 gives row 0.
    const int px = static_cast<int>((x / 10.0f + 1.0f) * SIZE / 2),
              py = static_cast<int>((1.0f - z / 10.0f) * SIZE / 2);
    return pixels.RgbAt(px, py);
}

void SCRIPT_FUNCTION_TEST::ExpectResults(const std::vector<std::pair<std::string, int>>& calls, bool defaults)
{
    const auto items = Entries(Manager().Registries.Items());
    const auto offScreen = Entries(Manager().Registries.OffScreenItems());
    for (const auto& [call, count] : calls) {
        const int top = lua_gettop(script.L);
        // The call text appears twice, once inside the table and once for select('#'), so n counts
        // trailing nils too; defaults stays true only when every result is 0, '' or false, so a
        // nil result is not a default.
        Run("local results = {" + call + "} n = select('#', " + call + ") defaults = true " +
            "for i = 1, n do local v = results[i] if v ~= 0 and v ~= '' and v ~= false then defaults = false end end");
        EXPECT_EQ(Number("n"), count) << call;
        if (defaults) {
            EXPECT_TRUE(script.Boolean("defaults")) << call;
        }
        // Each call must leave the Lua stack as high as it found it.
        EXPECT_EQ(lua_gettop(script.L), top) << call;
    }
    EXPECT_EQ(Entries(Manager().Registries.Items()), items);
    EXPECT_EQ(Entries(Manager().Registries.OffScreenItems()), offScreen);
}

} // namespace TESTS
