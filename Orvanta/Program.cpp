#include "Orvanta/Program.h"

#include <cstdlib>
#include <memory>

#include "Core/NewBug/NewBug.h"
#include "Core/StartupInfo.h"
#include "GameLIB/GameApplication.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/MessageLoop.h"
#include "Orvanta/Startup.h"
#include "Platform/Win32/System.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "Wakeup.h"

namespace {

// The package named on the command line, else the first one beside the program.
std::string FindPackage(const STARTUP_OPTIONS& options, const std::string& programFolder)
{
    if (!options.PackagePath.empty())
        return options.PackagePath;
    const std::string name = FindFirstPresentation(programFolder);
    return name.empty() ? "" : programFolder + name;
}

bool wokenUp = false;

int Run()
{
    WakeUpAll();
    wokenUp = true;
    LogVersionBanner();
    auto application = std::make_unique<GAME::GAME_APPLICATION>();
    MONITOR_LIST monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    const std::string programFolder = MT_CORE::GetExeFolder();
    STARTUP_OPTIONS options;
    ReadCommandLine(GetStartupInfo(), CmdLineSettings, options);
    const std::string packagePath = FindPackage(options, programFolder);
    (void)packagePath;
    lua_State* script = CreateScriptState();
    application->AttachScriptState(script);

    // The show starts on an empty main window until the presentation application opens the
    // package and the start dialog can be shown.
    application->CreateMainWindow(true, !CmdLineSettings.bVideo);
    RunMessageLoop(*application);

    application->AttachScriptState(nullptr);
    DestroyScriptState(script);
    application.reset();
    CalmDownAll();
    return 0;
}

} // namespace

int RunProgram(int argc, const char* const* argv)
{
    SetCommandLineFromArgs(argc, argv);
    try {
        return Run();
    } catch (const CORE::FatalError&) {
        // The singletons go as at a normal end (the holders check it when the program exits);
        // a start-up that failed while creating them cannot be wound down.
        if (!wokenUp)
            std::_Exit(SCRIPT::FATAL_EXIT_STATUS);
        try {
            CalmDownAll();
        } catch (const CORE::FatalError&) {
            std::_Exit(SCRIPT::FATAL_EXIT_STATUS);
        }
        return SCRIPT::FATAL_EXIT_STATUS;
    }
}
