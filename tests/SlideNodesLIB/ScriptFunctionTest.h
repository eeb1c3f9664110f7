// The fixture of the script-function family tests: a real script state over a generated package,
// a clock the test steps, frames drawn through the started device in the application's frame
// order and read back, and the check that a call on a missing slide or item gives only defaults.
//
//   class Colors : public TESTS::SCRIPT_FUNCTION_TEST {};
//   TEST_F(Colors, ...) {
//       StartDevice();                                   // camera at the origin looking along +y
//       Run("CreateSlideR('S', 0, 10, 0) CreateSolid('S', 's', 20, 20, 255, 255, 255)");
//       Step(1.0);                                       // the clock and the frames advance
//       const TESTS::PIXELS pixels = Frame();
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScriptTestState.h"
#include "support/NodeTestApp.h"

namespace TESTS {

class SCRIPT_FUNCTION_TEST : public testing::Test {
protected:
    // The package's files; "scripts\slides\S.lua" defines an empty CreateSlide unless given.
    explicit SCRIPT_FUNCTION_TEST(const SCRIPT_FILES& files = {});
    ~SCRIPT_FUNCTION_TEST() override;

    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    double Number(const char* name) { return script.Number(name); }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // The item under slide + name, or null.
    GAME::NODE* Item(const std::string& key);

    // The renderer started on a SIZE x SIZE back buffer and the main camera set up: at the origin,
    // looking along +y with +z up, a field of view of 90 degrees and aspect 1, so the point
    // (x, 10, z) is seen at pixel ((x / 10 + 1) * SIZE / 2, (1 - z / 10) * SIZE / 2).
    void StartDevice();
    // Advances the animation clock by `seconds` in frames of `step`, updating the slide manager. The
    // default step is exact in binary, so times add up without rounding.
    void Step(double seconds, double step = 0.125);
    // A frame without time passing, drawn as the application draws it, read back.
    PIXELS Frame();
    // The colour shown at the slide-plane point (x, 10, z), 0xRRGGBB.
    static uint32_t ColorAt(const PIXELS& pixels, float x, float z);

    // For each call of a function on a missing slide or item: it gives exactly `count` results,
    // each 0, "" or false, and leaves the stack and the registries as they were.
    void ExpectDefaults(const std::vector<std::pair<std::string, int>>& calls) { ExpectResults(calls, true); }
    // The same for functions that look nothing up: the count of results, whatever they hold.
    void ExpectResults(const std::vector<std::pair<std::string, int>>& calls, bool defaults = false);

    static constexpr int SIZE = 64;
    SCRIPT_TEST_STATE script;
    bool bDeviceStarted = false;
};

} // namespace TESTS
