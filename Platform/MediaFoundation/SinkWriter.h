#pragma once
// The sink writer over FFmpeg: one video stream, RGB32 samples converted to YUV 4:2:0 with one
// reused scaler and frame, encoded and muxed into an ASF file.
//
// As the platform's writer does, WriteSample takes a sample and returns while the frame is
// encoded on a thread of the writer's own, so that the caller draws its next frame meanwhile.
// Frames are encoded one at a time in the order written, the same work as on the caller's
// thread, so the file is the same byte for byte. At most FRAMES_IN_FLIGHT frames wait: a full
// queue holds WriteSample back. A sample the checks refuse is not taken and changes nothing; a
// frame that then fails to be encoded or written stops the writer, whose next WriteSample and
// Finalize return that failure.

#include <mutex>
#include <string>
#include <thread>

#include "Platform/MediaFoundation/FrameQueue.h"
#include "Platform/MediaFoundation/MediaObject.h"
#include "Platform/MediaFoundation/mfreadwrite.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace MediaFoundation {

class SinkWriter final : public MediaObject<IMFSinkWriter> {
 public:
  // Opens `path` (UTF-8) for writing, never through a symbolic link of that name; the container
  // follows its extension.
  static HRESULT Open(const std::string& path, SinkWriter** writer);

  HRESULT AddStream(IMFMediaType* targetMediaType, DWORD* streamIndex) override;
  HRESULT SetInputMediaType(DWORD streamIndex, IMFMediaType* inputMediaType,
                            IMFAttributes* encodingParameters) override;
  HRESULT BeginWriting() override;
  HRESULT WriteSample(DWORD streamIndex, IMFSample* sample) override;
  HRESULT Finalize() override;

 private:
  enum class State { Configuring, Writing, Finished };
  static constexpr size_t FRAMES_IN_FLIGHT = 3;

  SinkWriter() = default;
  ~SinkWriter() override;

  HRESULT OpenFile();
  // Flushes and closes the output; FFmpeg's error number of the first failed write, else 0.
  int CloseFile();
  HRESULT OpenEncoder(const GUID& subtype, int width, int height, int rateNumerator, int rateDenominator,
                      UINT32 bitRate, int aspectNumerator, int aspectDenominator);
  // A sample's time as a frame number: the encoder's time base is one tick per frame.
  long long FrameNumber(LONGLONG time) const;
  HRESULT CheckLength(IMFMediaBuffer* buffer) const;
  // The encoding thread: takes the queued frames in order and encodes each until the queue is
  // closed; after a failure it only drops them.
  void EncodeQueuedFrames();
  HRESULT EncodeFrame(const QueuedFrame& queued);
  // The encoding thread's failure, for the writing thread to return; S_OK while there is none.
  HRESULT EncodingFailure() const;
  // Waits until every queued frame is encoded and the thread has ended.
  void StopEncoding(bool dropQueued);
  HRESULT ConvertFrame(IMFMediaBuffer* buffer);
  // Sends a frame (null: the end of the stream) and writes every packet the encoder gives back.
  HRESULT Encode(AVFrame* frame);
  HRESULT WritePackets();
  HRESULT CheckStream(DWORD streamIndex) const;

  std::string path_;
  int file_ = -1;
  State state_ = State::Configuring;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  // The platform's H.264 encoder reads RGB32 bottom row first, its Windows Media encoders top
  // row first; callers turn their frames accordingly.
  bool bottomRowFirst_ = false;
  // One frame in whole 100-ns units, as callers count it (0 above 10,000,000 frames a second).
  long long truncatedFrameLength_ = 0;
  bool framesSent_ = false;
  long long lastPts_ = 0;

  FrameQueue queue_{FRAMES_IN_FLIGHT};
  std::thread encoding_;
  mutable std::mutex failureLock_;
  HRESULT failure_ = S_OK;   // the first frame that failed on the encoding thread
  std::string failureText_;  // and why
};

}  // namespace MediaFoundation
