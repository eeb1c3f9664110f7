// Every script function of the API over a show that a hostile script has tangled: items of every
// kind made under names that other items hold (and under keys that two slide and item names
// spell), linked into each other and across slides, some of their slides and items deleted, then
// the function called again with argument lists of many shapes, and after each call frames that
// deliver queued keys, typed characters and clicks. A fatal
// report of a function (a refused argument) becomes an error of the calling script here, so that
// the sweep goes on; anything else that goes wrong (a crash, a sanitizer report, a fatal report
// outside a script function) fails the test. Meant for the sanitizer build as well.
//
// In the player a fatal report ends the process. Here it ends only the call, and what the call had
// made before it (the buffers of a button whose picture cannot be read, say) stays behind: the
// sweep looks for crashes and memory errors, not for those leaks, which the leak checker is told
// to leave alone.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "ScriptShowTesting.h"
#include "SlideNodesLIB/Manager/SelectionTarget.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/FatalCapture.h"
#include "support/ShowPackage.h"
#include "support/TypicalCalls.h"

#if defined(__SANITIZE_ADDRESS__)
#define SWEEP_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWEEP_UNDER_ASAN 1
#endif
#endif
#ifdef SWEEP_UNDER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// What is allocated in its scope counts as never leaked (and what it reaches as reachable).
struct LEAKS_LEFT_ALONE {
#ifdef SWEEP_UNDER_ASAN
    LEAKS_LEFT_ALONE() { __lsan_disable(); }
    ~LEAKS_LEFT_ALONE() { __lsan_enable(); }
#endif
};

TESTS::SCRIPT_FILES Files()
{
    const std::vector<uint8_t> jpeg = TESTS::SolidJpeg({16, 8, 0xFF0000});
    TESTS::SCRIPT_FILES files{{"pics\\red.jpg", std::string(jpeg.begin(), jpeg.end())}};
    for (const char* slide : {"S", "T", "A", "Ab"})
        files[std::string("scripts\\slides\\") + slide + ".lua"] = "function CreateSlide(name) end";
    return files;
}

// The show's items, made by Build: each maker once under a name of its own, and again and again
// under names that the others hold, linked under their slide and under each other.
const char* const sweepScript = R"LUA(
-- Any function the engine calls that no script defines does nothing (actions, timers, bindings).
-- The makers' texts are compiled: their file names are written for a string inside a string.
setmetatable(_G, {__index = function(_, name) return function() end end})

local text = "'Arial', true, false, false, 20, 'regular', 100, 40, 'left', 'top', 'Hi', 255, 255, 255"
local byId = "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 7, 255, 255, 255"
local number = "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 255, 255, 255"
local makers = {
  "CreateDummy(S, N)", "CreateClipObject(S, N)", "CreateRectangle(S, N, 2, 3)",
  "CreateSmartObject(S, N, 2, 3)", "Create3DSound(S, N, 'sounds\\\\none.wav')",
  "CreateImage(S, N, 'pics\\\\red.jpg', '', 2, 1, 0, 0, 1, 1)", "CreatePicture(S, N, 'pics\\\\red.jpg', 2, 1)",
  "Create3DObject(S, N, 'models\\\\none.slim')", "CreatePiechart(S, N, 'models\\\\none.slim')",
  "CreateButton(S, N, 'pics\\\\red.jpg', '', 2, 1)", "CreateSolid(S, N, 2, 1, 255, 0, 0)",
  "CreateGradient(S, N, 2, 1, 255, 0, 0, 0, 255, 0, 0, 0, 255, 510, 255, 0)",
  "CreateClipWindow(S, N, -1, -2, -3, 1, 2, 3)", "CreateTouchPanel(S, N, 0, 0, 2, 1)",
  "CreatePaintPanel(S, N, 0, 0, 2, 1)", "CreateImageWS(S, N, 2, 1, 0, 0, 1, 1)", "CreateQuad(S, N)",
  "CreateHTMLImage(S, N, 'about:blank', 2, 1, 64, 32)",
  "CreateVideo(S, N, 'videos\\\\none.wmv', 2, 1, 'alpha_in_right_half')", "CreateLine(S, N, 2, 255, 0, 0)",
  "CreateTimeline(S, N, 2, 1, 1990, 2000)",
  "CreateText(S, N, " .. text .. ")", "CreateTextEdit(S, N, " .. text .. ")",
  "CreateText2(S, N, " .. byId .. ")", "CreateNumber(S, N, " .. number .. ")",
  "CreateTransparencyGroup(S, N)", "CreateSound(S, N, 'sounds\\\\none.wav', 0, 0, 1, false, true)",
  "CreateRenderTarget(S .. N, 16, 16)", "CreateOffScreenVideo(S .. N, 'videos\\\\none.wmv', 'alpha_in_r_channel')",
}
local made = {}
for i, maker in ipairs(makers) do
  made[i] = assert(loadstring("local S, N = ... " .. maker))
end

function Make(i, slide, name) pcall(made[i], slide, name) end

function Build()
  for _, slide in ipairs({'S', 'T', 'A', 'Ab'}) do CreateSlideR(slide, 0, 0, 0) end
  for i = 1, #made do
    Make(i, 'S', 'k' .. i) Link('S', 'k' .. i, 'S')
    Make(i, 'S', 'x') Link('S', 'x', 'k' .. i) Link('S', 'x', 'S') Link('S', 'k' .. i, 'x')
    Make(i, 'T', 'x') Link('T', 'x', 'T')
    Link('', 'Tx', 'Sk' .. i) Link('', 'Sk' .. i, 'Tx')
    Make(i, 'A', 'bc') Link('A', 'bc', 'A')
    Make(i, 'Ab', 'c') Link('Ab', 'c', 'Ab') Link('', 'Abc', 'Sx')
    AddItemTransparencyGroup('S', 'x', 'x')
  end
end

function Wreck()
  DeleteSlideItem('S', 'k3') DeleteSlideItem('S', 'x') DeleteSlide('A')
  Make(1, 'A', 'bc') Link('', 'Abc', 'Tx') DeleteSlideItem('Ab', 'c')
  ReLinking('T', 'x', 'T', 0) DeleteSlide('S')
end

function Clear()
  for _, slide in ipairs({'S', 'T', 'A', 'Ab'}) do DeleteSlide(slide) DeleteSlide(slide) end
end

local argumentLists = {
  {}, {'S'}, {'S', 'x'}, {'S', 'x', 'S'}, {'S', 'x', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
  {'S', 'x', 'x', 'S', 0, 1, 1}, {'', 'Sx', 'Tx', 0}, {'A', 'bc', 0.5, 0.5, 0.5, 1, 1},
  {'S', 'S', 1, 1, 1}, {'T', 'x', 'pics\\red.jpg', '', 2, 2, 0, 0, 1, 1},
  {'S', 'x', true, false, true}, {'S', 'k1', 'k2', 1}, {'Ab', 'c', 'x', -1, -1},
  {'S', 'k5', 'S', 'k6', 'k7', 'k8'}, {'T', 'x', 'Hello', 255, 255, 255},
}

function CallEveryWay(name)
  local f = rawget(_G, name)
  for _, arguments in ipairs(argumentLists) do pcall(f, unpack(arguments)) end
end

WAYS = #argumentLists

function CallOneWay(name, way)
  pcall(rawget(_G, name), unpack(argumentLists[way]))
end
)LUA";

class ScriptSweep : public TESTS::SCRIPT_SHOW_TEST {
protected:
    ScriptSweep() : SCRIPT_SHOW_TEST(Files()), previous(CORE::SetFatalHandler(TESTS::FatalAsScriptError)) {}
    ~ScriptSweep() override
    {
        CORE::SetFatalHandler(previous);
        GAME::SELECTION_TARGET::SetSelectionSurfHeight(selectionHeight);
    }

    // The function called with each argument list in turn, and between the calls frames that
    // deliver what the player queues from the viewer: a key pressed and typed, a click in the
    // middle of the view, the pointer moved away. Bindings, actions, timers and tasks then run
    // over what the call left.
    void CallEachWayWithFrames(const std::string& name)
    {
        for (int way = 1; way <= ways; ++way) {
            Run("CallOneWay('" + name + "', " + std::to_string(way) + ")");
            GAME::SLIDE_INPUT& input = Manager().Input;
            input.SendKeyDownEvent(65);
            input.SendCharEvent('a');
            input.SendKeyUpEvent(65);
            show.Click(0.0f, 0.0f);
            input.OnMouseMove(0.9f, 0.9f);
            RunFrame(0.05);
        }
    }

    int ways = 0;
    // A fresh log before and after (a fatal report leaves the log closed to later lines).
    TESTS::FATAL_CAPTURE capture;
    CORE::FATAL_HANDLER previous;
    // Settings of the whole program that the functions change.
    const int selectionHeight = GAME::SELECTION_TARGET::GetSelectionSurfHeight();
};

TEST_F(ScriptSweep, EveryFunctionOverTangledItemsDeletedSlidesAndItems)
{
    [[maybe_unused]] const LEAKS_LEFT_ALONE leaksLeftAlone;
    Run(sweepScript);
    ways = int(script.Number("WAYS"));
    ASSERT_GT(ways, 10);
    size_t swept = 0;
    for (const std::string& name : TESTS::RegisteredScriptNames()) {
        SCOPED_TRACE(name);
        Run("Build()");
        CallEachWayWithFrames(name);
        Run("Wreck()");
        CallEachWayWithFrames(name);
        Run("Build() Wreck() Clear() CallEveryWay('" + name + "')");
        RunFrame(0.05);
        ++swept;
    }
    EXPECT_GT(swept, 400u);
    // The tangle is what it claims: every kind made, on four slides, off-screen items among them.
    Run("Build()");
    EXPECT_EQ(Manager().Slides.size(), 4u);
    EXPECT_GE(Manager().Registries.Items().size(), 32u); // slides, k1... and the shared keys
    EXPECT_GT(Manager().Registries.OffScreenItems().size(), 3u);
    RunFrame(0.05);
}

} // namespace
