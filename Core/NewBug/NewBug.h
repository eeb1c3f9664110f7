// Errors, assertions and the log.
//
// Four kinds of report: info lines, error lines, warnings (kept in a ring and written out only
// with a later fatal report) and fatal errors. A fatal error is logged, shown to the user and
// then ends the current operation by throwing CORE::FatalError; callers never expect it to return.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#if defined(__GNUC__)
#define NEWBUG_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define NEWBUG_PRINTF(fmt_index, first_arg)
#endif

namespace CORE {

class Exception : public std::exception {
public:
    explicit Exception(const std::string& message);
    Exception(const Exception& other);
    ~Exception() override;

    // "%s(%d):\t%s" of file, line and message when the line is not 0, else the message alone.
    const char* what() const noexcept override;
    // Throws a copy of this object by its own type.
    virtual void Throw() const;

    std::string Message;
    std::string File;
    int Line = 0;

private:
    mutable std::string whatText;
};

class FatalError : public Exception {
public:
    explicit FatalError(const std::string& message);
    FatalError(const FatalError& other);
    ~FatalError() override;
    void Throw() const override;
};

// Called at the end of every fatal report with (title, message, source text); must not return.
using FATAL_HANDLER = void (*)(const char* title, const char* message, const char* source);

class LOG_FILE;

// Channel mask bits: 1 fatal, 2 error, 4 info, 8 warnings (and copying info/error into the ring).
void SetLogChannelMask(uint32_t mask);
uint32_t GetLogChannelMask();
// Sink mask bits: 1 log file, 2 console (standard output), 4 debugger output.
void SetLogSinkMask(uint32_t mask);
uint32_t GetLogSinkMask();
// The kinds of line that are also written to standard error, in channel bits (2 error, 4 info);
// 0, the built-in value, writes none there. Error lines go there as "error: " + the message, info
// lines as they are. A fatal report reaches standard error through ShowFatalError instead.
void SetLogStandardErrorKinds(uint32_t kinds);
uint32_t GetLogStandardErrorKinds();
void SetModuleName(const char* name);
const char* GetModuleName();
// Installs a fatal handler and returns the previous one; nullptr restores ShowFatalError.
FATAL_HANDLER SetFatalHandler(FATAL_HANDLER handler);
// The log-file sink; the log keeps a reference. nullptr removes it.
void SetLogFile(LOG_FILE* file);
LOG_FILE* GetLogFile();

// Back to the built-in state: masks 0xF and 1, nothing on standard error, module "Unknown",
// ShowFatalError, no log file, no warnings, no fatal report begun. For tests, which need a fresh log after a fatal report.
void ResetLogState();

// Sets the exception's file and line (when line is not 0), records a warning and breaks into
// an attached debugger, then throws a copy of the exception by its own type.
[[noreturn]] void ThrowException(Exception& exception, const char* file, int line);

} // namespace CORE

// Records the position of the next info or error line of this thread.
void SetSourcePosition(const char* file, int line);
// Records the position of the next fatal report of this thread.
void SetAssertPosition(const char* file, int line, const char* timestamp);

void LogInfo(const char* format, ...) NEWBUG_PRINTF(1, 2);
void LogError(const char* format, ...) NEWBUG_PRINTF(1, 2);
void LogWarning(const char* format, ...) NEWBUG_PRINTF(1, 2);
[[noreturn]] void FatalError(const char* format, ...) NEWBUG_PRINTF(1, 2);

// The built-in fatal handler: the report on standard error, a message box "Fatal error" where a
// display can show one (a message too long for the box is cut there), then throws
// CORE::FatalError.
[[noreturn]] void ShowFatalError(const char* title, const char* message, const char* source);

// The process-wide debugger flag, set during static initialisation when a debugger is attached.
bool IsDebuggerAttached();
void SetDebuggerAttached(bool attached);

// Report macros: they record the caller's source position, then report.
#define LOG_INFO(...) (SetSourcePosition(__FILE__, __LINE__), LogInfo(__VA_ARGS__))
#define LOG_ERROR(...) (SetSourcePosition(__FILE__, __LINE__), LogError(__VA_ARGS__))
#define LOG_WARNING(...) (SetSourcePosition(__FILE__, __LINE__), LogWarning(__VA_ARGS__))
#define FATAL(...) (SetAssertPosition(__FILE__, __LINE__, __TIMESTAMP__), FatalError(__VA_ARGS__))

// A failed check is a fatal report whose message is the expression's source text,
// "Assertion failed (start+count<=nMaxVertexCount)". Checks stay in release builds.
#define CORE_ASSERT(expr)                                                   \
    do {                                                                    \
        if (!(expr)) {                                                      \
            SetAssertPosition(__FILE__, __LINE__, __TIMESTAMP__);           \
            FatalError("Assertion failed (%s)", #expr);                     \
        }                                                                   \
    } while (0)
