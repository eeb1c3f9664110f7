/*
 * Switches the log to its console sink alone with every channel on, captures standard output
 * meanwhile, and puts the previous channel and sink masks back at the end. Text() ends the capture
 * once and keeps the result, so later calls and Count() read the stored string.
 */
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"

namespace TESTS {

namespace {
constexpr uint32_t ALL_CHANNELS = 0xF;
constexpr uint32_t CONSOLE_SINK = 2;
constexpr uint32_t DEBUGGER_SINK = 4;

void DebuggerToStandardError(const char* text)
{
    std::fputs(text, stderr);
}
} // namespace

LOG_CAPTURE::LOG_CAPTURE()
    : previousChannels(CORE::GetLogChannelMask()), previousSinks(CORE::GetLogSinkMask())
{
    CORE::SetLogChannelMask(ALL_CHANNELS);
    CORE::SetLogSinkMask(CONSOLE_SINK);
    testing::internal::CaptureStdout();
}

LOG_CAPTURE::~LOG_CAPTURE()
{
    // Ends the capture if no test called Text(), before the masks are restored.
    Text();
    CORE::SetLogChannelMask(previousChannels);
    CORE::SetLogSinkMask(previousSinks);
}

const std::string& LOG_CAPTURE::Text()
{
    if (capturing) {
        text = testing::internal::GetCapturedStdout();
        capturing = false;
    }
    return text;
}

size_t LOG_CAPTURE::Count(const std::string& fragment)
{
    size_t count = 0;
    // Counts non-overlapping matches, because the search resumes after each match: "aa" in "aaa"
    // counts 1.
    for (size_t at = Text().find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

void SendLogToStandardError()
{
    SetDebugOutputSink(DebuggerToStandardError);
    CORE::SetLogSinkMask(DEBUGGER_SINK);
}

} // namespace TESTS

