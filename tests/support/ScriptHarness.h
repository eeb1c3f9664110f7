// The application of the script fuzz target and its run of one input, shared with the ordinary
// tests that hold the target's seeds and findings to it.
//
// The application is the player's own (GAME::ORVANTA) on the harness's package, started as the
// player starts a show, through the player's functions: the package opened and its video-settings
// script run (OnOpen), the show prepared (PrepareShow), Initialize as the main window's creation
// runs it (the font system, the device, the loading screen, the slide manager with Xerces, the
// main camera), then the hundred loading frames (the text tables and the package's fonts at step
// 0, the items' programs, "scripts\init.lua"). Headless: no window, a 64 x 64 back buffer.
//
// Each chunk runs in a script state of its own, the player's, within a SCRIPT_BUDGET, on a clock
// started again from 0.
//
// After it the player's own frame (Frame: the frame hook and the end of the frame) runs FRAMES
// times on fixed steps: a short one, then two half seconds that let a one-second timer fire, then
// a short one that delivers what that timer queued. A script that set the clock itself
// (SetFixedFPSLimit, SetFixedFPSEnable) keeps its own steps.
//
// Between the frames the pointer moves, clicks and leaves the window's centre as the window would
// hand it on. The key and pointer events the scripts queued reach the items in those frames, and
// the timers, bindings and actions they fire run under the same budget.
//
// A chunk whose text starts with the line SETTINGS_MARK runs instead as the package's
// "scripts\videosettings.lua" runs in the player: before the show's window, and with it the
// renderer and the fonts, exists. The show is let go for it as closing the window does, the chunk
// runs with a renderer that has no device yet, and then the show starts again as the player starts
// it (the device, the loading screen, the slide manager, the hundred loading frames of the
// package's "scripts\init.lua"), with what the chunk made, before the frames. The display settings
// the chunk chose are put back first: every show of the harness has its 64 x 64 back buffer. A mark
// is a Lua comment, so such an input is a chunk like any other. An Exit in such a chunk ends the
// player once the chunk has run to its end, before its show: the harness then runs no frame (the
// run counts as finished when the chunk did) and only starts the show again, without the scripts,
// for the next chunk.
//
// A chunk that does not compile, or that its budget or a fatal report stopped, is not followed by
// frames; one that ended on a script error is, as the player goes on after an error in a script
// file. A script error or a fatal report in a frame ends the frames (in the player both end the
// process).
//
// After the frames nothing of the chunk reaches the next one. The slide manager is emptied
// (Deinitialize) and started again (StartSlides), and what it keeps beyond that goes: the input
// queues, the pointer's path, the render requests, the synthetic move, the swipe and scenario
// bindings, the time markers, the idle timer, the common user data and the XML data. The text
// tables are loaded again from the package.
//
// The settings of the application and the slide manager come back to those of the started show:
// the display settings, the viewport fit, the resolution scale, the application status, the
// statistics overlay, the shortest swipe and the main camera (its position, its parallel view,
// the distance a move to a slide keeps).
//
// So do those of the whole process: the selection surface's height, the voice-over, language and
// video-texture settings, sound, the texture-size limits, the touch panels' thresholds, a
// timeline's drag and the pick counter. The scenarios a chunk recorded beside the package are
// removed.
//
// The package holds the scripts that chunks cause to run ("scripts\slides\S.lua" and a library
// for dofile), a picture in PNG ("images\pic.png") and one in JPEG ("pics\red.jpg"), a face
// ("fonts\PackageSans-Regular.ttf": family "Package Sans"), a text table ("text\default.xml",
// IDs 1 and 2), XML data: "data\table.xml" (tables "t" and "u"), "data\tree.xml" (tree "t")
// and "data\doc.xml" (a book of chapters), a model ("models\cube.slm": a textured cube, its
// texture "models\red.png" beside it) and a video ("videos\clip.wmv": two frames, red and blue).
// AddScriptPackageFiles adds all of them but the video-settings and start scripts to a package.
//
//   TESTS::SCRIPT_HARNESS harness(folder);       // made once: starting takes a while
//   const TESTS::CHUNK_RUN run = harness.Run("CreateSlideR('S', 0, 2194, 0)");
//   EXPECT_TRUE(run.bFinished) << run.Error;
//   EXPECT_EQ(run.FramesRun, TESTS::SCRIPT_HARNESS::FRAMES);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct lua_State;

namespace GAME {
class ORVANTA;
}

namespace VFS {
class PACKAGE_WRITER;
}

namespace TESTS {

// The harness package's files but its "scripts\videosettings.lua" and "scripts\init.lua".
void AddScriptPackageFiles(VFS::PACKAGE_WRITER& package);

// What became of one chunk.
struct CHUNK_RUN {
    bool bFinished = false;      // it and its frames ran to their end without an error
    bool bStopped = false;       // its budget ran out, or a fatal report stopped it
    bool bFatalReported = false; // a script function or a frame made a fatal report
    bool bExited = false;        // a settings chunk called Exit: the player ends there, no frame runs
    int FramesRun = 0;           // the frames after it that ran to their end
    std::string Error;           // the first error, of the chunk or a frame; empty when it finished
};

class SCRIPT_HARNESS {
public:
    // The frames after each chunk.
    static constexpr int FRAMES = 5;
    // The first line of a chunk that runs as the package's video-settings script.
    static constexpr const char* SETTINGS_MARK = "--videosettings\n";

    // Writes the package into the folder (which must exist) and starts the application on it.
    explicit SCRIPT_HARNESS(const std::string& folder);
    // Ends the application as closing the window ends the player's.
    ~SCRIPT_HARNESS();
    SCRIPT_HARNESS(const SCRIPT_HARNESS&) = delete;
    SCRIPT_HARNESS& operator=(const SCRIPT_HARNESS&) = delete;

    // Runs the bytes as one chunk (named "=fuzz"), then its frames. `inspect`, when given, sees
    // the state after the frames, before it is closed.
    CHUNK_RUN Run(const uint8_t* data, size_t size, const std::function<void(lua_State*)>& inspect = nullptr);
    CHUNK_RUN Run(const std::string& text, const std::function<void(lua_State*)>& inspect = nullptr);

    GAME::ORVANTA& Application();

private:
    class APPLICATION;
    std::unique_ptr<APPLICATION> application;
};

} // namespace TESTS
