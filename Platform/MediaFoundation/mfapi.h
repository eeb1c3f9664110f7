#pragma once
// Media Foundation start-up, media-type keys and formats, and the object and image helpers the
// video exporter calls.
//
// What the stand-in writes: ".wmv" (and ".asf") files through FFmpeg's ASF muxer, with
// MFVideoFormat_WMV2 as FFmpeg's wmv2 encoder, MFVideoFormat_H264 as libx264 (no B-frames: an ASF
// payload carries a single time) and MFVideoFormat_WMV3, which has no encoder here, also as wmv2.
// Input is MFVideoFormat_RGB32 in the X8R8G8B8 byte order, top row first for the Windows Media
// formats and bottom row first for H.264, as the platform's own encoders read it.

#include "Platform/MediaFoundation/mfobjects.h"

#define MF_VERSION 0x00020070
#define MFSTARTUP_FULL 0

// Failures of the Media Foundation calls (E_* of Win32Types.h besides).
#define MF_E_BUFFERTOOSMALL ((HRESULT)0xC00D36B1u)
#define MF_E_INVALIDREQUEST ((HRESULT)0xC00D36B2u)
#define MF_E_INVALIDSTREAMNUMBER ((HRESULT)0xC00D36B3u)
#define MF_E_INVALIDMEDIATYPE ((HRESULT)0xC00D36B4u)
#define MF_E_INVALIDTYPE ((HRESULT)0xC00D36BDu)
#define MF_E_ATTRIBUTENOTFOUND ((HRESULT)0xC00D36E6u)
#define MF_E_UNSUPPORTED_BYTESTREAM_TYPE ((HRESULT)0xC00D36C4u)

// Media-type keys.
extern const GUID MF_MT_MAJOR_TYPE;          // GUID
extern const GUID MF_MT_SUBTYPE;             // GUID
extern const GUID MF_MT_AVG_BITRATE;         // UINT32 bits per second; 0 or none: the encoder's own
extern const GUID MF_MT_INTERLACE_MODE;      // UINT32 MFVideoInterlaceMode
extern const GUID MF_MT_FRAME_SIZE;          // UINT64 width << 32 | height
extern const GUID MF_MT_FRAME_RATE;          // UINT64 numerator << 32 | denominator
extern const GUID MF_MT_PIXEL_ASPECT_RATIO;  // UINT64 numerator << 32 | denominator

extern const GUID MFMediaType_Video;
extern const GUID MFVideoFormat_RGB32;
extern const GUID MFVideoFormat_WMV2;
extern const GUID MFVideoFormat_WMV3;
extern const GUID MFVideoFormat_H264;

HRESULT MFStartup(ULONG version, DWORD flags);
HRESULT MFShutdown();

HRESULT MFCreateMediaType(IMFMediaType** mediaType);
HRESULT MFCreateMemoryBuffer(DWORD maxLength, IMFMediaBuffer** buffer);
HRESULT MFCreateSample(IMFSample** sample);

// Copies `lines` rows of `widthInBytes` bytes; a negative stride walks its image upwards.
HRESULT MFCopyImage(BYTE* dest, LONG destStride, const BYTE* source, LONG sourceStride, DWORD widthInBytes,
                    DWORD lines);

// Two 32-bit values packed into one UINT64 attribute, the first in the high half.
HRESULT MFSetAttributeSize(IMFAttributes* attributes, const GUID& key, UINT32 width, UINT32 height);
HRESULT MFSetAttributeRatio(IMFAttributes* attributes, const GUID& key, UINT32 numerator, UINT32 denominator);
HRESULT MFGetAttributeSize(IMFAttributes* attributes, const GUID& key, UINT32* width, UINT32* height);
HRESULT MFGetAttributeRatio(IMFAttributes* attributes, const GUID& key, UINT32* numerator, UINT32* denominator);

namespace MediaFoundation {

// Not a Media Foundation call: why the last call of this layer that failed did so, in words
// (FFmpeg's own text where FFmpeg refused). An HRESULT alone would hide "Permission denied" or
// "width must be multiple of 2", which is what the user needs to read. Each thread reads the
// failures of its own calls.
const char* LastErrorText();

}  // namespace MediaFoundation
