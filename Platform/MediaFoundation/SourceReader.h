#pragma once
// The source reader over FFmpeg: the first video stream of a file in memory, decoded and
// converted to RGB32 frames of the stream's first frame size. Everything read from the file is
// bounded: the frame size must be 1 to 8192 on each side, and a file FFmpeg cannot open or decode
// fails cleanly.

#include <vector>

#include "Platform/MediaFoundation/MediaObject.h"
#include "Platform/MediaFoundation/mfreadwrite.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

namespace MediaFoundation {

class SourceReader final : public MediaObject<IMFSourceReader> {
 public:
  static constexpr int MAX_SIDE = 8192;

  static HRESULT Open(const BYTE* data, DWORD size, SourceReader** reader);

  HRESULT GetCurrentMediaType(DWORD streamIndex, IMFMediaType** mediaType) override;
  HRESULT ReadSample(DWORD streamIndex, DWORD controlFlags, DWORD* actualStreamIndex, DWORD* streamFlags,
                     LONGLONG* timestamp, IMFSample** sample) override;
  HRESULT SetCurrentPosition(LONGLONG position) override;
  HRESULT GetDuration(LONGLONG* duration) override;

  // The memory the FFmpeg reads go through.
  int ReadBytes(unsigned char* buffer, int size);
  long long SeekBytes(long long offset, int whence);

 private:
  SourceReader() = default;
  ~SourceReader() override;

  HRESULT OpenDecoder();
  HRESULT CheckStream(DWORD streamIndex) const;
  // The next decoded frame into frame_; S_FALSE at the end of the stream.
  HRESULT DecodeFrame();
  HRESULT ConvertFrame(IMFSample** sample, LONGLONG* timestamp);

  std::vector<BYTE> bytes_;
  size_t position_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  int width_ = 0;
  int height_ = 0;
  int rateNumerator_ = 0;
  int rateDenominator_ = 1;
  long long framesRead_ = 0;
  bool draining_ = false;
  bool ended_ = false;
};

}  // namespace MediaFoundation
