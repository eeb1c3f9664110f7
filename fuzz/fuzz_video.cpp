// The source reader under the video player: a file in memory opened, every frame decoded to its
// end, a seek back and one more frame.
#include "FuzzSupport.h"
#include "Platform/MediaFoundation/mfreadwrite.h"

namespace {

// Frames read at most per input: a file that claims endless frames still ends.
constexpr int MAX_FRAMES = 512;

void ReadFrames(IMFSourceReader* reader, int count)
{
    for (int i = 0; i < count; ++i) {
        DWORD flags = 0;
        LONGLONG time = 0;
        IMFSample* sample = nullptr;
        if (FAILED(reader->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, nullptr, &flags, &time, &sample)) ||
            !sample)
            return;
        sample->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        IMFSourceReader* reader = nullptr;
        if (FAILED(MFCreateSourceReaderFromMemory(data, static_cast<DWORD>(size), &reader)))
            return;
        ReadFrames(reader, MAX_FRAMES);
        reader->SetCurrentPosition(0);
        ReadFrames(reader, 1);
        reader->Release();
    });
    return 0;
}
