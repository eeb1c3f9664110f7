/*
 * Builds the process's startup record once: the raw command line and its split arguments, each
 * logged as an info line. A static holder's constructor and GetStartupInfo both lead to
 * InitStartupInfo, which returns early after its first run.
 */
#include "Core/StartupInfo.h"

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"
#include "Wakeup.h"

namespace {

GAME_STARTUP_INFO& StartupInfoRecord()
{
    // A function-local static is built on first use, so the record exists even when a constructor
    // reaches it during static initialisation.
    static GAME_STARTUP_INFO GameStartupInfo;
    return GameStartupInfo;
}

// A plain bool is zeroed before any constructor runs, so the test works during static
// initialisation.
bool GameStartupInfoInitialized = false;

// Collects arguments within the argument and byte limits.
class ARGUMENT_COLLECTOR {
public:
    void Start()
    {
        // Once either limit is reached, no new argument is started and the characters that follow
        // are dropped.
        if (arguments.size() < MAX_COMMAND_LINE_ARGS && bytes < MAX_COMMAND_LINE_BYTES) {
            arguments.emplace_back();
            ++bytes; // the argument's terminator
            collecting = true;
        } else {
            collecting = false;
        }
    }
    void Add(char c)
    {
        if (collecting && bytes < MAX_COMMAND_LINE_BYTES) {
            arguments.back() += c;
            ++bytes;
        }
    }
    std::vector<std::string> arguments;

private:
    size_t bytes = 0;
    bool collecting = false;
};

WAKEUP<CORE::CreateStartupInfoT, -6666> startupInfoHolder;

} // namespace

// Spaces outside quotes separate arguments, and quotes only toggle the quote state and are never
// kept. Example: a "b c"d splits into "a" and "b cd", and "" alone gives one empty argument.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    ARGUMENT_COLLECTOR collector;
    bool betweenArguments = true;
    bool outsideQuotes = true;
    for (char c : commandLine) {
        if (betweenArguments) {
            if (c == ' ' && outsideQuotes)
                continue;
            collector.Start();
            betweenArguments = false;
        } else if (c == ' ' && outsideQuotes) {
            betweenArguments = true;
            continue;
        }
        if (c == '"')
            outsideQuotes = !outsideQuotes;
        else
            collector.Add(c);
    }
    return collector.arguments;
}

void InitStartupInfo()
{
    // Later calls return at once, so the command line is read and logged only once.
    if (GameStartupInfoInitialized)
        return;
    GAME_STARTUP_INFO& info = StartupInfoRecord();
    info.CommandLine = GetCommandLineA();
    LogInfo("core: win32, cmdline=\"%s\"\n", info.CommandLine.c_str());
    info.CmdLineArgs = SplitCommandLine(info.CommandLine);
    for (size_t i = 0; i < info.CmdLineArgs.size(); ++i)
        LogInfo("core: CmdLineArgs[%d]=[%s]\n", int(i), info.CmdLineArgs[i].c_str());
    GameStartupInfoInitialized = true;
}

const GAME_STARTUP_INFO& GetStartupInfo()
{
    InitStartupInfo();
    CORE_ASSERT(GameStartupInfoInitialized);
    return StartupInfoRecord();
}

namespace CORE {

CreateStartupInfoT::CreateStartupInfoT()
{
    InitStartupInfo();
}

} // namespace CORE
