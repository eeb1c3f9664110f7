// The video exporter end to end: synthetic frames through MMFVIDEOCREATOR into real files,
// read back with the ffprobe and ffmpeg programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "Core/Strings.h"
#include "Orvanta/VideoExport/MmfVideoCreator.h"
#include "Platform/MediaFoundation/mfapi.h"
#include "support/ColorCompare.h"
#include "support/FileSizeLimit.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/VideoProbe.h"

namespace {

using testing::HasSubstr;

// X8R8G8B8 words: the halves must stay apart through 4:2:0 and a lossy encoder.
constexpr uint32_t TOP_COLOR = 0x00C83228;    // red
constexpr uint32_t BOTTOM_COLOR = 0x001E3CC8; // blue
constexpr int COLOR_TOLERANCE = 16;

std::vector<uint32_t> SplitFrame(int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * height, BOTTOM_COLOR);
    std::fill(pixels.begin(), pixels.begin() + size_t(width) * (height / 2), TOP_COLOR);
    return pixels;
}

struct EXPORT_SETTINGS {
    int32_t codecId = 0;
    int32_t width = 64;
    int32_t height = 48;
    int32_t fps = 25;
    int32_t bitRate = 0;
};

// The centres of the top and bottom halves of every frame show the colours written there.
void ExpectUprightHalves(const std::vector<uint32_t>& frames, int width, int height, size_t frameCount)
{
    const size_t frameWords = size_t(width) * height;
    ASSERT_EQ(frames.size(), frameCount * frameWords);
    const size_t top = size_t(height / 4) * width + width / 2;
    const size_t bottom = size_t(height * 3 / 4) * width + width / 2;
    for (size_t frame = 0; frame < frameCount; ++frame) {
        const uint32_t* pixels = frames.data() + frame * frameWords;
        EXPECT_TRUE(TESTS::ColorNear(pixels[top] & 0xFFFFFF, TOP_COLOR, COLOR_TOLERANCE)) << "frame " << frame;
        EXPECT_TRUE(TESTS::ColorNear(pixels[bottom] & 0xFFFFFF, BOTTOM_COLOR, COLOR_TOLERANCE)) << "frame " << frame;
    }
}

struct CODEC_CASE {
    int32_t codecId;
    const GUID* subtype;
    const char* codecName;
};

void PrintTo(const CODEC_CASE& c, std::ostream* os)
{
    *os << "codec id " << c.codecId;
}

class VideoExportCodec : public testing::TestWithParam<CODEC_CASE> {};

// 30 frames at 25 fps, 640 x 480 (1,228,800 bytes a frame: the sink writer refuses a shorter
// sample), into base name + ".wmv" whatever the codec. The base name is not ASCII.
TEST_P(VideoExportCodec, WritesUprightFramesAtExactTimes)
{
    const CODEC_CASE& codec = GetParam();
    const int width = 640, height = 480, frames = 30;
    TESTS::TEMP_FOLDER folder;
    const std::string base = folder / ("clip \xC3\xA9 " + std::to_string(codec.codecId));
    TESTS::LOG_CAPTURE log;
    MMFVIDEOCREATOR* creator = TakeRef(new MMFVIDEOCREATOR(base, codec.codecId, width, height, 25, 2000000));
    EXPECT_EQ(creator->GetOutputPath(), STRING::ToWide(base) + u".wmv");
    EXPECT_TRUE(creator->GetOutputSubtype() == *codec.subtype);
    EXPECT_EQ(creator->GetFrameBytes(), 1228800u);
    EXPECT_EQ(creator->GetFrameDuration(), 400000);

    const std::vector<uint32_t> pixels = SplitFrame(width, height);
    ASSERT_TRUE(creator->Begin()) << creator->GetFailure();
    for (int i = 0; i < frames; ++i)
        EXPECT_TRUE(creator->WriteFrame(pixels.data())) << creator->GetFailure();
    EXPECT_TRUE(creator->Finalize()) << creator->GetFailure();
    EXPECT_FALSE(creator->HasFailed());
    ReleaseRef(creator);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Count("has no encoder here"), codec.codecId == 1 ? 1u : 0u);

    const std::string file = base + ".wmv";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    std::map<std::string, std::string> stream = TESTS::ProbeVideoStream(file);
    EXPECT_EQ(stream["codec_name"], codec.codecName);
    EXPECT_EQ(stream["width"], "640");
    EXPECT_EQ(stream["height"], "480");
    EXPECT_EQ(stream["r_frame_rate"], "25/1");
    EXPECT_EQ(stream["nb_read_frames"], "30");
    const std::vector<double> times = TESTS::VideoFrameTimes(file);
    ASSERT_EQ(times.size(), size_t(frames));
    for (int i = 0; i < frames; ++i)
        EXPECT_NEAR(times[i], 0.04 * i, 1e-6) << "frame " << i;
    ExpectUprightHalves(TESTS::DecodeVideoFrames(file), width, height, frames);
}

INSTANTIATE_TEST_SUITE_P(CodecIds, VideoExportCodec,
                         testing::Values(CODEC_CASE{0, &MFVideoFormat_WMV2, "wmv2"},
                                         CODEC_CASE{1, &MFVideoFormat_WMV3, "wmv2"},
                                         CODEC_CASE{2, &MFVideoFormat_H264, "h264"},
                                         CODEC_CASE{3, &MFVideoFormat_WMV2, "wmv2"}));

// A frame that cannot be written still takes its place in time: the next frames keep theirs.
TEST(VideoExport, FailedFrameLeavesAGapInTime)
{
    TESTS::TEMP_FOLDER folder;
    const std::string base = folder / "gap";
    MMFVIDEOCREATOR creator(base, 0, 64, 48, 25, 0);
    const std::vector<uint32_t> pixels = SplitFrame(64, 48);
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(creator.Begin());
    EXPECT_TRUE(creator.WriteFrame(pixels.data()));
    EXPECT_TRUE(creator.WriteFrame(pixels.data()));
    EXPECT_FALSE(creator.WriteFrame(nullptr));
    EXPECT_TRUE(creator.WriteFrame(pixels.data()));
    EXPECT_EQ(creator.GetFrameIndex(), 4);
    EXPECT_TRUE(creator.Finalize());
    EXPECT_THAT(log.Text(), HasSubstr("video: WriteFrame: no pixels for frame 2\n"));
    EXPECT_EQ(creator.GetFailure(), "video: WriteFrame: no pixels for frame 2");
    const std::vector<double> times = TESTS::VideoFrameTimes(base + ".wmv");
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[2], 0.12, 1e-6);
}

TEST(VideoExport, FrameDurationIsWholeHundredsOfNanoseconds)
{
    EXPECT_EQ(MMFVIDEOCREATOR("x", 0, 2, 2, 30, 0).GetFrameDuration(), 333333);
    EXPECT_EQ(MMFVIDEOCREATOR("x", 0, 2, 2, 25, 0).GetFrameDuration(), 400000);
}

struct REFUSAL_CASE {
    const char* name;
    EXPORT_SETTINGS settings;
    const char* baseName; // below the test's folder
    const char* line;     // the failure line; "<file>" stands for the output file's path
};

void PrintTo(const REFUSAL_CASE& c, std::ostream* os)
{
    *os << c.name;
}

class VideoExportRefusal : public testing::TestWithParam<REFUSAL_CASE> {};

// Each refusal is one error line at Begin; nothing is written afterwards, and frames still
// count.
TEST_P(VideoExportRefusal, BeginFailsWithItsLine)
{
    const REFUSAL_CASE& refusal = GetParam();
    TESTS::TEMP_FOLDER folder;
    const std::string base = folder / refusal.baseName;
    std::string expected = refusal.line;
    const size_t file = expected.find("<file>");
    if (file != std::string::npos)
        expected.replace(file, 6, base + ".wmv");
    const EXPORT_SETTINGS& s = refusal.settings;
    MMFVIDEOCREATOR creator(base, s.codecId, s.width, s.height, s.fps, s.bitRate);
    TESTS::LOG_CAPTURE log;
    EXPECT_FALSE(creator.Begin());
    const std::vector<uint32_t> pixels(64 * 48);
    EXPECT_FALSE(creator.WriteFrame(pixels.data()));
    EXPECT_TRUE(creator.Finalize());
    EXPECT_EQ(creator.GetFrameIndex(), 1);
    EXPECT_TRUE(creator.HasFailed());
    EXPECT_EQ(creator.GetFailure(), expected);
    EXPECT_EQ(log.Count("ERROR"), 1u) << log.Text();
    EXPECT_THAT(log.Text(), HasSubstr(expected + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, VideoExportRefusal,
    testing::Values(
        REFUSAL_CASE{"FrameRateZero", {0, 64, 48, 0, 0}, "out", "video: Begin: frame rate 0 is below 1"},
        REFUSAL_CASE{"FrameRateNegative", {2, 64, 48, -25, 0}, "out", "video: Begin: frame rate -25 is below 1"},
        REFUSAL_CASE{"FrameRateBelowOneStep",
                     {0, 64, 48, 10000001, 0},
                     "out",
                     "video: Begin: frame rate 10000001 leaves a frame less than 100 ns"},
        REFUSAL_CASE{"ZeroWidth", {0, 0, 48, 25, 0}, "out", "video: Begin: frame size 0 x 48 is below 1"},
        REFUSAL_CASE{"NegativeBitRate", {0, 64, 48, 25, -4000000}, "out", "video: Begin: bit rate -4000000 is below 0"},
        REFUSAL_CASE{"OddH264Width",
                     {2, 641, 480, 25, 0},
                     "out",
                     "video: Begin: H.264 is written in 4:2:0 and needs even sides, not 641 x 480"},
        REFUSAL_CASE{"OddH264Height",
                     {2, 640, 479, 25, 0},
                     "out",
                     "video: Begin: H.264 is written in 4:2:0 and needs even sides, not 640 x 479"},
        // 8,589,934,592 bytes: a 32-bit product would wrap to 0.
        REFUSAL_CASE{"FrameAboveOneBuffer",
                     {0, 65536, 32768, 25, 0},
                     "out",
                     "video: Begin: a 65536 x 32768 frame of 8589934592 bytes does not fit one buffer"},
        REFUSAL_CASE{"MissingFolder",
                     {0, 64, 48, 25, 0},
                     "missing/out",
                     "video: Begin: cannot write <file>: No such file or directory"},
        // The encoder's own words reach the line.
        REFUSAL_CASE{"OddWmvWidth",
                     {0, 63, 48, 25, 0},
                     "out",
                     "video: AddStream: cannot open the wmv2 encoder: width must be multiple of 2"}),
    [](const testing::TestParamInfo<REFUSAL_CASE>& info) { return std::string(info.param.name); });

// The video is written beside its name under a hidden temporary one, and takes the name only when
// Finalize completes it: a link of that name is replaced, its target untouched.
TEST(VideoExport, TheVideoTakesItsNameOnlyWhenCompleteAndReplacesALink)
{
    TESTS::TEMP_FOLDER folder;
    const std::string target = folder.WriteFile("elsewhere/notes.txt", "keep me");
    ASSERT_EQ(symlink(target.c_str(), (folder / "show.wmv").c_str()), 0);
    MMFVIDEOCREATOR creator(folder / "show", 2, 64, 48, 25, 0);
    const std::vector<uint32_t> pixels = SplitFrame(64, 48);
    ASSERT_TRUE(creator.Begin()) << creator.GetFailure();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(creator.WriteFrame(pixels.data()));
    const std::filesystem::path partial = creator.GetPartialPath();
    EXPECT_EQ(partial.parent_path().string(), folder.Path());
    EXPECT_EQ(partial.filename().string().rfind(".show.part-", 0), 0u) << partial;
    EXPECT_EQ(partial.extension(), ".wmv");
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "show.wmv")));
    ASSERT_TRUE(creator.Finalize()) << creator.GetFailure();

    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "show.wmv")));
    EXPECT_EQ(TESTS::ReadFileText(target), "keep me");
    EXPECT_EQ(TESTS::VideoFrameTimes(folder / "show.wmv").size(), 3u);
    EXPECT_EQ(TESTS::ListEntries(folder.Path()),
              (std::vector<std::string>{"elsewhere", "elsewhere/notes.txt", "show.wmv"}));
    EXPECT_EQ(creator.GetPartialPath(), "");
}

// An export that fails or never finishes leaves the earlier video of its name as it was and no
// file of its own: Begin failing after the file exists, an export dropped without Finalize (the
// program ended by an error), one discarded (the application's end of a failed export), a name
// that only a folder holds.
TEST(VideoExport, AFailedExportLeavesTheEarlierVideoAndNoFileOfItsOwn)
{
    enum class END { FINALIZE, DISCARD, NONE };
    struct CASE {
        const char* name;
        int32_t width;
        END end;
        bool folderAtName;
        const char* failure; // the start of the failure line, empty for none
    };
    const CASE cases[] = {
        {"Begin fails", 63, END::FINALIZE, false, "video: AddStream: "},
        {"no Finalize", 64, END::NONE, false, ""},
        {"Discard", 64, END::DISCARD, false, ""},
        {"a folder at the name", 64, END::FINALIZE, true, "video: Finalize: cannot rename the video to "},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TESTS::TEMP_FOLDER folder;
        const std::string earlier = c.folderAtName ? folder.WriteFile("show.wmv/earlier.wmv", "earlier video")
                                                   : folder.WriteFile("show.wmv", "earlier video");
        const std::vector<std::string> before = TESTS::ListEntries(folder.Path());
        {
            MMFVIDEOCREATOR creator(folder / "show", 0, c.width, 48, 25, 0);
            TESTS::LOG_CAPTURE log;
            const std::vector<uint32_t> pixels = SplitFrame(64, 48);
            if (creator.Begin()) {
                for (int i = 0; i < 8; ++i)
                    creator.WriteFrame(pixels.data());
                EXPECT_NE(creator.GetPartialPath(), "");
            }
            if (c.end == END::FINALIZE)
                creator.Finalize();
            else if (c.end == END::DISCARD)
                creator.Discard();
            EXPECT_EQ(creator.GetFailure().rfind(c.failure, 0), 0u) << creator.GetFailure();
            EXPECT_EQ(creator.HasFailed(), *c.failure != 0);
        }
        EXPECT_EQ(TESTS::ListEntries(folder.Path()), before);
        EXPECT_EQ(TESTS::ReadFileText(earlier), "earlier video");
    }
}

// Frames are encoded after WriteFrame has returned. One that then cannot be written (here the
// file may not grow past 64 KiB, as on a full disk) is told by a later WriteFrame, naming the
// frame, and again by Finalize, which keeps nothing: the earlier video stays, and no file of the
// export is left.
TEST(VideoExport, AFrameThatFailsAfterWriteFrameReturnedIsToldLater)
{
    const int width = 320, height = 240, pan = 4, frames = 60;
    const uint32_t wide = width + pan * frames;
    const std::vector<uint32_t> picture = TESTS::TestPicture(wide, height, 7);
    std::vector<uint32_t> frame(size_t(width) * height);
    TESTS::TEMP_FOLDER folder;
    const std::string earlier = folder.WriteFile("show.wmv", "earlier video");
    MMFVIDEOCREATOR creator(folder / "show", 0, width, height, 25, 4000000);
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(creator.Begin()) << creator.GetFailure();
    int toldAt = -1;
    bool finalized = true;
    {
        TESTS::FILE_SIZE_LIMIT limit(64 * 1024);
        for (int i = 0; i < frames && toldAt < 0; ++i) {
            for (int y = 0; y < height; ++y)
                std::copy_n(&picture[size_t(y) * wide + pan * i], width, &frame[size_t(y) * width]);
            if (!creator.WriteFrame(frame.data()))
                toldAt = i;
        }
        finalized = creator.Finalize();
    }
    ASSERT_GT(toldAt, 0) << "no WriteFrame told the failure: " << creator.GetFailure();
    EXPECT_FALSE(finalized);
    const std::string prefix = "video: WriteSample: frame ";
    const std::string failure = creator.GetFailure();
    ASSERT_EQ(failure.rfind(prefix, 0), 0u) << failure;
    EXPECT_LT(std::stoi(failure.substr(prefix.size())), toldAt) << "told by a later frame";
    EXPECT_THAT(failure, HasSubstr("File too large"));
    EXPECT_THAT(log.Text(), HasSubstr("video: Finalize: " + failure.substr(std::string("video: WriteSample: ").size())));
    EXPECT_EQ(TESTS::ReadFileText(earlier), "earlier video");
    EXPECT_EQ(TESTS::ListEntries(folder.Path()), (std::vector<std::string>{"show.wmv"}));
}

} // namespace

// The bit rate reaches the encoder: panning noise at four times the rate makes a much larger
// file with either codec (neither meets a rate this low exactly).
TEST(VideoExport, BitRateReachesTheEncoder)
{
    const int width = 320, height = 240, frames = 50, fps = 25, pan = 4;
    const uint32_t wide = width + pan * frames;
    const std::vector<uint32_t> picture = TESTS::TestPicture(wide, height, 5);
    std::vector<uint32_t> frame(size_t(width) * height);
    TESTS::TEMP_FOLDER folder;
    for (int32_t codecId : {0, 2}) {
        std::map<int32_t, uintmax_t> bytes;
        for (int32_t bitRate : {60000, 240000}) {
            const std::string base = folder / (std::to_string(codecId) + "-" + std::to_string(bitRate));
            MMFVIDEOCREATOR creator(base, codecId, width, height, fps, bitRate);
            ASSERT_TRUE(creator.Begin()) << creator.GetFailure();
            for (int i = 0; i < frames; ++i) {
                for (int y = 0; y < height; ++y)
                    std::copy_n(&picture[size_t(y) * wide + pan * i], width, &frame[size_t(y) * width]);
                ASSERT_TRUE(creator.WriteFrame(frame.data())) << creator.GetFailure();
            }
            ASSERT_TRUE(creator.Finalize()) << creator.GetFailure();
            bytes[bitRate] = std::filesystem::file_size(base + ".wmv");
        }
        EXPECT_GT(double(bytes[240000]), 1.8 * double(bytes[60000])) << "codec id " << codecId;
    }
}
