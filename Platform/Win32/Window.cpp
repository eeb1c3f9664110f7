#include "Platform/Win32/Window.h"

#include <SDL.h>

#include <mutex>
#include <set>

#include "Platform/Win32/WindowRegistry.h"

// The record an HWND points at.
struct HWND__ {
  SDL_Window* sdl = nullptr;
};

namespace Win32 {
namespace {

std::set<HWND>& LiveWindows() {
  static std::set<HWND> windows;
  return windows;
}

// SDL's video subsystem is counted: each window holds one reference.
bool AcquireVideo(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (error) *error = std::string("SDL video: ") + SDL_GetError();
  return false;
}

void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The device draws into its own depth buffer; the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

HWND CreatePlatformWindow(const WindowDesc& desc, std::string* error) {
  if (desc.width <= 0 || desc.height <= 0) {
    if (error) *error = "window size must be above 0";
    return nullptr;
  }
  if (!AcquireVideo(error)) return nullptr;
  SetContextAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     desc.width, desc.height, flags);
  if (!sdl) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  HWND window = new HWND__;
  window->sdl = sdl;
  LiveWindows().insert(window);
  return window;
}

bool DisplayAvailable() {
  static std::once_flag once;
  static bool available = false;
  std::call_once(once, [] {
    std::string ignored;
    available = AcquireVideo(&ignored);
    if (available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  });
  return available;
}

bool GetDesktopDisplayMode(DisplayMode* mode) {
  if (!DisplayAvailable()) return false;
  std::string ignored;
  if (!AcquireVideo(&ignored)) return false;
  SDL_DisplayMode desktop;
  const bool found = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
  if (found) *mode = DisplayMode{desktop.w, desktop.h, desktop.refresh_rate};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return found;
}

SDL_Window* SdlWindowOf(HWND window) {
  return IsWindow(window) ? window->sdl : nullptr;
}

}  // namespace Win32

BOOL IsWindow(HWND window) {
  return window && Win32::LiveWindows().count(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  Win32::LiveWindows().erase(window);
  SDL_DestroyWindow(window->sdl);
  delete window;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!IsWindow(window) || !rect) return FALSE;
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl, &width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) return FALSE;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return TRUE;
}
