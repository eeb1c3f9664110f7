#pragma once
// Reference counting for the Media Foundation objects: created with one reference, destroyed by
// the Release that drops the last. The count is atomic: a sink writer's encoding thread drops
// the references to the buffers it has encoded while the writing thread drops its own.

#include <atomic>

#include "Platform/Win32/Unknown.h"

namespace MediaFoundation {

template <typename Interface>
class MediaObject : public Interface {
 public:
  MediaObject() = default;
  MediaObject(const MediaObject&) = delete;
  MediaObject& operator=(const MediaObject&) = delete;

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG held = refs_.load();
    do {
      // A Release without a reference is the caller's bug; it must not free the object twice.
      if (held == 0) return 0;
    } while (!refs_.compare_exchange_weak(held, held - 1));
    if (held == 1) delete this;
    return held - 1;
  }

 protected:
  virtual ~MediaObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Hands a new object's reference to the caller's out-pointer.
template <typename Interface>
HRESULT HandOut(Interface* created, Interface** out) {
  if (!out) {
    created->Release();
    return E_POINTER;
  }
  *out = created;
  return S_OK;
}

}  // namespace MediaFoundation
