// A script state over a started headless show, for script tests that run frames and read pixels
// back: the device on a 64 x 64 back buffer, the fonts, the slide manager initialised, and its
// main camera at (0, -4, 0) looking along +y with +z up and a 90 degree view, so that the world
// point (x, 0, z) shows at clip (x / 4, z / 4).
//
//   TESTS::SCRIPT_SHOW show({{"scripts\\slides\\S.lua", "function CreateSlide() end"}});
//   show.Run("CreateSlideR('S', 0, 0, 0) CreateSolid('S', 'r', 2, 2, 255, 0, 0) Link('S', 'r', 'S')");
//   show.Frame();
//   EXPECT_EQ(show.RgbAt(0, 0), 0xFF0000u);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Geometry/V3.h"
#include "ScriptTestState.h"

namespace TESTS {

class SCRIPT_SHOW {
public:
    static constexpr int32_t SIZE = 64;

    explicit SCRIPT_SHOW(const SCRIPT_FILES& files);
    ~SCRIPT_SHOW();
    SCRIPT_SHOW(const SCRIPT_SHOW&) = delete;
    SCRIPT_SHOW& operator=(const SCRIPT_SHOW&) = delete;

    // Runs the Lua text; its error message, "" when it ran.
    std::string Run(const std::string& text) { return script.Run(text); }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // The item registered under the key, or null.
    GAME::NODE* Item(const std::string& key);
    // One frame of the application on the animation clock advanced by `step`; the back buffer is
    // read back after it.
    void Frame(double step = 0.02);
    // The colour (0xRRGGBB) of the last frame where the camera shows the world point.
    uint32_t RgbAt(const GEOMETRY::V3& point) const;
    // The pointer position (-1 to 1, y up) of the world point.
    void PointerAt(const GEOMETRY::V3& point, float& x, float& y) const;

    SCRIPT_TEST_STATE script;

private:
    std::vector<uint32_t> pixels;
    bool bFontsStarted = false;
};

} // namespace TESTS
