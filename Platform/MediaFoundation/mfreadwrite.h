#pragma once
// The sink writer: encodes samples into a media file.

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
