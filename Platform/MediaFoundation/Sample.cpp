/*
 * Holds the buffers of one frame, each with a reference the sample takes in AddBuffer and drops in
 * its destructor, plus a time and a duration that read as not found until set.
 */
#include "Platform/MediaFoundation/Sample.h"

#include "Platform/MediaFoundation/ErrorText.h"
#include "Platform/MediaFoundation/mfapi.h"

namespace MediaFoundation {

Sample::~Sample() {
  for (IMFMediaBuffer* buffer : buffers_) buffer->Release();
}

HRESULT Sample::AddBuffer(IMFMediaBuffer* buffer) {
  if (!buffer) return Refuse(E_POINTER, "AddBuffer without a buffer");
  // The same buffer added twice is stored twice, with two references, both released by the
  // destructor.
  buffer->AddRef();
  buffers_.push_back(buffer);
  return S_OK;
}

HRESULT Sample::GetBufferCount(DWORD* count) {
  if (!count) return Refuse(E_POINTER, "GetBufferCount without a place for the count");
  *count = static_cast<DWORD>(buffers_.size());
  return S_OK;
}

HRESULT Sample::GetBufferByIndex(DWORD index, IMFMediaBuffer** buffer) {
  if (!buffer) return Refuse(E_POINTER, "GetBufferByIndex without a place for the buffer");
  // Index 0 is the first buffer added; the buffer handed out carries an extra reference for the
  // caller to release.
  if (index >= buffers_.size())
    return Refuse(E_INVALIDARG, "the sample has no buffer " + std::to_string(index));
  *buffer = buffers_[index];
  (*buffer)->AddRef();
  return S_OK;
}

HRESULT Sample::SetSampleTime(LONGLONG time) {
  time_ = time;
  // The flag, not the value, marks the time as set, so a time of 0 is a real time.
  timeSet_ = true;
  return S_OK;
}

HRESULT Sample::GetSampleTime(LONGLONG* time) {
  if (!time) return Refuse(E_POINTER, "GetSampleTime without a place for the time");
  if (!timeSet_) return Refuse(MF_E_ATTRIBUTENOTFOUND, "the sample has no time");
  *time = time_;
  return S_OK;
}

HRESULT Sample::SetSampleDuration(LONGLONG duration) {
  duration_ = duration;
  durationSet_ = true;
  return S_OK;
}

HRESULT Sample::GetSampleDuration(LONGLONG* duration) {
  if (!duration) return Refuse(E_POINTER, "GetSampleDuration without a place for the duration");
  if (!durationSet_) return Refuse(MF_E_ATTRIBUTENOTFOUND, "the sample has no duration");
  *duration = duration_;
  return S_OK;
}

}  // namespace MediaFoundation
