/*
 * Builds the progress and final lines of a video export and writes them to standard error,
 * redrawing one terminal line in place. Overwrite returns to the line's start with a carriage
 * return and pads with spaces over a longer earlier line. It records the shown length so that
 * EndLine knows whether a newline is owed.
 */
#include "Orvanta/VideoExport/VideoProgress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "Core/NewBug/NewBug.h"

namespace {

std::string FrameCount(int64_t frames)
{
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

void WriteToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

bool VIDEO_PROGRESS::StandardErrorIsATerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

std::string VIDEO_PROGRESS::ProgressText(int64_t frames, double seconds)
{
    // Counted in hundredths, so that 59.999 s shows as 01:00.00 and never as 00:60.00.
    const long long hundredths = std::llround(seconds * 100.0);
    char time[48];
    std::snprintf(time, sizeof time, "%02lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return "video: " + FrameCount(frames) + ", " + time;
}

std::string VIDEO_PROGRESS::DoneText(const std::string& file, int64_t frames, double seconds)
{
    char length[48];
    std::snprintf(length, sizeof length, "%.2f s", seconds);
    return "video: " + file + ": " + FrameCount(frames) + ", " + length;
}

void VIDEO_PROGRESS::ShowFrames(int64_t frames, double seconds)
{
    if (bTerminal)
        Overwrite(ProgressText(frames, seconds));
}

void VIDEO_PROGRESS::ShowDone(const std::string& file, int64_t frames, double seconds)
{
    const std::string text = DoneText(file, frames, seconds);
    if (bTerminal) {
        Overwrite(text);
        EndLine();
    } else {
        // Scripts and logs that capture standard error read an export that went well as silence.
        LOG_INFO("%s\n", text.c_str());
    }
}

void VIDEO_PROGRESS::EndLine()
{
    if (!nShownLength)
        return;
    WriteToStandardError("\n");
    // Reset so that a second EndLine writes no extra newline, as when End and then the exporter's
    // destructor both end the line.
    nShownLength = 0;
}

void VIDEO_PROGRESS::Overwrite(const std::string& text)
{
    std::string line = "\r" + text;
    // After a 30-character line, a 26-character one gets 4 trailing spaces so no old characters
    // remain visible.
    if (text.size() < nShownLength)
        line.append(nShownLength - text.size(), ' ');
    WriteToStandardError(line);
    nShownLength = text.size();
}
