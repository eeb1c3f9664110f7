/*
 * Reads the player's arguments into the process-wide settings and the start-up options, and
 * supplies the help text and the video-option warnings. ReadCommandLine wraps each argument after
 * the program's in an ARGUMENT_READER and runs it through ReadArgument's ordered table.
 * AsksForHelp and VideoOptionWarnings only read, and the warnings depend on the options having
 * been read first.
 */
#include "Orvanta/CommandLine.h"

#include "Core/NewBug/NewBug.h"
#include "Core/StartupInfo.h"
#include "Core/Strings.h"

// Written by ReadCommandLine when it is given this object; its fields keep their zero defaults
// until then.
CMDLINE_SETTINGS CmdLineSettings;

namespace {

// Holds references only, so it must not outlive the argument and the two structures it is built
// over.
struct ARGUMENT_READER {
    const std::string& argument;
    CMDLINE_SETTINGS& settings;
    STARTUP_OPTIONS& options;

    bool Is(const char* text) const { return argument == text; }
    // A prefix test: "-w1280" starts with "-w", and so does any other argument that begins with
    // those two characters.
    bool Starts(const std::string& prefix) const { return argument.compare(0, prefix.size(), prefix) == 0; }
    // The value of a prefix option: the rest of the argument, read as a number.
    int32_t Number(const std::string& prefix) const { return ReadDecimalInt(argument.c_str() + prefix.size()); }
    std::string Rest(const std::string& prefix) const { return argument.substr(prefix.size()); }
};

bool IsPackage(const std::string& argument)
{
    // The test is case-sensitive and needs exactly ".qsx" at the end: "talk.qsx" matches,
    // "talk.QSX" does not.
    return argument.size() >= 4 && argument.compare(argument.size() - 4, 4, ".qsx") == 0;
}

void SetScreenKind(CMDLINE_SETTINGS& settings, bool fullScreen, bool fullScreenWindow)
{
    settings.bFullScreen = fullScreen;
    settings.bFullScreenWindow = fullScreenWindow;
}

// "#x20;" stands for a blank in the output folder.
std::string OutputFolderOf(const std::string& value)
{
    // For example, "C:/My#x20;Talks" becomes "C:/My Talks/"; the slash is always appended.
    std::string folder = value + "/";
    const std::string blank = "#x20;";
    // The search resumes one character after the blank that was just inserted, so no text is
    // scanned twice.
    for (size_t at = folder.find(blank); at != std::string::npos; at = folder.find(blank, at + 1))
        folder.replace(at, blank.size(), " ");
    return folder;
}

// The rows in their order: the first that matches decides.
void ReadArgument(const ARGUMENT_READER& arg)
{
    CMDLINE_SETTINGS& settings = arg.settings;
    STARTUP_OPTIONS& options = arg.options;
    // The order matters: the package test comes first, so any argument ending in ".qsx" is a path;
    // exact tests use Is, and prefix rows take every argument that starts with their text, so
    // "-help" is read as "-h" with the value "elp", which reads as 0.
    if (IsPackage(arg.argument))
        options.PackagePath = arg.argument;
    else if (arg.Is("-editor"))
        settings.bEditor = true;
    else if (arg.Is("-startdlg"))
        settings.bStartDlg = true;
    else if (arg.Is("-scrwindow"))
        SetScreenKind(settings, false, false);
    else if (arg.Is("-scrfullscreen"))
        SetScreenKind(settings, true, false);
    else if (arg.Is("-scrfullscreenwindow"))
        SetScreenKind(settings, false, true);
    else if (arg.Starts("-w"))
        settings.nWidth = arg.Number("-w");
    else if (arg.Starts("-h"))
        settings.nHeight = arg.Number("-h");
    else if (arg.Is("-video"))
        settings.bVideo = true;
    else if (arg.Starts("-vw"))
        settings.nVideoWidth = arg.Number("-vw");
    else if (arg.Starts("-vh"))
        settings.nVideoHeight = arg.Number("-vh");
    else if (arg.Starts("-fps"))
        settings.nVideoFps = arg.Number("-fps");
    else if (arg.Starts("-cid"))
        options.nCodecId = arg.Number("-cid");
    else if (arg.Starts("-pix"))
        arg.Number("-pix");
    else if (arg.Starts("-enc"))
        options.Encoder = arg.Rest("-enc");
    else if (arg.Starts("-gop"))
        arg.Number("-gop");
    else if (arg.Starts("-bit"))
        options.nBitRate = arg.Number("-bit");
    else if (arg.Is("-vbr"))
        return;
    else if (arg.Starts("-qty"))
        arg.Number("-qty");
    else if (arg.Starts("-voutpath"))
        options.OutputFolder = OutputFolderOf(arg.Rest("-voutpath"));
}

} // namespace

void ReadCommandLine(const GAME_STARTUP_INFO& startup, CMDLINE_SETTINGS& settings, STARTUP_OPTIONS& options)
{
    LOG_INFO("CMD: %s\n", startup.CommandLine.c_str());
    // Index 0 is the program, so it is skipped. Later arguments overwrite earlier ones, so the
    // last package path and the last value of each option win.
    for (size_t i = 1; i < startup.CmdLineArgs.size(); ++i)
        ReadArgument(ARGUMENT_READER{startup.CmdLineArgs[i], settings, options});
}

bool AsksForHelp(const GAME_STARTUP_INFO& startup)
{
    // Only an exact "--help" counts; no other argument is looked at.
    for (size_t i = 1; i < startup.CmdLineArgs.size(); ++i)
        if (startup.CmdLineArgs[i] == "--help")
            return true;
    return false;
}

const char* CommandLineUsage()
{
    // The text returned for "--help"; it describes the rows that ReadArgument applies.
    return "Usage: orvanta [options] [package.qsx]\n"
           "Plays an interactive 3D presentation (a .qsx package) or exports it to a video file.\n"
           "Without a package argument the first .qsx file beside the program is opened; without one there,\n"
           "the start dialog lets you choose a package. Options take their value directly behind the name\n"
           "(-w1280, not -w 1280); a number that cannot be read counts as 0; other arguments are ignored.\n"
           "\n"
           "  PATH.qsx             the package to play (the name must end in \".qsx\", lower case)\n"
           "  -editor              use the display options below instead of the package's video settings,\n"
           "                       and start the show at once (no start dialog)\n"
           "  -startdlg            show the start dialog even so\n"
           "  -scrwindow           a window (with -editor or -video)\n"
           "  -scrfullscreen       exclusive full screen\n"
           "  -scrfullscreenwindow a window covering the screen\n"
           "  -wN, -hN             the window's width and height in pixels (so -help sets the height to 0)\n"
           "  --help               print this text and exit\n"
           "\n"
           "Video export (no window to interact with; the show runs at a fixed step until it ends itself):\n"
           "  -video               export the show frame by frame instead of playing it\n"
           "  -encwmv              the encoder; without it (or with another name) no file is written\n"
           "  -cidN                the codec: 0 Windows Media Video 8 (the default), 1 Windows Media Video 9\n"
           "                       (written as Windows Media Video 8 here), 2 H.264; others give 0\n"
           "  -vwN, -vhN           the video's width and height in pixels (H.264 needs even sides)\n"
           "  -fpsN                frames per second (at least 1)\n"
           "  -bitN                the bit rate in bits per second (0: the encoder's own)\n"
           "  -voutpathFOLDER      the output folder (default: the package's folder); #x20; stands for a blank\n"
           "  -pixN, -gopN, -qtyN, -vbr   accepted and ignored\n"
           "The video is written to the output folder as the package's name with .wmv instead of .qsx\n"
           "(an ASF file); for example\n"
           "  orvanta -video -encwmv -cid2 -vw1280 -vh720 -fps25 -bit4000000 talk.qsx   writes talk.wmv\n"
           "Without a display, set SDL_VIDEODRIVER=offscreen for an export.\n"
           "\n"
           "During a show: Escape or F10 ends it (Escape only when the show binds no key to it), F9 saves a\n"
           "screenshot; the show's own keys and clicks do the rest.\n"
           "Messages: errors go to standard error (and a message box where there is a display);\n"
           "ORVANTA_LOG=info adds the information lines, ORVANTA_LOG=off leaves out the error lines.\n"
           "Exit status: 0 after an orderly end, 1 when the package cannot be opened, a script fails or the\n"
           "video cannot be made, 3 after a fatal error.\n";
}

std::string VideoOptionWarnings(const CMDLINE_SETTINGS& settings, const STARTUP_OPTIONS& options)
{
    // At most one warning is returned, in this order of precedence: no encoder, an unknown
    // encoder, then a codec id outside 0 to 2. For example, "-video -encmp4" gives the
    // unknown-encoder line for "-encmp4".
    if (!settings.bVideo)
        return "";
    if (options.Encoder.empty())
        return "warning: -video without -encwmv writes no video file; the show only runs\n";
    if (options.Encoder != "wmv")
        return "warning: -enc" + options.Encoder + " is no known encoder (only -encwmv writes a video); "
               "no video file is written\n";
    if (options.nCodecId < 0 || options.nCodecId > 2)
        return "warning: -cid" + std::to_string(options.nCodecId) +
               " is no known codec id (0, 1 or 2); the video is written with codec 0, Windows Media Video 8\n";
    return "";
}
