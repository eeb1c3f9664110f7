#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace TESTS {

namespace {

struct PIPE {
    int ends[2] = {-1, -1};
    bool Open() { return pipe(ends) == 0; }
    void Close(int& end)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
    ~PIPE()
    {
        Close(ends[0]);
        Close(ends[1]);
    }
};

using CLOCK = std::chrono::steady_clock;

// The milliseconds left until the deadline, as poll takes them: 0 once it has passed.
int MillisecondsUntil(CLOCK::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CLOCK::now()).count();
    return int(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Reads both pipes to their ends together, so that neither fills while the other is waited on;
// false when the deadline came first.
bool ReadBoth(int outputEnd, int errorEnd, CHILD_RESULT& result, CLOCK::time_point deadline)
{
    pollfd ends[2] = {{outputEnd, POLLIN, 0}, {errorEnd, POLLIN, 0}};
    std::string* targets[2] = {&result.output, &result.errors};
    int open = 2;
    char chunk[65536];
    while (open > 0) {
        const int ready = poll(ends, 2, MillisecondsUntil(deadline));
        if (ready == 0)
            return false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = read(ends[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                targets[i]->append(chunk, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                ends[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

// A pseudo-terminal: ends[0] the side this process reads, ends[1] the program's side.
struct TERMINAL : PIPE {
    bool Open()
    {
        ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0)
            return false;
        const char* name = ptsname(ends[0]);
        ends[1] = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        termios settings{};
        if (ends[1] < 0 || tcgetattr(ends[1], &settings) != 0)
            return false;
        cfmakeraw(&settings);
        return tcsetattr(ends[1], TCSANOW, &settings) == 0;
    }
};

// Runs the program with standard output on `output` and standard error on `errors` (each a pipe
// or a terminal whose ends[1] the program writes) and reads both to their ends.
CHILD_RESULT RunWith(const std::vector<std::string>& arguments, PIPE& output, PIPE& errors,
                     const WHILE_RUNNING& whileRunning, std::chrono::seconds deadline)
{
    const CLOCK::time_point end = CLOCK::now() + deadline;
    CHILD_RESULT result;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors.ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, output.ends[0]);
    posix_spawn_file_actions_addclose(&actions, errors.ends[0]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    output.Close(output.ends[1]);
    errors.Close(errors.ends[1]);
    if (spawned != 0) {
        result.errors = "cannot start " + arguments[0];
        return result;
    }
    if (whileRunning)
        whileRunning(child);
    if (!ReadBoth(output.ends[0], errors.ends[0], result, end)) {
        kill(child, SIGKILL);
        result.errors += "\n[still running after " + std::to_string(deadline.count()) + " s: killed]\n";
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

CHILD_RESULT RunChild(const std::vector<std::string>& arguments, const WHILE_RUNNING& whileRunning,
                      std::chrono::seconds deadline)
{
    PIPE output, errors;
    if (arguments.empty() || !output.Open() || !errors.Open())
        return {};
    return RunWith(arguments, output, errors, whileRunning, deadline);
}

CHILD_RESULT RunChildWithTerminal(const std::vector<std::string>& arguments)
{
    PIPE output;
    TERMINAL errors;
    if (arguments.empty() || !output.Open() || !errors.Open())
        return {};
    // Once the program has ended, reading the terminal fails (EIO) instead of reaching an end.
    return RunWith(arguments, output, errors, {}, PROGRAM_DEADLINE);
}

} // namespace TESTS
