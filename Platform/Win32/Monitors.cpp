// Monitors are SDL's displays: HMONITOR n + 1 is display n.

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

// When EnsureVideo fails there are 0 displays; a negative SDL error count is clamped to 0.
int DisplayCount() { return EnsureVideo(nullptr) ? std::max(SDL_GetNumVideoDisplays(), 0) : 0; }

// SDL gives origin and size; RECT gives exclusive right and bottom edges. {10, 20, 100, 50}
// becomes {10, 20, 110, 70}.
RECT RectOf(const SDL_Rect& rect) { return RECT{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

bool DisplayRect(int display, RECT* rect) {
  SDL_Rect bounds;
  // A nonzero SDL result means the bounds could not be read; that display is then skipped by the
  // callers.
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  *rect = RectOf(bounds);
  return true;
}

// The union of every display's rectangle; empty without a display.
RECT VirtualScreen() {
  // Stays all zero when no display can be read.
  RECT total = {0, 0, 0, 0};
  bool first = true;
  for (int display = 0; display < DisplayCount(); ++display) {
    RECT rect;
    if (!DisplayRect(display, &rect)) continue;
    // The first readable display seeds the union, so a 0, 0 corner is not folded in by mistake.
    // Displays {0,0,1920,1080} and {1920,-200,3200,880} give {0,-200,3200,1080}.
    if (first) {
      total = rect;
      first = false;
      continue;
    }
    total = RECT{std::min(total.left, rect.left), std::min(total.top, rect.top), std::max(total.right, rect.right),
                 std::max(total.bottom, rect.bottom)};
  }
  return total;
}

// Offset by one so that display 0 is not a null handle.
HMONITOR MonitorOf(int display) { return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(display) + 1); }

// A null handle gives -1, which GetMonitorInfoA rejects.
int DisplayOf(HMONITOR monitor) { return static_cast<int>(reinterpret_cast<intptr_t>(monitor)) - 1; }

bool Intersect(const RECT& a, const RECT& b) {
  // Comparisons are strict, so rectangles that only share an edge, such as one ending at right
  // 1920 and one starting at left 1920, do not intersect.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace
}  // namespace Win32

int GetSystemMetrics(int index) {
  RECT screen = {0, 0, 0, 0};
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
      // The screen size is that of display 0, the primary one.
      if (Win32::DisplayCount() == 0 || !Win32::DisplayRect(0, &screen)) return 0;
      return index == SM_CXSCREEN ? screen.right - screen.left : screen.bottom - screen.top;
    case SM_XVIRTUALSCREEN:
      // Each virtual-screen query works out the union again from SDL.
      return Win32::VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
      return Win32::VirtualScreen().top;
    case SM_CXVIRTUALSCREEN:
      screen = Win32::VirtualScreen();
      return screen.right - screen.left;
    case SM_CYVIRTUALSCREEN:
      screen = Win32::VirtualScreen();
      return screen.bottom - screen.top;
    case SM_CMONITORS:
      return Win32::DisplayCount();
    default:
      return 0;
  }
}

BOOL EnumDisplayMonitors(HDC, LPRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  const int count = Win32::DisplayCount();
  for (int display = 0; display < count; ++display) {
    RECT rect;
    // Displays whose bounds cannot be read, or that miss the clip rectangle, are skipped. The
    // device context is ignored.
    if (!Win32::DisplayRect(display, &rect) || (clip && !Win32::Intersect(rect, *clip))) continue;
    // A callback returning FALSE stops the enumeration, yet the call still returns TRUE.
    if (!proc(Win32::MonitorOf(display), nullptr, &rect, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  const int display = Win32::DisplayOf(monitor);
  if (!info || display < 0 || display >= Win32::DisplayCount()) return FALSE;
  // cbSize selects the layout; any size other than the two structures is refused.
  const bool extended = info->cbSize == sizeof(MONITORINFOEXA);
  if (!extended && info->cbSize != sizeof(MONITORINFO)) return FALSE;
  SDL_Rect usable;
  // rcWork comes from SDL's usable bounds, which can be smaller than the display's full bounds.
  if (!Win32::DisplayRect(display, &info->rcMonitor) || SDL_GetDisplayUsableBounds(display, &usable) != 0) return FALSE;
  info->rcWork = Win32::RectOf(usable);
  info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
  if (extended) {
    MONITORINFOEXA* named = static_cast<MONITORINFOEXA*>(info);
    // Device names count from 1, so display 0 is named \\.\DISPLAY1.
    std::snprintf(named->szDevice, sizeof(named->szDevice), "\\\\.\\DISPLAY%d", display + 1);
  }
  return TRUE;
}
