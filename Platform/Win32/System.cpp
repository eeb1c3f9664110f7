/*
 * Win32-shaped clock, sleep, thread, debugger, command-line and identity calls implemented over
 * Linux system calls and /proc files. Two pieces of file-level state are shared: the cached
 * command line and the debug output sink. GetCommandLineA builds the command line from
 * /proc/self/cmdline only if nothing was set before. After that, SetCommandLineFromArgs or
 * SetCommandLineText replace it. The name calls share CopyName's buffer-size protocol.
 */
#include "Platform/Win32/System.h"

#include "Platform/Win32/Resources.h"

#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

uint64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds and the millisecond part of the nanoseconds are added: tv_sec 5 and tv_nsec
    // 250000000 give 5250.
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

// One argument as the command-line splitter reads it back: quoted when it holds a space or is
// empty. The splitter knows no escapes, so a double quote inside an argument cannot survive.
std::string QuoteArgument(const std::string& argument)
{
    // Only an argument with no space is left bare: "a b" becomes "\"a b\"", and an empty argument
    // becomes "\"\"" so it still counts as one argument.
    if (!argument.empty() && argument.find(' ') == std::string::npos)
        return argument;
    return "\"" + argument + "\"";
}

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

std::vector<std::string> ReadProcessArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    // Each argument in the file ends in a NUL, so splitting on '\0' yields one string per argument
    // and no empty trailing one.
    while (std::getline(file, argument, '\0'))
        arguments.push_back(argument);
    return arguments;
}

struct COMMAND_LINE {
    // Kept apart from text so that an empty command line that was set is not rebuilt from /proc.
    bool known = false;
    std::string text;
};

COMMAND_LINE& CommandLine()
{
    static COMMAND_LINE line;
    return line;
}

DEBUG_OUTPUT_SINK debugOutputSink = nullptr;

BOOL CopyName(const std::string& name, char* buffer, DWORD* size)
{
    if (buffer == nullptr || size == nullptr || name.empty())
        return FALSE;
    // When the buffer is too small, *size reports the bytes needed, terminator included. For
    // "host" with *size 4 the call fails and *size becomes 5; with 5 it copies and sets *size to
    // 4.
    if (name.size() + 1 > *size) {
        *size = DWORD(name.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size());
    return TRUE;
}

std::string Unquote(std::string value)
{
    // Only a pair of matching outer quotes is removed; "'x\"" stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

DWORD GetTickCount()
{
    // Cutting to 32 bits wraps the count after 2^32 ms, about 49.7 days.
    return DWORD(MonotonicMilliseconds());
}

DWORD timeGetTime()
{
    return DWORD(MonotonicMilliseconds());
}

void Sleep(DWORD milliseconds)
{
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time still left into wait, so a sleep interrupted by a signal resumes
    // with only the remainder. Sleep(1500) starts as {1 s, 500000000 ns}.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

DWORD GetCurrentThreadId()
{
    return DWORD(syscall(SYS_gettid));
}

void GetSystemTime(SYSTEMTIME* time)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    time->wYear = WORD(parts.tm_year + 1900);
    time->wMonth = WORD(parts.tm_mon + 1);
    time->wDayOfWeek = WORD(parts.tm_wday);
    time->wDay = WORD(parts.tm_mday);
    time->wHour = WORD(parts.tm_hour);
    time->wMinute = WORD(parts.tm_min);
    time->wSecond = WORD(parts.tm_sec);
    time->wMilliseconds = WORD(now.tv_nsec / 1000000L);
}

BOOL IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // strtol skips the spaces after the label; a file without the line counts as not traced.
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

void OutputDebugStringA(const char* text)
{
    if (text == nullptr)
        return;
    if (debugOutputSink != nullptr) {
        debugOutputSink(text);
        return;
    }
    // The tracer is looked up once: a debugger attached later is not noticed, as in the log's flag.
    static const bool attached = IsDebuggerPresent() != FALSE;
    if (attached) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void DebugBreak()
{
    // A traced process is stopped at the signal even while it ignores it, so a debugger still
    // breaks here; ignoring it keeps every other tracer from ending the process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTRAP, &ignore, &previous);
    raise(SIGTRAP);
    sigaction(SIGTRAP, &previous, nullptr);
}

DEBUG_OUTPUT_SINK SetDebugOutputSink(DEBUG_OUTPUT_SINK sink)
{
    // The previous sink is handed back so a caller can restore it later.
    DEBUG_OUTPUT_SINK previous = debugOutputSink;
    debugOutputSink = sink;
    return previous;
}

const char* GetCommandLineA()
{
    COMMAND_LINE& line = CommandLine();
    if (!line.known) {
        line.text = JoinArguments(ReadProcessArguments());
        line.known = true;
    }
    return line.text.c_str();
}

void SetCommandLineFromArgs(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    SetCommandLineText(JoinArguments(arguments));
}

void SetCommandLineText(const std::string& text)
{
    COMMAND_LINE& line = CommandLine();
    line.text = text;
    line.known = true;
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    char name[256] = {};
    // getlogin_r fails for a process with no controlling terminal; USER is the fallback, cut to
    // 255 characters by snprintf.
    if (getlogin_r(name, sizeof name) != 0 || name[0] == 0) {
        const char* fromEnvironment = std::getenv("USER");
        if (fromEnvironment == nullptr)
            return FALSE;
        std::snprintf(name, sizeof name, "%s", fromEnvironment);
    }
    return CopyName(name, buffer, size);
}

BOOL GetComputerNameA(char* buffer, DWORD* size)
{
    char name[256] = {};
    // One byte is held back, and the array starts zeroed, so a cut host name still ends in a
    // terminator.
    if (gethostname(name, sizeof name - 1) != 0)
        return FALSE;
    return CopyName(name, buffer, size);
}

std::string GetDistributionName()
{
    std::ifstream release("/etc/os-release");
    std::string line, name;
    while (std::getline(release, line)) {
        // PRETTY_NAME is returned as soon as it is found; otherwise the last NAME seen is
        // returned, or an empty string.
        if (line.compare(0, 12, "PRETTY_NAME=") == 0)
            return Unquote(line.substr(12));
        if (line.compare(0, 5, "NAME=") == 0)
            name = Unquote(line.substr(5));
    }
    return name;
}

std::string GetKernelDescription()
{
    utsname names{};
    if (uname(&names) != 0)
        return std::string();
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    if ((module && module != GetModuleHandleA(nullptr)) || !buffer || size == 0)
        return 0;
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // A link of 4096 bytes or more may have been cut by readlink, so it counts as failure.
    if (length <= 0 || size_t(length) >= path.size())
        return 0;
    const DWORD copied = std::min<DWORD>(DWORD(length), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = 0;
    // With a path of 10 bytes and size 8, 7 bytes and a terminator are copied and 8 is returned;
    // with size 20, all 10 are copied and 10 is returned.
    return DWORD(length) < size ? copied : size;
}
