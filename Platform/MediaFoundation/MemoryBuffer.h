#pragma once
// A memory buffer of a fixed maximum length.

#include <memory>

#include "Platform/MediaFoundation/MediaObject.h"
#include "Platform/MediaFoundation/mfobjects.h"

namespace MediaFoundation {

class MemoryBuffer final : public MediaObject<IMFMediaBuffer> {
 public:
  // Null when the memory cannot be had.
  static MemoryBuffer* Create(DWORD maxLength);

  HRESULT Lock(BYTE** buffer, DWORD* maxLength, DWORD* currentLength) override;
  HRESULT Unlock() override;
  HRESULT GetCurrentLength(DWORD* currentLength) override;
  HRESULT SetCurrentLength(DWORD currentLength) override;
  HRESULT GetMaxLength(DWORD* maxLength) override;

 private:
  MemoryBuffer(std::unique_ptr<BYTE[]> bytes, DWORD maxLength);

  std::unique_ptr<BYTE[]> bytes_;
  DWORD maxLength_;
  DWORD currentLength_ = 0;
};

}  // namespace MediaFoundation
