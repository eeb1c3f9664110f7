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
// Each chunk then runs in a script state of its own, the player's, within a SCRIPT_BUDGET. After
// it the slide manager is emptied (Deinitialize) and started again (StartSlides), so that no
// chunk sees what another one made.
//
// The package holds the scripts that chunks cause to run ("scripts\slides\S.lua" and a library
// for dofile), a picture in PNG ("images\pic.png") and one in JPEG ("pics\red.jpg"), a face
// ("fonts\PackageSans-Regular.ttf": family "Package Sans"), a text table ("text\default.xml",
// IDs 1 and 2) and XML data: "data\table.xml" (tables "t" and "u"), "data\tree.xml" (tree "t")
// and "data\doc.xml" (a book of chapters).
//
//   TESTS::SCRIPT_HARNESS harness(folder);       // made once: starting takes a while
//   const TESTS::CHUNK_RUN run = harness.Run("CreateSlideR('S', 0, 2194, 0)");
//   EXPECT_TRUE(run.bFinished) << run.Error;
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

namespace TESTS {

// What became of one chunk.
struct CHUNK_RUN {
    bool bFinished = false;      // it ran to its end without an error
    bool bStopped = false;       // its budget ran out, or a fatal report stopped it
    bool bFatalReported = false; // a script function made a fatal report
    std::string Error;           // the error that ended it, empty when it finished
};

class SCRIPT_HARNESS {
public:
    // Writes the package into the folder (which must exist) and starts the application on it.
    explicit SCRIPT_HARNESS(const std::string& folder);
    // Ends the application as closing the window ends the player's.
    ~SCRIPT_HARNESS();
    SCRIPT_HARNESS(const SCRIPT_HARNESS&) = delete;
    SCRIPT_HARNESS& operator=(const SCRIPT_HARNESS&) = delete;

    // Runs the bytes as one chunk (named "=fuzz"). `inspect`, when given, sees the state after the
    // chunk, before it is closed.
    CHUNK_RUN Run(const uint8_t* data, size_t size, const std::function<void(lua_State*)>& inspect = nullptr);
    CHUNK_RUN Run(const std::string& text, const std::function<void(lua_State*)>& inspect = nullptr);

    GAME::ORVANTA& Application();

private:
    class APPLICATION;
    std::unique_ptr<APPLICATION> application;
};

} // namespace TESTS
