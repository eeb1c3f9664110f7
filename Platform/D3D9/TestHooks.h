#pragma once
// Hooks for tests of the code above the device: an adapter shaped as the test needs it (caps,
// display modes, refused formats and multisample types, or no runtime at all). The overrides
// are read whenever the adapter answers, so they reach every Direct3D object and device made
// while they are in force. The device's call counts are on the device (Device::Calls).

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Platform/D3D9/D3D9Caps.h"

namespace D3D9 {

struct AdapterOverrides {
  // Direct3DCreate9 returns null and the runtime reads as not installed.
  bool noRuntime = false;
  // Edits the capabilities after the adapter has filled them from OpenGL.
  std::function<void(D3DCAPS9*)> editCaps;
  // Replaces the display modes of every format (each mode carries its format).
  std::optional<std::vector<D3DDISPLAYMODE>> modes;
  std::optional<D3DDISPLAYMODE> desktopMode;
  // CheckDeviceFormat, CheckDeviceType and CheckDepthStencilMatch refuse these formats.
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

}  // namespace D3D9
