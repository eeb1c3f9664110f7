/*
 * Writes formatted text into a chain of log files whose names come from a pattern. Each write is
 * counted first, and once a byte or line limit is passed the current file is closed and the next
 * index is used, wrapping to 0 after maxIndex. A file is opened only when text is about to be
 * written to it, and with timestamps on, a time prefix goes only at the start of each line.
 */
#include "Core/NewBug/LogFile.h"

#include <cstdarg>
#include <cstring>

#include "Platform/Win32/System.h"

namespace CORE {

namespace {

// Write cuts longer text to this buffer, and CountAndRotate counts no more than this many bytes
// per text.
constexpr size_t LOG_TEXT_SIZE = 8192;

bool EndsWithNewline(const char* text)
{
    const size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\n';
}

// The name pattern is expanded here rather than handed to printf as a format: only "%s", "%c"
// and "%%" have a meaning, whatever else the pattern holds.
std::string ExpandNamePattern(const std::string& pattern, const std::string& stamp, char letter)
{
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A lone '%' at the very end of the pattern is copied as it stands.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            name += pattern[i];
            continue;
        }
        const char kind = pattern[++i];
        if (kind == 's')
            name += stamp;
        else if (kind == 'c')
            name += letter;
        else if (kind == '%')
            name += '%';
        else {
            // Any other pair is kept whole: "%d" stays "%d".
            name += '%';
            name += kind;
        }
    }
    return name;
}

std::string MakeStamp()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02i%02i%02i%02i", now.wMonth, now.wDay, now.wHour, now.wMinute);
    return stamp;
}

} // namespace

// A negative maxIndex becomes 0, so every rotation reopens and truncates the same file. A limit of
// 0 turns that limit off.
LOG_FILE::LOG_FILE(std::string namePattern, int maxIndex, int byteLimit, int lineLimit, bool timestamps)
    : namePattern(std::move(namePattern))
    , maxIndex(maxIndex < 0 ? 0 : maxIndex)
    , byteLimit(byteLimit)
    , lineLimit(lineLimit)
    , timestamps(timestamps)
{
}

LOG_FILE::~LOG_FILE()
{
    Close();
}

void LOG_FILE::Write(const char* format, ...)
{
    char text[LOG_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    WriteText(text);
}

void LOG_FILE::WriteText(const char* text)
{
    // An empty pattern turns logging off, including the counting.
    if (namePattern.empty())
        return;
    // Counting comes before opening, so a rotation closes the old file and the new one is opened
    // just below.
    CountAndRotate(std::strlen(text));
    if (stream == nullptr && !Open())
        return;
    if (timestamps)
        WriteTimestamped(text);
    else
        std::fputs(text, stream);
}

void LOG_FILE::Flush()
{
    if (stream != nullptr)
        std::fflush(stream);
}

std::string LOG_FILE::GetFileName(int index)
{
    if (stamp.empty())
        stamp = MakeStamp();
    // The letter is 'A' plus the index: index 2 gives 'C'. The stamp is made once and shared by
    // every file of this object.
    return ExpandNamePattern(namePattern, stamp, char('A' + index));
}

// The text that passes a limit is the first one of the next file, and is counted there, so
// that no file holds more than its limits allow (beyond a single text longer than the limit).
void LOG_FILE::CountAndRotate(size_t length)
{
    // Each text adds 2 bytes to its length. With a byte limit of 100, ten 8-character texts count
    // exactly 100, and the eleventh reaches 110 and starts a new file at 10 bytes and 1 line.
    const int64_t textBytes = int64_t(length > LOG_TEXT_SIZE ? LOG_TEXT_SIZE : length) + 2;
    bytesWritten += textBytes;
    linesWritten += 1;
    const bool overBytes = byteLimit != 0 && bytesWritten > byteLimit;
    const bool overLines = lineLimit != 0 && linesWritten > lineLimit;
    if (overBytes || overLines) {
        Rotate();
        bytesWritten = textBytes;
        linesWritten = 1;
    }
}

void LOG_FILE::Rotate()
{
    Close();
    ++fileIndex;
    bytesWritten = 0;
    linesWritten = 0;
    // With maxIndex 2 the files go A, B, C, then A again.
    if (fileIndex > maxIndex)
        fileIndex = 0;
}

void LOG_FILE::Close()
{
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    // A new file starts at a line start, so its first text gets a timestamp.
    lineStart = true;
}

bool LOG_FILE::Open()
{
    // Mode "w" empties any earlier file of that name.
    stream = std::fopen(GetFileName(fileIndex).c_str(), "w");
    return stream != nullptr;
}

void LOG_FILE::WriteTimestamped(const char* text)
{
    if (lineStart) {
        SYSTEMTIME now{};
        GetSystemTime(&now);
        std::fprintf(stream, "%02d-%02d:%02d:%02d.%03d %s", now.wDay, now.wHour, now.wMinute, now.wSecond,
                     now.wMilliseconds, text);
    } else {
        std::fputs(text, stream);
    }
    // A text without a final newline lets the next one continue the line without a stamp.
    lineStart = EndsWithNewline(text);
}

} // namespace CORE
