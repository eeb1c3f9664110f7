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
#include "SlideNodesLIB/Manager/SlideManager.h"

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
    // The same as an ITEM; null for an item of another class.
    template <class ITEM> ITEM* Item(const std::string& key) { return dynamic_cast<ITEM*>(Item(key)); }
    // An item made by the test, registered under slide + name as the creation functions do (the
    // registry holds it).
    template <class ITEM> ITEM* Register(ITEM* item, const std::string& slide, const std::string& name)
    {
        const REF_PTR<GAME::NODE> held(item);
        Manager().RegisterItem(item, slide, name);
        return item;
    }
    // One frame of the application on the animation clock advanced by `step`; the back buffer is
    // read back after it.
    void Frame(double step = 0.02);
    // The colour (0xRRGGBB) of the last frame where the camera shows the world point.
    uint32_t RgbAt(const GEOMETRY::V3& point) const;
    // The pointer position (-1 to 1, y up) of the world point.
    void PointerAt(const GEOMETRY::V3& point, float& x, float& y) const;
    // The last frame's pixels, 0xAARRGGBB, top row first.
    const std::vector<uint32_t>& Pixels() const { return pixels; }
    // A left click at the pointer position: press and release, a frame (of no time) each.
    void Click(float x, float y);

    SCRIPT_TEST_STATE script;

private:
    std::vector<uint32_t> pixels;
    bool bFontsStarted = false;
};

// A PNG file (as package bytes) of width x height pixels whose left half is one colour and whose
// right half another (0xAARRGGBB).
std::string TwoColourPng(uint32_t width, uint32_t height, uint32_t left, uint32_t right);

// A call of a script function that finds nothing (a missing slide, item, table...) and the
// results it must give: their count, and a Lua table constructor of their values ("{0, 0}",
// "{''}", "{false}", "{nil}").
struct DEFAULTS_CASE {
    const char* call;
    int count;
    const char* values;
};

// Runs each call and expects exactly its defaults, with the interpreter's stack and the slide
// manager's registries, number variables and common user data as they were.
void ExpectDefaults(SCRIPT_TEST_STATE& script, const std::vector<DEFAULTS_CASE>& cases);

} // namespace TESTS
