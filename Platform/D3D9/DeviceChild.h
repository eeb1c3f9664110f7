#pragma once
// Objects made by a device. While anyone holds one publicly, it holds its device, so a device
// is never destroyed under its resources (Direct3D 9 counts the same way).

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9Interfaces.h"

namespace D3D9 {

class Device;

// Defined with the device, so that children need not see its class.
void AddRefDevice(Device* device);
void ReleaseDevice(Device* device);
IDirect3DDevice9* DeviceInterface(Device* device);
// Makes the device's GL context current; every GL call of an object is preceded by it.
void MakeDeviceCurrent(Device* device);
// Counts the device's live default-pool resources, which a Reset must not find.
void CountDefaultPoolResource(Device* device, int change);

enum class Ownership {
  kHandedOut,       // created for a caller: one public reference
  kKeptByDevice,    // the device's own (back buffer): no public reference, one private
  kPartOfContainer  // a texture's surface: lives and counts with its texture
};

template <typename Interface>
class DeviceChild : public ComObject<Interface> {
 public:
  Device* device() const { return device_; }

  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = DeviceInterface(device_);
    (*ppDevice)->AddRef();
    return D3D_OK;
  }

 protected:
  DeviceChild(Device* device, Ownership ownership)
      : ComObject<Interface>(ownership == Ownership::kHandedOut ? 1 : 0), device_(device) {
    if (ownership == Ownership::kHandedOut) AddRefDevice(device_);
    if (ownership == Ownership::kKeptByDevice) this->AddRefPrivate();
  }

  void OnFirstPublicReference() override { AddRefDevice(device_); }
  void OnLastPublicReference(bool destroy) override {
    Device* device = device_;
    if (destroy) delete this;
    ReleaseDevice(device);
  }

 private:
  Device* device_;
};

// Membership of a resource in the default pool, held for the resource's life: Direct3D 9
// refuses a Reset while any default-pool resource exists.
class DefaultPoolMembership {
 public:
  DefaultPoolMembership(Device* device, bool inDefaultPool) : device_(inDefaultPool ? device : nullptr) {
    if (device_) CountDefaultPoolResource(device_, 1);
  }
  ~DefaultPoolMembership() {
    if (device_) CountDefaultPoolResource(device_, -1);
  }
  DefaultPoolMembership(const DefaultPoolMembership&) = delete;
  DefaultPoolMembership& operator=(const DefaultPoolMembership&) = delete;

 private:
  Device* device_;
};

// The IDirect3DResource9 part shared by surfaces, textures and buffers.
template <typename Interface>
class Resource : public DeviceChild<Interface> {
 public:
  DWORD SetPriority(DWORD priority) override {
    const DWORD old = priority_;
    priority_ = priority;
    return old;
  }
  DWORD GetPriority() override { return priority_; }
  void PreLoad() override {}

 protected:
  using DeviceChild<Interface>::DeviceChild;

 private:
  DWORD priority_ = 0;
};

}  // namespace D3D9
