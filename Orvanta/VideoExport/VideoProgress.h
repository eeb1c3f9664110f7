// What an export tells the person running it, on standard error when that is a terminal. While
// frames are written, one line updated in place: "video: 125 frames, 00:05.00". When the video
// has taken its name, one line over it naming the file, its frames and its length:
// "video: /path/show.wmv: 250 frames, 10.00 s". Elsewhere (a pipe, a log file) a video made in
// full is told by that last line as an information line only (ORVANTA_LOG=info), so that
// standard error stays empty when all went well, as scripts expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class VIDEO_PROGRESS {
public:
    // Progress lines and the final line are written on standard error only when `terminal`.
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
