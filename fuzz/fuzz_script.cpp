// Script text: the bytes run as one chunk in the player's script state (base, string and math, the
// checked loaders and library functions, every script function of the API) over the player's own
// application, started on a package of the harness as the player starts a show, followed by the
// player's frames with the events it queued delivered: the harness of
// tests/support/ScriptHarness.h, within the budgets of tests/support/ScriptBudget.h. An input
// whose first line is "--videosettings" runs as the package's video-settings script runs in the
// player, before the show's window and its renderer exist (an Exit there ends the input before the
// show), and the show then starts with what it made.
//
// A fatal report in a script function or a frame ends the input as FUZZ::Run ends one after a
// fatal report.
#include "Core/NewBug/NewBug.h"
#include "FuzzSupport.h"
#include "support/ScriptHarness.h"

namespace {

// Starting it takes far longer than most inputs run, so it is made once and kept.
TESTS::SCRIPT_HARNESS& Harness()
{
    static TESTS::SCRIPT_HARNESS* const harness = new TESTS::SCRIPT_HARNESS(FUZZ::ScratchFolder());
    return *harness;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        if (Harness().Run(data, size).bFatalReported)
            throw CORE::FatalError("fatal report in a script function");
    });
    return 0;
}
