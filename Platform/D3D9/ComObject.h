#pragma once
// Reference counting for the COM-style objects of the platform layer.
//
// An object has a public count (AddRef/Release, what callers see) and a private count (the
// device's own hold on what is bound to it, as Direct3D 9 keeps a bound texture alive after
// its last Release). It is destroyed when both reach zero.

#include <cstdint>

#include "Platform/Win32/Unknown.h"

namespace D3D9 {

template <typename Interface>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  ULONG AddRef() override {
    if (publicRefs_++ == 0) OnFirstPublicReference();
    return publicRefs_;
  }

  ULONG Release() override {
    // A Release without a reference is a caller's bug; it must not free the object twice.
    if (publicRefs_ == 0) return 0;
    const ULONG left = --publicRefs_;
    if (left == 0) {
      const bool destroy = privateRefs_ == 0;
      OnLastPublicReference(destroy);
    }
    return left;
  }

  // Virtual so that a texture's surfaces can hand their holds on to the texture.
  virtual void AddRefPrivate() { ++privateRefs_; }
  virtual void ReleasePrivate() {
    if (privateRefs_ == 0) return;
    if (--privateRefs_ == 0 && publicRefs_ == 0) delete this;
  }

  ULONG PublicReferences() const { return publicRefs_; }

 protected:
  // A new object starts with one public reference, or none when its creator only keeps it
  // privately (a device's back buffer).
  explicit ComObject(ULONG initialPublicRefs) : publicRefs_(initialPublicRefs) {}

  // Hooks for objects that hold their device while someone holds them (DeviceChild).
  virtual void OnFirstPublicReference() {}
  // Called when the public count drops to zero; destroy says whether nothing else holds it.
  virtual void OnLastPublicReference(bool destroy) {
    if (destroy) delete this;
  }

 private:
  ULONG publicRefs_ = 1;
  ULONG privateRefs_ = 0;
};

}  // namespace D3D9
