// What a window is and where it stands: its long values, title, rectangles and visibility.

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/WindowRegistry.h"

// Unknown indices give 0. The ID and user data are what SetWindowLongPtrA last stored, and 0
// before that.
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
  // The old value is read before the change so it can be returned. For example, a caller that
  // replaces GWLP_WNDPROC gets back the old procedure to pass messages on to.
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

// The record keeps the narrow text. SDL receives it converted to UTF-8, and a foreign window
// receives it unchanged.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  window->title = text ? text : "";
  if (window->sdl) SDL_SetWindowTitle(window->sdl, AnsiToUtf8(window->title).c_str());
  if (window->foreign) window->foreign->SetText(window->title);
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!IsWindow(window) || !buffer || size <= 0) return 0;
  // A control's text changes under the user's hands: the widget holds the current one.
  const std::string text = window->foreign ? window->foreign->GetText() : window->title;
  // Text is cut to fit the buffer, including the terminating zero. For example, "Hello" with size
  // 4 copies "Hel", ends it with 0, and returns 3.
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

int GetClassNameA(HWND window, LPSTR buffer, int size) {
  if (!IsWindow(window) || !buffer || size <= 0) return 0;
  const size_t length = std::min(window->className.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, window->className.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) return FALSE;
  // The previous state is read before the change and returned: TRUE means the window was disabled
  // before this call.
  const BOOL wasDisabled = IsWindowEnabled(window) ? FALSE : TRUE;
  if (enable)
    window->style &= ~DWORD(WS_DISABLED);
  else
    window->style |= WS_DISABLED;
  // The style bit and the widget are both updated, but IsWindowEnabled asks the widget first.
  if (window->foreign) window->foreign->Enable(enable != FALSE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  if (!IsWindow(window)) return FALSE;
  if (window->foreign) return window->foreign->IsEnabled() ? TRUE : FALSE;
  return (window->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL IsWindowVisible(HWND window) {
  if (!IsWindow(window)) return FALSE;
  // Walks up through WS_CHILD windows, so a hidden parent hides its children; the walk stops at
  // the first top-level window.
  for (HWND level = window; level; level = level->parent) {
    if (!(level->style & WS_VISIBLE)) return FALSE;
    // An owned popup shows whatever its owner does.
    if (!(level->style & WS_CHILD)) break;
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  if (!IsWindow(window)) return FALSE;
  // Negative sizes become 0; SDL windows get at least 1 by 1, since SDL cannot make an empty
  // window. The repaint flag is ignored.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (window->sdl) {
    SDL_SetWindowPosition(window->sdl, x, y);
    SDL_SetWindowSize(window->sdl, std::max(width, 1), std::max(height, 1));
    return TRUE;
  }
  // For windows without an SDL window, the rectangle is in the parent's coordinates, and the
  // widget follows it.
  window->rect = RECT{x, y, x + width, y + height};
  if (window->foreign) window->foreign->Move(window->rect);
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return FALSE;
  // The reply is the visibility before the call. Every command except SW_HIDE sets WS_VISIBLE, so
  // SW_MINIMIZE counts as visible.
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE)
    window->style &= ~DWORD(WS_VISIBLE);
  else
    window->style |= WS_VISIBLE;
  if (window->foreign) window->foreign->Show(command != SW_HIDE);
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
  if (window->foreign) window->foreign->Raise();
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!IsWindow(window) || !rect) return FALSE;
  int width = window->rect.right - window->rect.left;
  int height = window->rect.bottom - window->rect.top;
  // The SDL size and then the toolkit's size win over the stored rectangle when either is
  // available.
  if (window->sdl) SDL_GetWindowSize(window->sdl, &width, &height);
  if (window->foreign) window->foreign->ClientSize(&width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) return FALSE;
  // Children add their position inside each parent up to the top-level window.
  for (HWND level = window; level; level = level->parent) {
    // Children add their rectangle's position. An SDL window's position on screen replaces its
    // stored one, and the walk then ends because such a window has no parent.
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
  // The window rectangle is the client area placed on screen, with no frame added.
  if (!GetClientRect(window, &client) || !rect || !ClientToScreen(window, &origin)) return FALSE;
  *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  return TRUE;
}

// Leaves the rectangle as it is, in keeping with GetWindowRect, which adds no frame to the client
// area.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !IsWindow(track->hwndTrack)) return FALSE;
  // Only TME_LEAVE is recorded; a later pointer-left message becomes WM_MOUSELEAVE only while this
  // flag is set.
  if (track->dwFlags & TME_LEAVE) track->hwndTrack->trackingLeave = true;
  return TRUE;
}
