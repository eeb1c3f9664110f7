// Runs another program (ffprobe, ffmpeg, the player itself) and collects what it prints.
// The arguments go to the program as they are: no shell reads them.
#pragma once

#include <string>
#include <vector>

namespace TESTS {

struct CHILD_RESULT {
    // The exit status; -1 when the program could not start or did not exit by itself.
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// arguments[0] is the program, looked up on PATH when it holds no '/'.
CHILD_RESULT RunChild(const std::vector<std::string>& arguments);

// RunChild with the program's standard error on a pseudo-terminal, so that the program takes it
// for a terminal. The terminal is raw: `errors` holds the bytes exactly as written ("\r" and all,
// no "\n" made "\r\n").
CHILD_RESULT RunChildWithTerminal(const std::vector<std::string>& arguments);

} // namespace TESTS
