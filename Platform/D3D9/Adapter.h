#pragma once
// The one adapter: what the OpenGL implementation offers, read once, and the Direct3D 9
// capabilities and format support answered from it.

#include <string>

#include "Platform/D3D9/D3D9Caps.h"

namespace D3D9 {

struct GlLimits {
  UINT maxTextureSize = 0;
  UINT maxRenderTargets = 1;
  float maxAnisotropy = 1.0f;
  bool s3tc = false;
  std::string renderer;
  std::string version;
};

// Reads the limits from the current context, the first time only.
void ReadGlLimits();
// The limits; without a context read so far, a short-lived headless context is made for it.
const GlLimits& AdapterLimits();

void FillAdapterCaps(D3DCAPS9* caps);
// D3D_OK when the adapter can make a resource of this kind, usage and format.
HRESULT CheckAdapterFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);
// The display mode of the desktop; a fixed 1024 x 768 mode when no display exists.
D3DDISPLAYMODE DesktopDisplayMode();

}  // namespace D3D9
