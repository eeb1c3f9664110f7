#pragma once
// Platform helpers around the windows of WinUser.h: a plain window for a Direct3D device, the
// displays and their modes, and exclusive full screen. HWND points at our own window record;
// the handle of a destroyed window is refused by every call.

#include <string>
#include <vector>

#include "Platform/Win32/WinUser.h"

namespace Win32 {

struct WindowDesc {
  std::string title;
  int width = 640;
  int height = 480;
  bool visible = true;
  bool resizable = false;
};

// Opens a window ready for an OpenGL 3.3 core context (8-bit alpha, double buffered), without a
// window class: DefWindowProcA answers its messages.
// Returns null and says why in error when no display can be opened.
HWND CreatePlatformWindow(const WindowDesc& desc, std::string* error);

// True while a display can be reached for windows (checked once, then remembered).
bool DisplayAvailable();

// Whether a Wayland compositor may answer: the socket that libwayland would connect to (the path
// in WAYLAND_DISPLAY, else $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, "wayland-0" by default) exists.
// Where it cannot, SDL and GTK are kept from probing for one: libwayland would print an error
// about XDG_RUNTIME_DIR on every run without a display.
bool WaylandDisplayMayAnswer();

// Why no window can be opened, naming the display that was tried: "no display was found
// (DISPLAY and WAYLAND_DISPLAY are not set)", "the display \":99\" (DISPLAY) does not answer", or
// the SDL_VIDEODRIVER that opens none.
std::string DescribeMissingDisplay();

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;    // Hz, 0 when unknown
  int bitsPerPixel = 32;  // 16 or 32 (24-bit modes are counted as 32: they store four bytes)
};

// The desktop mode of the first display; false when there is no display (SDL's offscreen
// driver, which makes windows without one, counts as none).
bool GetDesktopDisplayMode(DisplayMode* mode);
// Every mode the first display offers, as the display lists them; false when there is no display.
bool GetDisplayModes(std::vector<DisplayMode>* modes);
// Exclusive full screen on the first display (the adapter's) in the given mode (the closest the
// display has), or back to a window when mode is null. False when the window or the display
// refuses.
bool SetWindowFullscreen(HWND window, const DisplayMode* mode);

}  // namespace Win32
