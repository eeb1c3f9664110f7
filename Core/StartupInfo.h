// The start-up information: the command line and its arguments.
#pragma once

#include <string>
#include <vector>

struct GAME_STARTUP_INFO {
    // The raw text of GetCommandLineA.
    std::string CommandLine;
    // The split arguments; element 0 is the program path as written on the command line.
    std::vector<std::string> CmdLineArgs;
};

// Splitting keeps at most this many arguments and this many bytes of argument text (one
// terminator per argument counted); further arguments are ignored, an argument that passes
// the byte limit is cut there.
constexpr size_t MAX_COMMAND_LINE_ARGS = 128;
constexpr size_t MAX_COMMAND_LINE_BYTES = 16384;

// Splits a command line: spaces (0x20 only) separate arguments outside double quotes; a double
// quote anywhere toggles quoting and is never copied; there are no escapes. Doubled spaces
// give no empty arguments; "" standing alone gives one.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Reads and splits the command line once (later calls do nothing) and logs it.
void InitStartupInfo();
// The start-up information, read first when needed.
const GAME_STARTUP_INFO& GetStartupInfo();

namespace CORE {

// The wake-up singleton (priority -6666) whose creation reads the start-up information.
class CreateStartupInfoT {
public:
    CreateStartupInfoT();
};

} // namespace CORE
