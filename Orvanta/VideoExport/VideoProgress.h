// What an export tells the person running it, on standard error. While frames are written and
// standard error is a terminal, one line updated in place: "video: 125 frames, 00:05.00". When
// the video has taken its name, one line naming the file, its frames and its length, terminal or
// not: "video: /path/show.wmv: 250 frames, 10.00 s". Logs and captured output get only the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class VIDEO_PROGRESS {
public:
    // Progress lines are written only when `terminal`; the final line always.
    explicit VIDEO_PROGRESS(bool terminal) : bTerminal(terminal) {}

    static bool StandardErrorIsATerminal();
    // "video: 1 frame, 00:00.04"; the time as minutes, seconds and hundredths.
    static std::string ProgressText(int64_t frames, double seconds);
    // "video: <file>: 250 frames, 10.00 s".
    static std::string DoneText(const std::string& file, int64_t frames, double seconds);

    void ShowFrames(int64_t frames, double seconds);
    void ShowDone(const std::string& file, int64_t frames, double seconds);
    // Ends a progress line left on the terminal, so that what follows starts a line of its own.
    void EndLine();

private:
    // Writes the text over the progress line, blanking what the text does not cover.
    void Overwrite(const std::string& text);

    bool bTerminal;
    size_t nShownLength = 0; // of the progress line on the terminal now; 0 when none
};
