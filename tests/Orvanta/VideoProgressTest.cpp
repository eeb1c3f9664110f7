// The export's words on standard error: the progress line and the final line.
#include <gtest/gtest.h>

#include "Orvanta/VideoExport/VideoProgress.h"

namespace {

// The time counts whole hundredths, rounded: never 60 seconds shown in a minute.
TEST(VideoProgress, LinesNameFramesAndTime)
{
    struct CASE {
        int64_t frames;
        double seconds;
        const char* progress;
        const char* done; // for the file "/out/show.wmv"
    };
    const CASE cases[] = {
        {1, 0.04, "video: 1 frame, 00:00.04", "video: /out/show.wmv: 1 frame, 0.04 s"},
        {125, 5.0, "video: 125 frames, 00:05.00", "video: /out/show.wmv: 125 frames, 5.00 s"},
        {1800, 59.9999, "video: 1800 frames, 01:00.00", "video: /out/show.wmv: 1800 frames, 60.00 s"},
        {0, 0.0, "video: 0 frames, 00:00.00", "video: /out/show.wmv: 0 frames, 0.00 s"},
        // Past an hour the minutes go on counting.
        {93125, 3725.0, "video: 93125 frames, 62:05.00", "video: /out/show.wmv: 93125 frames, 3725.00 s"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(VIDEO_PROGRESS::ProgressText(c.frames, c.seconds), c.progress);
        EXPECT_EQ(VIDEO_PROGRESS::DoneText("/out/show.wmv", c.frames, c.seconds), c.done);
    }
}

} // namespace
