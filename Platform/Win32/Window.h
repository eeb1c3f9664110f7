#pragma once
// Top-level windows over SDL2, as far as a Direct3D device needs them: a window that can carry
// an OpenGL context, its client area and its position on the screen. HWND points at our own
// window record; the handle of a destroyed window is refused by every call.

#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace Win32 {

struct WindowDesc {
  std::string title;
  int width = 640;
  int height = 480;
  bool visible = true;
  bool resizable = false;
};

// Opens a window ready for an OpenGL 3.3 core context (8-bit alpha, double buffered).
// Returns null and says why in error when no display can be opened.
HWND CreatePlatformWindow(const WindowDesc& desc, std::string* error);

// True while a display can be reached for windows (checked once, then remembered).
bool DisplayAvailable();

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;   // Hz, 0 when unknown
  int bitsPerPixel = 32;  // 16 or 32 (24-bit modes are counted as 32: they store four bytes)
};

// The desktop mode of the first display; false when there is no display (SDL's offscreen
// driver, which makes windows without one, counts as none).
bool GetDesktopDisplayMode(DisplayMode* mode);
// Every mode the first display offers, as the display lists them; false when there is no display.
bool GetDisplayModes(std::vector<DisplayMode>* modes);
// Exclusive full screen on the first display in the given mode (the closest the display has),
// or back to a window when mode is null. False when the window or the display refuses.
bool SetWindowFullscreen(HWND window, const DisplayMode* mode);

}  // namespace Win32

BOOL IsWindow(HWND window);
BOOL DestroyWindow(HWND window);
// The client area in client coordinates: left and top are 0.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
