#include "Orvanta/Program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Core/NewBug/NewBug.h"
#include "Core/StartupInfo.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/MainDlg.h"
#include "Orvanta/MessageLoop.h"
#include "Orvanta/Orvanta.h"
#include "Orvanta/PackageCheck.h"
#include "Orvanta/Startup.h"
#include "Orvanta/VideoExport/MmfVideoCreator.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/WinUser.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "Wakeup.h"

namespace {

constexpr uint32_t LOG_ERROR_LINES = 2;
constexpr uint32_t LOG_INFO_LINES = 4;

// Error lines go to standard error, where a user looks for what went wrong; ORVANTA_LOG=info
// adds the information lines, ORVANTA_LOG=off leaves both out. (Fatal reports always go there.)
void ConfigureLogFromEnvironment()
{
    const char* wanted = std::getenv("ORVANTA_LOG");
    uint32_t kinds = LOG_ERROR_LINES;
    if (wanted != nullptr && std::strcmp(wanted, "info") == 0)
        kinds = LOG_ERROR_LINES | LOG_INFO_LINES;
    else if (wanted != nullptr && std::strcmp(wanted, "off") == 0)
        kinds = 0;
    else if (wanted != nullptr && wanted[0] != 0 && std::strcmp(wanted, "error") != 0)
        std::fputs("warning: ORVANTA_LOG is info, error or off; error lines are shown\n", stderr);
    CORE::SetLogStandardErrorKinds(kinds);
}

// The package named on the command line, else the first one beside the program.
std::string FindPackage(const STARTUP_OPTIONS& options, const std::string& programFolder)
{
    if (!options.PackagePath.empty())
        return options.PackagePath;
    const std::string name = FindFirstPresentation(programFolder);
    return name.empty() ? "" : programFolder + name;
}

// Folder (up to and including the last '/', else the last '\\') and file name of a path.
void SplitPath(const std::string& path, std::string& folder, std::string& fileName)
{
    size_t separator = path.rfind('/');
    if (separator == std::string::npos)
        separator = path.rfind('\\');
    folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
    fileName = separator == std::string::npos ? path : path.substr(separator + 1);
}

// Why the video options cannot make a video; empty when they can.
std::string VideoRefusal()
{
    if (CmdLineSettings.nVideoFps < 1)
        return "the frame rate (-fps) must be at least 1";
    if (CmdLineSettings.nVideoWidth < 1 || CmdLineSettings.nVideoHeight < 1)
        return "the video size (-vw, -vh) must be at least 1 x 1";
    return "";
}

// Video mode (already the video maker's mode): the output base name and, for the "wmv" encoder,
// the exporter.
void PrepareVideo(GAME::ORVANTA& application, const STARTUP_OPTIONS& options, const std::string& folder,
                  const std::string& fileName)
{
    const std::string outputFolder = options.OutputFolder.empty() ? folder : options.OutputFolder;
    const std::string baseName = outputFolder + fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
    if (options.Encoder == "wmv")
        application.SetVideoCreator(new MMFVIDEOCREATOR(baseName, options.nCodecId, CmdLineSettings.nVideoWidth,
                                                        CmdLineSettings.nVideoHeight, CmdLineSettings.nVideoFps,
                                                        options.nBitRate));
}

// The start dialog, on the presentation when one is known. Without a display there is no dialog
// to wait for, and the program could only spin: that ends it.
void OpenStartDialog(GAME::ORVANTA& application, const std::string& folder, const std::string& fileName)
{
    pStartDlg = new GAME::MAIN_DLG(application, application.Monitors);
    if (!pStartDlg->hWnd)
        FATAL("Cannot open the start dialog: %s", Win32::LastWindowError());
    pStartDlg->MainPage.pResponder = &application;
    if (!fileName.empty())
        pStartDlg->MainPage.SetPresentation(folder, fileName);
}

// False, with the reason on standard error and in a message box, when the package cannot be
// played: the show would only end at its first script call.
bool CheckPackage(const std::string& packagePath)
{
    const std::string problem = PackageProblem(packagePath);
    if (problem.empty())
        return true;
    const std::string refusal = PackageRefusal(packagePath, problem);
    ReportError(PackageRefusalCaption, refusal.c_str(), refusal.c_str(), MB_ICONERROR);
    return false;
}

// Starts the show at once, or opens the start dialog. False (with the reason on standard error)
// when the package cannot be opened or the video options cannot make a video.
bool StartPresentation(GAME::ORVANTA& application, const STARTUP_OPTIONS& options, const std::string& packagePath)
{
    if (packagePath.empty()) {
        OpenStartDialog(application, "", "");
        return true;
    }
    if (!CheckPackage(packagePath))
        return false;
    LOG_INFO("FileName %s\n", packagePath.c_str());
    // The video switches come from the command line alone: one that cannot make a video is
    // refused before the package's script runs, whatever it would do (an Exit there included).
    if (CmdLineSettings.bVideo) {
        const std::string refusal = VideoRefusal();
        if (!refusal.empty()) {
            std::fprintf(stderr, "Cannot make the video: %s\n", refusal.c_str());
            return false;
        }
        // The video-settings script that OnOpen runs may ask whether the show is being exported.
        GAME::SetVideoMakerMode(true);
    }
    application.OnOpen(packagePath);
    // The video-settings script ended the program (Exit): its quit message ends the loop at once.
    if (application.IsExitAsked())
        return true;
    std::string folder, fileName;
    SplitPath(packagePath, folder, fileName);
    if (CmdLineSettings.bVideo) {
        std::fputs(VideoOptionWarnings(CmdLineSettings, options).c_str(), stderr);
        PrepareVideo(application, options, folder, fileName);
    }
    if (!application.VideoSettings.bShowStartDialog && !CmdLineSettings.bStartDlg)
        application.StartShow(2);
    else
        OpenStartDialog(application, folder, fileName);
    return true;
}

// 1 when the video could not be made in full (the reason goes to standard error), else 0.
int VideoStatus(const GAME::ORVANTA& application)
{
    const std::string failure = application.GetVideoFailure();
    if (failure.empty())
        return 0;
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
}

bool wokenUp = false;

// The script state of the run, attached to the application for the scope. It is closed when the
// run ends, also when a fatal report ends it early: the state, its compiled chunks and the package
// streams they hold are given back before the application goes.
class RUN_SCRIPT_STATE {
public:
    explicit RUN_SCRIPT_STATE(GAME::ORVANTA& application_) : application(application_), state(CreateScriptState())
    {
        application.AttachScriptState(state);
    }
    ~RUN_SCRIPT_STATE()
    {
        application.AttachScriptState(nullptr);
        DestroyScriptState(state);
    }
    RUN_SCRIPT_STATE(const RUN_SCRIPT_STATE&) = delete;
    RUN_SCRIPT_STATE& operator=(const RUN_SCRIPT_STATE&) = delete;

private:
    GAME::ORVANTA& application;
    lua_State* state;
};

// The start dialog, if one was opened, goes when the run ends, however it ends.
struct START_DIALOG_SCOPE {
    START_DIALOG_SCOPE() = default;
    ~START_DIALOG_SCOPE()
    {
        delete pStartDlg;
        pStartDlg = nullptr;
    }
    START_DIALOG_SCOPE(const START_DIALOG_SCOPE&) = delete;
    START_DIALOG_SCOPE& operator=(const START_DIALOG_SCOPE&) = delete;
};

int Run()
{
    WakeUpAll();
    wokenUp = true;
    LogVersionBanner();
    auto application = std::make_unique<GAME::ORVANTA>();
    application->Monitors.clear();
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&application->Monitors));
    const std::string programFolder = MT_CORE::GetExeFolder();
    STARTUP_OPTIONS options;
    ReadCommandLine(GetStartupInfo(), CmdLineSettings, options);
    const std::string packagePath = FindPackage(options, programFolder);
    application->SlideManager.SetResponders(application.get(), application.get());
    int status = 1;
    {
        // Left in this order (the state, the dialog, then the application), by a fatal report too.
        const START_DIALOG_SCOPE dialog;
        const RUN_SCRIPT_STATE script(*application);
        if (StartPresentation(*application, options, packagePath)) {
            RunMessageLoop(*application);
            status = VideoStatus(*application);
        }
    }
    application.reset();
    CalmDownAll();
    return status;
}

} // namespace

int RunProgram(int argc, const char* const* argv)
{
    SetCommandLineFromArgs(argc, argv);
    ConfigureLogFromEnvironment();
    if (AsksForHelp(GetStartupInfo())) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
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
