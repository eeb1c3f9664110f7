// The sink writer's own rules, below the exporter: how it times long videos, what it refuses, and
// how its encoding thread takes the frames written.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/MediaFoundation/ErrorText.h"
#include "Platform/MediaFoundation/mfreadwrite.h"
#include "Platform/Win32/CodePage.h"
#include "support/ImageWriters.h"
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

// A writer of `side` x `side` video (Windows Media Video 8 unless told) at `fps`, its input
// `inputSide` wide and high.
HRESULT OpenWriter(const std::string& path, UINT32 fps, UINT32 inputSide, IMFSinkWriter** writer,
                   const GUID& subtype = MFVideoFormat_WMV2, UINT32 side = SIDE)
{
    HRESULT hr = MFCreateSinkWriterFromURL(AnsiToUtf16(path).c_str(), nullptr, nullptr, writer);
    HELD<IMFMediaType> output, input;
    DWORD stream = 0;
    if (SUCCEEDED(hr))
        hr = MFCreateMediaType(&output.object);
    if (SUCCEEDED(hr))
        hr = SetVideoType(output.object, subtype, side, fps);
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

// A frame of these pixels at `time`.
HRESULT WritePixels(IMFSinkWriter* writer, LONGLONG time, const void* pixels, DWORD bytes)
{
    HELD<IMFMediaBuffer> buffer;
    HELD<IMFSample> sample;
    BYTE* memory = nullptr;
    HRESULT hr = MFCreateMemoryBuffer(bytes, &buffer.object);
    if (SUCCEEDED(hr))
        hr = buffer->Lock(&memory, nullptr, nullptr);
    if (SUCCEEDED(hr)) {
        std::memcpy(memory, pixels, bytes);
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

// A grey frame at `time`.
HRESULT WriteFrame(IMFSinkWriter* writer, LONGLONG time, DWORD bytes = FRAME_BYTES)
{
    const std::vector<BYTE> grey(bytes, 0x80);
    return WritePixels(writer, time, grey.data(), bytes);
}

// A frame's buffer that the test owns: it counts the references others hold, notes the thread
// that reads its pixels, and can refuse to be read, as memory that cannot be had would.
class WATCHED_BUFFER final : public IMFMediaBuffer {
public:
    WATCHED_BUFFER(BYTE grey, bool refuseLock) : bytes(FRAME_BYTES, grey), refuse(refuseLock) {}
    ULONG AddRef() override { return ++refs; }
    // Never frees: the test looks at the buffer after the writer has let go of it.
    ULONG Release() override { return --refs; }
    HRESULT Lock(BYTE** memory, DWORD* maxLength, DWORD* currentLength) override
    {
        reader = std::this_thread::get_id();
        if (refuse)
            return MediaFoundation::Refuse(E_OUTOFMEMORY, "the frame's memory is gone");
        *memory = bytes.data();
        if (maxLength)
            *maxLength = FRAME_BYTES;
        if (currentLength)
            *currentLength = FRAME_BYTES;
        return S_OK;
    }
    HRESULT Unlock() override { return S_OK; }
    HRESULT GetCurrentLength(DWORD* currentLength) override
    {
        *currentLength = FRAME_BYTES;
        return S_OK;
    }
    HRESULT SetCurrentLength(DWORD) override { return S_OK; }
    HRESULT GetMaxLength(DWORD* maxLength) override
    {
        *maxLength = FRAME_BYTES;
        return S_OK;
    }

    std::vector<BYTE> bytes;
    bool refuse;
    std::atomic<ULONG> refs{1}; // the test's own
    std::atomic<std::thread::id> reader{};
};

HRESULT WriteWatched(IMFSinkWriter* writer, int frame, WATCHED_BUFFER& buffer)
{
    HELD<IMFSample> sample;
    HRESULT hr = MFCreateSample(&sample.object);
    if (SUCCEEDED(hr))
        hr = sample->AddBuffer(&buffer);
    if (SUCCEEDED(hr))
        hr = sample->SetSampleTime(LONGLONG(frame) * 400000);
    return SUCCEEDED(hr) ? writer->WriteSample(0, sample.object) : hr;
}

// The threads of this process, from /proc.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// WriteSample hands the frame to the writer's own thread, which reads it after WriteSample has
// returned; the frames reach the file in the order written, each with its own picture, and every
// buffer is let go of once encoded.
TEST(SinkWriter, EncodesOnItsOwnThreadInTheOrderWritten)
{
    TESTS::TEMP_FOLDER folder;
    const std::string file = folder / "order.wmv";
    constexpr int FRAMES = 8;
    std::vector<std::unique_ptr<WATCHED_BUFFER>> buffers;
    for (int i = 0; i < FRAMES; ++i)
        buffers.push_back(std::make_unique<WATCHED_BUFFER>(BYTE(0x10 + 0x1C * i), false));
    {
        HELD<IMFSinkWriter> writer;
        ASSERT_EQ(OpenWriter(file, 25, SIDE, &writer.object), S_OK) << MediaFoundation::LastErrorText();
        ASSERT_EQ(writer->BeginWriting(), S_OK);
        for (int i = 0; i < FRAMES; ++i)
            ASSERT_EQ(WriteWatched(writer.object, i, *buffers[i]), S_OK) << MediaFoundation::LastErrorText();
        ASSERT_EQ(writer->Finalize(), S_OK) << MediaFoundation::LastErrorText();
    }
    for (const auto& buffer : buffers) {
        EXPECT_NE(buffer->reader.load(), std::thread::id());
        EXPECT_NE(buffer->reader.load(), std::this_thread::get_id()) << "read on the writing thread";
        EXPECT_EQ(buffer->refs, 1u) << "a reference kept";
    }
    const std::vector<uint32_t> pixels = TESTS::DecodeVideoFrames(file);
    ASSERT_EQ(pixels.size(), size_t(FRAMES) * SIDE * SIDE);
    for (int i = 0; i < FRAMES; ++i) {
        SCOPED_TRACE(i);
        const uint32_t centre = pixels[size_t(i) * SIDE * SIDE + SIDE * SIDE / 2 + SIDE / 2];
        EXPECT_NEAR(int(centre & 0xFF), 0x10 + 0x1C * i, 6);
    }
}

// A frame that fails on the encoding thread, after its WriteSample succeeded, is told by a later
// WriteSample and by Finalize, naming the frame. The frames after it are dropped, not encoded,
// and every buffer is let go of.
TEST(SinkWriter, AFrameThatFailsOnItsThreadIsToldByALaterWriteAndByFinalize)
{
    TESTS::TEMP_FOLDER folder;
    constexpr int FAILING = 2, MOST = 200;
    std::vector<std::unique_ptr<WATCHED_BUFFER>> buffers;
    for (int i = 0; i < MOST; ++i)
        buffers.push_back(std::make_unique<WATCHED_BUFFER>(0x80, i == FAILING));
    int toldAt = -1;
    {
        HELD<IMFSinkWriter> writer;
        ASSERT_EQ(OpenWriter(folder / "failing.wmv", 25, SIDE, &writer.object), S_OK);
        ASSERT_EQ(writer->BeginWriting(), S_OK);
        for (int i = 0; i < MOST && toldAt < 0; ++i) {
            const HRESULT hr = WriteWatched(writer.object, i, *buffers[i]);
            if (hr == S_OK)
                continue;
            EXPECT_EQ(hr, E_OUTOFMEMORY);
            EXPECT_STREQ(MediaFoundation::LastErrorText(), "frame 2: the frame's memory is gone");
            toldAt = i;
        }
        ASSERT_GT(toldAt, FAILING) << "no later WriteSample told the failure";
        EXPECT_EQ(writer->Finalize(), E_OUTOFMEMORY);
        EXPECT_STREQ(MediaFoundation::LastErrorText(), "frame 2: the frame's memory is gone");
    }
    for (int i = 0; i < MOST; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffers[i]->refs, 1u) << "a reference kept";
        // The failing frame is the last one read.
        EXPECT_EQ(buffers[i]->reader.load() != std::thread::id(), i <= FAILING);
    }
}

// A writer released before Finalize (its program ended by an error) drops the frames still
// waiting, lets go of their buffers and ends its thread; the frames it took before are encoded
// or dropped, never read after the writer is gone.
TEST(SinkWriter, ReleasedBeforeFinalizeEndsItsThreadAndLetsGoOfItsFrames)
{
    TESTS::TEMP_FOLDER folder;
    constexpr int FRAMES = 12;
    std::vector<std::unique_ptr<WATCHED_BUFFER>> buffers;
    for (int i = 0; i < FRAMES; ++i)
        buffers.push_back(std::make_unique<WATCHED_BUFFER>(0x80, false));
    const size_t threadsBefore = ThreadCount();
    {
        HELD<IMFSinkWriter> writer;
        ASSERT_EQ(OpenWriter(folder / "dropped.wmv", 25, SIDE, &writer.object), S_OK);
        const size_t threadsOpen = ThreadCount(); // the encoder's own, if it has any
        ASSERT_EQ(writer->BeginWriting(), S_OK);
        EXPECT_EQ(ThreadCount(), threadsOpen + 1) << "no encoding thread";
        for (int i = 0; i < FRAMES; ++i)
            ASSERT_EQ(WriteWatched(writer.object, i, *buffers[i]), S_OK) << MediaFoundation::LastErrorText();
    }
    EXPECT_EQ(ThreadCount(), threadsBefore);
    for (const auto& buffer : buffers)
        EXPECT_EQ(buffer->refs, 1u) << "a reference kept";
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

// Sixteen frames of a moving picture as H.264, written while this thread, and so every thread the
// encoder starts from it, may run on the CPUs of `cpus`; the file's bytes.
std::string WriteMovingClip(const std::string& path, const cpu_set_t& cpus)
{
    constexpr UINT32 side = 64;
    cpu_set_t before;
    EXPECT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(sched_setaffinity(0, sizeof cpus, &cpus), 0);
    HELD<IMFSinkWriter> writer;
    HRESULT hr = OpenWriter(path, 25, side, &writer.object, MFVideoFormat_H264, side);
    if (SUCCEEDED(hr))
        hr = writer->BeginWriting();
    for (int frame = 0; frame < 16 && SUCCEEDED(hr); ++frame) {
        const std::vector<uint32_t> picture = TESTS::TestPicture(side, side, uint32_t(frame + 1));
        hr = WritePixels(writer.object, LONGLONG(frame) * 400000, picture.data(), DWORD(picture.size() * 4));
    }
    if (SUCCEEDED(hr))
        hr = writer->Finalize();
    EXPECT_EQ(hr, S_OK) << MediaFoundation::LastErrorText();
    EXPECT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    return TESTS::ReadFileText(path);
}

// The same frames make the same file whether the player may use one core or all of them: the
// encoder divides its work between as many threads either way.
TEST(SinkWriter, TheSameFramesMakeTheSameFileOnOneCoreAsOnAll)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one core only: nothing to compare";
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    TESTS::TEMP_FOLDER folder;
    const std::string onAll = WriteMovingClip(folder / "all.wmv", all);
    const std::string onOne = WriteMovingClip(folder / "one.wmv", one);
    ASSERT_GT(onAll.size(), 1000u);
    EXPECT_TRUE(onAll == onOne) << "the files differ";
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
