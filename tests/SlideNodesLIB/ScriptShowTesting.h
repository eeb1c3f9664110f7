// A test fixture over TESTS::SCRIPT_SHOW (a script state over a started headless show, its camera
// at (0, -4, 0) looking along +y, 64 x 64 pixels) for the script families that read pixels back
// from the frame and from render targets, and that check every name on missing items.
//
//   class MyTest : public TESTS::SCRIPT_SHOW_TEST { ... };
//   Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 's', 2, 2, 255, 0, 0) Link('S', 's', 'S')");
//   RunFrame();
//   EXPECT_EQ(ColorAt(0, 0), 0xFF0000u);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ScriptShow.h"

namespace GAME {
class NODE_OFFSCREEN;
class SLIDEMANAGER;
} // namespace GAME

namespace TESTS {

// "models\\plate.slim" of a script show: one 1 x 1 plate facing the camera whose material shows
// the picture "red.jpg" beside the model, so that the model holds a texture.
std::string RedPlateModel();

// A fatal handler under which a fatal report inside a script function becomes an error of the
// script that called it (outside a script it is thrown): a regression fails its test row instead
// of ending the test program.
[[noreturn]] void FatalAsScriptError(const char* title, const char* message, const char* source);

class SCRIPT_SHOW_TEST : public testing::Test {
protected:
    explicit SCRIPT_SHOW_TEST(const SCRIPT_FILES& files) : show(files), script(show.script) {}

    // The global DeleteItem(slide, item) for scripts of the test: deletes the item with its
    // subtree as the item tree functions do.
    void RegisterDeleteItem();
    // Runs the text; a script error fails the test.
    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return show.Manager(); }
    // The on-screen item or off-screen item under the key as T, or null.
    template <class T> T* Item(const std::string& key) { return dynamic_cast<T*>(show.Item(key)); }
    template <class T> T* OffScreen(const std::string& key) { return dynamic_cast<T*>(FindOffScreen(key)); }

    // The clock advanced by `step` seconds, then one frame of the show.
    void RunFrame(double step = 0.0) { show.Frame(step); }
    // The RGB of the last frame where the camera shows the slide point (x, 0, z).
    uint32_t ColorAt(float x, float z = 0.0f) { return show.RgbAt(GEOMETRY::V3(x, 0.0f, z)); }
    // The index of the pixel (top row first) where the camera shows the slide point (x, 0, z), in
    // a target of the back buffer's size seen through the same camera.
    size_t PixelIndex(float x, float z = 0.0f);
    // The texture of the render target registered under the name, read back (0xAARRGGBB, top row
    // first); empty without one.
    std::vector<uint32_t> ReadTarget(const std::string& name);

    // Runs each call as `n = select('#', call)`: each pushes the count given, and neither
    // registry gains or loses a key.
    void ExpectResultCounts(const std::vector<std::pair<std::string, int>>& calls);

    SCRIPT_SHOW show;
    SCRIPT_TEST_STATE& script;

private:
    GAME::NODE_OFFSCREEN* FindOffScreen(const std::string& key);
    std::vector<std::string> RegistryKeys();
};

} // namespace TESTS
