/*
 * Owns a fixed heap block and a current-length mark of how much of it holds data; Lock hands out
 * the block itself and Unlock does nothing, so the pointer stays usable for as long as the buffer
 * lives.
 */
#include "Platform/MediaFoundation/MemoryBuffer.h"

#include <new>

#include "Platform/MediaFoundation/ErrorText.h"

namespace MediaFoundation {

MemoryBuffer* MemoryBuffer::Create(DWORD maxLength) {
  // Not cleared: a video frame is written over whole before it is read.
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[maxLength ? maxLength : 1]);
  // A zero maximum still allocates one byte, yet maxLength_ keeps 0, so only a current length of 0
  // is ever accepted.
  if (!bytes) return nullptr;
  // If this allocation fails, bytes still owns the block and frees it on return.
  return new (std::nothrow) MemoryBuffer(std::move(bytes), maxLength);
}

MemoryBuffer::MemoryBuffer(std::unique_ptr<BYTE[]> bytes, DWORD maxLength)
    : bytes_(std::move(bytes)), maxLength_(maxLength) {}

HRESULT MemoryBuffer::Lock(BYTE** buffer, DWORD* maxLength, DWORD* currentLength) {
  if (!buffer) return Refuse(E_POINTER, "Lock without a place for the memory");
  *buffer = bytes_.get();
  if (maxLength) *maxLength = maxLength_;
  if (currentLength) *currentLength = currentLength_;
  return S_OK;
}

HRESULT MemoryBuffer::Unlock() { return S_OK; }

HRESULT MemoryBuffer::GetCurrentLength(DWORD* currentLength) {
  if (!currentLength) return Refuse(E_POINTER, "GetCurrentLength without a place for the length");
  *currentLength = currentLength_;
  return S_OK;
}

HRESULT MemoryBuffer::SetCurrentLength(DWORD currentLength) {
  // Only the mark changes; the contents stay as they are, and a length equal to the maximum is
  // accepted.
  if (currentLength > maxLength_)
    return Refuse(E_INVALIDARG, "current length " + std::to_string(currentLength) + " is above the buffer's " +
                                    std::to_string(maxLength_) + " bytes");
  currentLength_ = currentLength;
  return S_OK;
}

HRESULT MemoryBuffer::GetMaxLength(DWORD* maxLength) {
  if (!maxLength) return Refuse(E_POINTER, "GetMaxLength without a place for the length");
  *maxLength = maxLength_;
  return S_OK;
}

}  // namespace MediaFoundation
