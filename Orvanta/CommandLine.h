// The command line of the player: the process-wide settings it writes and the values start-up
// keeps for itself.
#pragma once

#include <cstdint>
#include <string>

struct GAME_STARTUP_INFO;

// Process-wide; all false or 0 at start, written only while the command line is read.
struct CMDLINE_SETTINGS {
    bool bEditor = false;           // "-editor": the command line's display settings replace the script's
    bool bFullScreen = false;       // "-scrwindow", "-scrfullscreen", "-scrfullscreenwindow"
    bool bFullScreenWindow = false; // the same three
    bool bStartDlg = false;         // "-startdlg"
    int32_t nWidth = 0;             // "-w"
    int32_t nHeight = 0;            // "-h"
    int32_t nVideoWidth = 0;        // "-vw"
    int32_t nVideoHeight = 0;       // "-vh"
    int32_t nVideoFps = 0;          // "-fps"
    bool bVideo = false;            // "-video": video export instead of an interactive show
};

extern CMDLINE_SETTINGS CmdLineSettings;

// What start-up reads from the command line for itself.
struct STARTUP_OPTIONS {
    std::string PackagePath;  // the last argument ending in ".qsx", as given
    int32_t nCodecId = 0;     // "-cid"
    int32_t nBitRate = 0;     // "-bit"
    std::string Encoder;      // "-enc"
    std::string OutputFolder; // "-voutpath", ending in '/'
};

// Logs "CMD: %s\n" with the raw command line, then reads every argument after the program's:
// the first matching row of the table decides (exact or prefix tests; numbers read as atoi
// reads them); other arguments are ignored.
void ReadCommandLine(const GAME_STARTUP_INFO& startup, CMDLINE_SETTINGS& settings, STARTUP_OPTIONS& options);

// Whether an argument after the program's is exactly "--help". ("-help" is no request for help:
// it is the "-h" height option.)
bool AsksForHelp(const GAME_STARTUP_INFO& startup);
// What the player does with each argument, for "--help".
const char* CommandLineUsage();

// The warning lines ("warning: ...", each ending in a newline) for video options that make no
// video file, or not the one asked for, though the show runs: "-video" without "-encwmv", and a
// codec id the exporter does not know. Empty outside video mode.
std::string VideoOptionWarnings(const CMDLINE_SETTINGS& settings, const STARTUP_OPTIONS& options);
