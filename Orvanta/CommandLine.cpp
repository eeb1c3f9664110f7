#include "Orvanta/CommandLine.h"

#include "Core/NewBug/NewBug.h"
#include "Core/StartupInfo.h"
#include "Core/Strings.h"

CMDLINE_SETTINGS CmdLineSettings;

namespace {

struct ARGUMENT_READER {
    const std::string& argument;
    CMDLINE_SETTINGS& settings;
    STARTUP_OPTIONS& options;

    bool Is(const char* text) const { return argument == text; }
    bool Starts(const std::string& prefix) const { return argument.compare(0, prefix.size(), prefix) == 0; }
    // The value of a prefix option: the rest of the argument, read as a number.
    int32_t Number(const std::string& prefix) const { return ReadDecimalInt(argument.c_str() + prefix.size()); }
    std::string Rest(const std::string& prefix) const { return argument.substr(prefix.size()); }
};

bool IsPackage(const std::string& argument)
{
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
    std::string folder = value + "/";
    const std::string blank = "#x20;";
    for (size_t at = folder.find(blank); at != std::string::npos; at = folder.find(blank, at + 1))
        folder.replace(at, blank.size(), " ");
    return folder;
}

// The rows in their order: the first that matches decides.
void ReadArgument(const ARGUMENT_READER& arg)
{
    CMDLINE_SETTINGS& settings = arg.settings;
    STARTUP_OPTIONS& options = arg.options;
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
    for (size_t i = 1; i < startup.CmdLineArgs.size(); ++i)
        ReadArgument(ARGUMENT_READER{startup.CmdLineArgs[i], settings, options});
}
