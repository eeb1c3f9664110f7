/*
 * Builds a short test video with Media Foundation's sink writer in a temporary folder and returns
 * the file's bytes. WriteColourClip creates the writer, and AddStream gives it one encoded stream
 * fed by uncompressed 32-bit RGB frames. Between BeginWriting and Finalize, WriteFrame fills and
 * submits one solid-colour sample per colour. Each step runs only while the previous HRESULT
 * succeeded, and each helper releases the COM objects it created on every path.
 */
#include "support/VideoClipWriter.h"

#include <fstream>
#include <iterator>
#include <string>

#include "Platform/MediaFoundation/mfreadwrite.h"
#include "Platform/Win32/CodePage.h"
#include "support/TempFolder.h"

namespace TESTS {

// Sets the major type, the subtype, a square frame size and a frame rate of fps/1, stopping at the
// first failing call and returning its result.
HRESULT SetVideoType(IMFMediaType* type, const GUID& subtype, uint32_t side, uint32_t fps)
{
    HRESULT hr = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr))
        hr = type->SetGUID(MF_MT_SUBTYPE, subtype);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeSize(type, MF_MT_FRAME_SIZE, side, side);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeRatio(type, MF_MT_FRAME_RATE, fps, 1);
    return hr;
}

namespace {

HRESULT AddStream(IMFSinkWriter* writer, uint32_t side, uint32_t fps)
{
    IMFMediaType* output = nullptr;
    IMFMediaType* input = nullptr;
    DWORD stream = 0;
    HRESULT hr = MFCreateMediaType(&output);
    if (SUCCEEDED(hr))
        hr = SetVideoType(output, MFVideoFormat_WMV2, side, fps);
    if (SUCCEEDED(hr))
        hr = writer->AddStream(output, &stream);
    if (SUCCEEDED(hr))
        hr = MFCreateMediaType(&input);
    if (SUCCEEDED(hr))
        hr = SetVideoType(input, MFVideoFormat_RGB32, side, fps);
    if (SUCCEEDED(hr))
        hr = writer->SetInputMediaType(stream, input, nullptr);
    // Both types are released on success and on failure alike; a type that was never created stays
    // null and is skipped.
    for (IMFMediaType* type : {output, input})
        if (type)
            type->Release();
    return hr;
}

HRESULT WriteFrame(IMFSinkWriter* writer, uint32_t colour, uint32_t side, LONGLONG time)
{
    // Four bytes per pixel, so side 32 gives 4096 bytes.
    const DWORD bytes = side * side * 4;
    IMFMediaBuffer* buffer = nullptr;
    IMFSample* sample = nullptr;
    BYTE* memory = nullptr;
    HRESULT hr = MFCreateMemoryBuffer(bytes, &buffer);
    if (SUCCEEDED(hr))
        hr = buffer->Lock(&memory, nullptr, nullptr);
    if (SUCCEEDED(hr)) {
        auto* pixels = reinterpret_cast<uint32_t*>(memory);
        for (DWORD i = 0; i < side * side; ++i)
            pixels[i] = 0xFF000000u | colour;
        buffer->Unlock();
        hr = buffer->SetCurrentLength(bytes);
    }
    if (SUCCEEDED(hr))
        hr = MFCreateSample(&sample);
    if (SUCCEEDED(hr))
        hr = sample->AddBuffer(buffer);
    if (SUCCEEDED(hr))
        hr = sample->SetSampleTime(time);
    if (SUCCEEDED(hr))
        hr = writer->WriteSample(0, sample);
    if (sample)
        sample->Release();
    if (buffer)
        buffer->Release();
    return hr;
}

} // namespace

std::vector<uint8_t> WriteColourClip(const std::vector<uint32_t>& colours, uint32_t side, uint32_t fps)
{
    TEMP_FOLDER folder;
    const std::string path = folder / "clip.wmv";
    IMFSinkWriter* writer = nullptr;
    HRESULT hr = MFCreateSinkWriterFromURL(AnsiToUtf16(path).c_str(), nullptr, nullptr, &writer);
    if (SUCCEEDED(hr))
        hr = AddStream(writer, side, fps);
    if (SUCCEEDED(hr))
        hr = writer->BeginWriting();
    for (size_t frame = 0; SUCCEEDED(hr) && frame < colours.size(); ++frame)
        hr = WriteFrame(writer, colours[frame], side, static_cast<LONGLONG>(frame) * 10000000 / fps);
    if (SUCCEEDED(hr))
        hr = writer->Finalize();
    if (writer)
        writer->Release();
    // The file is read only after Finalize has completed it and while the folder still exists; any
    // failed step gives an empty vector instead.
    if (FAILED(hr))
        return {};
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace TESTS
