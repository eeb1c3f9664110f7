// The README's example presentation as a reader makes it: its files copied from the README,
// packed with qsx_pack and exported by the player with the README's own command.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ColorCompare.h"
#include "support/TempFolder.h"
#include "support/VideoProbe.h"

namespace {

TEST(ReadmeExample, PacksAndExportsAsWritten)
{
    const std::string readme = TESTS::ReadFileText(ORVANTA_README);
    const std::regex example("`hello/([^`]+)`:\n\n```lua\n([^`]*)```");
    TESTS::TEMP_FOLDER folder;
    std::vector<std::string> files;
    for (std::sregex_iterator file(readme.begin(), readme.end(), example), end; file != end; ++file) {
        folder.WriteFile("hello/" + (*file)[1].str(), (*file)[2].str());
        files.push_back((*file)[1].str());
    }
    ASSERT_EQ(files, (std::vector<std::string>{"scripts/videosettings.lua", "scripts/init.lua",
                                               "scripts/slides/Hello.lua", "scripts/slides/End.lua"}));

    const std::string package = folder / "hello.qsx";
    const TESTS::CHILD_RESULT packed = TESTS::RunChild({ORVANTA_QSX_PACK, package, folder / "hello"});
    ASSERT_EQ(packed.status, 0) << packed.errors;
    const TESTS::CHILD_RESULT exported =
        TESTS::RunChild({"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", "ORVANTA_NO_MESSAGEBOX=1", ORVANTA_PROGRAM,
                         "-video", "-encwmv", "-cid2", "-vw1280", "-vh720", "-fps25", package});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.errors, "");

    // Three seconds of the line fading in over the dark blue background.
    const std::string video = folder / "hello.wmv";
    std::map<std::string, std::string> stream = TESTS::ProbeShowVideo(video);
    EXPECT_EQ(stream["nb_read_frames"], "75");
    const std::vector<uint32_t> frames = TESTS::DecodeVideoFrames(video, 32, 18);
    ASSERT_EQ(frames.size(), 75u * 32 * 18);
    // The most red in a frame's blocks: the background has little, the white text much.
    auto mostRed = [&](size_t frame) {
        uint32_t most = 0;
        for (size_t i = frame * 32 * 18; i < (frame + 1) * 32 * 18; ++i)
            most = std::max(most, frames[i] >> 16 & 0xFFu);
        return most;
    };
    EXPECT_TRUE(TESTS::ColorNear(frames[0] & 0xFFFFFFu, 0x0A143C, 12)) << std::hex << frames[0];
    EXPECT_LT(mostRed(0), 0x20u) << "no text yet";
    EXPECT_GT(mostRed(74), 0x50u) << "the text has faded in";
}

} // namespace
