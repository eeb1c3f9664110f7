#pragma once
// Direct3D 9 over OpenGL: what the system's renderer includes.
//
// A device is created as on Windows: Direct3DCreate9(D3D_SDK_VERSION)->CreateDevice(...).
// With a window handle (Win32::CreatePlatformWindow) it draws into an SDL2 OpenGL context and
// Present shows the frame; with no window at all (hFocusWindow and hDeviceWindow null) it runs
// headless on EGL and the back buffer size must be given in the present parameters.

#include "Platform/D3D9/D3D9Interfaces.h"
