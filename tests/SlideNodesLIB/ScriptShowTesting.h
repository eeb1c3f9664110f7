// Script functions on a show that draws: a real script state whose application has a started
// device with a square back buffer, the main camera at (0, -4, 0) looking along +y with +z up and
// a field of view of 90 degrees (the slide point (x, 0, z) lands at clip (x / 4, z / 4)), and a
// clock stepped by the test. Frames run the application's frame order over the slide manager.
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

#include "ScriptTestState.h"

namespace GAME {
class SLIDEMANAGER;
}

namespace TESTS {

class SCRIPT_SHOW_TEST : public testing::Test {
protected:
    explicit SCRIPT_SHOW_TEST(const SCRIPT_FILES& files, int side = 64);
    ~SCRIPT_SHOW_TEST() override;

    // The global DeleteItem(slide, item) for scripts of the test: deletes the item with its
    // subtree as the item tree functions do.
    void RegisterDeleteItem();
    // Runs the text; a script error fails the test.
    void Run(const std::string& text);
    GAME::SLIDEMANAGER& Manager();
    // The on-screen item or off-screen item under the key as T, or null.
    template <class T> T* Item(const std::string& key) { return dynamic_cast<T*>(FindItem(key)); }
    template <class T> T* OffScreen(const std::string& key) { return dynamic_cast<T*>(FindOffScreen(key)); }

    // The clock advanced by `step` seconds, then one frame of the show.
    void RunFrame(double step = 0.0);
    // The index of the pixel (top row first) where the camera shows the slide point (x, 0, z), in
    // the back buffer or in a target of the same size seen through the same camera.
    size_t PixelIndex(float x, float z = 0.0f);
    // The RGB of the back buffer where the camera shows the slide point (x, 0, z).
    uint32_t ColorAt(float x, float z = 0.0f);
    // The texture of the render target registered under the name, read back (0xAARRGGBB, top row
    // first); empty without one.
    std::vector<uint32_t> ReadTarget(const std::string& name);

    // Runs each call as `n = select('#', call)`: each pushes the count given, and neither
    // registry gains or loses a key.
    void ExpectResultCounts(const std::vector<std::pair<std::string, int>>& calls);

    SCRIPT_TEST_STATE script;
    int side;

private:
    GAME::NODE* FindItem(const std::string& key);
    GAME::NODE_OFFSCREEN* FindOffScreen(const std::string& key);
    std::vector<std::string> RegistryKeys();
};

} // namespace TESTS
