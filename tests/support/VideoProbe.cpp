/*
 * Runs ffprobe and ffmpeg as child processes and turns their standard output into maps, frame
 * times or pixel words for test checks. Each public function builds a command line and passes it
 * to OutputOf, then parses the text that comes back. OutputOf records a test failure on a nonzero
 * exit but still returns whatever was printed.
 */
#include "support/VideoProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "support/ChildProcess.h"

namespace TESTS {

namespace {

// Runs a program that must succeed and returns its standard output.
std::string OutputOf(const std::vector<std::string>& arguments)
{
    CHILD_RESULT run = RunChild(arguments);
    EXPECT_EQ(run.status, 0) << arguments[0] << ": " << run.errors;
    return run.output;
}

} // namespace

std::map<std::string, std::string> ProbeVideoStream(const std::string& file)
{
    // -count_frames makes ffprobe decode the stream to fill nb_read_frames, and the chosen output
    // format prints bare key=value lines.
    std::istringstream lines(OutputOf({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                                       "-show_entries", "stream=codec_name,width,height,r_frame_rate,nb_read_frames",
                                       "-of", "default=noprint_wrappers=1", file}));
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(lines, line);) {
        // Each line is split at its first '=', so a value may itself contain '='; lines without
        // one are skipped, and a repeated key keeps its last value.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::map<std::string, std::string> ProbeShowVideo(const std::string& file)
{
    std::map<std::string, std::string> stream = ProbeVideoStream(file);
    // operator[] inserts an empty value for a missing key, so the check fails instead of throwing.
    EXPECT_EQ(stream["codec_name"], "h264");
    EXPECT_EQ(stream["width"] + "x" + stream["height"], "1280x720");
    EXPECT_EQ(stream["r_frame_rate"], "25/1");
    return stream;
}

std::vector<double> VideoFrameTimes(const std::string& file)
{
    std::istringstream lines(OutputOf({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "frame=best_effort_timestamp_time", "-of", "csv=p=0", file}));
    std::vector<double> times;
    // Blank lines are skipped, and text that strtod cannot parse becomes 0.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            times.push_back(std::strtod(line.c_str(), nullptr));
    return times;
}

std::vector<uint32_t> DecodeVideoFrames(const std::string& file, int width, int height)
{
    std::vector<std::string> command = {"ffmpeg", "-v", "error", "-i", file};
    // Scaling needs both sizes to be positive, and format=bgr0 comes before scale so the averaging
    // happens on RGB pixels.
    if (width > 0 && height > 0)
        command.insert(command.end(), {"-vf", "format=bgr0,scale=" + std::to_string(width) + ":" +
                                                  std::to_string(height) + ":flags=area"});
    command.insert(command.end(), {"-f", "rawvideo", "-pix_fmt", "bgr0", "-"});
    const std::string bytes = OutputOf(command);
    // bgr0 writes the bytes B, G, R, 0, which a little-endian machine reads as 0x00RRGGBB; bytes
    // short of a whole word at the end are dropped.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

} // namespace TESTS
