// Process and clock calls of the Win32 shape, over Linux.
#pragma once

#include <string>

#include "Platform/Win32/Win32Types.h"

// Milliseconds of a monotonic clock; wraps after 49.7 days as the original call does.
DWORD GetTickCount();
// The multimedia millisecond clock; the same monotonic clock as GetTickCount.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
// The kernel's id of the calling thread; never 0.
DWORD GetCurrentThreadId();
// The current time in UTC.
void GetSystemTime(SYSTEMTIME* time);

// True when a tracer (debugger) is attached: the TracerPid of /proc/self/status is not 0.
BOOL IsDebuggerPresent();
// Debugger output: written to standard error when a debugger is attached, else dropped.
// A sink installed with SetDebugOutputSink receives every text instead.
void OutputDebugStringA(const char* text);
// A breakpoint trap for an attached debugger. Without one, or under a tracer that only passes
// signals on (strace), the trap is ignored and the program goes on.
void DebugBreak();
using DEBUG_OUTPUT_SINK = void (*)(const char* text);
// Returns the previous sink; nullptr restores the built-in behaviour.
DEBUG_OUTPUT_SINK SetDebugOutputSink(DEBUG_OUTPUT_SINK sink);

// The command line as one text, arguments separated by spaces, arguments that hold a space
// (or are empty) in double quotes. Built from /proc/self/cmdline unless set below.
const char* GetCommandLineA();
// Rebuilds the command line from main()'s arguments; the application calls it first thing.
void SetCommandLineFromArgs(int argc, const char* const* argv);
// Replaces the command line with a ready text (tests, and callers that already hold one).
void SetCommandLineText(const std::string& text);

// The path of the program's own file (/proc/self/exe); module is null or the program's own
// (GetModuleHandleA(NULL)). Copies
// at most size - 1 bytes and a terminator and returns the length copied; a path that does not
// fit is cut and size is returned, as Windows does. 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// Login name of the user and the machine's host name. On entry *size is the buffer size; on
// success the name is copied with its terminator and *size becomes its length.
BOOL GetUserNameA(char* buffer, DWORD* size);
BOOL GetComputerNameA(char* buffer, DWORD* size);

// The operating system as Linux describes itself: the distribution's PRETTY_NAME from
// /etc/os-release and the kernel's name, release and machine from uname. Empty when unknown.
std::string GetDistributionName();
std::string GetKernelDescription();
