/*
 * Checks how ReadCommandLine turns the player's arguments into CMDLINE_SETTINGS and
 * STARTUP_OPTIONS. Each table case reads into fresh, default-constructed structures. A lambda then
 * builds the expectation by changing a second default pair. The two pairs are compared through
 * Describe, which prints every field, so any unexpected change shows. The second test splits a raw
 * command line with SplitCommandLine and captures the log while reading it, checking that the line
 * appears there exactly as typed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>

#include "Core/StartupInfo.h"
#include "Orvanta/CommandLine.h"
#include "support/LogCapture.h"

namespace {

// All fields go on one line, so a failing case prints every value side by side rather than only
// the first that differs.
std::string Describe(const CMDLINE_SETTINGS& s, const STARTUP_OPTIONS& o)
{
    std::ostringstream out;
    out << "editor=" << s.bEditor << " fs=" << s.bFullScreen << " fsw=" << s.bFullScreenWindow << " dlg=" << s.bStartDlg
        << " w=" << s.nWidth << " h=" << s.nHeight << " vw=" << s.nVideoWidth << " vh=" << s.nVideoHeight
        << " fps=" << s.nVideoFps << " video=" << s.bVideo << " | package=" << o.PackagePath << " cid=" << o.nCodecId
        << " bit=" << o.nBitRate << " enc=" << o.Encoder << " out=" << o.OutputFolder;
    return out.str();
}

struct CASE {
    std::vector<std::string> args; // after the program's own
    // Applied to default-constructed structures, so it sets only the fields the arguments should
    // change.
    std::function<void(CMDLINE_SETTINGS&, STARTUP_OPTIONS&)> expect;
};

TEST(CommandLine, TheFirstMatchingRowDecides)
{
    // Worked rows: -w12px gives 12 because reading stops at the first non-digit. -w  -3 skips the
    // spaces and keeps the sign. A width past INT_MAX stops at INT_MAX. In -voutpath each #x20;
    // becomes a space, and a slash is added at the end.
    const CASE cases[] = {
        {{"show.qsx", "-w1024", "-h768", "-scrwindow", "-editor"},
         [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS& o) {
             o.PackagePath = "show.qsx";
             s.nWidth = 1024;
             s.nHeight = 768;
             s.bEditor = true;
         }},
        // The suffix test is case-sensitive; exactly four characters still match; the last wins,
        // and the path is kept as given.
        {{"show.QSX", "qsx"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS&) {}},
        {{"a.qsx", ".qsx"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS& o) { o.PackagePath = ".qsx"; }},
        {{"a.qsx", "shows/b.qsx"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS& o) { o.PackagePath = "shows/b.qsx"; }},
        // Prefix rows read numbers as atoi does; -help is "-h" followed by "elp".
        {{"-h5", "-help"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS&) {}},
        {{"-w7", "-w"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS&) {}},
        {{"-w7", "-wabc"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS&) {}},
        {{"-w12px"}, [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.nWidth = 12; }},
        {{"-w  -3"}, [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.nWidth = -3; }},
        {{"-w99999999999"}, [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.nWidth = INT_MAX; }},
        // Exact rows: the longer switch is not the shorter one.
        {{"-scrfullscreenwindow"}, [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.bFullScreenWindow = true; }},
        {{"-scrfullscreen"}, [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.bFullScreen = true; }},
        {{"-scrfullscreen", "-scrwindow"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS&) {}},
        {{"-voutpath/tmp/My#x20;Videos#x20;2"},
         [](CMDLINE_SETTINGS&, STARTUP_OPTIONS& o) { o.OutputFolder = "/tmp/My Videos 2/"; }},
        {{"-video", "-encwmv", "-fps25", "-vw1280", "-vh720", "-cid2", "-bit4000000", "a.qsx"},
         [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS& o) {
             // The -enc value keeps its case, as the -encWMV row below also shows.
             s.bVideo = true;
             s.nVideoFps = 25;
             s.nVideoWidth = 1280;
             s.nVideoHeight = 720;
             o.Encoder = "wmv";
             o.nCodecId = 2;
             o.nBitRate = 4000000;
             o.PackagePath = "a.qsx";
         }},
        {{"-encWMV"}, [](CMDLINE_SETTINGS&, STARTUP_OPTIONS& o) { o.Encoder = "WMV"; }},
        // Accepted without effect, and arguments no row knows.
        {{"-vbr", "-pix5", "-gop3", "-qty9", "-startdlg", "--verbose", ""},
         [](CMDLINE_SETTINGS& s, STARTUP_OPTIONS&) { s.bStartDlg = true; }},
    };
    for (const CASE& c : cases) {
        GAME_STARTUP_INFO startup;
        // The program's own argument is skipped, so even though it ends in .qsx it is never taken
        // as the package.
        startup.CmdLineArgs = {"/opt/player/orvanta.qsx"}; // the program's own argument is passed over
        startup.CmdLineArgs.insert(startup.CmdLineArgs.end(), c.args.begin(), c.args.end());
        CMDLINE_SETTINGS settings, expectedSettings;
        STARTUP_OPTIONS options, expectedOptions;
        ReadCommandLine(startup, settings, options);
        c.expect(expectedSettings, expectedOptions);
        EXPECT_EQ(Describe(settings, options), Describe(expectedSettings, expectedOptions))
            << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, TheRawLineIsLoggedVerbatim)
{
    GAME_STARTUP_INFO startup;
    // %n, %s and %d must reach the log unchanged, not be read as format directives.
    startup.CommandLine = "orvanta \"my %n show.qsx\" -w%s%d";
    startup.CmdLineArgs = SplitCommandLine(startup.CommandLine);
    CMDLINE_SETTINGS settings;
    STARTUP_OPTIONS options;
    TESTS::LOG_CAPTURE log;
    ReadCommandLine(startup, settings, options);
    EXPECT_THAT(log.Text(), testing::HasSubstr("CMD: orvanta \"my %n show.qsx\" -w%s%d\n"));
    EXPECT_EQ(options.PackagePath, "my %n show.qsx");
}

} // namespace
