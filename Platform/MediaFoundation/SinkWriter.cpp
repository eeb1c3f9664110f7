#include "Platform/MediaFoundation/SinkWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>
#include <system_error>

#include "Platform/MediaFoundation/ErrorText.h"
#include "Platform/Win32/CodePage.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace MediaFoundation {

namespace {

// Sample times and durations count 100-nanosecond units.
constexpr AVRational HUNDRED_NANOSECONDS = {1, 10000000};
// The buffer FFmpeg's own file output uses; its size changes when bytes reach the disk, not which.
constexpr int OUTPUT_BUFFER_SIZE = 32768;
// The encoder's threads, the same number on every machine. The H.264 encoder's pictures depend on
// how many threads share its work (never on how they are scheduled): with FFmpeg's automatic
// count, which follows the cores the player may use, one show would make another video on another
// machine, or when the player is held to fewer cores. Eight keep the encoder ahead of the
// software renderer that draws the frames.
constexpr int ENCODER_THREADS = 8;

// The output's callbacks over the file's descriptor (the opaque pointer). FFmpeg writes a buffer
// once and takes a short count as the end: the loop writes it whole.
int WriteToFile(void* opaque, uint8_t* bytes, int size) {
  const int file = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t written = write(file, bytes + done, size_t(size - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return AVERROR(written < 0 ? errno : EIO);
    done += int(written);
  }
  return done;
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
  const int file = *static_cast<int*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat info {};
    return fstat(file, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
  }
  const off_t at = lseek(file, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

std::string LowerCaseExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return extension;
}

// The encoder that writes a subtype here; null for a subtype that is no output format.
const char* EncoderFor(const GUID& subtype) {
  if (subtype == MFVideoFormat_WMV2) return "wmv2";
  // No Windows Media Video 9 encoder exists here; version 8 keeps the file a Windows Media file.
  if (subtype == MFVideoFormat_WMV3) return "wmv2";
  if (subtype == MFVideoFormat_H264) return "libx264";
  return nullptr;
}

// A packed pair whose halves are both positive and fit an int.
HRESULT ReadPositivePair(IMFMediaType* type, const GUID& key, const char* what, int* high, int* low) {
  UINT32 first = 0, second = 0;
  if (FAILED(MFGetAttributeSize(type, key, &first, &second)))
    return Refuse(MF_E_INVALIDMEDIATYPE, std::string("the media type has no ") + what);
  if (first == 0 || second == 0 || first > INT_MAX || second > INT_MAX)
    return Refuse(MF_E_INVALIDMEDIATYPE,
                  std::string(what) + " " + std::to_string(first) + " x " + std::to_string(second) + " is not usable");
  *high = int(first);
  *low = int(second);
  return S_OK;
}

HRESULT CheckVideo(IMFMediaType* type) {
  GUID major{};
  if (!type) return Refuse(E_POINTER, "no media type");
  if (FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) || major != MFMediaType_Video)
    return Refuse(MF_E_INVALIDMEDIATYPE, "the media type is not video");
  UINT32 interlace = 0;
  if (SUCCEEDED(type->GetUINT32(MF_MT_INTERLACE_MODE, &interlace)) && interlace != MFVideoInterlace_Progressive)
    return Refuse(MF_E_INVALIDMEDIATYPE, "only progressive video is written");
  return S_OK;
}

}  // namespace

HRESULT SinkWriter::Open(const std::string& path, SinkWriter** writer) {
  CaptureFFmpegLog();
  const std::string extension = LowerCaseExtension(path);
  if (extension != ".wmv" && extension != ".asf")
    return Refuse(MF_E_UNSUPPORTED_BYTESTREAM_TYPE, "no container is written for \"" + path + "\" (.wmv or .asf)");
  auto* created = new (std::nothrow) SinkWriter;
  if (!created) return Refuse(E_OUTOFMEMORY, "no memory for a sink writer");
  created->path_ = path;
  ClearFFmpegLog();
  const int error = avformat_alloc_output_context2(&created->format_, nullptr, "asf", nullptr);
  const HRESULT hr = error < 0 ? FFmpegFailure("cannot open " + path, error) : created->OpenFile();
  if (FAILED(hr)) {
    created->Release();
    return hr;
  }
  *writer = created;
  return S_OK;
}

HRESULT SinkWriter::OpenFile() {
  // Created or emptied as the platform's writer does, but never through a symbolic link of that
  // name: a link planted there would have the video overwrite whatever it points at. The name is
  // opened as a file, so "pipe:1.wmv" is no FFmpeg protocol either.
  file_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file_ < 0) return FFmpegFailure("cannot open " + path_, AVERROR(errno));
  auto* buffer = static_cast<unsigned char*>(av_malloc(OUTPUT_BUFFER_SIZE));
  if (buffer)
    format_->pb = avio_alloc_context(buffer, OUTPUT_BUFFER_SIZE, 1, &file_, nullptr, WriteToFile, SeekInFile);
  if (!format_->pb) {
    av_free(buffer);
    return Refuse(E_OUTOFMEMORY, "no memory for the output of " + path_);
  }
  return S_OK;
}

int SinkWriter::CloseFile() {
  int result = 0;
  if (format_ && format_->pb) {
    avio_flush(format_->pb);
    result = format_->pb->error;
    av_freep(&format_->pb->buffer);
    avio_context_free(&format_->pb);
  }
  if (file_ >= 0 && close(file_) != 0 && result >= 0) result = AVERROR(errno);
  file_ = -1;
  return result;
}

SinkWriter::~SinkWriter() {
  // Released before Finalize: the frames still queued are not worth encoding.
  StopEncoding(true);
  sws_freeContext(scaler_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&encoder_);
  // A writer released before Finalize leaves what it wrote so far, as the platform's does.
  CloseFile();
  avformat_free_context(format_);
}

HRESULT SinkWriter::AddStream(IMFMediaType* type, DWORD* streamIndex) {
  if (!streamIndex) return Refuse(E_POINTER, "AddStream without a place for the stream index");
  if (state_ != State::Configuring || encoder_)
    return Refuse(MF_E_INVALIDREQUEST, "this writer takes one stream, before writing begins");
  HRESULT hr = CheckVideo(type);
  if (FAILED(hr)) return hr;
  GUID subtype{};
  if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) || !EncoderFor(subtype))
    return Refuse(MF_E_INVALIDMEDIATYPE, "the output subtype is not WMV2, WMV3 or H264");
  int width = 0, height = 0, rateNumerator = 0, rateDenominator = 0, aspectNumerator = 1, aspectDenominator = 1;
  if (FAILED(hr = ReadPositivePair(type, MF_MT_FRAME_SIZE, "frame size", &width, &height))) return hr;
  if (FAILED(hr = ReadPositivePair(type, MF_MT_FRAME_RATE, "frame rate", &rateNumerator, &rateDenominator)))
    return hr;
  UINT64 packedAspect = 0;
  if (SUCCEEDED(type->GetUINT64(MF_MT_PIXEL_ASPECT_RATIO, &packedAspect)) &&
      FAILED(hr = ReadPositivePair(type, MF_MT_PIXEL_ASPECT_RATIO, "pixel aspect ratio", &aspectNumerator,
                                   &aspectDenominator)))
    return hr;
  UINT32 bitRate = 0;
  type->GetUINT32(MF_MT_AVG_BITRATE, &bitRate);
  hr = OpenEncoder(subtype, width, height, rateNumerator, rateDenominator, bitRate, aspectNumerator,
                   aspectDenominator);
  if (FAILED(hr)) return hr;
  *streamIndex = 0;
  return S_OK;
}

HRESULT SinkWriter::OpenEncoder(const GUID& subtype, int width, int height, int rateNumerator, int rateDenominator,
                                UINT32 bitRate, int aspectNumerator, int aspectDenominator) {
  const char* name = EncoderFor(subtype);
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) return Refuse(MF_E_INVALIDMEDIATYPE, std::string("FFmpeg has no ") + name + " encoder");
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  if (!encoder) return Refuse(E_OUTOFMEMORY, "no memory for an encoder");
  encoder->width = width;
  encoder->height = height;
  // One tick per frame: 100-ns sample times become frame numbers.
  encoder->time_base = AVRational{rateDenominator, rateNumerator};
  encoder->framerate = AVRational{rateNumerator, rateDenominator};
  encoder->sample_aspect_ratio = AVRational{aspectNumerator, aspectDenominator};
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  // 0 leaves the encoder's own rate (a constant quality for libx264).
  if (bitRate) encoder->bit_rate = bitRate;
  // An ASF payload carries one time; reordered B-frames would lose theirs.
  encoder->max_b_frames = 0;
  encoder->thread_count = ENCODER_THREADS;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ClearFFmpegLog();
  int error = avcodec_open2(encoder, codec, nullptr);
  if (error < 0) {
    avcodec_free_context(&encoder);
    return FFmpegFailure(std::string("cannot open the ") + name + " encoder", error);
  }
  encoder_ = encoder;
  stream_ = avformat_new_stream(format_, nullptr);
  if (!stream_) return Refuse(E_OUTOFMEMORY, "no memory for a stream");
  stream_->time_base = encoder_->time_base;
  error = avcodec_parameters_from_context(stream_->codecpar, encoder_);
  if (error < 0) return FFmpegFailure("cannot describe the stream", error);
  bottomRowFirst_ = subtype == MFVideoFormat_H264;
  truncatedFrameLength_ = HUNDRED_NANOSECONDS.den * (long long)rateDenominator / rateNumerator;
  return S_OK;
}

HRESULT SinkWriter::CheckStream(DWORD streamIndex) const {
  if (!encoder_ || streamIndex != 0)
    return Refuse(MF_E_INVALIDSTREAMNUMBER, "no stream " + std::to_string(streamIndex));
  return S_OK;
}

HRESULT SinkWriter::SetInputMediaType(DWORD streamIndex, IMFMediaType* type, IMFAttributes* encodingParameters) {
  HRESULT hr = CheckStream(streamIndex);
  if (FAILED(hr)) return hr;
  if (state_ != State::Configuring) return Refuse(MF_E_INVALIDREQUEST, "the input type is set before writing");
  if (encodingParameters) return Refuse(E_INVALIDARG, "encoding parameters are not taken");
  if (FAILED(hr = CheckVideo(type))) return hr;
  GUID subtype{};
  if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) || subtype != MFVideoFormat_RGB32)
    return Refuse(MF_E_INVALIDMEDIATYPE, "the input subtype is not RGB32");
  int width = 0, height = 0;
  if (FAILED(hr = ReadPositivePair(type, MF_MT_FRAME_SIZE, "frame size", &width, &height))) return hr;
  if (width != encoder_->width || height != encoder_->height)
    return Refuse(MF_E_INVALIDMEDIATYPE, "the input's frame size differs from the output's");
  sws_freeContext(scaler_);
  scaler_ = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                           nullptr, nullptr);
  if (!scaler_) return Refuse(E_FAIL, "no converter from RGB32 to YUV 4:2:0 at this size");
  if (!frame_) frame_ = av_frame_alloc();
  if (!packet_) packet_ = av_packet_alloc();
  if (!frame_ || !packet_) return Refuse(E_OUTOFMEMORY, "no memory for a frame");
  av_frame_unref(frame_);
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = width;
  frame_->height = height;
  ClearFFmpegLog();
  const int error = av_frame_get_buffer(frame_, 0);
  if (error < 0) return FFmpegFailure("no memory for a frame", error);
  return S_OK;
}

HRESULT SinkWriter::BeginWriting() {
  if (state_ != State::Configuring || !scaler_)
    return Refuse(MF_E_INVALIDREQUEST, "writing begins once, after the stream's output and input types");
  ClearFFmpegLog();
  const int error = avformat_write_header(format_, nullptr);
  if (error < 0) return FFmpegFailure("cannot write the header of " + path_, error);
  try {
    encoding_ = std::thread(&SinkWriter::EncodeQueuedFrames, this);
  } catch (const std::system_error& refused) {
    return Refuse(E_FAIL, std::string("cannot start the encoding thread: ") + refused.what());
  }
  state_ = State::Writing;
  return S_OK;
}

HRESULT SinkWriter::WriteSample(DWORD streamIndex, IMFSample* sample) {
  HRESULT hr = CheckStream(streamIndex);
  if (FAILED(hr)) return hr;
  if (state_ != State::Writing) return Refuse(MF_E_INVALIDREQUEST, "samples are written between BeginWriting and Finalize");
  if (FAILED(hr = EncodingFailure())) return hr;
  if (!sample) return Refuse(E_POINTER, "no sample");
  LONGLONG time = 0;
  if (FAILED(hr = sample->GetSampleTime(&time))) return hr;
  const long long pts = FrameNumber(time);
  if (framesSent_ && pts <= lastPts_)
    return Refuse(E_INVALIDARG, "sample time " + std::to_string(time) + " does not come after the last frame's");
  IMFMediaBuffer* buffer = nullptr;
  if (FAILED(hr = sample->GetBufferByIndex(0, &buffer))) return hr;
  // The queue keeps this reference until the frame is encoded.
  if (FAILED(hr = CheckLength(buffer)) || !queue_.Push(QueuedFrame{buffer, pts})) {
    buffer->Release();
    return FAILED(hr) ? hr : Refuse(MF_E_INVALIDREQUEST, "the writer takes no more samples");
  }
  framesSent_ = true;
  lastPts_ = pts;
  return S_OK;
}

HRESULT SinkWriter::CheckLength(IMFMediaBuffer* buffer) const {
  DWORD length = 0;
  HRESULT hr = buffer->GetCurrentLength(&length);
  if (FAILED(hr)) return hr;
  const long long frameBytes = 4LL * encoder_->width * encoder_->height;
  if (length < frameBytes)
    return Refuse(MF_E_BUFFERTOOSMALL, "a sample of " + std::to_string(length) + " bytes is shorter than its " +
                                           std::to_string(frameBytes) + "-byte frame");
  return S_OK;
}

void SinkWriter::EncodeQueuedFrames() {
  bool failed = false;
  QueuedFrame queued;
  while (queue_.Pop(&queued)) {
    if (!failed) {
      const HRESULT hr = EncodeFrame(queued);
      if (FAILED(hr)) {
        failed = true;
        std::lock_guard<std::mutex> hold(failureLock_);
        failure_ = hr;
        failureText_ = "frame " + std::to_string(queued.pts) + ": " + LastErrorText();
      }
    }
    queued.buffer->Release();
  }
}

HRESULT SinkWriter::EncodeFrame(const QueuedFrame& queued) {
  const HRESULT hr = ConvertFrame(queued.buffer);
  if (FAILED(hr)) return hr;
  frame_->pts = queued.pts;
  return Encode(frame_);
}

HRESULT SinkWriter::EncodingFailure() const {
  std::lock_guard<std::mutex> hold(failureLock_);
  return FAILED(failure_) ? Refuse(failure_, failureText_) : S_OK;
}

void SinkWriter::StopEncoding(bool dropQueued) {
  if (dropQueued)
    queue_.Drop();
  else
    queue_.Close();
  if (encoding_.joinable()) encoding_.join();
}

long long SinkWriter::FrameNumber(LONGLONG time) const {
  // Callers time frame n at n x (10,000,000 / fps) in whole 100-ns units. Through the exact 1/fps
  // that truncation drifts a frame behind after 125,000 frames at 60 fps; counted in the same
  // truncated frame length it stays exact however long the video.
  if (truncatedFrameLength_ > 0 && time >= 0) {
    const long long rest = time % truncatedFrameLength_;
    return time / truncatedFrameLength_ + (2 * rest >= truncatedFrameLength_ ? 1 : 0);
  }
  return av_rescale_q(time, HUNDRED_NANOSECONDS, encoder_->time_base);
}

// On the encoding thread; WriteSample has checked the buffer's length.
HRESULT SinkWriter::ConvertFrame(IMFMediaBuffer* buffer) {
  BYTE* bytes = nullptr;
  HRESULT hr = buffer->Lock(&bytes, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  const long long rowBytes = 4LL * encoder_->width;
  const long long frameBytes = rowBytes * encoder_->height;
  ClearFFmpegLog();
  const int writable = av_frame_make_writable(frame_);
  if (writable >= 0) {
    const uint8_t* rows[1] = {bottomRowFirst_ ? bytes + frameBytes - rowBytes : bytes};
    const int strides[1] = {int(bottomRowFirst_ ? -rowBytes : rowBytes)};
    sws_scale(scaler_, rows, strides, 0, encoder_->height, frame_->data, frame_->linesize);
  }
  buffer->Unlock();
  return writable < 0 ? FFmpegFailure("no memory for a frame", writable) : S_OK;
}

HRESULT SinkWriter::Encode(AVFrame* frame) {
  ClearFFmpegLog();
  const int error = avcodec_send_frame(encoder_, frame);
  if (error < 0) return FFmpegFailure("the encoder refused a frame", error);
  return WritePackets();
}

HRESULT SinkWriter::WritePackets() {
  for (;;) {
    ClearFFmpegLog();
    int error = avcodec_receive_packet(encoder_, packet_);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return S_OK;
    if (error < 0) return FFmpegFailure("the encoder failed", error);
    // Every sample lasts one frame at the stream's constant rate.
    if (packet_->duration == 0) packet_->duration = 1;
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    error = av_interleaved_write_frame(format_, packet_);
    if (error < 0) return FFmpegFailure("cannot write to " + path_, error);
  }
}

HRESULT SinkWriter::Finalize() {
  if (state_ != State::Writing) return Refuse(MF_E_INVALIDREQUEST, "Finalize comes once, after BeginWriting");
  state_ = State::Finished;
  StopEncoding(false);
  // A writer stopped by a failure closes its file as it stands.
  HRESULT hr = EncodingFailure();
  if (SUCCEEDED(hr)) hr = Encode(nullptr);
  ClearFFmpegLog();
  const int trailer = av_write_trailer(format_);
  if (SUCCEEDED(hr) && trailer < 0) hr = FFmpegFailure("cannot complete " + path_, trailer);
  const int closed = CloseFile();
  if (SUCCEEDED(hr) && closed < 0) hr = FFmpegFailure("cannot close " + path_, closed);
  return hr;
}

}  // namespace MediaFoundation

HRESULT MFCreateSinkWriterFromURL(LPCWSTR outputURL, IMFByteStream* byteStream, IMFAttributes* attributes,
                                  IMFSinkWriter** sinkWriter) {
  using MediaFoundation::Refuse;
  if (!sinkWriter || !outputURL) return Refuse(E_POINTER, "MFCreateSinkWriterFromURL without a URL or a result");
  *sinkWriter = nullptr;
  if (byteStream || attributes) return Refuse(E_INVALIDARG, "byte streams and sink-writer attributes are not taken");
  MediaFoundation::SinkWriter* writer = nullptr;
  const HRESULT hr = MediaFoundation::SinkWriter::Open(Utf16ToUtf8(outputURL), &writer);
  if (SUCCEEDED(hr)) *sinkWriter = writer;
  return hr;
}
