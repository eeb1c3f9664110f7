#pragma once
// Hooks for tests of the code above the device: an adapter shaped as the test needs it (caps,
// display modes, refused formats and multisample types, or no runtime at all), and device
// loss. The overrides are read whenever the adapter answers, so they reach every Direct3D
// object and device made while they are in force. The device's call counts are on the device
// (Device::Calls).

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Platform/D3D9/D3D9Caps.h"
#include "Platform/D3D9/D3D9Interfaces.h"

namespace D3D9 {

struct AdapterOverrides {
  // Direct3DCreate9 returns null and the runtime reads as not installed.
  bool noRuntime = false;
  // Edits the capabilities after the adapter has filled them from OpenGL.
  std::function<void(D3DCAPS9*)> editCaps;
  // Replaces the display modes of every format (each mode carries its format).
  std::optional<std::vector<D3DDISPLAYMODE>> modes;
  std::optional<D3DDISPLAYMODE> desktopMode;
  // CheckDeviceFormat, CheckDeviceType, CheckDepthStencilMatch and CheckDeviceMultiSampleType
  // refuse these formats.
  std::set<D3DFORMAT> refusedFormats;
  // CheckDepthStencilMatch refuses these depth formats, while CheckDeviceFormat accepts them.
  std::set<D3DFORMAT> unmatchedDepthFormats;
  std::set<D3DMULTISAMPLE_TYPE> refusedMultisampleTypes;
  std::optional<UINT> availableTextureMem;
};

// The overrides in force; none by default.
const AdapterOverrides& CurrentAdapterOverrides();
void SetAdapterOverrides(const AdapterOverrides& overrides);

// Puts overrides in force for a scope and restores the previous ones after it.
class ScopedAdapterOverrides {
 public:
  explicit ScopedAdapterOverrides(const AdapterOverrides& overrides);
  ~ScopedAdapterOverrides();
  ScopedAdapterOverrides(const ScopedAdapterOverrides&) = delete;
  ScopedAdapterOverrides& operator=(const ScopedAdapterOverrides&) = delete;

 private:
  AdapterOverrides previous_;
};

// OpenGL never loses its device; this makes one behave as a Direct3D 9 device does when
// another program takes the display, so that recovery code runs for real. The next Present of
// the device answers D3DERR_DEVICELOST, and so does every Present after it until a Reset
// succeeds. TestCooperativeLevel then answers D3DERR_DEVICELOST stillLostAnswers times (Reset
// meanwhile answers D3DERR_DEVICELOST too) and D3DERR_DEVICENOTRESET after that. Reset is
// refused with D3DERR_INVALIDCALL while default-pool resources, the back buffer or the
// automatic depth-stencil surface are held.
void SimulateDeviceLoss(IDirect3DDevice9* device, UINT stillLostAnswers = 0);

// Default-pool textures, surfaces and buffers of the device that still exist.
int DefaultPoolResourceCount(IDirect3DDevice9* device);

}  // namespace D3D9
