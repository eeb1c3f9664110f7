#pragma once
// Reference counting for the Media Foundation objects: created with one reference, destroyed by
// the Release that drops the last.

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
    // A Release without a reference is the caller's bug; it must not free the object twice.
    if (refs_ == 0) return 0;
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~MediaObject() = default;

 private:
  ULONG refs_ = 1;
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
