#include "Orvanta/VideoExport/MmfVideoCreator.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Platform/MediaFoundation/mfreadwrite.h"
#include "Platform/MediaFoundation/objbase.h"

namespace {

constexpr int64_t HUNDRED_NS_PER_SECOND = 10000000;
constexpr int32_t CODEC_WMV9 = 1;
constexpr int32_t CODEC_H264 = 2;

// Holds one reference of a Media Foundation object for a scope.
template <class T>
class HELD {
public:
    HELD() = default;
    ~HELD()
    {
        if (object)
            object->Release();
    }
    HELD(const HELD&) = delete;
    HELD& operator=(const HELD&) = delete;
    T** operator&() { return &object; }
    T* operator->() const { return object; }
    T* get() const { return object; }

private:
    T* object = nullptr;
};

// Frame size, frame rate and pixel aspect ratio, which the output and input types share.
HRESULT SetPicture(IMFMediaType* type, int32_t width, int32_t height, int32_t fps)
{
    HRESULT hr = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeSize(type, MF_MT_FRAME_SIZE, UINT32(width), UINT32(height));
    if (SUCCEEDED(hr))
        hr = MFSetAttributeRatio(type, MF_MT_FRAME_RATE, UINT32(fps), 1);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    return hr;
}

} // namespace

MMFVIDEOCREATOR::MMFVIDEOCREATOR(const std::string& baseName, int32_t codecId, int32_t width, int32_t height,
                                 int32_t fps, int32_t bitRate)
    : outputPath(STRING::ToWide(baseName) + u".wmv"), outputDiskPath(STRING::ToUtf8(baseName) + ".wmv"), nWidth(width),
      nHeight(height), nBitRate(bitRate), nFps(fps), nCodecId(codecId),
      outputSubtype(codecId == CODEC_WMV9   ? MFVideoFormat_WMV3
                    : codecId == CODEC_H264 ? MFVideoFormat_H264
                                            : MFVideoFormat_WMV2)
{
}

MMFVIDEOCREATOR::~MMFVIDEOCREATOR()
{
    // Without Finalize the video is incomplete: the writer closes it and the partial file is
    // removed with it, leaving the output name as it was.
    if (pSinkWriter)
        pSinkWriter->Release();
    progress.EndLine();
}

uint64_t MMFVIDEOCREATOR::GetFrameBytes() const
{
    if (nWidth < 1 || nHeight < 1)
        return 0;
    return uint64_t(nWidth) * 4 * uint64_t(nHeight);
}

int64_t MMFVIDEOCREATOR::GetFrameDuration() const
{
    return nFps > 0 ? HUNDRED_NS_PER_SECOND / nFps : 0;
}

std::string MMFVIDEOCREATOR::RefusalReason() const
{
    if (pSinkWriter)
        return "the export has already begun";
    if (nFps < 1)
        return STRING::Format("frame rate %d is below 1", nFps);
    if (nFps > HUNDRED_NS_PER_SECOND)
        return STRING::Format("frame rate %d leaves a frame less than 100 ns", nFps);
    if (nWidth < 1 || nHeight < 1)
        return STRING::Format("frame size %d x %d is below 1", nWidth, nHeight);
    // 0 leaves the encoder its own rate; a negative one would reach it as above 4 Gbit/s.
    if (nBitRate < 0)
        return STRING::Format("bit rate %d is below 0", nBitRate);
    if (nCodecId == CODEC_H264 && (nWidth % 2 || nHeight % 2))
        return STRING::Format("H.264 is written in 4:2:0 and needs even sides, not %d x %d", nWidth, nHeight);
    // A buffer's length is 32 bits and a row's stride a signed 32-bit value.
    if (GetFrameBytes() > UINT32_MAX || uint64_t(nWidth) * 4 > uint64_t(INT32_MAX))
        return STRING::Format("a %d x %d frame of %llu bytes does not fit one buffer", nWidth, nHeight,
                              static_cast<unsigned long long>(GetFrameBytes()));
    return "";
}

bool MMFVIDEOCREATOR::Succeeded(HRESULT hr, const char* step)
{
    if (SUCCEEDED(hr))
        return true;
    const char* reason = MediaFoundation::LastErrorText();
    ReportFailure(step, *reason ? std::string(reason) : STRING::Format("error 0x%08X", static_cast<unsigned>(hr)));
    return false;
}

bool MMFVIDEOCREATOR::Begin()
{
    const std::string refusal = RefusalReason();
    if (!refusal.empty()) {
        ReportFailure("Begin", refusal);
        return false;
    }
    if (outputSubtype == MFVideoFormat_WMV3)
        LOG_INFO("video: Windows Media Video 9 has no encoder here; writing Windows Media Video 8\n");
    if (OpenWriter())
        return true;
    // The show closes on a failed start: a writer left half set up would only fail again at
    // every frame and at Finalize.
    if (pSinkWriter) {
        pSinkWriter->Release();
        pSinkWriter = nullptr;
    }
    partial.Discard();
    return false;
}

bool MMFVIDEOCREATOR::OpenWriter()
{
    if (!Succeeded(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx") ||
        !Succeeded(MFStartup(MF_VERSION, MFSTARTUP_FULL), "MFStartup"))
        return false;
    // The name keeps its ".wmv", which makes the writer's container an ASF file.
    if (!partial.Create(outputDiskPath)) {
        ReportFailure("Begin", "cannot write " + outputDiskPath + ": " + std::strerror(errno));
        return false;
    }
    const std::u16string partialPath = STRING::ToWide(partial.GetPath());
    if (!Succeeded(MFCreateSinkWriterFromURL(partialPath.c_str(), nullptr, nullptr, &pSinkWriter),
                   "MFCreateSinkWriterFromURL"))
        return false;
    // Created and released in every case.
    HELD<IMFMediaType> outputType, inputType;
    HRESULT hr = MFCreateMediaType(&outputType);
    if (SUCCEEDED(hr))
        hr = SetPicture(outputType.get(), nWidth, nHeight, nFps);
    if (SUCCEEDED(hr))
        hr = outputType->SetGUID(MF_MT_SUBTYPE, outputSubtype);
    if (SUCCEEDED(hr))
        hr = outputType->SetUINT32(MF_MT_AVG_BITRATE, UINT32(nBitRate));
    if (!Succeeded(hr, "output type") || !Succeeded(pSinkWriter->AddStream(outputType.get(), &nStreamIndex), "AddStream"))
        return false;
    hr = MFCreateMediaType(&inputType);
    if (SUCCEEDED(hr))
        hr = SetPicture(inputType.get(), nWidth, nHeight, nFps);
    if (SUCCEEDED(hr))
        hr = inputType->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32);
    return Succeeded(hr, "input type") &&
           Succeeded(pSinkWriter->SetInputMediaType(nStreamIndex, inputType.get(), nullptr), "SetInputMediaType") &&
           Succeeded(pSinkWriter->BeginWriting(), "BeginWriting");
}

bool MMFVIDEOCREATOR::WriteFrame(const void* pixels)
{
    bool written = false;
    if (!pSinkWriter) {
        // After a failed Begin the failure is told already.
        if (!HasFailed())
            ReportFailure("WriteFrame", "the export has not begun");
    } else if (!pixels) {
        ReportFailure("WriteFrame", "no pixels for frame " + std::to_string(nFrame));
    } else {
        written = WriteSample(pixels);
    }
    ++nFrame;
    if (written)
        ++nFramesWritten;
    if (pSinkWriter)
        progress.ShowFrames(nFramesWritten, VideoSeconds());
    return written;
}

double MMFVIDEOCREATOR::VideoSeconds() const
{
    return double(int64_t(nFrame) * GetFrameDuration()) / double(HUNDRED_NS_PER_SECOND);
}

bool MMFVIDEOCREATOR::WriteSample(const void* pixels)
{
    // Begin has checked that the frame fits a buffer and a row stride.
    const DWORD size = DWORD(GetFrameBytes());
    const LONG rowBytes = LONG(nWidth) * 4;
    HELD<IMFMediaBuffer> buffer;
    HELD<IMFSample> sample;
    BYTE* memory = nullptr;
    if (!Succeeded(MFCreateMemoryBuffer(size, &buffer), "MFCreateMemoryBuffer") ||
        !Succeeded(buffer->Lock(&memory, nullptr, nullptr), "Lock"))
        return false;
    const BYTE* source = static_cast<const BYTE*>(pixels);
    LONG sourceStride = rowBytes;
    // The H.264 encoder takes RGB32 bottom row first: the copy reverses the rows on its way.
    if (nCodecId == CODEC_H264) {
        source += uint64_t(size) - uint64_t(rowBytes);
        sourceStride = -rowBytes;
    }
    const HRESULT copied = MFCopyImage(memory, rowBytes, source, sourceStride, DWORD(rowBytes), DWORD(nHeight));
    buffer->Unlock();
    const int64_t duration = GetFrameDuration();
    return Succeeded(copied, "MFCopyImage") && Succeeded(buffer->SetCurrentLength(size), "SetCurrentLength") &&
           Succeeded(MFCreateSample(&sample), "MFCreateSample") &&
           Succeeded(sample->AddBuffer(buffer.get()), "AddBuffer") &&
           Succeeded(sample->SetSampleTime(LONGLONG(nFrame) * duration), "SetSampleTime") &&
           Succeeded(sample->SetSampleDuration(duration), "SetSampleDuration") &&
           Succeeded(pSinkWriter->WriteSample(nStreamIndex, sample.get()), "WriteSample");
}

bool MMFVIDEOCREATOR::Finalize()
{
    return End(true);
}

void MMFVIDEOCREATOR::Discard()
{
    End(false);
}

bool MMFVIDEOCREATOR::End(bool keep)
{
    bool finished = true;
    if (pSinkWriter) {
        if (keep)
            finished = Succeeded(pSinkWriter->Finalize(), "Finalize");
        pSinkWriter->Release(); // closes the file; without Finalize, drops the frames not yet encoded
        pSinkWriter = nullptr;
        finished = keep && finished && PublishVideo();
        if (finished)
            progress.ShowDone(outputDiskPath, nFramesWritten, VideoSeconds());
    }
    progress.EndLine();
    partial.Discard();
    MFShutdown();
    CoUninitialize();
    return finished;
}

bool MMFVIDEOCREATOR::PublishVideo()
{
    if (partial.Commit())
        return true;
    ReportFailure("Finalize", "cannot rename the video to " + outputDiskPath + ": " + std::strerror(errno));
    return false;
}
