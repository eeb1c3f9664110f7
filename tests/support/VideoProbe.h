// Reading exported video back with the ffprobe and ffmpeg programs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TESTS {

// ffprobe's key=value lines about the first video stream: codec_name, width, height,
// r_frame_rate and nb_read_frames (frames counted by decoding them).
std::map<std::string, std::string> ProbeVideoStream(const std::string& file);

// ProbeVideoStream after checking (with test expectations) that the file holds H.264 at
// 1280 x 720 and 25 frames a second, as the play command exports shows.
std::map<std::string, std::string> ProbeShowVideo(const std::string& file);

// The decoder's time of every video frame in seconds (ASF keeps one time per frame).
std::vector<double> VideoFrameTimes(const std::string& file);

// Every decoded frame as X8R8G8B8 words, frames one after another; with a width and height, each
// frame scaled to that size by area averaging in RGB (a big video's frames would not fit in
// memory; scaled in YUV 4:2:0, one colour sample would cover four output pixels).
std::vector<uint32_t> DecodeVideoFrames(const std::string& file, int width = 0, int height = 0);

} // namespace TESTS
