#pragma once
// The reason behind the last failed call of this layer (MediaFoundation::LastErrorText), and
// FFmpeg's own error lines, which FFmpeg would otherwise print on standard error.

#include <string>

#include "Platform/Win32/Win32Types.h"

namespace MediaFoundation {

// Records why a call fails and returns its result, so a failing path reads
// `return Refuse(MF_E_INVALIDMEDIATYPE, "...")`.
HRESULT Refuse(HRESULT result, const std::string& reason);

// Routes FFmpeg's log into this layer (once per process): error lines are kept for the next
// FFmpegFailure, everything else is dropped, so the player's output carries none of FFmpeg's
// chatter.
void CaptureFFmpegLog();
// Forgets the error lines FFmpeg logged so far; call before the FFmpeg call whose failure you
// may report.
void ClearFFmpegLog();
// Refuses with E_FAIL and the reason "<what>: <FFmpeg's error lines>", or "<what>: <the error
// code's text>" when FFmpeg logged none.
HRESULT FFmpegFailure(const std::string& what, int averror);

}  // namespace MediaFoundation
