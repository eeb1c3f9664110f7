// The sink writer's own rules, below the exporter: how it times long videos and what it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/MediaFoundation/mfreadwrite.h"
#include "Platform/Win32/CodePage.h"
#include "support/TempFolder.h"
#include "support/VideoClipWriter.h"
#include "support/VideoProbe.h"

namespace {

using TESTS::SetVideoType;

constexpr UINT32 SIDE = 16;
constexpr DWORD FRAME_BYTES = SIDE * SIDE * 4;

// Drops a reference at the end of the scope.
template <class T>
struct HELD {
    T* object = nullptr;
    ~HELD()
    {
        if (object)
            object->Release();
    }
    T* operator->() const { return object; }
};

// A writer of SIDE x SIDE Windows Media Video 8 at `fps`, its input `inputSide` wide and high.
HRESULT OpenWriter(const std::string& path, UINT32 fps, UINT32 inputSide, IMFSinkWriter** writer)
{
    HRESULT hr = MFCreateSinkWriterFromURL(AnsiToUtf16(path).c_str(), nullptr, nullptr, writer);
    HELD<IMFMediaType> output, input;
    DWORD stream = 0;
    if (SUCCEEDED(hr))
        hr = MFCreateMediaType(&output.object);
    if (SUCCEEDED(hr))
        hr = SetVideoType(output.object, MFVideoFormat_WMV2, SIDE, fps);
    if (SUCCEEDED(hr))
        hr = (*writer)->AddStream(output.object, &stream);
    if (SUCCEEDED(hr))
        hr = MFCreateMediaType(&input.object);
    if (SUCCEEDED(hr))
        hr = SetVideoType(input.object, MFVideoFormat_RGB32, inputSide, fps);
    if (SUCCEEDED(hr))
        hr = (*writer)->SetInputMediaType(stream, input.object, nullptr);
    return hr;
}

HRESULT WriteFrame(IMFSinkWriter* writer, LONGLONG time, DWORD bytes = FRAME_BYTES)
{
    HELD<IMFMediaBuffer> buffer;
    HELD<IMFSample> sample;
    BYTE* memory = nullptr;
    HRESULT hr = MFCreateMemoryBuffer(bytes, &buffer.object);
    if (SUCCEEDED(hr))
        hr = buffer->Lock(&memory, nullptr, nullptr);
    if (SUCCEEDED(hr)) {
        std::memset(memory, 0x80, bytes);
        buffer->Unlock();
        hr = buffer->SetCurrentLength(bytes);
    }
    if (SUCCEEDED(hr))
        hr = MFCreateSample(&sample.object);
    if (SUCCEEDED(hr))
        hr = sample->AddBuffer(buffer.object);
    if (SUCCEEDED(hr))
        hr = sample->SetSampleTime(time);
    return SUCCEEDED(hr) ? writer->WriteSample(0, sample.object) : hr;
}

// Frame n is timed n x 166,666 at 60 fps (10,000,000 / 60 cut to whole units). Rescaled through
// the exact 1/60 s, frame 200,000 would land on 199,999.
TEST(SinkWriter, LongVideosKeepExactFrameTimes)
{
    TESTS::TEMP_FOLDER folder;
    const std::string file = folder / "long.wmv";
    HELD<IMFSinkWriter> writer;
    ASSERT_EQ(OpenWriter(file, 60, SIDE, &writer.object), S_OK) << MediaFoundation::LastErrorText();
    ASSERT_EQ(writer->BeginWriting(), S_OK);
    for (LONGLONG frame : {0, 1, 200000, 200001})
        ASSERT_EQ(WriteFrame(writer.object, frame * 166666), S_OK) << MediaFoundation::LastErrorText();
    ASSERT_EQ(writer->Finalize(), S_OK) << MediaFoundation::LastErrorText();
    const std::vector<double> times = TESTS::VideoFrameTimes(file);
    ASSERT_EQ(times.size(), 4u);
    // ASF keeps milliseconds.
    EXPECT_NEAR(times[2], 200000 / 60.0, 0.001);
    EXPECT_NEAR(times[3], 200001 / 60.0, 0.001);
}

// Misuse is refused with a reason, and the writer goes on.
TEST(SinkWriter, RefusesWhatItCannotWrite)
{
    TESTS::TEMP_FOLDER folder;
    IMFSinkWriter* refused = nullptr;
    EXPECT_EQ(MFCreateSinkWriterFromURL(u"clip.mp4", nullptr, nullptr, &refused), MF_E_UNSUPPORTED_BYTESTREAM_TYPE);
    EXPECT_EQ(refused, nullptr);

    HELD<IMFSinkWriter> otherSize;
    EXPECT_EQ(OpenWriter(folder / "size.wmv", 25, SIDE * 2, &otherSize.object), MF_E_INVALIDMEDIATYPE);
    EXPECT_STREQ(MediaFoundation::LastErrorText(), "the input's frame size differs from the output's");

    HELD<IMFSinkWriter> writer;
    ASSERT_EQ(OpenWriter(folder / "misuse.wmv", 25, SIDE, &writer.object), S_OK);
    EXPECT_EQ(WriteFrame(writer.object, 0), MF_E_INVALIDREQUEST);
    ASSERT_EQ(writer->BeginWriting(), S_OK);
    EXPECT_EQ(WriteFrame(writer.object, 0, FRAME_BYTES - 1), MF_E_BUFFERTOOSMALL);
    EXPECT_STREQ(MediaFoundation::LastErrorText(), "a sample of 1023 bytes is shorter than its 1024-byte frame");
    EXPECT_EQ(WriteFrame(writer.object, 400000), S_OK);
    EXPECT_EQ(WriteFrame(writer.object, 400000), E_INVALIDARG);
    EXPECT_EQ(WriteFrame(writer.object, 800000), S_OK);
    EXPECT_EQ(writer->Finalize(), S_OK);
    EXPECT_EQ(writer->Finalize(), MF_E_INVALIDREQUEST);
    EXPECT_EQ(TESTS::VideoFrameTimes(folder / "misuse.wmv").size(), 2u);
}

// A symbolic link of the output's name is never written through, whether it leads to a file or
// nowhere: the writer is refused and the link and its target stay as they were.
TEST(SinkWriter, NeverWritesThroughALink)
{
    TESTS::TEMP_FOLDER folder;
    const std::string target = folder.WriteFile("notes.txt", "keep me");
    const std::pair<const char*, std::string> links[] = {{"linked.wmv", target}, {"dangling.wmv", folder / "new.wmv"}};
    for (const auto& [name, to] : links) {
        ASSERT_EQ(symlink(to.c_str(), (folder / name).c_str()), 0);
        IMFSinkWriter* writer = nullptr;
        EXPECT_EQ(MFCreateSinkWriterFromURL(AnsiToUtf16(folder / name).c_str(), nullptr, nullptr, &writer), E_FAIL);
        EXPECT_EQ(writer, nullptr);
        EXPECT_EQ(std::string(MediaFoundation::LastErrorText()),
                  "cannot open " + (folder / name) + ": Too many levels of symbolic links");
    }
    EXPECT_EQ(TESTS::ReadFileText(target), "keep me");
    EXPECT_FALSE(std::filesystem::exists(folder / "new.wmv"));
    EXPECT_EQ(TESTS::ListEntries(folder.Path()), (std::vector<std::string>{"dangling.wmv", "linked.wmv", "notes.txt"}));
}

} // namespace
