#include "Platform/MediaFoundation/ErrorText.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Platform/MediaFoundation/mfapi.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace MediaFoundation {

namespace {

std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

// Written by the failing call; read by the caller on the same thread. Each thread has its own:
// a sink writer's encoding thread fails while the writing thread goes on with its own calls.
std::string& LastError() {
  thread_local std::string text;
  return text;
}

// Encoders log from their own threads as well: guarded by TextLock.
std::string& FFmpegLines() {
  static std::string lines;
  return lines;
}

void KeepErrorLines(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  // FFmpeg's own format string with its own arguments.
  std::vsnprintf(line, sizeof line, format, arguments);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return;
  std::lock_guard<std::mutex> hold(TextLock());
  std::string& lines = FFmpegLines();
  if (!lines.empty()) lines += "; ";
  lines += text;
}

}  // namespace

HRESULT Refuse(HRESULT result, const std::string& reason) {
  LastError() = reason;
  return result;
}

void CaptureFFmpegLog() {
  static std::once_flag installed;
  std::call_once(installed, [] { av_log_set_callback(KeepErrorLines); });
}

void ClearFFmpegLog() {
  std::lock_guard<std::mutex> hold(TextLock());
  FFmpegLines().clear();
}

HRESULT FFmpegFailure(const std::string& what, int averror) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(averror, text, sizeof text);
  std::string lines;
  {
    std::lock_guard<std::mutex> hold(TextLock());
    lines.swap(FFmpegLines());
  }
  // FFmpeg's own lines say more than its error code, which is sometimes a bare -1 ("Operation
  // not permitted").
  return Refuse(E_FAIL, what + ": " + (lines.empty() ? std::string(text) : lines));
}

const char* LastErrorText() {
  // The caller reads it before its next call of this layer on its thread.
  return LastError().c_str();
}

}  // namespace MediaFoundation
