#pragma once
// The sink writer, which encodes samples into a media file, and the source reader, which
// decodes them from one.

#include "Platform/MediaFoundation/mfapi.h"

struct IMFSinkWriter : IUnknown {
  // Adds the one video stream, described by its output type (major type, subtype, frame size and
  // rate; bit rate, interlace mode and pixel aspect ratio optional).
  virtual HRESULT AddStream(IMFMediaType* targetMediaType, DWORD* streamIndex) = 0;
  // The samples' format: MFVideoFormat_RGB32 of the output's frame size. No encoding parameters
  // are taken.
  virtual HRESULT SetInputMediaType(DWORD streamIndex, IMFMediaType* inputMediaType,
                                    IMFAttributes* encodingParameters) = 0;
  virtual HRESULT BeginWriting() = 0;
  // The sample's first buffer holds one whole frame; its time is in 100-ns units and must grow
  // from sample to sample.
  virtual HRESULT WriteSample(DWORD streamIndex, IMFSample* sample) = 0;
  // Drains the encoder, completes the file and closes it.
  virtual HRESULT Finalize() = 0;
};

struct IMFByteStream;

// Creates the file at once (so an unwritable place fails here); the container follows the
// extension. Byte streams and attributes are not taken: both must be null.
HRESULT MFCreateSinkWriterFromURL(LPCWSTR outputURL, IMFByteStream* byteStream, IMFAttributes* attributes,
                                  IMFSinkWriter** sinkWriter);

// The stream index that names the first video stream, and the stream flag of its end.
constexpr DWORD MF_SOURCE_READER_FIRST_VIDEO_STREAM = 0xFFFFFFFCu;
constexpr DWORD MF_SOURCE_READERF_ENDOFSTREAM = 0x00000002u;

struct IMFSourceReader : IUnknown {
  // The first video stream's output type: major type video, subtype MFVideoFormat_RGB32, frame
  // size and frame rate.
  virtual HRESULT GetCurrentMediaType(DWORD streamIndex, IMFMediaType** mediaType) = 0;
  // The next frame as a sample whose one buffer holds width x height RGB32 pixels (bytes blue,
  // green, red, 255), top row first, with its time in 100-ns units. After the last frame: no
  // sample, MF_SOURCE_READERF_ENDOFSTREAM in the stream flags. No control flags are taken.
  virtual HRESULT ReadSample(DWORD streamIndex, DWORD controlFlags, DWORD* actualStreamIndex, DWORD* streamFlags,
                             LONGLONG* timestamp, IMFSample** sample) = 0;
  // The next frames start from the key frame at or before `position` (100-ns units); the caller
  // skips what lies before it. The platform's form takes a PROPVARIANT; only times are sought here.
  virtual HRESULT SetCurrentPosition(LONGLONG position) = 0;
  // The stream's length in 100-ns units (the platform's MF_PD_DURATION); 0 when the file does not say.
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
};

// A reader of the file held in `data` (the bytes are copied). The platform reads a byte stream;
// the player reads its files through the package, so the bytes are handed over whole.
HRESULT MFCreateSourceReaderFromMemory(const BYTE* data, DWORD size, IMFSourceReader** sourceReader);
