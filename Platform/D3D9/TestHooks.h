#pragma once
// Hooks for tests of the code above the device. OpenGL never loses its device, so these make a
// device behave as a Direct3D 9 device does when another program takes the display, and let
// recovery code run for real.

#include "Platform/D3D9/D3D9Interfaces.h"

namespace D3D9 {

// The next Present of this device answers D3DERR_DEVICELOST, and so does every Present after
// it until a Reset succeeds. TestCooperativeLevel then answers D3DERR_DEVICELOST
// stillLostAnswers times (Reset meanwhile answers D3DERR_DEVICELOST too) and
// D3DERR_DEVICENOTRESET after that. Reset is refused with D3DERR_INVALIDCALL while
// default-pool resources, the back buffer or the automatic depth-stencil surface are held.
void SimulateDeviceLoss(IDirect3DDevice9* device, UINT stillLostAnswers = 0);

// Default-pool textures, surfaces and buffers of the device that still exist.
int DefaultPoolResourceCount(IDirect3DDevice9* device);

}  // namespace D3D9
