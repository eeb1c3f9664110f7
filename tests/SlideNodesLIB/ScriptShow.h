// A script state over a started show, for the script-function tests that look at the screen: the
// device runs headless, the fonts and the slide manager are started, and the manager's main camera
// stands at (0, -960, 0) looking along +y with +z up and a horizontal field of view of 90 degrees,
// so that a slide at the origin fills the back buffer from x -960 to 960 (and, at 16:9, z -540 to
// 540).
//
//   TESTS::SCRIPT_SHOW show({{"pics\\red.png", png}});
//   show.Run("CreateSlideR('S', 0, 0, 0) CreateImage(...) Link('S', 'i', 'S')");
//   TESTS::PIXELS frame = show.Frame(0.5);          // clock, update, clear, render, read back
//   EXPECT_EQ(show.RgbAt(frame, GEOMETRY::V3(-480, 0, 0)), 0xFF0000u);
#pragma once

#include <string>
#include <vector>

#include "ScriptTestState.h"
#include "support/NodeTestApp.h"

namespace TESTS {

class SCRIPT_SHOW {
public:
    // Every package gets "scripts\slides\S.lua" with an empty CreateSlide, unless files name it.
    explicit SCRIPT_SHOW(SCRIPT_FILES files = {}, int32_t width = 64, int32_t height = 36);
    ~SCRIPT_SHOW();
    SCRIPT_SHOW(const SCRIPT_SHOW&) = delete;
    SCRIPT_SHOW& operator=(const SCRIPT_SHOW&) = delete;

    // Runs Lua text; a script error fails the test.
    void Run(const std::string& text);
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // The entry under the key as an ITEM, or null.
    template <class ITEM> ITEM* Item(const std::string& key)
    {
        const auto found = Manager().NodesHash.find(key);
        return found == Manager().NodesHash.end() ? nullptr : dynamic_cast<ITEM*>(found->second.get());
    }
    // An item made here, registered under slide + name (the registry holds it).
    template <class ITEM> ITEM* Register(ITEM* item, const std::string& slide, const std::string& name)
    {
        const REF_PTR<GAME::NODE> held(item);
        Manager().RegisterItem(item, slide, name);
        return item;
    }

    // One frame on the clock advanced by `step`, in the application's order: the manager's
    // update, its pick pass, the back buffer cleared to black, the manager's render and pointer
    // pass; the pixels read back.
    PIXELS Frame(double step = 0.0);
    // A left click at the pointer position (-1 to 1, y up): press and release, a frame each.
    void Click(float x, float y);
    // The colour (0xRRGGBB) where the camera shows the world point.
    uint32_t RgbAt(const PIXELS& pixels, const GEOMETRY::V3& point);

    SCRIPT_TEST_STATE script;

private:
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
