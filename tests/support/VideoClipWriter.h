// Test clips written by the platform's sink writer (Windows Media Video 8 in ASF): one frame per
// colour, each frame a single colour, at a whole frame rate. The bytes are returned, to be put in
// a package or handed to a reader.
//
//   std::vector<uint8_t> clip = TESTS::WriteColourClip({0xFF0000, 0x0000FF}, 32, 10);
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/MediaFoundation/mfobjects.h"

namespace TESTS {

// Empty when the writer refuses (the reason is MediaFoundation::LastErrorText()).
std::vector<uint8_t> WriteColourClip(const std::vector<uint32_t>& colours, uint32_t side, uint32_t fps);

// Describes video frames of `subtype`, side x side, at a whole frame rate: what a stream of the
// sink writer and its input are given.
HRESULT SetVideoType(IMFMediaType* type, const GUID& subtype, uint32_t side, uint32_t fps);

} // namespace TESTS
