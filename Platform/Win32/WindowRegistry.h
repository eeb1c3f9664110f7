#pragma once
// Inside the Win32 library only: the SDL window behind a handle, for the GL context factory.

#include "Platform/Win32/Win32Types.h"

struct SDL_Window;

namespace Win32 {

// The SDL window of a live handle, or null.
SDL_Window* SdlWindowOf(HWND window);

}  // namespace Win32
