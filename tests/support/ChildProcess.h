// Runs another program (ffprobe, ffmpeg, the player itself) and collects what it prints.
// The arguments go to the program as they are: no shell reads them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/Waiting.h"

namespace TESTS {

struct CHILD_RESULT {
    bool exited = false; // ended by itself (not by a signal, not killed at the deadline)
    // The exit status; -1 when the program could not start or did not exit by itself.
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Called with the program's process id once it has started (to signal it when it is ready, say);
// what the program prints is read after it returns.
using WHILE_RUNNING = std::function<void(pid_t)>;

// arguments[0] is the program, looked up on PATH when it holds no '/'. The program is waited for
// until it ends; one still running at the deadline hangs, and is killed.
CHILD_RESULT RunChild(const std::vector<std::string>& arguments, const WHILE_RUNNING& whileRunning = {},
                      std::chrono::seconds deadline = PROGRAM_DEADLINE);

// RunChild with the program's standard error on a pseudo-terminal, so that the program takes it
// for a terminal. The terminal is raw: `errors` holds the bytes exactly as written ("\r" and all,
// no "\n" made "\r\n").
CHILD_RESULT RunChildWithTerminal(const std::vector<std::string>& arguments);

} // namespace TESTS
