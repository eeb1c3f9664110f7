/*
 * Decodes the first video stream of a file held in memory and hands its frames out as RGB32
 * samples. Open copies the bytes into bytes_, and OpenDecoder gives FFmpeg a custom I/O context
 * whose reads and seeks go through the thunks to ReadBytes and SeekBytes over that copy.
 * ReadSample takes frames from DecodeFrame, which feeds the chosen stream's packets and drains the
 * decoder at the end of input. ConvertFrame then scales each frame to the size the decoder
 * reported when opened and stamps it with a 100-ns time. SetCurrentPosition seeks, flushes and
 * clears the draining and ended flags so reading starts again.
 */
#include "Platform/MediaFoundation/SourceReader.h"

#include <cstring>
#include <new>
#include <string>

#include "Platform/MediaFoundation/ErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace MediaFoundation {

namespace {

// The unit of sample times, used as the target or source of every rescale below.
constexpr AVRational HUNDRED_NANOSECONDS = {1, 10000000};
constexpr int IO_BUFFER_SIZE = 64 * 1024;

// opaque is the SourceReader that OpenDecoder passed to avio_alloc_context.
int ReadThunk(void* opaque, uint8_t* buffer, int size) {
  return static_cast<SourceReader*>(opaque)->ReadBytes(buffer, size);
}

int64_t SeekThunk(void* opaque, int64_t offset, int whence) {
  return static_cast<SourceReader*>(opaque)->SeekBytes(offset, whence);
}

// A file may name other files or addresses (playlists, references, image sequences); the reader
// reads the one file it was given and nothing else.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

// Copies up to size bytes from position_. For example, with 100 bytes at position 90 and size 64
// it copies 10 and moves to 100, and the next call returns AVERROR_EOF.
int SourceReader::ReadBytes(unsigned char* buffer, int size) {
  if (size <= 0) return 0;
  const size_t left = bytes_.size() - position_;
  if (left == 0) return AVERROR_EOF;
  const size_t count = left < size_t(size) ? left : size_t(size);
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return int(count);
}

long long SourceReader::SeekBytes(long long offset, int whence) {
  // AVSEEK_SIZE only asks for the total size, and the position does not move.
  if (whence & AVSEEK_SIZE) return (long long)bytes_.size();
  long long base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = (long long)position_;
      break;
    case SEEK_END:
      base = (long long)bytes_.size();
      break;
    default:
      return -1;
  }
  // Both within the buffer's size, so the sum cannot overflow.
  if (offset < -(long long)bytes_.size() || offset > (long long)bytes_.size()) return -1;
  const long long target = base + offset;
  // A target equal to the size is allowed: it leaves the reader at the end, where ReadBytes
  // reports AVERROR_EOF. With 100 bytes, position 40 and SEEK_CUR -50, the target is -10, so -1 is
  // returned and the position stays.
  if (target < 0 || target > (long long)bytes_.size()) return -1;
  position_ = size_t(target);
  return target;
}

HRESULT SourceReader::Open(const BYTE* data, DWORD size, SourceReader** reader) {
  // data may be null only when size is 0, which gives an empty copy that FFmpeg then refuses to
  // open.
  if (!reader || (!data && size)) return Refuse(E_POINTER, "no file to read");
  CaptureFFmpegLog();
  auto* created = new (std::nothrow) SourceReader;
  if (!created) return Refuse(E_OUTOFMEMORY, "no memory for a source reader");
  HRESULT result = S_OK;
  try {
    // The reader keeps its own copy, so the caller's memory is not needed after Open returns.
    created->bytes_.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    result = Refuse(E_OUTOFMEMORY, "no memory for a file of " + std::to_string(size) + " bytes");
  }
  if (SUCCEEDED(result)) result = created->OpenDecoder();
  if (FAILED(result)) {
    // Releasing the half-built reader lets the destructor free whatever OpenDecoder had already
    // allocated.
    created->Release();
    return result;
  }
  *reader = created;
  return S_OK;
}

HRESULT SourceReader::OpenDecoder() {
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_SIZE));
  if (!ioBuffer) return Refuse(E_OUTOFMEMORY, "no memory for reading");
  // The context is read-only (write flag 0) and has no write callback; this reader is its opaque
  // pointer.
  io_ = avio_alloc_context(ioBuffer, IO_BUFFER_SIZE, 0, this, ReadThunk, nullptr, SeekThunk);
  if (!io_) {
    av_free(ioBuffer);
    return Refuse(E_OUTOFMEMORY, "no memory for reading");
  }
  format_ = avformat_alloc_context();
  // io_ is already stored, so on this failure the destructor still frees it.
  if (!format_) return Refuse(E_OUTOFMEMORY, "no memory for reading");
  format_->pb = io_;
  // With the custom-I/O flag, avformat_close_input leaves pb alone, and the destructor frees io_
  // itself.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->io_open = RefuseNestedOpen;
  ClearFFmpegLog();
  // On failure avformat_open_input frees the context and clears the pointer.
  int error = avformat_open_input(&format_, nullptr, nullptr, nullptr);
  if (error < 0) return FFmpegFailure("the file is no video that can be read", error);
  error = avformat_find_stream_info(format_, nullptr);
  if (error < 0) return FFmpegFailure("the file's streams cannot be read", error);
  const AVCodec* codec = nullptr;
  // Returns a negative number when no video stream is found, and sets codec to the decoder it
  // chose.
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_ < 0 || !codec)
    return Refuse(MF_E_INVALIDSTREAMNUMBER, "the file has no video stream that can be decoded");
  AVStream* stream = format_->streams[stream_];
  decoder_ = avcodec_alloc_context3(codec);
  if (!decoder_) return Refuse(E_OUTOFMEMORY, "no memory for a decoder");
  error = avcodec_parameters_to_context(decoder_, stream->codecpar);
  if (error >= 0) error = avcodec_open2(decoder_, codec, nullptr);
  if (error < 0) return FFmpegFailure("the video cannot be decoded", error);
  width_ = decoder_->width;
  height_ = decoder_->height;
  // Bounding each side to MAX_SIDE also bounds the RGB32 buffer that ConvertFrame allocates.
  if (width_ < 1 || height_ < 1 || width_ > MAX_SIDE || height_ > MAX_SIDE)
    return Refuse(MF_E_INVALIDMEDIATYPE,
                  "frame size " + std::to_string(width_) + " x " + std::to_string(height_) + " is not usable");
  const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
  // Without a usable rate, rateNumerator_ stays 0: the media type then has no frame rate, and
  // frames without timestamps get time 0.
  if (rate.num > 0 && rate.den > 0) {
    rateNumerator_ = rate.num;
    rateDenominator_ = rate.den;
  }
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) return Refuse(E_OUTOFMEMORY, "no memory for decoding");
  return S_OK;
}

SourceReader::~SourceReader() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&decoder_);
  avformat_close_input(&format_);
  // avio_context_free does not free the I/O buffer, so it is freed through io_->buffer first.
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

HRESULT SourceReader::CheckStream(DWORD streamIndex) const {
  // Both the first-video-stream index and stream 0 name the one stream this reader decodes.
  if (streamIndex != MF_SOURCE_READER_FIRST_VIDEO_STREAM && streamIndex != 0)
    return Refuse(MF_E_INVALIDSTREAMNUMBER, "the reader reads the first video stream only");
  return S_OK;
}

HRESULT SourceReader::GetCurrentMediaType(DWORD streamIndex, IMFMediaType** mediaType) {
  if (FAILED(CheckStream(streamIndex))) return MF_E_INVALIDSTREAMNUMBER;
  IMFMediaType* type = nullptr;
  HRESULT result = MFCreateMediaType(&type);
  if (FAILED(result)) return result;
  type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
  // ConvertFrame writes BGRA, whose bytes in memory are the X8R8G8B8 order of RGB32.
  type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32);
  MFSetAttributeSize(type, MF_MT_FRAME_SIZE, UINT32(width_), UINT32(height_));
  if (rateNumerator_ > 0) MFSetAttributeRatio(type, MF_MT_FRAME_RATE, UINT32(rateNumerator_), UINT32(rateDenominator_));
  return HandOut(type, mediaType);
}

HRESULT SourceReader::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = 0;
  const AVStream* stream = format_->streams[stream_];
  // The stream's own duration is preferred; otherwise the container's, in AV_TIME_BASE units;
  // otherwise 0.
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
    *duration = av_rescale_q(stream->duration, stream->time_base, HUNDRED_NANOSECONDS);
  else if (format_->duration > 0 && format_->duration != AV_NOPTS_VALUE)
    *duration = av_rescale_q(format_->duration, AV_TIME_BASE_Q, HUNDRED_NANOSECONDS);
  return S_OK;
}

HRESULT SourceReader::DecodeFrame() {
  for (;;) {
    int error = avcodec_receive_frame(decoder_, frame_);
    if (error == 0) return S_OK;
    if (error == AVERROR_EOF) return S_FALSE;
    // EAGAIN means the decoder needs another packet before it can give a frame.
    if (error != AVERROR(EAGAIN)) return FFmpegFailure("a frame cannot be decoded", error);
    // Once draining, EAGAIN means nothing more will come, so it is treated as the end.
    if (draining_) return S_FALSE;
    error = av_read_frame(format_, packet_);
    if (error < 0) {
      // The end of the file, or a damaged rest of it: what the decoder holds is still shown.
      draining_ = true;
      // A null packet starts draining, so the following receives return the frames the decoder
      // still holds, then AVERROR_EOF.
      avcodec_send_packet(decoder_, nullptr);
      continue;
    }
    // Packets of other streams are dropped unread.
    if (packet_->stream_index == stream_) {
      error = avcodec_send_packet(decoder_, packet_);
      // A damaged packet is skipped; the decoder goes on with the next one.
      if (error < 0 && error != AVERROR_INVALIDDATA) {
        av_packet_unref(packet_);
        return FFmpegFailure("a frame cannot be decoded", error);
      }
    }
    // packet_ is reused for every read, so it is cleared each pass.
    av_packet_unref(packet_);
  }
}

HRESULT SourceReader::ConvertFrame(IMFSample** sample, LONGLONG* timestamp) {
  if (frame_->width < 1 || frame_->height < 1 || frame_->width > MAX_SIDE || frame_->height > MAX_SIDE)
    return Refuse(MF_E_INVALIDMEDIATYPE, "a frame of an unusable size");
  // The cached context is rebuilt only when the input size or format changes; every frame is
  // scaled to width_ x height_.
  scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, AVPixelFormat(frame_->format), width_, height_,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return Refuse(MF_E_INVALIDMEDIATYPE, "the frame's pixel format cannot be converted");
  // At most 8192 x 8192 x 4 = 268,435,456 bytes, within a DWORD.
  const DWORD length = DWORD(width_) * DWORD(height_) * 4;
  IMFMediaBuffer* buffer = nullptr;
  HRESULT result = MFCreateMemoryBuffer(length, &buffer);
  if (FAILED(result)) return result;
  BYTE* pixels = nullptr;
  buffer->Lock(&pixels, nullptr, nullptr);
  uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  // A single packed plane, 4 bytes a pixel with no row padding.
  int strides[4] = {width_ * 4, 0, 0, 0};
  sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
  buffer->Unlock();
  buffer->SetCurrentLength(length);

  const AVStream* stream = format_->streams[stream_];
  LONGLONG time = 0;
  if (frame_->best_effort_timestamp != AV_NOPTS_VALUE)
    time = av_rescale_q(frame_->best_effort_timestamp, stream->time_base, HUNDRED_NANOSECONDS);
  else if (rateNumerator_ > 0)
    time = av_rescale(framesRead_, 10000000LL * rateDenominator_, rateNumerator_);
  // The count grows with every converted frame, and SetCurrentPosition does not reset it.
  ++framesRead_;

  IMFSample* made = nullptr;
  result = MFCreateSample(&made);
  if (SUCCEEDED(result)) {
    made->AddBuffer(buffer);
    made->SetSampleTime(time);
    *sample = made;
    *timestamp = time;
  }
  // This function's reference is released whether or not the sample was made.
  buffer->Release();
  return result;
}

HRESULT SourceReader::ReadSample(DWORD streamIndex, DWORD, DWORD* actualStreamIndex, DWORD* streamFlags,
                                 LONGLONG* timestamp, IMFSample** sample) {
  if (!streamFlags || !timestamp || !sample) return E_POINTER;
  if (FAILED(CheckStream(streamIndex))) return MF_E_INVALIDSTREAMNUMBER;
  if (actualStreamIndex) *actualStreamIndex = 0;
  *streamFlags = 0;
  *timestamp = 0;
  *sample = nullptr;
  // After the end has been reported, the decoder is not touched again until a seek.
  const HRESULT decoded = ended_ ? S_FALSE : DecodeFrame();
  if (FAILED(decoded)) return decoded;
  if (decoded == S_FALSE) {
    ended_ = true;
    *streamFlags = MF_SOURCE_READERF_ENDOFSTREAM;
    return S_OK;
  }
  const HRESULT result = ConvertFrame(sample, timestamp);
  // The decoded frame is cleared so that frame_ can be reused by the next DecodeFrame.
  av_frame_unref(frame_);
  return result;
}

HRESULT SourceReader::SetCurrentPosition(LONGLONG position) {
  const AVStream* stream = format_->streams[stream_];
  // Negative positions count as 0. The backward seek lands at or before the target, so the first
  // frames read may come earlier than the position asked for.
  const int64_t target = av_rescale_q(position < 0 ? 0 : position, HUNDRED_NANOSECONDS, stream->time_base);
  ClearFFmpegLog();
  const int error = av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD);
  if (error < 0) return FFmpegFailure("the video cannot be sought", error);
  // Drops the frames the decoder still held from the old position.
  avcodec_flush_buffers(decoder_);
  draining_ = ended_ = false;
  return S_OK;
}

}  // namespace MediaFoundation

HRESULT MFCreateSourceReaderFromMemory(const BYTE* data, DWORD size, IMFSourceReader** sourceReader) {
  // The reader Open makes is handed out with its one reference.
  if (!sourceReader) return MediaFoundation::Refuse(E_POINTER, "nowhere to put the reader");
  MediaFoundation::SourceReader* reader = nullptr;
  const HRESULT result = MediaFoundation::SourceReader::Open(data, size, &reader);
  if (FAILED(result)) return result;
  *sourceReader = reader;
  return S_OK;
}
