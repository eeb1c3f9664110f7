/*
 * Runs the process-wide log. Info and error lines are formatted into fixed buffers, get the
 * caller's recorded source position when the debugger output stands at a line start, and go to the
 * sinks chosen by the sink mask and, by kind, to standard error. Warnings only go into a text
 * ring, which is written out ahead of a fatal report. A fatal error writes its report once, sets
 * inFatal so that later info, error and warning calls are dropped until ResetLogState, calls the
 * fatal handler and then throws CORE::FatalError.
 */
#include "Core/NewBug/NewBug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/NewBug/LogFile.h"
#include "Core/NewBug/PositionRing.h"
#include "Core/NewBug/TextRing.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/System.h"

namespace {

// Every formatted text is cut to 8191 characters plus its terminator.
constexpr size_t TEXT_SIZE = 8192;
constexpr size_t TITLE_SIZE = 128;
constexpr size_t SOURCE_SIZE = 256;
constexpr size_t MODULE_NAME_SIZE = 128;
// A message box holds fewer characters than this.
constexpr size_t MAX_BOX_TEXT = 2048;

// The same bit values the header documents for the channel and sink masks.
constexpr uint32_t CHANNEL_FATAL = 1;
constexpr uint32_t CHANNEL_ERROR = 2;
constexpr uint32_t CHANNEL_INFO = 4;
constexpr uint32_t CHANNEL_WARNINGS = 8;
constexpr uint32_t SINK_FILE = 1;
constexpr uint32_t SINK_CONSOLE = 2;
constexpr uint32_t SINK_DEBUGGER = 4;

// The process-wide log. Everything here is constant-initialised, so objects constructed during
// static initialisation may log before any code has run.
struct LOG_STATE {
    // 0xF turns on all four channels; the file sink does nothing until SetLogFile supplies a file.
    uint32_t channelMask = 0xF;
    uint32_t sinkMask = SINK_FILE;
    uint32_t standardErrorKinds = 0;
    char moduleName[MODULE_NAME_SIZE] = "Unknown";
    CORE::FATAL_HANDLER fatalHandler = nullptr;
    CORE::LOG_FILE* logFile = nullptr;
    // Whether the last debugger text ended with a newline; only then does the next line get a
    // position prefix.
    bool lineStart = true;
    // Set by the first fatal report and cleared only by ResetLogState; while set, info, error and
    // warning calls return at once and FatalError skips its report.
    bool inFatal = false;
    // Only LogWarning sets this, so info and error copies in the ring never cause a warnings block
    // on their own.
    bool warningsRecorded = false;
    CORE::TEXT_RING* warnings = nullptr;
    CORE::POSITION_RING positions;
};

LOG_STATE state;
bool debuggerAttached = false;

bool EndsWithNewline(const char* text)
{
    const size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\n';
}

// Taking the array by reference keeps sizeof at 8192 rather than a pointer's size; vsnprintf cuts
// longer output and still terminates it.
void FormatInto(char (&text)[TEXT_SIZE], const char* format, va_list arguments)
{
    std::vsnprintf(text, sizeof text, format, arguments);
}

// Formats the arguments of the enclosing printf-style function into `buffer`.
#define FORMAT_ARGUMENTS(buffer, format)               \
    do {                                               \
        va_list arguments;                             \
        va_start(arguments, format);                   \
        FormatInto(buffer, format, arguments);         \
        va_end(arguments);                             \
    } while (0)

// Formats into a fixed buffer, cutting what does not fit (the log's texts have fixed limits).
void FormatCut(char* buffer, size_t size, const char* format, ...) NEWBUG_PRINTF(3, 4);
void FormatCut(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
}

bool HasChannel(uint32_t bit)
{
    return (state.channelMask & bit) != 0;
}

bool HasSink(uint32_t bit)
{
    return (state.sinkMask & bit) != 0;
}

bool LogFileSelected()
{
    return HasSink(SINK_FILE) && state.logFile != nullptr;
}

void WriteToLogFile(const char* text)
{
    if (LogFileSelected())
        state.logFile->WriteText(text);
}

void WriteToConsole(const char* text)
{
    if (HasSink(SINK_CONSOLE))
        std::fputs(text, stdout);
}

void WriteToDebugger(const char* text)
{
    if (HasSink(SINK_DEBUGGER)) {
        OutputDebugStringA(text);
        // Only the debugger path tracks line starts, because only the debugger output gets
        // position prefixes.
        state.lineStart = EndsWithNewline(text);
    }
}

// Standard error is where a Linux user looks for what went wrong; it has no place in the sink
// mask, whose sinks all take the same lines, since only some kinds are wanted there.
void WriteToStandardError(uint32_t kind, const char* prefix, const char* text)
{
    // kind is a channel bit, so info and error each pass only when their own bit is set.
    if ((state.standardErrorKinds & kind) == 0)
        return;
    std::fputs(prefix, stderr);
    std::fputs(text, stderr);
    // Adds a newline when the text lacks one, so each report ends its own line on standard error.
    if (!EndsWithNewline(text))
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

void WriteToAllSinks(const char* text)
{
    WriteToLogFile(text);
    WriteToConsole(text);
    WriteToDebugger(text);
}

void AppendWarning(const char* text)
{
    if (state.warnings == nullptr)
        state.warnings = new CORE::TEXT_RING(12);
    state.warnings->Append(text);
}

void CopyIntoRingWhenKept(const char* text)
{
    // These are the same conditions LogWarning needs, so info and error lines land in the ring
    // only when warnings could be recorded there.
    if (HasChannel(CHANNEL_WARNINGS) && state.logFile != nullptr)
        AppendWarning(text);
}

// The position of this thread, consumed: "file(line)" for a log line, "file(line): timestamp"
// as the source of a fatal report; empty without one.
std::string TakePosition(bool withTimestamp)
{
    // The newest position the calling thread set, even if it was set for a different report.
    CORE::SOURCE_POSITION* position = state.positions.Find();
    if (position == nullptr)
        return std::string();
    const char* file = position->file ? position->file : "";
    char text[SOURCE_SIZE];
    if (withTimestamp)
        FormatCut(text, sizeof text, "%s(%i): %s", file, position->line, position->timestamp ? position->timestamp : "");
    else
        FormatCut(text, sizeof text, "%s(%i)", file, position->line);
    // Consuming the position keeps a later line that has no SetSourcePosition of its own from
    // reusing it.
    position->threadId = 0;
    return text;
}

std::string TakeLinePosition()
{
    return TakePosition(false);
}

std::string TakeFatalSource()
{
    return TakePosition(true);
}

// When the debugger output stands at a line start, it gets the text prefixed with this thread's
// source position (consumed). Info lines hand that prefixed text to the file and the console
// too; error lines give them the text alone. Returns false when the path does not apply.
bool WriteWithPosition(const char* text, bool prefixEverywhere)
{
    // Returning false for text that continues a line keeps its pieces from being prefixed again;
    // the caller then uses WriteToAllSinks.
    if (!HasSink(SINK_DEBUGGER) || !state.lineStart)
        return false;
    const std::string positioned = TakeLinePosition() + ": " + text;
    OutputDebugStringA(positioned.c_str());
    state.lineStart = EndsWithNewline(text);
    const char* others = prefixEverywhere ? positioned.c_str() : text;
    WriteToLogFile(others);
    WriteToConsole(others);
    return true;
}

void WriteFormatted(const char* pattern, const char* argument)
{
    char text[TEXT_SIZE];
    FormatCut(text, sizeof text, pattern, argument);
    WriteToLogFile(text);
    WriteToConsole(text);
    if (HasSink(SINK_DEBUGGER))
        OutputDebugStringA(text);
}

void WriteWarnings()
{
    // A ring that holds only info or error copies is not written out.
    if (state.warnings == nullptr || !state.warningsRecorded)
        return;
    auto writeFileAndConsole = [](const char* text) {
        WriteToLogFile(text);
        WriteToConsole(text);
    };
    writeFileAndConsole("********** WARNINGS BEGIN **********\n");
    state.warnings->Walk(writeFileAndConsole);
    writeFileAndConsole("********** WARNINGS END **********\n");
}

void WriteFatalReport(const char* title, const char* message, const char* source)
{
    // Set before the channel test, so a fatal report still blocks later logging when the fatal
    // channel is off.
    state.inFatal = true;
    if (!HasChannel(CHANNEL_FATAL))
        return;
    if (HasChannel(CHANNEL_WARNINGS))
        WriteWarnings();
    WriteFormatted("FATAL_ERROR %s\n", title);
    WriteFormatted("%s\n", message);
    WriteFormatted("%s\n", source);
    std::fflush(stdout);
    // The report always ends in a newline, so the next debugger text after ResetLogState is
    // treated as a new line.
    state.lineStart = true;
    if (LogFileSelected())
        state.logFile->Flush();
}

// The box's text: "%s\n%s\n%s" of title, message and source, with the message cut (and the cut
// marked) so that the whole stays below the box's limit.
std::string BoxTextOf(const char* title, const char* message, const char* source)
{
    const std::string cutMark = "...";
    // The 3 covers the two newlines and one character of headroom below the limit.
    const size_t frame = std::strlen(title) + std::strlen(source) + 3;
    std::string shown = message;
    if (frame + shown.size() >= MAX_BOX_TEXT) {
        const size_t fixed = frame + cutMark.size();
        // Example: title 20 and source 30 give frame 53; a 3000-character message makes fixed 56,
        // so 1991 characters plus "..." are kept, 2046 in total. The fixed < MAX_BOX_TEXT test
        // keeps the unsigned subtraction from wrapping when title and source alone fill the box.
        shown = shown.substr(0, fixed < MAX_BOX_TEXT ? MAX_BOX_TEXT - 1 - fixed : 0) + cutMark;
    }
    return std::string(title) + "\n" + shown + "\n" + source;
}

void BreakIntoDebugger()
{
    if (debuggerAttached)
        DebugBreak();
}

} // namespace

namespace CORE {

Exception::Exception(const std::string& message)
    : Message(message)
{
}

Exception::Exception(const Exception& other)
    : std::exception(other)
    , Message(other.Message)
    , File(other.File)
    , Line(other.Line)
{
}

Exception::~Exception() = default;

// The text is kept by the object itself, so it stays valid as long as the exception lives.
const char* Exception::what() const noexcept
{
    if (Line == 0) {
        // Cut to the same length as the formatted path.
        whatText = Message.substr(0, TEXT_SIZE - 1);
    } else {
        char text[TEXT_SIZE];
        FormatCut(text, sizeof text, "%s(%d):\t%s", File.c_str(), Line, Message.c_str());
        whatText = text;
    }
    return whatText.c_str();
}

void Exception::Throw() const
{
    throw Exception(*this);
}

FatalError::FatalError(const std::string& message)
    : Exception(message)
{
}

FatalError::FatalError(const FatalError& other) = default;

FatalError::~FatalError() = default;

void FatalError::Throw() const
{
    throw FatalError(*this);
}

void SetLogChannelMask(uint32_t mask)
{
    state.channelMask = mask;
}

uint32_t GetLogChannelMask()
{
    return state.channelMask;
}

void SetLogSinkMask(uint32_t mask)
{
    state.sinkMask = mask;
}

uint32_t GetLogSinkMask()
{
    return state.sinkMask;
}

void SetLogStandardErrorKinds(uint32_t kinds)
{
    state.standardErrorKinds = kinds & (CHANNEL_ERROR | CHANNEL_INFO);
}

uint32_t GetLogStandardErrorKinds()
{
    return state.standardErrorKinds;
}

void SetModuleName(const char* name)
{
    std::snprintf(state.moduleName, sizeof state.moduleName, "%s", name ? name : "");
}

const char* GetModuleName()
{
    return state.moduleName;
}

FATAL_HANDLER SetFatalHandler(FATAL_HANDLER handler)
{
    // When no handler has been set, the built-in one is returned, so the result can always be
    // reinstalled or called.
    FATAL_HANDLER previous = state.fatalHandler ? state.fatalHandler : ShowFatalError;
    state.fatalHandler = handler;
    return previous;
}

void SetLogFile(LOG_FILE* file)
{
    // The new file is referenced before the old one is released, so setting the current file again
    // does not drop its last reference.
    if (file != nullptr)
        file->AddRef();
    LOG_FILE* previous = state.logFile;
    state.logFile = file;
    ReleaseRef(previous);
}

LOG_FILE* GetLogFile()
{
    return state.logFile;
}

void ResetLogState()
{
    SetLogFile(nullptr);
    // Deleting the ring is enough; AppendWarning makes a new one when needed.
    delete state.warnings;
    state.warnings = nullptr;
    state.channelMask = 0xF;
    state.sinkMask = SINK_FILE;
    state.standardErrorKinds = 0;
    SetModuleName("Unknown");
    state.fatalHandler = nullptr;
    state.lineStart = true;
    state.inFatal = false;
    state.warningsRecorded = false;
    state.positions = POSITION_RING();
}

void ThrowException(Exception& exception, const char* file, int line)
{
    if (line != 0) {
        exception.File = file ? file : "";
        exception.Line = line;
        if (debuggerAttached)
            LogWarning("%s(%d):\tTHROW (%s)\n", exception.File.c_str(), line, exception.Message.c_str());
    } else if (debuggerAttached) {
        LogWarning("THROW (%s)\n", exception.Message.c_str());
    }
    BreakIntoDebugger();
    // Throw is virtual, so a FatalError passed in as Exception& is thrown as a FatalError.
    exception.Throw();
    throw exception; // Throw() never returns; this keeps the promise of [[noreturn]] visible.
}

} // namespace CORE

void SetSourcePosition(const char* file, int line)
{
    state.positions.Set(file, line, nullptr);
}

void SetAssertPosition(const char* file, int line, const char* timestamp)
{
    state.positions.Set(file, line, timestamp);
}

void LogInfo(const char* format, ...)
{
    // The filter comes before formatting, so a suppressed line costs nothing.
    if (!HasChannel(CHANNEL_INFO) || state.inFatal)
        return;
    char text[TEXT_SIZE];
    FORMAT_ARGUMENTS(text, format);
    // The ring gets the text without the position prefix.
    CopyIntoRingWhenKept(text);
    if (!WriteWithPosition(text, true))
        WriteToAllSinks(text);
    // Standard error gets the plain text, never the position prefix.
    WriteToStandardError(CHANNEL_INFO, "", text);
}

void LogError(const char* format, ...)
{
    if (!HasChannel(CHANNEL_ERROR) || state.inFatal)
        return;
    char message[TEXT_SIZE];
    FORMAT_ARGUMENTS(message, format);
    char line[TEXT_SIZE];
    // Example: "ERROR (52310): disk full\n", where the number is the timeGetTime count at the
    // call.
    FormatCut(line, sizeof line, "ERROR (%u): %s", unsigned(timeGetTime()), message);
    CopyIntoRingWhenKept(line);
    if (!WriteWithPosition(line, false))
        WriteToAllSinks(line);
    // Standard error gets the message alone, without the ERROR prefix and the time.
    WriteToStandardError(CHANNEL_ERROR, "error: ", message);
    // Error lines are flushed right away, so they are on disk even if the process stops soon
    // after.
    std::fflush(stdout);
    if (LogFileSelected())
        state.logFile->Flush();
}

void LogWarning(const char* format, ...)
{
    // Without a log file, warnings are not even kept in the ring.
    if (state.logFile == nullptr || !HasChannel(CHANNEL_WARNINGS) || state.inFatal)
        return;
    char text[TEXT_SIZE];
    FORMAT_ARGUMENTS(text, format);
    AppendWarning(text);
    state.warningsRecorded = true;
}

void FatalError(const char* format, ...)
{
    // The position is consumed here so it belongs to this report; it stays empty when the caller
    // set none.
    const std::string source = TakeFatalSource();
    char message[TEXT_SIZE];
    FORMAT_ARGUMENTS(message, format);
    char title[TITLE_SIZE];
    // Example: with the built-in module name this gives "Exception in Unknown".
    FormatCut(title, sizeof title, "Exception in %s", state.moduleName);
    // A fatal error raised while a report is under way, such as from inside the handler, skips a
    // second report but still reaches the handler and the throw.
    if (!state.inFatal)
        WriteFatalReport(title, message, source.c_str());
    CORE::FATAL_HANDLER handler = state.fatalHandler ? state.fatalHandler : ShowFatalError;
    handler(title, message, source.c_str());
    // A handler must not return; one that does still ends the operation.
    CORE::FatalError error(message);
    CORE::ThrowException(error, __FILE__, __LINE__);
}

void ShowFatalError(const char* title, const char* message, const char* source)
{
    // Standard error gets the full text; only the box text is cut to fit the box.
    const std::string text = std::string(title) + "\n" + message + "\n" + source;
    ReportError("Fatal error", text.c_str(), BoxTextOf(title, message, source).c_str(),
                MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST);
    BreakIntoDebugger();
    CORE::FatalError error(text);
    CORE::ThrowException(error, __FILE__, 300);
}

bool IsDebuggerAttached()
{
    return debuggerAttached;
}

void SetDebuggerAttached(bool attached)
{
    debuggerAttached = attached;
}
