// The video exporter over the Media Foundation sink writer: Windows Media Video 8 or 9 or H.264
// in a ".wmv" file, one sample per frame at a constant rate.
//
// The video is written to a new hidden file beside the output name and takes that name only when
// Finalize has completed it (VFS::PENDING_FILE): an export that fails or never finishes leaves an
// earlier video of the name as it was and no file of its own, and a symbolic link of that name is
// replaced rather than followed.
//
// The sink writer encodes on a thread of its own: WriteFrame copies the frame into the sample's
// buffer (turning it for H.264) and returns while the frame is encoded. Standard error shows the
// export's progress (VIDEO_PROGRESS).
#pragma once

#include <cstdint>
#include <string>

#include "Core/Vfs/PendingFile.h"
#include "Orvanta/VideoExport/VideoCreator.h"
#include "Orvanta/VideoExport/VideoProgress.h"
#include "Platform/Win32/Win32Types.h"

struct IMFSinkWriter;

class MMFVIDEOCREATOR : public VIDEOCREATOR {
public:
    // Codec ids: 1 Windows Media Video 9, 2 H.264, any other Windows Media Video 8. Nothing is
    // checked or opened yet: Begin refuses what cannot be written.
    MMFVIDEOCREATOR(const std::string& baseName, int32_t codecId, int32_t width, int32_t height, int32_t fps,
                    int32_t bitRate);
    ~MMFVIDEOCREATOR() override;

    // Creates the temporary file and opens the writer on it.
    bool Begin() override;
    // nFrame advances whether or not the frame was written, so the frames after a failed one
    // keep their times.
    bool WriteFrame(const void* pixels) override;
    // Completes the file and renames it over the output name; a writer that cannot complete it
    // leaves the name as it was.
    bool Finalize() override;
    // Stops the writer and removes its file, leaving the name as it was.
    void Discard() override;

    const std::u16string& GetOutputPath() const { return outputPath; }
    // The file being written until Finalize renames it; empty when none is.
    const std::string& GetPartialPath() const { return partial.GetPath(); }
    const GUID& GetOutputSubtype() const { return outputSubtype; }
    int32_t GetFrameIndex() const { return nFrame; }
    // Frames the writer has taken.
    int32_t GetFramesWritten() const { return nFramesWritten; }
    // Bytes of one frame, width x 4 x height, in 64 bits: two int32 sides overflow 32.
    uint64_t GetFrameBytes() const;
    // One frame's length in 100-ns units.
    int64_t GetFrameDuration() const;

private:
    // Why Begin cannot start with these settings; empty when it can.
    std::string RefusalReason() const;
    bool Succeeded(HRESULT hr, const char* step);
    bool OpenWriter();
    bool PublishVideo();
    bool WriteSample(const void* pixels);
    // Finalize when keeping the video, Discard when not.
    bool End(bool keep);
    // The video's length in seconds up to the next frame.
    double VideoSeconds() const;

    std::u16string outputPath;
    std::string outputDiskPath; // outputPath in UTF-8, as the file system names it
    VFS::PENDING_FILE partial;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBitRate;
    int32_t nFps;
    int32_t nCodecId;
    int32_t nFrame = 0;
    int32_t nFramesWritten = 0;
    IMFSinkWriter* pSinkWriter = nullptr;
    DWORD nStreamIndex = 0;
    GUID outputSubtype;
    VIDEO_PROGRESS progress{VIDEO_PROGRESS::StandardErrorIsATerminal()};
};
