// The video exporter over the Media Foundation sink writer: Windows Media Video 8 or 9 or H.264
// in a ".wmv" file, one sample per frame at a constant rate.
#pragma once

#include <cstdint>
#include <string>

#include "Orvanta/VideoExport/VideoCreator.h"
#include "Platform/Win32/Win32Types.h"

struct IMFSinkWriter;

class MMFVIDEOCREATOR : public VIDEOCREATOR {
public:
    // Codec ids: 1 Windows Media Video 9, 2 H.264, any other Windows Media Video 8. Nothing is
    // checked or opened yet: Begin refuses what cannot be written.
    MMFVIDEOCREATOR(const std::string& baseName, int32_t codecId, int32_t width, int32_t height, int32_t fps,
                    int32_t bitRate);
    ~MMFVIDEOCREATOR() override;

    bool Begin() override;
    // nFrame advances whether or not the frame was written, so the frames after a failed one
    // keep their times.
    bool WriteFrame(const void* pixels) override;
    bool Finalize() override;

    const std::u16string& GetOutputPath() const { return outputPath; }
    const GUID& GetOutputSubtype() const { return outputSubtype; }
    int32_t GetFrameIndex() const { return nFrame; }
    // Bytes of one frame, width x 4 x height, in 64 bits: two int32 sides overflow 32.
    uint64_t GetFrameBytes() const;
    // One frame's length in 100-ns units.
    int64_t GetFrameDuration() const;

private:
    // Why Begin cannot start with these settings; empty when it can.
    std::string RefusalReason() const;
    bool Succeeded(HRESULT hr, const char* step);
    bool OpenWriter();
    bool WriteSample(const void* pixels);

    std::u16string outputPath;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBitRate;
    int32_t nFps;
    int32_t nCodecId;
    int32_t nFrame = 0;
    IMFSinkWriter* pSinkWriter = nullptr;
    DWORD nStreamIndex = 0;
    GUID outputSubtype;
};
