// The player exporting a show as its own process: what it tells on standard error while it
// exports and when it is done, and what an export that fails leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ShowPackage.h"
#include "support/TempFolder.h"
#include "support/VideoProbe.h"

namespace {

using testing::HasSubstr;

// Runs the player without a display on the package, exporting 320 x 240 at 25 frames a second
// in the codec; `prefix` goes before the program (a shell setting a limit, say).
TESTS::CHILD_RESULT Export(const std::string& package, const char* codec, bool onTerminal,
                           std::vector<std::string> prefix = {})
{
    std::vector<std::string> command = {"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", "ORVANTA_NO_MESSAGEBOX=1"};
    command.insert(command.end(), prefix.begin(), prefix.end());
    const std::vector<std::string> player = {
        ORVANTA_PROGRAM, "-video", "-encwmv", codec, "-vw320", "-vh240", "-fps25", "-bit4000000", package};
    command.insert(command.end(), player.begin(), player.end());
    return onTerminal ? TESTS::RunChildWithTerminal(command) : TESTS::RunChild(command);
}

// A show of one noisy picture that ends itself a second after loading.
std::string WriteShortShow(TESTS::SHOW_PACKAGE& show)
{
    show.InitScript = "function Initialize(s) if s == 0 then CreateSlideR('A', 0, 1000, 0) "
                      "CreateSlideR('End', 0, 1000, 0) elseif s == 99 then ActivateSlide('A') end end";
    show.Files["pics\\noise.png"] = TESTS::WritePngOfPixels(320, 240, TESTS::TestPicture(320, 240, 3), false);
    show.Files["scripts\\slides\\A.lua"] =
        TESTS::BytesOf("function CreateSlide(n) CreateImage(n, 'picture', 'pics\\\\noise.png', '', 1300, 732, 0, 0, "
                       "1, 1) Link(n, 'picture', n) end function Activate() ActivateSlide('End', 1.0) end");
    show.Files["scripts\\slides\\End.lua"] =
        TESTS::BytesOf("function CreateSlide(n) end function Activate() Exit() end");
    return show.Write("talk.qsx");
}

// On a terminal the export counts the frames written so far on one line, rewritten in place, and
// ends with a line over it naming the file, its frames and its length. Elsewhere standard error
// stays empty when all went well; the final line is an information line (ORVANTA_LOG=info).
TEST(ExportProgram, TellsTheVideoItWroteAndOnATerminalItsProgress)
{
    enum class WHERE { PIPE, PIPE_WITH_INFO, TERMINAL };
    for (WHERE where : {WHERE::PIPE, WHERE::PIPE_WITH_INFO, WHERE::TERMINAL}) {
        SCOPED_TRACE(int(where));
        TESTS::SHOW_PACKAGE show;
        const std::string package = WriteShortShow(show);
        std::vector<std::string> settings;
        if (where == WHERE::PIPE_WITH_INFO)
            settings.push_back("ORVANTA_LOG=info");
        const TESTS::CHILD_RESULT run = Export(package, "-cid2", where == WHERE::TERMINAL, settings);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string file = show.Folder / "talk.wmv";
        const int frames = std::stoi("0" + TESTS::ProbeVideoStream(file)["nb_read_frames"]);
        ASSERT_GT(frames, 1);
        char length[32];
        std::snprintf(length, sizeof length, "%.2f s", frames * 0.04);
        const std::string done = "video: " + file + ": " + std::to_string(frames) + " frames, " + length + "\n";
        if (where == WHERE::PIPE) {
            EXPECT_EQ(run.errors, "");
            continue;
        }
        if (where == WHERE::PIPE_WITH_INFO) {
            EXPECT_THAT(run.errors, HasSubstr(done));
            EXPECT_THAT(run.errors, testing::Not(HasSubstr("video: 1 frame, "))) << "no progress off a terminal";
            continue;
        }
        EXPECT_THAT(run.errors, HasSubstr("\rvideo: 1 frame, 00:00.04\rvideo: 2 frames, 00:00.08\r"));
        char last[64];
        std::snprintf(last, sizeof last, "\rvideo: %d frames, 00:%05.2f\r", frames, frames * 0.04);
        EXPECT_THAT(run.errors, HasSubstr(last));
        // The final line covers the progress line, which is shorter.
        EXPECT_THAT(run.errors, HasSubstr(last + done));
    }
}

// A frame that fails mid-export (the file may not grow past 16 KiB, as on a full disk) ends the
// program with status 1 and its reason; the earlier video of the name stays as it was and the
// export leaves no file of its own.
TEST(ExportProgram, AFailedExportLeavesTheEarlierVideoAndNoFileOfItsOwn)
{
    TESTS::SHOW_PACKAGE show;
    const std::string package = WriteShortShow(show);
    const std::string earlier = show.Folder.WriteFile("talk.wmv", "an earlier video");
    const std::vector<std::string> before = TESTS::ListEntries(show.Folder.Path());
    // The limit and the ignored signal (which would end the player) pass on to the player.
    const TESTS::CHILD_RESULT run =
        Export(package, "-cid0", false, {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 32; exec \"$@\"", "sh"});
    EXPECT_EQ(run.status, 1) << run.errors;
    // Told by a frame written after the one that failed.
    EXPECT_THAT(run.errors, testing::ContainsRegex("video: WriteSample: frame [0-9]+: cannot write to .*File too large"));
    EXPECT_THAT(run.errors, testing::Not(HasSubstr("talk.wmv:"))) << "no video told as written";
    EXPECT_EQ(TESTS::ReadFileText(earlier), "an earlier video");
    EXPECT_EQ(TESTS::ListEntries(show.Folder.Path()), before);
}

} // namespace
