#pragma once
// The one adapter: what the OpenGL implementation offers, read once, and the Direct3D 9
// capabilities, display modes and format support answered from it. Every answer passes
// through the test overrides (TestHooks.h).

#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Caps.h"

namespace D3D9 {

struct GlLimits {
  UINT maxTextureSize = 0;  // 0: no OpenGL implementation could be reached
  UINT max3dTextureSize = 0;
  UINT maxRenderTargets = 1;
  UINT maxClipDistances = 0;
  float maxAnisotropy = 1.0f;
  bool s3tc = false;
  std::vector<UINT> sampleCounts;  // multisample counts above 1 that colour and depth targets take
  UINT textureMemoryBytes = 0;
  std::string vendor;
  std::string renderer;
  std::string version;
};

// Reads the limits from the current context, the first time only.
void ReadGlLimits();
// The limits; without a context read so far, a short-lived headless context is made for it.
const GlLimits& AdapterLimits();

// What loading the Direct3D 9 library tells on Windows: an OpenGL implementation is there.
bool RuntimeInstalled();

void FillAdapterCaps(D3DCAPS9* caps);
void FillAdapterIdentifier(D3DADAPTER_IDENTIFIER9* identifier);
// D3D_OK when the adapter can make a resource of this kind, usage and format.
HRESULT CheckAdapterFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);
// D3D_OK when a back buffer of this format can be shown on a display of the adapter format.
HRESULT CheckAdapterDeviceType(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed);
HRESULT CheckAdapterDepthStencilMatch(D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat);
// D3D_OK with the number of quality levels when surfaces of the format take the sample type.
HRESULT CheckAdapterMultiSample(D3DFORMAT surfaceFormat, D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels);
UINT AvailableTextureMemory();

// The display mode of the desktop; a fixed 1024 x 768 mode when no display exists.
D3DDISPLAYMODE DesktopDisplayMode();
// Every display mode of one display format: the display's own list, or a fixed list of
// common modes when no display exists. Sorted by width, height and refresh rate.
std::vector<D3DDISPLAYMODE> AdapterModes(D3DFORMAT format);
bool IsDisplayFormat(D3DFORMAT format);
// The display format a back buffer format is shown on in full screen.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer);

}  // namespace D3D9
