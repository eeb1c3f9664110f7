#pragma once
// A sample: the buffers of one frame with its time and duration.

#include <vector>

#include "Platform/MediaFoundation/MediaObject.h"
#include "Platform/MediaFoundation/mfobjects.h"

namespace MediaFoundation {

class Sample final : public MediaObject<IMFSample> {
 public:
  HRESULT AddBuffer(IMFMediaBuffer* buffer) override;
  HRESULT GetBufferCount(DWORD* count) override;
  HRESULT GetBufferByIndex(DWORD index, IMFMediaBuffer** buffer) override;
  HRESULT SetSampleTime(LONGLONG time) override;
  HRESULT GetSampleTime(LONGLONG* time) override;
  HRESULT SetSampleDuration(LONGLONG duration) override;
  HRESULT GetSampleDuration(LONGLONG* duration) override;

 private:
  ~Sample() override;

  std::vector<IMFMediaBuffer*> buffers_;  // each with the sample's reference
  LONGLONG time_ = 0;
  LONGLONG duration_ = 0;
  bool timeSet_ = false;
  bool durationSet_ = false;
};

}  // namespace MediaFoundation
