// What a window is and where it stands: its long values, title, rectangles and visibility.

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/WindowRegistry.h"

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  if (!IsWindow(window)) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID:
      return window->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
      return window->userData;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  if (!IsWindow(window)) return 0;
  const LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      window->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID:
      window->id = value;
      break;
    case GWLP_USERDATA:
      window->userData = value;
      break;
    // Styles, instance and parent are kept as created: SDL cannot change a window's kind.
    default:
      return 0;
  }
  return previous;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  window->title = text ? text : "";
  if (window->sdl) SDL_SetWindowTitle(window->sdl, AnsiToUtf8(window->title).c_str());
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!IsWindow(window) || !buffer || size <= 0) return 0;
  const size_t length = std::min(window->title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, window->title.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

BOOL ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return FALSE;
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE)
    window->style &= ~DWORD(WS_VISIBLE);
  else
    window->style |= WS_VISIBLE;
  if (!window->sdl) return wasVisible;
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(window->sdl);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SDL_MinimizeWindow(window->sdl);
      break;
    case SW_MAXIMIZE:
      // A full-screen window already covers its display.
      if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) SDL_MaximizeWindow(window->sdl);
      break;
    case SW_RESTORE:
      SDL_RestoreWindow(window->sdl);
      break;
    default:
      SDL_ShowWindow(window->sdl);
      break;
  }
  return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  if (window->sdl) SDL_RaiseWindow(window->sdl);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!IsWindow(window) || !rect) return FALSE;
  int width = window->rect.right - window->rect.left;
  int height = window->rect.bottom - window->rect.top;
  if (window->sdl) SDL_GetWindowSize(window->sdl, &width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) return FALSE;
  // Children add their position inside each parent up to the top-level window.
  for (HWND level = window; level; level = level->parent) {
    int x = level->rect.left, y = level->rect.top;
    if (level->sdl) SDL_GetWindowPosition(level->sdl, &x, &y);
    point->x += x;
    point->y += y;
  }
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  RECT client;
  POINT origin = {0, 0};
  if (!GetClientRect(window, &client) || !rect || !ClientToScreen(window, &origin)) return FALSE;
  *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !IsWindow(track->hwndTrack)) return FALSE;
  if (track->dwFlags & TME_LEAVE) track->hwndTrack->trackingLeave = true;
  return TRUE;
}
